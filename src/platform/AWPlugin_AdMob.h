#pragma once
#include <memory>
#include <string>

#include "base/DictionaryE.h"
#include "eng/core/Node.h"

// What a watched rewarded video pays for; chosen by the caller before the video.
enum class RewardType : int {
    MapVideo = 0,
    DailyDouble = 1,
    Unused = 2,
    ResultCoin = 3,
    FreeGold = 4,
    FailedRetry = 5,
    BalloonFirst = 6,
    BalloonSecond = 7,
    BalloonThird = 8,
    ResultItem = 9,
};

class IMListener;

// The game's one front to advertising: a banner, two interstitials and a
// rewarded video, each by placement name, over the advertisement plug-in.
class AWPlugin_AdMob : public eng::Node {
public:
    static constexpr const char* kBanner = "top_banner";
    static constexpr const char* kResume = "resume_inters";
    static constexpr const char* kResult = "result_inters";
    static constexpr const char* kRewarded = "rewarded";
    static constexpr const char* kBannerJob = "sch_top_banner";
    static constexpr float kBannerRetry = 5.0f;

    static AWPlugin_AdMob* create_mgr();
    static AWPlugin_AdMob* Instance() { return m_pInstance; }
    // Deletes the front outright and forgets it.
    static void release();

    ~AWPlugin_AdMob() override;
    bool init() override;

    // Registers the listener and resets the banner re-cache; once, from the logo.
    void Start();

    void Load_Banner();
    void Show_Banner_Real();
    void Hide_Banner();
    bool IsAvailable_Banner() const;
    bool IsAvailable_interstitial_Resume() const;
    bool IsAvailable_interstitial_Result() const;

    void Load_interstitial_Resume(bool markShown);
    void Load_interstitial_Result(bool unused);
    // True when an interstitial is coming: the caller waits for the foreground.
    bool Show_interstitial_Resume();
    bool Show_interstitial_Result();
    // The resume interstitial on the next frame (from the fade's dark point).
    void Show_interstitial_Resume_Ex();
    void Hide_interstitial_Resume();
    // False while a full-screen service screen is in front.
    bool Check_interstitial() const { return !m_bServiceUiFront; }

    void SetRewardType(RewardType type) { m_eRewardType = type; }
    void Load_rewarded(bool unused);
    // Pays, later, the type set when the video starts: one reward per video shown.
    void Show_rewarded();
    // Only the activity back end asks; the plug-in back end does nothing here.
    void Max_Load_Reward_Ads();
    void Max_is_Reward_Ads();

    // The reward dispatch: the type captured when the video was shown, once.
    void OnCallBack_Rewarded();

    void Failed_Cache(const std::string& name);
    void Success_Cache(const std::string& name) { (void)name; }

    const char* typeName() const override { return "AWPlugin_AdMob"; }

    bool m_bAdsActive = true;
    bool m_bServiceUiFront = false;
    RewardType m_eRewardType = RewardType::MapVideo;
    bool m_bRewardReady = false;
    bool m_bResultReady = false;
    bool m_bResumeReady = false;
    bool m_bBannerReady = false;
    DictionaryE<std::string, bool> m_FailedCache;
    std::string m_strBannerJob;
    float m_fBannerRetryTime = 0.f;
    bool m_bInterstitialPending = false;
    bool m_bResumeShown = false;
    bool m_bBalloonVideo = false;
    bool m_bJavaMode = false;
    bool m_bRewardAnswered = false;

private:
    friend struct AWPlugin_AdMobTestAccess;

    AWPlugin_AdMob() = default;
    // Requests a cache whenever the placement is unavailable, at most once while it stays available.
    void CacheStep(const char* placement, bool& ready);
    static bool IsTablet();
    // The activity back end: one static "()V" call by name.
    static void Call_Android(const char* method);
    void Show_interstitial_Resume_Interior(float dt);
    // The video is on its way: what it pays is fixed now.
    void CaptureRewardType();
    // False, with the reason, when the type's condition fails or it pays nothing.
    bool DispatchReward(RewardType type, const char*& why);

    std::unique_ptr<IMListener> m_pListener;
    // Captured by the show of a video, cleared by its reward.
    RewardType m_eShownRewardType = RewardType::MapVideo;
    bool m_bRewardOwed = false;

    static AWPlugin_AdMob* m_pInstance;
};

// What the app's activity reports back when the activity back end is in use,
// from the activity's own thread: each is handed to the main thread.
extern "C" {
__attribute__((visibility("default"))) void AWPlugin_AdMob_OnRewardedWatched();
__attribute__((visibility("default"))) void AWPlugin_AdMob_OnResumeReady(int ready);
__attribute__((visibility("default"))) void AWPlugin_AdMob_OnResultReady(int ready);
__attribute__((visibility("default"))) void AWPlugin_AdMob_OnRewardedReady(int ready);
}
