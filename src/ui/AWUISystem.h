#pragma once
#include <map>
#include <string>

#include "eng/core/Layer.h"
#include "ui/AWUIDefine.h"

namespace eng {
class GLProgramState;
class Sprite;
}  // namespace eng

class AWUIBase;
class AWTouchBlocker;

// The screen manager: one screen per UIState, one shown at a time, and the
// vignette fade whose fully dark point switches screens.
class AWUISystem : public eng::Layer {
public:
    // Radius speed of the fade in uniform units per second, and its end points.
    static constexpr float kFadeSpeed = 8.5f;
    static constexpr float kRadiusOpen = 0.8f;
    static constexpr float kRadiusClosed = -4.0f;
    static constexpr float kRadiusSolid = -10.0f;
    // How long the dark point waits for an interstitial that never comes up.
    static constexpr float kInterstitialWait = 0.5f;

    static AWUISystem* create_mgr();
    static AWUISystem* Instance() { return m_pInstance; }
    static AWUISystem* GetPtr() { return m_pInstance; }
    static void release() {}

    ~AWUISystem() override;
    bool init() override;

    // Takes the stage counts of the stage-target table (saving when the stored
    // ones differ) and builds the three screens once.
    void Start();
    void Clear();

    // Null while nothing has been shown yet, and for a state without a screen.
    AWUIBase* GetHandle(UIState state);
    AWUIBase* GetHandle();
    UIState GetCurState() const { return static_cast<UIState>(m_CurState); }

    void Update(float dt);
    void UpdateFromPopUp(int n);
    void Change(UIState state);

    void SetPause(bool pause);
    static void RecursivePause(eng::Node* node, bool pause);

    // The dark point's screen change without a fade.
    static void OnFade();
    // Starts the fade. A request while a fade runs is ignored: the running
    // fade already switches the screen once, and a second switch would undo it.
    void Fade_vignette();
    void Fade_vignette(bool closeIn);
    bool IsFading() const;

    void EventForeground();
    void Update_Local(float dt);
    void BuiidShader_vignette();

    const char* typeName() const override { return "AWUISystem"; }

    std::map<UIState, AWUIBase*> m_mapUI;
    int m_CurState = 0;
    eng::Sprite* m_pVignette = nullptr;
    eng::GLProgramState* m_pVignetteState = nullptr;
    float m_fRadius = kRadiusOpen;
    bool m_bPause = false;
    float m_fWaitTime = 0.f;
    bool m_bWaitInterstitial = false;
    bool m_bLeaveGame = false;
    AWTouchBlocker* m_pVignetteBlocker = nullptr;

private:
    AWUISystem() = default;
    template <class T, class... Args>
    friend T* AWCreateNode(Args&&... args);
    void Step_CloseIn(float dt);
    void Step_OpenOut(float dt);
    void ReachDarkPoint();
    void SetRadius(float radius);

    // The name of the running fade job, empty while none runs.
    std::string m_strFadeJob;

    static AWUISystem* m_pInstance;
};
