#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "eng/base/Math.h"
#include "eng/input/InputQueue.h"
#include "eng/input/KeyCode.h"
#include "eng/platform/TempDir.h"

namespace eng {
class Application;
class Engine;
class Node;
class Scene;
struct BridgeCall;
}  // namespace eng

namespace eng::testkit {

// A fresh, headless engine per instance: new engine and managers, a temporary
// writable folder, the shared random generator seeded with a fixed seed, the
// device, audio and activity stand-ins reset. Everything runs on the virtual
// clock; input goes through the real queue and dispatcher.
class Harness {
public:
    struct Options {
        uint32_t seed = 20240601u;
        Size frameSize{1080.f, 1920.f};
        int dpi = 420;
        // Added as the first asset search path when not empty.
        std::string assetRoot;
        // Silences eng::log (errors still print).
        bool quietLog = true;
    };

    Harness();
    explicit Harness(const Options& options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Engine& engine();
    const std::string& writablePath() const { return m_writable.path(); }

    // The context-attributes hook, then the launch handler.
    bool launch(Application& app);
    // Runs an empty scene when none runs yet; returns the running scene.
    Scene* runEmptyScene();
    Scene* scene() const;

    // Time ---------------------------------------------------------------------
    void step(float dt);
    void runFrames(int frames);
    // Frames of the frame interval until `seconds` have passed; returns how many ran.
    int advance(double seconds);
    // Runs frames until the predicate holds (tested before each frame and after
    // the last). On failure returns false, logs and keeps the reason with a tree dump.
    bool runUntil(const std::function<bool()>& predicate, int maxFrames = 600);
    const std::string& lastFailure() const { return m_lastFailure; }
    uint64_t frameCount() const;
    double virtualTime() const;

    // Input, in design points; each call queues the event and runs one frame --
    void touchDown(const Vec2& point, int id = 0);
    void touchMove(const Vec2& point, int id = 0);
    void touchUp(const Vec2& point, int id = 0);
    void touchCancel(const Vec2& point, int id = 0);
    void tap(const Vec2& point, int id = 0);
    // Down at `from`, `steps` moves to `to`, up at `to`.
    void drag(const Vec2& from, const Vec2& to, int steps = 5, int id = 0);
    // Taps the centre of the node's content; false when the node is not in the running scene.
    bool tapNode(const Node* node);
    void keyPress(KeyCode key);
    void keyRelease(KeyCode key);
    void backKey();
    void background();
    void foreground();
    void advanceWallClock(double seconds);

    // Finding nodes (depth first, children in draw order; from the running scene by default)
    Node* findByTag(int tag, const Node* root = nullptr) const;
    Node* findByName(const std::string& name, const Node* root = nullptr) const;
    // "a/b/c": names of successive children; "#12" matches a tag.
    Node* findByPath(const std::string& path, const Node* root = nullptr) const;
    std::vector<Node*> findAll(const std::function<bool(const Node*)>& predicate,
                               const Node* root = nullptr) const;

    // One line per node, two spaces of indent per level.
    std::string dumpTree(const Node* root = nullptr) const;

    // What the stand-ins recorded.
    const std::vector<std::string>& audioLog() const;
    const std::vector<BridgeCall>& bridgeCalls() const;

private:
    const Node* rootOr(const Node* root) const;
    // Queues one touch phase and runs the frame that dispatches it.
    void queueTouch(InputEvent::Kind kind, const Vec2& point, int id);

    Options m_options;
    TempDir m_writable{"vellora-harness"};
    std::string m_lastFailure;
    bool m_previousLogEnabled = true;
};

}  // namespace eng::testkit
