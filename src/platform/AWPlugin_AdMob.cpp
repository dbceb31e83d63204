/*
 * Puts banner, interstitial and rewarded-video calls through one of two back ends: static methods
 * of the Android activity when m_bJavaMode is set, the AdMob plug-in otherwise. Start has to run
 * first, with that flag already decided, because it prepares only the chosen back end. Plug-in
 * placements go through CacheStep before they are shown. Showing a video fixes which reward is
 * owed; the report that it was watched comes back through the main thread from either back end,
 * ends in OnCallBack_Rewarded and is paid by DispatchReward.
 */
#include "platform/AWPlugin_AdMob.h"

#include <functional>

#include "app/AWGameManager.h"
#include "base/Trace.h"
#include "eng/base/Log.h"
#include "eng/core/Engine.h"
#include "eng/platform/Bridge.h"
#include "eng/platform/MainThreadQueue.h"
#include "popups/ingame/AWPopupInClear.h"
#include "popups/lobby/AWPopupFlyGold.h"
#include "sdk/admob/AdMob.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUIMainMenu.h"
#include "ui/AWUISystem.h"

// The plug-in's listener. Only a watched video matters to the game; the
// plug-in reports it on its own thread, so the dispatch is handed to the main
// thread through the engine's queue.
class IMListener : public sdk::admob::Listener {
public:
    explicit IMListener(std::weak_ptr<eng::MainThreadQueue> queue) : m_queue(std::move(queue)) {}

    void reward(const std::string& name, const std::string&, int) override {
        // The queue is held weakly, so lock gives null once the engine has let it go, and the
        // report is dropped.
        std::shared_ptr<eng::MainThreadQueue> queue = m_queue.lock();
        if (!queue) return;
        if (name != AWPlugin_AdMob::kRewarded) {
            // The name is captured by copy, because the job runs after this call and its reference
            // parameter have ended.
            queue->post([name] { VELLORA_TRACE("admob reward ignored: placement \"%s\"", name.c_str()); });
            return;
        }
        // The front is looked up when the job runs, not when it is posted, since it may be
        // released or replaced in between.
        queue->post([] {
            if (AWPlugin_AdMob* front = AWPlugin_AdMob::Instance()) front->OnCallBack_Rewarded();
        });
    }

private:
    std::weak_ptr<eng::MainThreadQueue> m_queue;
};

AWPlugin_AdMob* AWPlugin_AdMob::m_pInstance = nullptr;

AWPlugin_AdMob* AWPlugin_AdMob::create_mgr() {
    m_pInstance = eng::initAndAutorelease(new AWPlugin_AdMob());
    return m_pInstance;
}

void AWPlugin_AdMob::release() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

AWPlugin_AdMob::~AWPlugin_AdMob() {
    // Another front may have registered its own listener or become the instance by now, so each
    // pointer is cleared only if it still belongs to this object. The plug-in must let go here, as
    // m_pListener is destroyed right after this body.
    if (m_pListener && sdk::admob::listener() == m_pListener.get()) sdk::admob::setListener(nullptr);
    if (m_pInstance == this) m_pInstance = nullptr;
}

bool AWPlugin_AdMob::init() { return eng::Node::init(); }

void AWPlugin_AdMob::Start() {
    VELLORA_TRACE("admob start");
    if (m_bJavaMode) {
        for (const char* method : {"Create_Interstitial_Ads", "Create_Interstitial_Result_Ads",
                                   "Create_Reward_Ads", "Create_Banner_Ads"})
            Call_Android(method);
    } else {
        m_pListener = std::make_unique<IMListener>(eng::Engine::instance().mainThreadQueue());
        sdk::admob::setListener(m_pListener.get());
    }
    // Failed_Cache schedules its retry under this name, and clearing the record of failures lets a
    // banner failure start that retry again.
    m_strBannerJob = kBannerJob;
    m_fBannerRetryTime = 0.f;
    m_FailedCache.clear();
}

void AWPlugin_AdMob::CacheStep(const char* placement, bool& ready) {
    // The flag ends up true on every path: it says that a cache was requested, not that an ad has
    // arrived, which is why the show methods ask isAvailable again afterwards. Three calls while
    // the placement is unavailable make three requests; once it is available and the flag is set,
    // further calls make none.
    if (!sdk::admob::isAvailable(placement)) ready = false;
    if (!ready) {
        sdk::admob::cache(placement);
        ready = true;
    }
}

bool AWPlugin_AdMob::IsTablet() {
    const AWGameManager* manager = AWGameManager::Instance();
    // Without a game manager the device counts as no tablet, so the banner is allowed.
    return manager && manager->m_bTablet != 0;
}

void AWPlugin_AdMob::Call_Android(const char* method) {
    const eng::BridgeMethod* found =
        eng::Bridge::findStaticMethod(eng::Bridge::kActivityClass, method, "()V");
    // A method the activity does not have is skipped silently, and the caller is not told.
    if (found) eng::Bridge::callStaticVoid(found);
}

// Banner ---------------------------------------------------------------------

void AWPlugin_AdMob::Load_Banner() {
    if (m_bJavaMode) {
        Call_Android("Load_Banner_Ads");
        return;
    }
    CacheStep(kBanner, m_bBannerReady);
}

void AWPlugin_AdMob::Show_Banner_Real() {
    if (IsTablet()) return;
    const AWPopupSystem* popups = AWPopupSystem::Instance();
    const bool popupOpen = popups && popups->IsOpen();
    if (m_bJavaMode) {
        Call_Android(popupOpen ? "Hide_Banner_Ads" : "Show_Banner_Ads");
        return;
    }
    CacheStep(kBanner, m_bBannerReady);
    // A cache requested just above has usually not arrived yet, so the banner appears on a later
    // call.
    if (!sdk::admob::isAvailable(kBanner)) return;
    if (popupOpen) {
        Hide_Banner();
        return;
    }
    sdk::admob::show(kBanner);
}

void AWPlugin_AdMob::Hide_Banner() {
    if (m_bJavaMode) {
        Call_Android("Hide_Banner_Ads");
        return;
    }
    if (IsTablet()) return;
    sdk::admob::hide(kBanner);
}

// With the activity back end the three availability queries answer true without asking it.
bool AWPlugin_AdMob::IsAvailable_Banner() const { return m_bJavaMode || sdk::admob::isAvailable(kBanner); }

bool AWPlugin_AdMob::IsAvailable_interstitial_Resume() const {
    return m_bJavaMode || sdk::admob::isAvailable(kResume);
}

bool AWPlugin_AdMob::IsAvailable_interstitial_Result() const {
    return m_bJavaMode || sdk::admob::isAvailable(kResult);
}

// Interstitials ----------------------------------------------------------------

void AWPlugin_AdMob::Load_interstitial_Resume(bool markShown) {
    // m_bAdsActive switches off the interstitials and the rewarded video; the banner's load, show
    // and hide do not look at it.
    if (!m_bAdsActive) return;
    if (m_bJavaMode) {
        Call_Android("Load_Interstitial_Ads");
        return;
    }
    CacheStep(kResume, m_bResumeReady);
    if (markShown) m_bResumeShown = true;
}

void AWPlugin_AdMob::Load_interstitial_Result(bool) {
    if (!m_bAdsActive) return;
    if (m_bJavaMode) {
        Call_Android("Load_Interstitial_Result_Ads");
        return;
    }
    CacheStep(kResult, m_bResultReady);
}

bool AWPlugin_AdMob::Show_interstitial_Resume() {
    if (!m_bAdsActive) return false;
    if (m_bJavaMode) {
        Call_Android("Show_Interstitial_Ads");
        return true;
    }
    // Worked out before CacheStep, which sets the ready flag to true and so hides whether a
    // request was needed.
    const bool hadToCache = !m_bResumeReady || !sdk::admob::isAvailable(kResume);
    CacheStep(kResume, m_bResumeReady);
    if (hadToCache) m_bResumeShown = true;
    if (!sdk::admob::isAvailable(kResume)) return false;
    sdk::admob::show(kResume);
    return true;
}

bool AWPlugin_AdMob::Show_interstitial_Result() {
    if (!m_bAdsActive) return false;
    if (m_bJavaMode) {
        Call_Android("Show_Interstitial_Result_Ads");
        return true;
    }
    CacheStep(kResult, m_bResultReady);
    if (!sdk::admob::isAvailable(kResult)) return false;
    sdk::admob::show(kResult);
    return true;
}

void AWPlugin_AdMob::Show_interstitial_Resume_Ex() {
    if (!m_bAdsActive) return;
    schedule(&AWPlugin_AdMob::Show_interstitial_Resume_Interior, 0.f);
}

void AWPlugin_AdMob::Show_interstitial_Resume_Interior(float) {
    // An interval of 0 would fire on every frame, so the job removes itself first and the
    // interstitial is tried once.
    unschedule(&AWPlugin_AdMob::Show_interstitial_Resume_Interior);
    Show_interstitial_Resume();
}

void AWPlugin_AdMob::Hide_interstitial_Resume() {
    if (!m_bAdsActive || m_bJavaMode) return;
    if (sdk::admob::isAvailable(kResume)) sdk::admob::hide(kResume);
}

// Rewarded video -----------------------------------------------------------------

void AWPlugin_AdMob::Load_rewarded(bool) {
    if (!m_bAdsActive) return;
    if (m_bJavaMode) {
        Call_Android("Load_Reward_Ads");
        return;
    }
    CacheStep(kRewarded, m_bRewardReady);
}

void AWPlugin_AdMob::Show_rewarded() {
    if (!m_bAdsActive) return;
    if (m_bJavaMode) {
        CaptureRewardType();
        Call_Android("Show_Reward_Ads");
        return;
    }
    CacheStep(kRewarded, m_bRewardReady);
    if (!sdk::admob::isAvailable(kRewarded)) {
        VELLORA_TRACE("admob video not loaded: type %d pays nothing", static_cast<int>(m_eRewardType));
        return;
    }
    // Taken only when a video is available to show, so a failed attempt neither creates a debt nor
    // changes the type of one still open.
    CaptureRewardType();
    sdk::admob::show(kRewarded);
}

void AWPlugin_AdMob::CaptureRewardType() {
    // From here SetRewardType no longer affects this video: if it starts as FreeGold (4) and a
    // popup then sets DailyDouble (1), the report still pays 4.
    m_eShownRewardType = m_eRewardType;
    m_bRewardOwed = true;
    VELLORA_TRACE("admob video shown for type %d", static_cast<int>(m_eShownRewardType));
}

// A reward pays what the video was started for, once: a second report of
// the same video, or one that comes after another popup chose a new type,
// must not pay again or pay the other prize.
void AWPlugin_AdMob::OnCallBack_Rewarded() {
    if (!m_bAdsActive) return;
    if (!m_bRewardOwed) {
        VELLORA_TRACE("admob reward ignored: no video is owed one");
        return;
    }
    // Cleared before the dispatch, so the video is spent even when DispatchReward refuses it; a
    // second report cannot try again once the right screen is open.
    m_bRewardOwed = false;
    const int type = static_cast<int>(m_eShownRewardType);
    const char* why = "";
    if (DispatchReward(m_eShownRewardType, why)) {
        VELLORA_TRACE("admob reward dispatched: type %d", type);
        return;
    }
    // Nothing is granted, as before, but a lost reward is no longer silent.
    eng::log("vellora: a watched video paid nothing: reward type %d, %s", type, why);
    VELLORA_TRACE("admob reward not granted: type %d, %s", type, why);
}

bool AWPlugin_AdMob::DispatchReward(RewardType type, const char*& why) {
    AWPopupSystem* popups = AWPopupSystem::Instance();
    AWUISystem* screens = AWUISystem::GetPtr();
    // A missing screen system reads as None, which fails the map and in-game conditions. The
    // MapVideo case can therefore use screens without a null test of its own.
    const UIState screen = screens ? screens->GetCurState() : UIState::None;
    if (!popups) {
        why = "no popups yet";
        return false;
    }
    switch (type) {
        case RewardType::MapVideo:
            if (screen != UIState::MainMenu) {
                why = "the stage map is not shown";
                return false;
            }
            // The gold comes before the button is hidden, so a failed cast to the map costs the
            // player nothing.
            AWPopupFlyGold::Pay(AWPopupFlyGold::kMapVideo);
            if (auto* map = dynamic_cast<AWUIMainMenu*>(screens->GetHandle(UIState::MainMenu)))
                map->SetShow_VideoButton(false);
            return true;
        case RewardType::DailyDouble:
            popups->Close_Immediate(PopupType::Daily);
            AWPopupFlyGold::Pay(AWPopupFlyGold::kDailyDouble);
            return true;
        case RewardType::ResultCoin:
        case RewardType::ResultItem:
            if (!popups->IsOpen(PopupType::InClear)) {
                why = "the stage-clear result is closed";
                return false;
            }
            if (type == RewardType::ResultItem) {
                // Nothing is granted here for an item, a retry or a balloon: the Reward popup is
                // opened with the type's number, 9 in this case, and true means only that it was
                // asked to open.
                popups->Open(PopupType::Reward, static_cast<int>(type));
                return true;
            }
            AWPopupFlyGold::Pay(AWPopupFlyGold::kResultGold);
            if (auto* result = dynamic_cast<AWPopupInClear*>(popups->Get(PopupType::InClear)))
                result->SetShow_FreeButton(false);
            return true;
        case RewardType::FreeGold:
            AWPopupFlyGold::Pay(AWPopupFlyGold::kShopGold);
            return true;
        case RewardType::FailedRetry:
            popups->Open(PopupType::Reward, static_cast<int>(type));
            return true;
        case RewardType::BalloonFirst:
        case RewardType::BalloonSecond:
        case RewardType::BalloonThird:
            if (screen != UIState::Game) {
                why = "the in-game screen is not shown";
                return false;
            }
            popups->Open(PopupType::Reward, static_cast<int>(type));
            return true;
        case RewardType::Unused:
            break;
    }
    // Reached by Unused and by a number outside the enumeration, which matches no case.
    why = "the type pays nothing";
    return false;
}

void AWPlugin_AdMob::Max_Load_Reward_Ads() {
    if (m_bJavaMode) Call_Android("Load_Reward_Ads");
}

void AWPlugin_AdMob::Max_is_Reward_Ads() {
    if (!m_bJavaMode) return;
    // Lowered before the question, so that once it is true again m_bRewardReady holds an answer
    // given after this call.
    m_bRewardAnswered = false;
    Call_Android("isReady_Reward_Ads");
}

// Banner re-cache ------------------------------------------------------------------

void AWPlugin_AdMob::Failed_Cache(const std::string& name) {
    // Only the first failure of a name gets past this test until Start clears the record, so
    // repeated banner failures do not restart the timer.
    if (!m_bAdsActive || m_FailedCache.count(name)) return;
    m_FailedCache.Add(name, false);
    if (name != kBanner) return;
    if (isScheduled(m_strBannerJob)) unschedule(m_strBannerJob);
    m_fBannerRetryTime = 0.f;
    schedule(
        [this](float dt) {
            // Frame times add up until they pass 5 seconds. With frames of 0.5 s the tenth gives
            // exactly 5.0 and does nothing; the eleventh gives 5.5, requests a cache and starts
            // again from 0, dropping the extra 0.5.
            m_fBannerRetryTime += dt;
            if (m_fBannerRetryTime > kBannerRetry) {
                sdk::admob::cache(kBanner);
                m_fBannerRetryTime = 0.f;
            }
        },
        m_strBannerJob);
}

// Activity reports -----------------------------------------------------------------

namespace {

void OnMainThread(std::function<void(AWPlugin_AdMob&)> report) {
    // The activity may report while no engine exists; such a report is dropped, as is one that
    // finds no front when it runs.
    eng::Engine* engine = eng::Engine::current();
    if (!engine) return;
    engine->runOnMainThread([report = std::move(report)] {
        if (AWPlugin_AdMob* front = AWPlugin_AdMob::Instance()) report(*front);
    });
}

}  // namespace

void AWPlugin_AdMob_OnRewardedWatched() {
    // Joins the plug-in's path at the same method, so the rule of one payment per video holds for
    // both back ends.
    OnMainThread([](AWPlugin_AdMob& front) { front.OnCallBack_Rewarded(); });
}

void AWPlugin_AdMob_OnResumeReady(int ready) {
    // Only 1 means ready; 0, -1 or 2 all clear the flag.
    OnMainThread([ready](AWPlugin_AdMob& front) { front.m_bResumeReady = ready == 1; });
}

void AWPlugin_AdMob_OnResultReady(int ready) {
    OnMainThread([ready](AWPlugin_AdMob& front) { front.m_bResultReady = ready == 1; });
}

void AWPlugin_AdMob_OnRewardedReady(int ready) {
    OnMainThread([ready](AWPlugin_AdMob& front) {
        front.m_bRewardReady = ready == 1;
        front.m_bRewardAnswered = true;
    });
}
