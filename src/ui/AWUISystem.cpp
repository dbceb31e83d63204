/*
 * Owns the splash, map and game screens, shows one at a time, and covers each switch with a dark
 * overlay whose radius shrinks and then grows. A fade runs from Fade_vignette through Step_CloseIn
 * to ReachDarkPoint, which either has the game manager make the change or waits in Update_Local
 * for an interstitial; Step_OpenOut then uncovers the screen. Start must have filled the map
 * before Change can show anything, and BuiidShader_vignette must have run before a fade can begin.
 */
#include "ui/AWUISystem.h"

#include "app/AWGameDefine.h"
#include "app/AWGameManager.h"
#include "eng/core/Engine.h"
#include "eng/render/GLProgramState.h"
#include "eng/render/Sprite.h"
#include "platform/AWPlugin_AdMob.h"
#include "services/AWSoundManager.h"
#include "services/AWSpriteSystem.h"
#include "services/FastItoa.h"
#include "tables/AWCSVSystem.h"
#include "tables/GameData.h"
#include "ui/AWNodeFactory.h"
#include "ui/AWTouchBlocker.h"
#include "ui/AWUIGame.h"
#include "ui/AWUIMainMenu.h"
#include "ui/AWUISplash.h"
#include "ui/AWVignetteShader.h"

AWUISystem* AWUISystem::m_pInstance = nullptr;

AWUISystem* AWUISystem::create_mgr() {
    m_pInstance = AWCreateNode<AWUISystem>();
    return m_pInstance;
}

// Gives back the references taken in Start and BuiidShader_vignette. After Clear the map is empty,
// so no screen is released twice.
AWUISystem::~AWUISystem() {
    for (auto& [state, screen] : m_mapUI)
        if (screen) screen->release();
    if (m_pVignette) m_pVignette->release();
    if (m_pVignetteState) m_pVignetteState->release();
    // Compared first, so that destroying an older object leaves a newer instance's pointer in
    // place.
    if (m_pInstance == this) m_pInstance = nullptr;
}

bool AWUISystem::init() { return eng::Layer::init(); }

void AWUISystem::Start() {
    GameData* data = AWGameManager::Instance()->m_pGameData;
    const AWCSVSystem* csv = AWCSVSystem::Instance();
    bool differs = false;
    for (int mode = 0; mode < AWGameDefine::kStageModeCount && data; ++mode) {
        if (data->m_nRecordCount[mode] != csv->m_nStageCount[mode]) {
            differs = true;
            break;
        }
    }
    for (int mode = 0; mode < AWGameDefine::kStageModeCount; ++mode)
        AWGameDefine::Instance()->m_nStageCount[mode] = csv->m_nStageCount[mode];
    // The progress the save was read with was bounded by the counts of before the table.
    const bool moved = data && data->KeepInBounds();
    // One save covers both reasons. Neither flag can be true without data, which is why data needs
    // no check here.
    if (differs || moved) data->Save();

    // A repeated Start refreshes the stage counts but keeps the existing screens.
    if (!m_mapUI.empty()) return;
    m_mapUI[UIState::Splash] = AWCreateNode<AWUISplash>(0);
    m_mapUI[UIState::MainMenu] = AWCreateNode<AWUIMainMenu>(0);
    m_mapUI[UIState::Game] = AWCreateNode<AWUIGame>(0);
    // Change takes a screen out of the tree when another replaces it; this reference keeps it
    // alive until it is shown again.
    for (auto& [state, screen] : m_mapUI)
        if (screen) screen->retain();
}

void AWUISystem::Clear() {
    for (auto& [state, screen] : m_mapUI) {
        if (!screen) continue;
        screen->Close();
        screen->release();
    }
    m_mapUI.clear();
}

AWUIBase* AWUISystem::GetHandle(UIState state) {
    // While the state is 0 every lookup gives null, even for a screen that is in the map. The
    // first Change from 0 therefore has nothing to close.
    if (m_CurState == 0) return nullptr;
    auto it = m_mapUI.find(state);
    return it == m_mapUI.end() ? nullptr : it->second;
}

AWUIBase* AWUISystem::GetHandle() { return GetHandle(GetCurState()); }

void AWUISystem::Update(float dt) {
    if (AWUIBase* screen = GetHandle()) screen->Update(dt);
}

void AWUISystem::UpdateFromPopUp(int n) {
    if (AWUIBase* screen = GetHandle()) screen->UpdateFromPopUp(n);
}

// Asking for the current state does nothing, so a screen is not reopened this way. The old screen
// is closed while still attached, and m_CurState moves before Open, so code run by Open already
// sees the new state. If the new screen is missing the state still changes and nothing is shown.
void AWUISystem::Change(UIState state) {
    if (static_cast<int>(state) == m_CurState) return;
    if (AWUIBase* shown = GetHandle()) {
        shown->Close();
        shown->removeFromParentAndCleanup(true);
    }
    m_CurState = static_cast<int>(state);
    auto it = m_mapUI.find(state);
    if (it == m_mapUI.end() || !it->second) return;
    it->second->Open();
    addChild(it->second);
}

// Only the game screen's tree is paused, whichever screen is showing.
void AWUISystem::SetPause(bool pause) {
    m_bPause = pause;
    auto it = m_mapUI.find(UIState::Game);
    if (it != m_mapUI.end() && it->second) RecursivePause(it->second, pause);
}

void AWUISystem::RecursivePause(eng::Node* node, bool pause) {
    if (node) node->pauseTree(pause);
}

void AWUISystem::OnFade() { AWGameManager::Instance()->OnChange(); }

bool AWUISystem::IsFading() const {
    // The middle test covers the wait at the dark point, when no fade job is running. The last one
    // holds for as long as the overlay is attached.
    return !m_strFadeJob.empty() || m_bWaitInterstitial || (m_pVignette && m_pVignette->getParent());
}

void AWUISystem::Fade_vignette() {
    if (!m_pVignette || IsFading()) return;
    addChild(m_pVignette);
    Fade_vignette(true);
}

void AWUISystem::Fade_vignette(bool closeIn) {
    // A desktop window's frame follows the window's size; the GL view's size is read again.
    if (m_pVignetteState) {
        const eng::Size frame = eng::Engine::instance().getView().getFrameSize();
        m_pVignetteState->setUniformVec2("resolution", {frame.width, frame.height});
    }
    // Only one job ever moves the radius.
    if (!m_strFadeJob.empty()) unschedule(m_strFadeJob);
    // Twelve bytes fit the longest 32-bit value, "-2147483648", and its terminator. An id of 7
    // gives the job name "sch_fade_vig_7".
    char number[12];
    fast_itoa(AWGameManager::Instance()->GetScheduleID(), number);
    m_strFadeJob = std::string("sch_fade_vig_") + number;
    if (closeIn) {
        m_fRadius = kRadiusOpen;
        schedule([this](float dt) { Step_CloseIn(dt); }, m_strFadeJob);
    } else {
        m_fRadius = kRadiusClosed;
        schedule([this](float dt) { Step_OpenOut(dt); }, m_strFadeJob);
    }
}

void AWUISystem::Step_CloseIn(float dt) {
    m_fRadius -= kFadeSpeed * dt;
    if (m_fRadius >= kRadiusClosed) {
        SetRadius(m_fRadius);
        return;
    }
    m_fRadius = kRadiusSolid;
    SetRadius(kRadiusSolid);
    // The job is ended and its name cleared before ReachDarkPoint, because that may start the
    // opening fade, which stores a new name in the same field.
    unschedule(m_strFadeJob);
    m_strFadeJob.clear();
    ReachDarkPoint();
}

void AWUISystem::ReachDarkPoint() {
    AWGameManager* manager = AWGameManager::Instance();
    AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance();
    if (admob && admob->m_bInterstitialPending) {
        // Serves as the wait's signal: Update_Local finishes only once this is true again, whether
        // through the app's return or its own time-out.
        manager->m_bForeground = false;
        m_fWaitTime = 0.f;
        m_bWaitInterstitial = true;
        schedule(&AWUISystem::Update_Local);
        admob->Show_interstitial_Resume_Ex();
        return;
    }
    // The change is made while the overlay is at its solid radius, so the swap of screens is
    // hidden.
    manager->OnChange();
    Fade_vignette(false);
}

void AWUISystem::Step_OpenOut(float dt) {
    m_fRadius += kFadeSpeed * dt;
    if (m_fRadius >= kRadiusOpen) {
        m_fRadius = kRadiusOpen;
        // Takes the touch blocker away with it, as its child, and lets IsFading turn false. The
        // sprite survives through the reference taken when it was built.
        if (m_pVignette) m_pVignette->removeFromParentAndCleanup(true);
        unschedule(m_strFadeJob);
        m_strFadeJob.clear();
    }
    SetRadius(m_fRadius);
}

void AWUISystem::SetRadius(float radius) {
    if (m_pVignetteState) m_pVignetteState->setUniformFloat("radius", radius);
}

void AWUISystem::EventForeground() {
    // Counts a full second at once instead of waiting for the next tick, so a return to the
    // foreground can end the wait immediately.
    if (m_bWaitInterstitial) Update_Local(1.0f);
}

void AWUISystem::Update_Local(float dt) {
    AWGameManager* manager = AWGameManager::Instance();
    AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance();
    m_fWaitTime += dt;
    // On a time-out m_bForeground is set by hand, so the same call falls through to the finishing
    // steps below.
    if (m_fWaitTime > kInterstitialWait && !manager->m_bForeground) {
        // The app never left the foreground: no interstitial came up.
        manager->m_bForeground = true;
        m_fWaitTime = 0.f;
        if (admob) {
            admob->m_bResumeShown = false;
            admob->Hide_interstitial_Resume();
        }
    }
    if (!manager->m_bForeground) return;
    m_fWaitTime = 0.f;
    // Cleared so that the next fade does not stop for the same interstitial again.
    if (admob) admob->m_bInterstitialPending = false;
    m_bWaitInterstitial = false;
    auto it = m_mapUI.find(UIState::Game);
    if (it != m_mapUI.end() && it->second) it->second->setVisible(true);
    Fade_vignette(false);
    unschedule(&AWUISystem::Update_Local);
}

void AWUISystem::BuiidShader_vignette() {
    if (m_pVignette) return;
    const eng::View& view = eng::Engine::instance().getView();
    const eng::Size visible = view.getVisibleSize();
    eng::Sprite* sprite = AWSpriteSystem::Instance()->CreateSprite("bg_vignette.png", "bg/");
    // Without its picture the fade still runs its timing, so the screens keep
    // switching.
    if (!sprite) sprite = eng::Sprite::create();
    if (!sprite) return;
    m_pVignette = sprite;
    // The overlay is in the tree only during a fade, so it needs a reference of its own between
    // fades.
    m_pVignette->retain();

    const eng::Size content = m_pVignette->getContentSize();
    // Stretches the picture to the visible area: 360 by 640 on a 720 by 1280 view gives a scale of
    // 2 both ways. An empty sprite has no size to divide by and is given the visible size
    // directly.
    if (content.width > 0.f && content.height > 0.f)
        m_pVignette->setScale(visible.width / content.width, visible.height / content.height);
    else
        m_pVignette->setContentSize(visible);
    m_pVignette->setAnchorPoint({0.f, 0.f});
    m_pVignette->setPosition(0.f, 0.f);
    m_pVignette->setColor(eng::Color3B::BLACK);
    m_pVignette->setGlobalZOrder(kGlobalZ_Popup);

    if (eng::GLProgram* program = AWVignetteProgram()) {
        m_pVignetteState = eng::GLProgramState::create(program);
        m_pVignetteState->retain();
        const eng::Size frame = view.getFrameSize();
        m_pVignetteState->setUniformVec2("resolution", {frame.width, frame.height});
        m_pVignetteState->setUniformFloat("radius", kRadiusOpen);
        m_pVignette->setGLProgramState(m_pVignetteState);
    }

    // The blocker sits in the sprite's scaled space, so it covers at least the
    // whole screen.
    m_pVignetteBlocker = AWTouchBlocker::create(visible);
    // Being a child of the overlay, the blocker is in the tree only while a fade is on.
    if (m_pVignetteBlocker) {
        m_pVignetteBlocker->setAnchorPoint({0.5f, 0.5f});
        m_pVignetteBlocker->setPosition(visible.width * 0.5f, visible.height * 0.5f);
        m_pVignetteBlocker->setGlobalZOrder(kGlobalZ_Popup);
        m_pVignetteBlocker->m_OnTouchEnded = [] {
            AWSoundManager::Instance()->PlayEffect("button_click", 1.0f);
        };
        m_pVignette->addChild(m_pVignetteBlocker);
    }
}
