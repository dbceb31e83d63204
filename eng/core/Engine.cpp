/*
 * Runs the frame loop and owns the one engine object with its managers and scenes. A tick moves
 * the loop clock, runs posted jobs and dispatches input; if animation is on, it then updates the
 * scheduler, swaps in a pending scene, visits the tree and drains the autorelease pool. Scene
 * changes and end() requested inside a frame are held as pending state, because the code asking
 * for them may belong to the scene being removed. Shutdown empties the managers while the engine
 * is still reachable, then deletes it.
 */
#include "eng/core/Engine.h"

#include <algorithm>

#include "eng/actions/ActionManager.h"
#include "eng/audio/AudioEngine.h"
#include "eng/base/AutoreleasePool.h"
#include "eng/core/Application.h"
#include "eng/core/Scene.h"
#include "eng/core/Scheduler.h"
#include "eng/input/EventDispatcher.h"
#include "eng/platform/Device.h"
#include "eng/platform/MainThreadQueue.h"

namespace eng {

namespace {
Engine* g_engine = nullptr;
}  // namespace

Engine& Engine::instance() {
    // Creates on demand, even after destroyInstance; shutdown code that must not revive the engine
    // should ask current() instead.
    if (!g_engine) g_engine = new Engine();
    return *g_engine;
}

Engine* Engine::current() { return g_engine; }

void Engine::resetInstance() {
    destroyInstance();
    instance();
}

void Engine::destroyInstance() {
    if (!g_engine) return;
    // Tear down while the engine is still current, so that nodes freed on the
    // way out can unregister from its managers.
    g_engine->teardown();
    Engine* old = g_engine;
    // Cleared before the delete, so anything that runs during member destruction sees no current
    // engine.
    g_engine = nullptr;
    delete old;
}

Engine::Engine()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_eventDispatcher(std::make_unique<EventDispatcher>()),
      m_mainThread(std::make_shared<MainThreadQueue>()) {
    m_scheduler->setActionManager(m_actionManager.get());
    m_inputBatch.reserve(64);
}

Engine::~Engine() = default;

void Engine::teardown() {
    m_mainThread->close();
    shutdownScene();
    AutoreleasePool::current().clear();
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleAll();
    m_eventDispatcher->removeAllEventListeners();
    // Emptying the managers can autorelease more objects; this second drain frees them while the
    // managers still exist.
    AutoreleasePool::current().clear();
}

// Scenes ---------------------------------------------------------------------

void Engine::runWithScene(Scene* scene) {
    if (!scene) return;
    if (m_runningScene) {
        replaceScene(scene);
        return;
    }
    // The engine's own reference, taken before the scene's callbacks run; a scene from a create()
    // function would otherwise be freed when the pool drains.
    scene->retain();
    m_runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Engine::replaceScene(Scene* scene) {
    if (!scene || scene == m_runningScene) return;
    if (!m_runningScene) {
        runWithScene(scene);
        return;
    }
    // A second call before the swap releases the earlier pending scene, so the last request wins.
    setRetained(m_nextScene, scene);
}

void Engine::swapPendingScene() {
    if (!m_nextScene) return;
    Scene* next = m_nextScene;
    // Cleared before any callback, so a replaceScene from the new scene's onEnter is queued for
    // the next frame's swap and not wiped here.
    m_nextScene = nullptr;
    if (Scene* old = m_runningScene) {
        m_runningScene = nullptr;
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
    m_runningScene = next;  // takes over the reference held for the pending scene
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Engine::shutdownScene() {
    // A pending scene has never entered, so it is released without exit callbacks.
    if (Scene* pending = m_nextScene) {
        m_nextScene = nullptr;
        pending->release();
    }
    if (Scene* old = m_runningScene) {
        m_runningScene = nullptr;
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        old->cleanup();
        old->release();
    }
}

// Loop -----------------------------------------------------------------------

void Engine::setAnimationInterval(float seconds) {
    // The comparison also rejects NaN; a bad value leaves the old interval in force.
    if (seconds > 0.f) m_frameInterval = seconds;
}

void Engine::setTimeScale(float scale) { m_scheduler->setTimeScale(scale); }

float Engine::getTimeScale() const { return m_scheduler->getTimeScale(); }

void Engine::stopAnimation() { m_animating = false; }

void Engine::startAnimation() {
    if (m_animating) return;
    m_animating = true;
    m_resumeWithOneInterval = true;
}

void Engine::end() {
    m_endRequested = true;
    // Inside a tick the caller may be running in the scene about to be released, so the work waits
    // until the frame is over.
    if (!m_inTick) finishEnd();
}

void Engine::finishEnd() {
    m_endRequested = false;
    shutdownScene();
    AutoreleasePool::current().clear();
    // Nothing resets this flag: later ticks return at once until resetInstance makes a new engine.
    m_ended = true;
}

void Engine::tick() {
    if (m_clock == Clock::Virtual) {
        tick(m_frameInterval);
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // The first real-clock frame has no earlier time to measure from, so it uses the nominal
    // interval.
    float measured = m_frameInterval;
    if (m_hasLastTickTime) measured = std::chrono::duration<float>(now - m_lastTickTime).count();
    m_lastTickTime = now;
    m_hasLastTickTime = true;
    tick(measured);
}

void Engine::tick(float dt) {
    if (m_ended) return;
    m_inTick = true;
    if (!(dt > 0.f)) dt = 0.f;  // also catches NaN
    if (m_clock == Clock::Real) dt = std::min(dt, kMaxRealDelta);
    // Added before the drain, so jobs timed on the loop clock see this frame's time. On the real
    // clock a 2.5 s stall adds only 0.1 s.
    m_loopTime += dt;
    m_mainThread->drain(m_loopTime);
    dispatchInput();
    // Tested after input, so a handler that stops animation suppresses this frame's update, and
    // one that starts it gets a frame at once.
    if (m_animating) {
        if (m_resumeWithOneInterval) {
            // Replaces the time measured across the pause. Only the game's time is affected; the
            // loop clock has already taken the measured dt.
            dt = m_frameInterval;
            m_resumeWithOneInterval = false;
        }
        // Set before the update so that callbacks asking for the delta get this frame's value.
        m_lastDelta = dt;
        m_totalTime += dt;
        Device::instance().advanceVirtualTime(dt);
        AudioEngine::instance().update(dt);
        m_scheduler->update(dt);
        // After the update, so the old scene's scheduled callbacks have returned, and before the
        // visit, so the new scene is drawn this frame.
        swapPendingScene();
        visitScene();
        AutoreleasePool::current().clear();
        ++m_frameCount;
    } else {
        // Input handlers may have autoreleased objects even while no frame runs.
        AutoreleasePool::current().clear();
    }
    m_inTick = false;
    if (m_endRequested) finishEnd();
}

void Engine::runOnMainThread(std::function<void()> job) { m_mainThread->post(std::move(job)); }

void Engine::dispatchInput() {
    // The queue is drained once, so input queued by a handler waits for the next frame.
    m_inputQueue.drainInto(m_inputBatch);
    for (const InputEvent& event : m_inputBatch) {
        switch (event.kind) {
            case InputEvent::Kind::TouchBegan:
                m_eventDispatcher->dispatchTouch(EventTouch::EventCode::BEGAN, event.touchId, event.location);
                break;
            case InputEvent::Kind::TouchMoved:
                m_eventDispatcher->dispatchTouch(EventTouch::EventCode::MOVED, event.touchId, event.location);
                break;
            case InputEvent::Kind::TouchEnded:
                m_eventDispatcher->dispatchTouch(EventTouch::EventCode::ENDED, event.touchId, event.location);
                break;
            case InputEvent::Kind::TouchCancelled:
                m_eventDispatcher->dispatchTouch(EventTouch::EventCode::CANCELLED, event.touchId,
                                                 event.location);
                break;
            case InputEvent::Kind::KeyPressed:
                m_eventDispatcher->dispatchKey(event.key, true);
                break;
            case InputEvent::Kind::KeyReleased:
                m_eventDispatcher->dispatchKey(event.key, false);
                break;
            case InputEvent::Kind::EnterBackground:
                if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
                break;
            case InputEvent::Kind::EnterForeground:
                if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
                break;
        }
    }
    m_inputBatch.clear();
}

void Engine::visitScene() {
    if (m_skipHeadlessVisit && !m_renderer) {
        // Frames are numbered from 1 because the counter rises only after the visit; that leaves 0
        // free to mean that no stamp is owed.
        m_unstampedFrame = m_frameCount + 1;
        return;
    }
    m_unstampedFrame = 0;
    if (m_beforeVisit) m_beforeVisit();
    Node::beginTraversal(m_frameCount + 1);
    if (m_runningScene) m_runningScene->visit(m_renderer, Mat4::IDENTITY, 0);
    m_stampedTreeChanges = Node::treeChanges();
    if (m_afterVisit) m_afterVisit();
}

void Engine::ensureTraversalOrder() {
    // A node added since the last visit (a popup opened by an answer or by an earlier touch of
    // this frame) ranks where it will be drawn, not below everything drawn before it.
    if (m_unstampedFrame == 0 && m_stampedTreeChanges == Node::treeChanges()) return;
    // A skipped visit is made up under its own number; a tree that changed after a real visit is
    // restamped under the current one. If frame 10 was skipped, touches in frame 11 are ranked by
    // stamps numbered 10.
    Node::beginTraversal(m_unstampedFrame != 0 ? m_unstampedFrame : Node::currentTraversalFrame());
    if (m_runningScene) m_runningScene->stampTraversalOrder();
    m_unstampedFrame = 0;
    m_stampedTreeChanges = Node::treeChanges();
}

// Hooks ----------------------------------------------------------------------

void Engine::setFrameHooks(std::function<void()> beforeVisit, std::function<void()> afterVisit) {
    m_beforeVisit = std::move(beforeVisit);
    m_afterVisit = std::move(afterVisit);
}

void Engine::setWindowFactory(std::function<bool(View& view, const std::string& title)> factory) {
    m_windowFactory = std::move(factory);
}

bool Engine::createWindow(const std::string& title) {
    m_view.setTitle(title);
    // Without a factory, creation counts as a success, so headless runs follow the same path as
    // windowed ones.
    const bool made = m_windowFactory ? m_windowFactory(m_view, title) : true;
    m_view.setWindowCreated(made);
    return made;
}

}  // namespace eng
