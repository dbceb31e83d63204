#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eng/core/View.h"
#include "eng/input/InputQueue.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class MainThreadQueue;
class Renderer;
class Scene;
class Scheduler;

// The frame interval the game runs at: 1/60 s in single precision.
constexpr float kDefaultFrameInterval = 1.f / 60.f;
// Longest dt a measured (real) clock hands out, so a stall never jumps the game.
constexpr float kMaxRealDelta = 0.1f;

// Owns the loop and the managers. One frame, in this fixed order:
//  1. drain the main-thread queue (on the loop clock, see below);
//  2. dispatch queued input (touch, key, lifecycle) in arrival order;
//  3. scheduler update with dt x time scale (actions, update selectors, jobs);
//  4. visit and draw the running scene (between the frame hooks);
//  5. drain the autorelease pool; the frame counter goes up by one.
// While animation is stopped a frame runs steps 1 and 2 only. The loop clock
// adds every frame's dt, stopped or not, so that work timed on it (a
// simulated advertisement's trip to the background) comes due while the app
// is away.
class Engine {
public:
    enum class Clock {
        Virtual,  // every frame advances exactly the frame interval (headless, tests, bot)
        Real,     // the caller measures dt; clamped to kMaxRealDelta (window)
    };

    static Engine& instance();
    // Null when no engine exists (after destroyInstance, during shutdown).
    static Engine* current();
    // A fresh engine with fresh managers; the old one is torn down first.
    static void resetInstance();
    static void destroyInstance();

    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Scheduler& getScheduler() { return *m_scheduler; }
    ActionManager& getActionManager() { return *m_actionManager; }
    EventDispatcher& getEventDispatcher() { return *m_eventDispatcher; }
    InputQueue& getInputQueue() { return m_inputQueue; }
    View& getView() { return m_view; }

    // Scenes ------------------------------------------------------------------
    // The new scene takes over at the start of the next frame's visit; the old
    // one exits then. The first scene enters at once.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_runningScene; }

    // Loop --------------------------------------------------------------------
    void setAnimationInterval(float seconds);
    float getAnimationInterval() const { return m_frameInterval; }
    void setClock(Clock clock) { m_clock = clock; }
    Clock getClock() const { return m_clock; }
    // One frame: the virtual clock advances the frame interval, the real clock
    // the time measured since the last frame (clamped).
    void tick();
    // One frame of exactly `dt` (clamped on the real clock; negative counts as 0).
    void tick(float dt);
    void stopAnimation();
    // Resumes ticking; the first frame after it advances one frame interval.
    void startAnimation();
    bool isAnimating() const { return m_animating; }
    // Asks the loop to finish: the running scene exits and is released at the
    // end of the current frame.
    void end();
    bool isEnded() const { return m_ended; }

    void setTimeScale(float scale);
    float getTimeScale() const;
    void setDisplayStats(bool display) { m_displayStats = display; }
    bool isDisplayStats() const { return m_displayStats; }

    uint64_t getFrameCount() const { return m_frameCount; }
    // Sum of the unscaled dts of every frame so far.
    double getTotalVirtualTime() const { return m_totalTime; }
    // The unscaled dt of the last (or current) frame.
    float getDeltaTime() const { return m_lastDelta; }
    // Sum of the dts of every frame, including those while animation is stopped.
    double getLoopTime() const { return m_loopTime; }

    // Threads -----------------------------------------------------------------
    // Thread-safe; runs at the start of the next frame on the main thread.
    void runOnMainThread(std::function<void()> job);
    // The queue behind it, shared so that a worker holding it never outlives
    // it; it is closed when this engine is torn down.
    const std::shared_ptr<MainThreadQueue>& mainThreadQueue() const { return m_mainThread; }

    // Rendering hooks -----------------------------------------------------------
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    Renderer* getRenderer() const { return m_renderer; }
    // Called around the visit of every drawn frame (begin and flush a frame).
    void setFrameHooks(std::function<void()> beforeVisit, std::function<void()> afterVisit);
    // Headless runs that never look at the scene (the bot) may skip the per-frame visit; the
    // draw order that input needs is then stamped when input asks for it.
    void setSkipHeadlessVisit(bool skip) { m_skipHeadlessVisit = skip; }
    // False while nothing this engine runs can be seen (headless, visits skipped): work that
    // only feeds the picture may be left out.
    bool showsFrames() const { return !(m_skipHeadlessVisit && !m_renderer); }
    // Stamps the draw order of the running scene if the last frame skipped its visit.
    void ensureTraversalOrder();
    // Makes the window; headless, the view only records the title.
    void setWindowFactory(std::function<bool(View& view, const std::string& title)> factory);
    bool createWindow(const std::string& title);

private:
    Engine();
    void teardown();
    void finishEnd();
    void dispatchInput();
    void swapPendingScene();
    void visitScene();
    void shutdownScene();

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<EventDispatcher> m_eventDispatcher;
    InputQueue m_inputQueue;
    View m_view;

    Scene* m_runningScene = nullptr;
    Scene* m_nextScene = nullptr;

    float m_frameInterval = kDefaultFrameInterval;
    Clock m_clock = Clock::Virtual;
    bool m_animating = true;
    bool m_resumeWithOneInterval = false;
    bool m_ended = false;
    bool m_endRequested = false;
    bool m_inTick = false;
    bool m_hasLastTickTime = false;
    std::chrono::steady_clock::time_point m_lastTickTime;
    bool m_displayStats = false;
    bool m_skipHeadlessVisit = false;
    // The frame whose visit was skipped, 0 when the stamps are current.
    uint64_t m_unstampedFrame = 0;
    // Node::treeChanges() when the draw order was last stamped.
    uint64_t m_stampedTreeChanges = 0;
    uint64_t m_frameCount = 0;
    double m_totalTime = 0.0;
    double m_loopTime = 0.0;
    float m_lastDelta = 0.f;

    std::shared_ptr<MainThreadQueue> m_mainThread;
    std::vector<InputEvent> m_inputBatch;

    Renderer* m_renderer = nullptr;
    std::function<void()> m_beforeVisit;
    std::function<void()> m_afterVisit;
    std::function<bool(View&, const std::string&)> m_windowFactory;
};

}  // namespace eng
