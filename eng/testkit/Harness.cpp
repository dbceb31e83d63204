/*
 * Runs the engine headless under a test's control. Construction replaces the engine and resets the
 * device, audio, activity and file singletons; destruction takes the engine down and resets them
 * again. Each basic input call puts one event in the engine's queue and then ticks one frame, so
 * its effects can be checked as soon as the call returns. The finders and the tree dump share one
 * way of ordering children, so they all see nodes in draw order. The state behind this is
 * process-wide, so two harnesses alive at once would act on the same engine.
 */
#include "eng/testkit/Harness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "eng/audio/AudioEngine.h"
#include "eng/audio/NullAudioBackend.h"
#include "eng/base/AutoreleasePool.h"
#include "eng/base/Log.h"
#include "eng/base/Random.h"
#include "eng/core/Application.h"
#include "eng/core/Engine.h"
#include "eng/core/Scene.h"
#include "eng/platform/Bridge.h"
#include "eng/platform/Device.h"
#include "eng/platform/FileUtils.h"

namespace eng::testkit {

namespace {
void resetStandIns() {
    // Every test hears about a missing asset afresh.
    resetReports();
    Device::instance().resetForTests();
    AudioEngine::instance().resetForTests();
    FakeActivity::instance().resetForTests();
}

// Children in draw order, whether or not a visit has sorted them yet.
std::vector<const Node*> ordered(const Node* node) {
    // Sorts a copy, which leaves the node's own list as it is. Equal z-orders fall back to order
    // of arrival, so the result is fixed even though std::sort is not stable.
    std::vector<const Node*> children(node->getChildren().begin(), node->getChildren().end());
    std::sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    return children;
}

// Adds a match before its descendants and keeps walking below it, so nested matches are returned
// too.
void collect(const Node* node, const std::function<bool(const Node*)>& predicate, std::vector<Node*>& out) {
    if (predicate(node)) out.push_back(const_cast<Node*>(node));
    for (const Node* child : ordered(node))
        collect(child, predicate, out);
}

// Stops at the first match: a parent wins over its children, and anything under an earlier sibling
// wins over a later sibling.
const Node* findFirst(const Node* node, const std::function<bool(const Node*)>& predicate) {
    if (predicate(node)) return node;
    for (const Node* child : ordered(node)) {
        if (const Node* hit = findFirst(child, predicate)) return hit;
    }
    return nullptr;
}

void dump(const Node* node, int depth, std::string& out) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += node->describe();
    out += '\n';
    for (const Node* child : ordered(node))
        dump(child, depth + 1, out);
}
}  // namespace

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(const Options& options) : m_options(options) {
    // Read before the option can silence the log, so that the destructor can put back the setting
    // the test started with.
    m_previousLogEnabled = isLogEnabled();
    if (options.quietLog) setLogEnabled(false);
    Engine::resetInstance();
    resetStandIns();
    FileUtils& files = FileUtils::instance();
    files.resetForTests();
    // Comes after the file reset, which would otherwise act on the paths set here. An empty root
    // leaves the search paths as the reset left them.
    if (!options.assetRoot.empty()) files.setSearchPaths({options.assetRoot});
    if (!m_writable.ok()) logError("harness: cannot make a temporary folder");
    files.setWritablePath(m_writable.path());
    seedSharedRandom(options.seed);
    Device::instance().setDPI(options.dpi);
    engine().getView().setFrameSize(options.frameSize.width, options.frameSize.height);
}

Harness::~Harness() {
    // The engine goes first, while the device, audio and file singletons are still as the test
    // left them. Clearing the pool next keeps autoreleased objects from reaching the following
    // test. The log setting comes back last, so a quiet harness stays quiet through its teardown.
    Engine::destroyInstance();
    AutoreleasePool::current().clear();
    resetStandIns();
    FileUtils::instance().resetForTests();
    setLogEnabled(m_previousLogEnabled);
}

Engine& Harness::engine() { return Engine::instance(); }

bool Harness::launch(Application& app) { return app.launch(); }

Scene* Harness::runEmptyScene() {
    // A scene that already runs is returned as it is, so a second call does not replace it.
    if (Scene* running = scene()) return running;
    Scene* fresh = Scene::create();
    engine().runWithScene(fresh);
    return fresh;
}

Scene* Harness::scene() const { return Engine::instance().getRunningScene(); }

// Time -----------------------------------------------------------------------

void Harness::step(float dt) { engine().tick(dt); }

void Harness::runFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        engine().tick();
}

// Rounds up to whole frames: at 60 fps, 0.51 s is 30.6 intervals and runs 31 frames. Zero or
// negative seconds run none.
int Harness::advance(double seconds) {
    const double interval = engine().getAnimationInterval();
    // The small margin keeps 0.1 s at 60 fps to 6 frames despite float rounding.
    const int frames = seconds > 0.0 ? static_cast<int>(std::ceil(seconds / interval - 1e-4)) : 0;
    runFrames(frames);
    return frames;
}

// A condition that already holds costs no frame, and the effect of the last frame still counts.
// With maxFrames 3 there are at most 3 ticks and 4 tests; with 0 the predicate is tested once and
// nothing ticks.
bool Harness::runUntil(const std::function<bool()>& predicate, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (predicate()) return true;
        engine().tick();
    }
    if (predicate()) return true;
    // Holds the latest failure only, and a later success does not clear it, so read it after a
    // false result.
    m_lastFailure = "runUntil: the condition did not hold within " + std::to_string(maxFrames) +
                    " frames (frame " + std::to_string(frameCount()) + ")\n" + dumpTree();
    // Not logError: the tree dump is meant to keep its lines.
    std::fprintf(stderr, "error: %s\n", m_lastFailure.c_str());
    return false;
}

uint64_t Harness::frameCount() const { return Engine::instance().getFrameCount(); }

double Harness::virtualTime() const { return Engine::instance().getTotalVirtualTime(); }

// Input ----------------------------------------------------------------------

void Harness::queueTouch(InputEvent::Kind kind, const Vec2& point, int id) {
    engine().getInputQueue().pushTouch(kind, id, point);
    engine().tick();
}

void Harness::touchDown(const Vec2& point, int id) { queueTouch(InputEvent::Kind::TouchBegan, point, id); }

void Harness::touchMove(const Vec2& point, int id) { queueTouch(InputEvent::Kind::TouchMoved, point, id); }

void Harness::touchUp(const Vec2& point, int id) { queueTouch(InputEvent::Kind::TouchEnded, point, id); }

void Harness::touchCancel(const Vec2& point, int id) {
    queueTouch(InputEvent::Kind::TouchCancelled, point, id);
}

// Takes two frames, so the touch has begun one frame before it ends.
void Harness::tap(const Vec2& point, int id) {
    touchDown(point, id);
    touchUp(point, id);
}

void Harness::drag(const Vec2& from, const Vec2& to, int steps, int id) {
    touchDown(from, id);
    // Fewer than one step counts as one, which avoids a division by zero and still brings the
    // touch to `to`. Five steps move to 20, 40, 60, 80 and 100 per cent of the way, and the whole
    // drag takes 7 frames.
    const int n = steps < 1 ? 1 : steps;
    for (int i = 1; i <= n; ++i)
        touchMove(from.lerp(to, static_cast<float>(i) / static_cast<float>(n)), id);
    touchUp(to, id);
}

// True means that the tap was sent, not that this node handled it: the touch goes through normal
// dispatch, where another listener may take it.
bool Harness::tapNode(const Node* node) {
    if (!node || !node->isRunning()) return false;
    const Size& size = node->getContentSize();
    tap(node->convertToWorldSpace(Vec2{size.width / 2.f, size.height / 2.f}));
    return true;
}

void Harness::keyPress(KeyCode key) {
    engine().getInputQueue().pushKey(key, true);
    engine().tick();
}

void Harness::keyRelease(KeyCode key) {
    engine().getInputQueue().pushKey(key, false);
    engine().tick();
}

void Harness::backKey() {
    keyPress(KeyCode::BACK);
    keyRelease(KeyCode::BACK);
}

// The flag is true for leaving the foreground and false for coming back. Like a touch, the change
// goes through the input queue and gets one frame.
void Harness::background() {
    engine().getInputQueue().pushLifecycle(true);
    engine().tick();
}

void Harness::foreground() {
    engine().getInputQueue().pushLifecycle(false);
    engine().tick();
}

// Runs no frame, unlike the input calls; a test that wants the engine to react to the new time has
// to run one itself.
void Harness::advanceWallClock(double seconds) { Device::instance().advanceWallClock(seconds); }

// Finding --------------------------------------------------------------------

const Node* Harness::rootOr(const Node* root) const { return root ? root : scene(); }

// The root is tested too and can be the result. Null when there is no scene or no match.
Node* Harness::findByTag(int tag, const Node* root) const {
    const Node* from = rootOr(root);
    if (!from) return nullptr;
    return const_cast<Node*>(findFirst(from, [tag](const Node* n) { return n->getTag() == tag; }));
}

Node* Harness::findByName(const std::string& name, const Node* root) const {
    const Node* from = rootOr(root);
    if (!from) return nullptr;
    return const_cast<Node*>(findFirst(from, [&name](const Node* n) { return n->getName() == name; }));
}

// Goes down one level per segment and looks only at direct children, unlike the other finders; the
// root itself is not matched. Empty segments are skipped, so "a//b" equals "a/b" and an empty path
// gives the root. The first segment without a match makes the result null.
Node* Harness::findByPath(const std::string& path, const Node* root) const {
    const Node* at = rootOr(root);
    size_t begin = 0;
    while (at && begin <= path.size()) {
        // Without a further slash, find gives npos and min cuts it to the path's length. For
        // "a/#12" the segments end at 1 and 5; begin then becomes 6, past the size, and the loop
        // ends.
        const size_t end = std::min(path.find('/', begin), path.size());
        const std::string segment = path.substr(begin, end - begin);
        begin = end + 1;
        if (segment.empty()) continue;
        const Node* next = nullptr;
        if (segment[0] == '#') {
            char* rest = nullptr;
            const long tag = std::strtol(segment.c_str() + 1, &rest, 10);
            // The whole rest must be a number: "#12" looks up tag 12, while "#12x" matches
            // nothing. The size test rejects a lone "#", where strtol also stops at the
            // terminator.
            if (rest && *rest == '\0' && segment.size() > 1) next = at->getChildByTag(static_cast<int>(tag));
        } else {
            next = at->getChildByName(segment);
        }
        at = next;
    }
    return const_cast<Node*>(at);
}

std::vector<Node*> Harness::findAll(const std::function<bool(const Node*)>& predicate,
                                    const Node* root) const {
    std::vector<Node*> out;
    if (const Node* from = rootOr(root)) collect(from, predicate, out);
    return out;
}

std::string Harness::dumpTree(const Node* root) const {
    const Node* from = rootOr(root);
    if (!from) return "(no scene)\n";
    std::string out;
    dump(from, 0, out);
    return out;
}

// Stand-ins ------------------------------------------------------------------

const std::vector<std::string>& Harness::audioLog() const {
    // Static because the method returns a reference, which must outlive the call when there is no
    // null backend.
    static const std::vector<std::string> empty;
    NullAudioBackend* backend = AudioEngine::instance().nullBackend();
    return backend ? backend->log() : empty;
}

const std::vector<BridgeCall>& Harness::bridgeCalls() const { return FakeActivity::instance().calls(); }

}  // namespace eng::testkit
