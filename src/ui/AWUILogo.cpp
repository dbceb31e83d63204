/*
 * Shows the logo and runs the second half of start-up behind it. Open starts two independent
 * timers: one brings up the managers, the other begins checking each frame whether start-up is
 * done and then fades to the next screen.
 */
#include "ui/AWUILogo.h"

#include "app/AWGameManager.h"
#include "eng/actions/Actions.h"
#include "eng/core/Engine.h"
#include "eng/core/Layer.h"
#include "eng/render/Sprite.h"
#include "platform/AWPlugin_AdMob.h"
#include "platform/AWPlugin_Noti.h"
#include "sdk/analytics/Analytics.h"
#include "services/AWSoundManager.h"
#include "services/AWSpriteSystem.h"
#include "services/FastItoa.h"
#include "tables/GameData.h"
#include "ui/AWNodeFactory.h"
#include "ui/AWUISystem.h"

namespace {
const eng::Color4B kLogoBlue{120, 184, 249, 255};
}

AWUILogo* AWUILogo::create() { return AWCreateNode<AWUILogo>(0); }

bool AWUILogo::init(int n) {
    if (!AWUIBase::init(n)) return false;
    const eng::Size visible = eng::Engine::instance().getView().getVisibleSize();
    if (eng::ColorLayer* backdrop = eng::ColorLayer::create(kLogoBlue, visible.width, visible.height)) {
        backdrop->setAnchorPoint({0.5f, 0.5f});
        // The screen's origin is its centre, so the layer is moved back by half the view to cover
        // it from corner to corner.
        backdrop->setPosition(-visible.width * 0.5f, -visible.height * 0.5f);
        addChild(backdrop);
    }
    if (eng::Sprite* picture = AWSpriteSystem::Instance()->CreateSpriteLocal("logo_w.png", "map/")) {
        picture->setAnchorPoint({0.5f, 0.5f});
        picture->setPosition(0.f, 0.f);
        addChild(picture, 1);
    }
    return true;
}

void AWUILogo::Open() {
    AWUIBase::Open();
    // Both timers start together: the managers come up at 0.1 s, the fade is
    // watched for from 0.7 s.
    runAction(eng::Sequence::create(eng::DelayTime::create(kStartAfterDelay),
                                    eng::CallFunc::create([this] { Step_StartAfter(); })));
    runAction(eng::Sequence::create(eng::DelayTime::create(kFadeWatchDelay),
                                    eng::CallFunc::create([this] { Step_WatchStartDone(); })));
}

void AWUILogo::UpdateFromPopUp(int) {}

void AWUILogo::Step_StartAfter() {
    sdk::analytics::init();
    AWGameManager* manager = AWGameManager::Instance();
    // Must come before the sound manager starts, which reads its setting from the game data;
    // without game data, sound starts switched on with 1.
    manager->Start_After();
    AWSoundManager::Instance()->Start(manager->m_pGameData ? manager->m_pGameData->m_nSoundOn : 1);
    if (AWPlugin_Noti* noti = AWPlugin_Noti::Instance()) noti->Init();
    if (AWPlugin_AdMob* admob = AWPlugin_AdMob::Instance()) admob->Start();
}

void AWUILogo::Step_WatchStartDone() {
    char number[12];
    // A fresh ID makes the job name unique, for example "sch_logo_7" for ID 7.
    fast_itoa(AWGameManager::Instance()->GetScheduleID(), number);
    const std::string job = std::string("sch_logo_") + number;
    schedule(
        [this, job](float) {
            if (!AWGameManager::Instance()->m_bStartDone) return;
            if (AWUISystem* screens = AWUISystem::Instance()) screens->Fade_vignette();
            // Ends the check after the first success; otherwise the fade would be requested again
            // on every frame.
            unschedule(job);
        },
        job);
}
