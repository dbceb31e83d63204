#include "platform/AWPlugin_AdMob.h"

#include "app/AWGameManager.h"
#include "app/Trace.h"
#include "eng/platform/Bridge.h"
#include "sdk/admob/AdMob.h"
#include "ui/AWPopupSystem.h"

// The plug-in's listener. Its reports change nothing in the game yet; the
// reward dispatch arrives with the rewarded-video flows.
class IMListener : public sdk::admob::Listener {};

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
        m_pListener = std::make_unique<IMListener>();
        sdk::admob::setListener(m_pListener.get());
    }
    m_strBannerJob = kBannerJob;
    m_fBannerRetryTime = 0.f;
    m_FailedCache.clear();
}

void AWPlugin_AdMob::CacheStep(const char* placement, bool& ready) {
    if (!sdk::admob::isAvailable(placement)) ready = false;
    if (!ready) {
        sdk::admob::cache(placement);
        ready = true;
    }
}

bool AWPlugin_AdMob::IsTablet() {
    const AWGameManager* manager = AWGameManager::Instance();
    return manager && manager->m_bTablet != 0;
}

void AWPlugin_AdMob::Call_Android(const char* method) {
    const eng::BridgeMethod* found =
        eng::Bridge::findStaticMethod(eng::Bridge::kActivityClass, method, "()V");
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

bool AWPlugin_AdMob::IsAvailable_Banner() const { return m_bJavaMode || sdk::admob::isAvailable(kBanner); }

bool AWPlugin_AdMob::IsAvailable_interstitial_Resume() const {
    return m_bJavaMode || sdk::admob::isAvailable(kResume);
}

bool AWPlugin_AdMob::IsAvailable_interstitial_Result() const {
    return m_bJavaMode || sdk::admob::isAvailable(kResult);
}

// Interstitials ----------------------------------------------------------------

void AWPlugin_AdMob::Load_interstitial_Resume(bool markShown) {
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
        Call_Android("Show_Reward_Ads");
        return;
    }
    CacheStep(kRewarded, m_bRewardReady);
    if (sdk::admob::isAvailable(kRewarded)) sdk::admob::show(kRewarded);
}

void AWPlugin_AdMob::Max_Load_Reward_Ads() {
    if (m_bJavaMode) Call_Android("Load_Reward_Ads");
}

void AWPlugin_AdMob::Max_is_Reward_Ads() {
    if (!m_bJavaMode) return;
    m_bRewardAnswered = false;
    Call_Android("isReady_Reward_Ads");
}

// Banner re-cache ------------------------------------------------------------------

void AWPlugin_AdMob::Failed_Cache(const std::string& name) {
    if (!m_bAdsActive || m_FailedCache.count(name)) return;
    m_FailedCache.Add(name, false);
    if (name != kBanner) return;
    if (isScheduled(m_strBannerJob)) unschedule(m_strBannerJob);
    m_fBannerRetryTime = 0.f;
    schedule(
        [this](float dt) {
            m_fBannerRetryTime += dt;
            if (m_fBannerRetryTime > kBannerRetry) {
                sdk::admob::cache(kBanner);
                m_fBannerRetryTime = 0.f;
            }
        },
        m_strBannerJob);
}
