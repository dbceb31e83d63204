#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "eng/base/Math.h"
#include "eng/base/Ref.h"
#include "eng/core/Scheduler.h"

namespace eng {

class Renderer;  // eng/render/Renderer.h
class Action;
class Scene;
class Touch;

// Flags handed down the visit.
enum NodeFlags : uint32_t {
    kFlagTransformDirty = 1u << 0,
    kFlagContentSizeDirty = 1u << 1,
};

constexpr int kInvalidTag = -1;

// The scene-graph node. Children are kept sorted by local z, then arrival
// order. A node's actions, jobs and listeners tick only while it is running
// (in the running scene) and not paused; entering the scene resumes it and
// leaving pauses it.
class Node : public Ref {
public:
    static Node* create();
    ~Node() override;

    virtual bool init();

    // Children ---------------------------------------------------------------
    // addChild retains the child; removal releases it. Subclasses that override
    // the two virtual forms re-export the others with `using Node::addChild;`.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    template <class T>
    T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    template <class T>
    T* getChildByName(std::string_view name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    const std::vector<Node*>& getChildren() const { return m_children; }
    // Room for `count` children, so that a node that takes pooled children in play never grows its list.
    void reserveChildren(size_t count) { m_children.reserve(count); }
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    // The scene this node is in, or null.
    Scene* getScene() const;

    // Removal with clean-up also stops the actions and jobs of the whole subtree.
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    // Sorts the children by local z, then arrival order (done before each visit).
    void sortAllChildren();

    // Identity ---------------------------------------------------------------
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }

    // Ordering ---------------------------------------------------------------
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZOrder; }
    virtual void setGlobalZOrder(float z) { m_globalZOrder = z; }
    float getGlobalZOrder() const { return m_globalZOrder; }
    uint64_t getOrderOfArrival() const { return m_orderOfArrival; }

    // Geometry ---------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return m_position; }
    void setPositionX(float x) { setPosition(Vec2{x, m_position.y}); }
    void setPositionY(float y) { setPosition(Vec2{m_position.x, y}); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    // Layers and scenes are placed by their bottom-left corner while still
    // scaling and rotating about their anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const {
        if (m_contentSizeStale) const_cast<Node*>(this)->settleContentSize();
        return m_contentSize;
    }
    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale; meaningful as "the" scale only when x and y agree.
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    // The content rectangle in the parent's space (axis-aligned bounds).
    Rect getBoundingBox() const;

    const Mat4& getNodeToParentTransform() const;
    Mat4 getParentToNodeTransform() const;
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // Appearance -------------------------------------------------------------
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_realOpacity; }
    uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_realColor; }
    const Color3B& getDisplayedColor() const { return m_displayedColor; }
    // Off by default: a parent's opacity and colour reach its children only when switched on.
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // Life cycle -------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and jobs of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // Actions ----------------------------------------------------------------
    // The first step happens at the next action update, with elapsed 0.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Jobs and selectors -----------------------------------------------------
    // Per-frame update(dt) at a priority (lower first).
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    // Named jobs; an existing key is updated, never duplicated.
    void schedule(SchedulerFunc callback, const std::string& key);
    void schedule(SchedulerFunc callback, float interval, const std::string& key);
    void schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(SchedulerFunc callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;

    // Member selectors, keyed by the member pointer.
    template <class T>
    void schedule(void (T::*method)(float), float interval = 0.f, unsigned repeat = kRepeatForever,
                  float delay = 0.f) {
        static_assert(std::is_base_of_v<Node, T>, "selectors must be members of a Node class");
        T* self = static_cast<T*>(this);
        scheduleSelector(
            SelectorId::of(method), [self, method](float dt) { (self->*method)(dt); }, interval, repeat,
            delay);
    }
    template <class T>
    void scheduleOnce(void (T::*method)(float), float delay) {
        schedule(method, 0.f, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*method)(float)) {
        unscheduleSelector(SelectorId::of(method));
    }
    template <class T>
    bool isScheduled(void (T::*method)(float)) const {
        return isSelectorScheduled(SelectorId::of(method));
    }
    void unscheduleAllCallbacks();

    // Pauses or resumes this node's actions, jobs and listeners (not its children's).
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return m_paused; }
    // pause() or resume() on this node and every node below it, as they are now.
    void pauseTree(bool paused);

    // Drawing ----------------------------------------------------------------
    // Visits children with local z < 0, draws itself, then the rest. Invisible
    // subtrees are not drawn but keep their place in the traversal order.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    // Draws nothing by default; `renderer` is null when none is installed.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    // Place in the last visit (later = on top) and the frame it was stamped in.
    uint32_t getTraversalIndex() const { return m_traversalIndex; }
    uint64_t getTraversalFrame() const { return m_traversalFrame; }
    // The transform computed by the last visit.
    const Mat4& getModelViewTransform() const { return m_modelViewTransform; }
    // Restarts traversal numbering; the engine calls it before each frame's visit.
    static void beginTraversal(uint64_t frame);
    // The frame number of the latest traversal.
    static uint64_t currentTraversalFrame();
    // Counts every child added or reordered anywhere: when it moved since the last
    // traversal, that traversal's order no longer matches the tree.
    static uint64_t treeChanges();
    // Stamps this subtree in visit order without drawing (for an engine that skips its visits).
    void stampTraversalOrder() { stampSubtree(); }

    // Description ------------------------------------------------------------
    virtual const char* typeName() const { return "Node"; }
    // Name shown in dumps: the node's name by default; sprites show their frame.
    virtual std::string describeName() const { return m_name; }
    // One deterministic line for tree dumps.
    virtual std::string describe() const;

protected:
    Node();
    void setRunning(bool running) { m_running = running; }
    // For a node whose size follows from work it puts off until someone needs it (a label's
    // layout): the next read of the size, the anchor in points, the bounds or the transform
    // calls settleContentSize first, which does that work and sets the size.
    void markContentSizeStale() {
        m_contentSizeStale = true;
        m_transformDirty = true;
    }
    virtual void settleContentSize() { m_contentSizeStale = false; }

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(size_t index, bool cleanup);
    void stampTraversal();
    void stampSubtree();
    void markTransformDirty();
    void updateCascadeOpacity();
    void updateCascadeColor();
    void scheduleSelector(const SelectorId& id, SchedulerFunc callback, float interval, unsigned repeat,
                          float delay);
    void unscheduleSelector(const SelectorId& id);
    bool isSelectorScheduled(const SelectorId& id) const;

    // What a visit reads and writes comes first, so that it shares few cache lines.
    std::vector<Node*> m_children;
    int m_localZOrder = 0;
    bool m_reorderDirty = false;
    bool m_visible = true;
    bool m_ignoreAnchorPointForPosition = false;
    mutable bool m_transformDirty = true;
    bool m_contentSizeStale = false;
    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
    float m_rotation = 0.f;
    uint32_t m_traversalIndex = 0;
    uint64_t m_traversalFrame = 0;
    mutable Mat4 m_transform;
    Mat4 m_modelViewTransform;

    Node* m_parent = nullptr;
    uint64_t m_orderOfArrival = 0;
    float m_globalZOrder = 0.f;
    int m_tag = kInvalidTag;
    std::string m_name;
    void* m_userData = nullptr;

    uint8_t m_realOpacity = 255;
    uint8_t m_displayedOpacity = 255;
    Color3B m_realColor = Color3B::WHITE;
    Color3B m_displayedColor = Color3B::WHITE;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;
    bool m_running = false;
    bool m_paused = true;  // until the node enters the running scene
};

// For create() functions: runs init() and hands the node to the autorelease
// pool, or deletes it and returns null when init fails.
template <class T>
T* initAndAutorelease(T* node) {
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

}  // namespace eng
