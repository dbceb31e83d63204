/*
 * Implements a scene-graph node: an owned child list, a lazily built local matrix, opacity and
 * colour passed down the tree, and forwarding of actions and jobs to the engine's managers. The
 * add and remove methods here end in insertChild and detachChild, which keep the parent pointer,
 * the reference count and the enter and exit callbacks in step. Changes to order or geometry
 * mostly set a dirty flag, and the sort or matrix is redone when a visit or a getter needs it.
 * visit and stampSubtree number the nodes from file-wide counters, so beginTraversal has to run
 * before each frame's pass.
 */
#include "eng/core/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "eng/actions/Action.h"
#include "eng/actions/ActionManager.h"
#include "eng/base/Log.h"
#include "eng/core/Engine.h"
#include "eng/core/Scene.h"
#include "eng/input/EventDispatcher.h"
#include "eng/input/Touch.h"

namespace eng {

namespace {
// Shared by the whole program and never reset, so a later add or reorder gets a larger number than
// an earlier one, even under another parent.
uint64_t g_arrivalCounter = 0;
uint32_t g_traversalCounter = 0;
uint64_t g_traversalFrame = 0;

// Compares z first and arrival second. Children given as (z, arrival) of (0,5), (-1,9), (0,2) end
// up as (-1,9), (0,2), (0,5).
bool sortsBefore(const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}
}  // namespace

Node::Node() = default;

Node::~Node() {
    if (m_parent) {
        // Deleted outright while attached: the parent must not keep a dangling child.
        auto& siblings = m_parent->m_children;
        // Erased without a release, because this object is already being destroyed.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (Node* child : m_children) {
        // Cleared before the release: if that destroys the child, its destructor must not find a
        // parent and erase itself from the list this loop is walking. A child kept alive by
        // another owner is left as a root.
        child->m_parent = nullptr;
        child->release();
    }
    m_children.clear();
    // Jobs hold a raw pointer to this node (see scheduleUpdateWithPriority), so they must go
    // before its memory does. The null test lets a node be destroyed when there is no current
    // engine.
    if (Engine* engine = Engine::current()) {
        engine->getScheduler().unscheduleAllForTarget(this);
        engine->getActionManager().targetDestroyed(this);
        engine->getEventDispatcher().removeEventListenersForTarget(this);
    }
}

// The result is autoreleased, so a caller that wants to keep it must retain it or add it to a
// parent.
Node* Node::create() { return initAndAutorelease(new Node()); }

bool Node::init() { return true; }

// Children -------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Keeps the z and tag already set on the child. The conditionals only avoid reading through
    // null; the virtual three-argument form does the rejecting, and a subclass override of it sees
    // these calls too.
    addChild(child, child ? child->m_localZOrder : 0, child ? child->m_tag : 0);
}

void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->m_tag : 0); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // A node has at most one parent. To move it, remove it from the old one first, holding a
    // reference if that parent has the last one.
    if (child->m_parent) {
        logError("addChild: node already has a parent");
        return;
    }
    child->m_tag = tag;
    insertChild(child, localZOrder);
}

// Sets the name and leaves the tag alone, where the tag form does the reverse.
void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    if (child->m_parent) {
        logError("addChild: node already has a parent");
        return;
    }
    child->m_name = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    // Starts at this node, so adding a node to itself is caught as well as adding the root of its
    // own tree. A cycle would make the walks up m_parent and the recursive visits endless.
    for (const Node* up = this; up; up = up->m_parent) {
        if (up == child) {
            logError("addChild: a node cannot become its own descendant");
            return;
        }
    }
    // This is the parent's own reference, given back in detachChild or in the destructor.
    child->retain();
    child->m_localZOrder = localZOrder;
    child->m_orderOfArrival = ++g_arrivalCounter;
    child->m_parent = this;
    // The local matrix does not depend on the parent. The mark is for visit, which passes
    // kFlagTransformDirty down the subtree when it finds it still set.
    child->markTransformDirty();
    m_children.push_back(child);
    // The child was appended regardless of its z, so the list may be out of order until
    // sortAllChildren runs.
    m_reorderDirty = true;
    if (m_cascadeOpacity) child->updateDisplayedOpacity(m_displayedOpacity);
    if (m_cascadeColor) child->updateDisplayedColor(m_displayedColor);
    // A child joining a running parent gets both enter calls at once. Under a parent that is not
    // running it waits for that parent's own onEnter. By now the child is fully linked, so its
    // callbacks can use its parent and siblings.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Looks at direct children only and returns the first match in list order. With duplicate tags the
// answer can change once the list has been sorted.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : m_children) {
        if (child->m_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (Node* child : m_children) {
        if (child->m_name == name) return child;
    }
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* top = this;
    while (top->m_parent)
        top = top->m_parent;
    // Gives null when the topmost node is not a Scene, and the node itself when it is a Scene
    // without a parent.
    return dynamic_cast<Scene*>(const_cast<Node*>(top));
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node may no longer exist when the call
    // returns.
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    // A null pointer or a node that is not a direct child ends here with nothing changed.
    if (it == m_children.end()) return;
    detachChild(static_cast<size_t>(it - m_children.begin()), cleanup);
}

// Exit callbacks and clean-up run while the child is still linked, so they can reach their parent.
// The link is cut next, and the release comes last because it may destroy the child.
void Node::detachChild(size_t index, bool cleanup) {
    Node* child = m_children[index];
    if (child->m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without clean-up, actions and jobs stay registered. Node::onExit has paused them, and
    // Node::onEnter resumes them if the child is added again.
    if (cleanup) child->cleanup();
    // onExit may have reordered or removed children; find it again.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    // A callback has already removed the child and given back the parent's reference, so a second
    // release here would be one too many.
    if (it == m_children.end()) return;
    m_children.erase(it);
    child->m_parent = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(std::string_view name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Takes the last child each time and reads the size afresh, so callbacks may change the list
    // between passes. It goes straight to detachChild, so an override of removeChild is not
    // called.
    while (!m_children.empty())
        detachChild(m_children.size() - 1, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->m_parent != this) return;
    child->m_localZOrder = localZOrder;
    // A new arrival number is given even if z stays the same, which moves the child behind its
    // equals. With A, B, C at z 0 and arrivals 1, 2, 3, reorderChild(A, 0) gives A arrival 4 and
    // the order B, C, A.
    child->m_orderOfArrival = ++g_arrivalCounter;
    m_reorderDirty = true;
}

void Node::setLocalZOrder(int z) {
    if (m_parent) {
        // Goes through the parent so that its list is marked for sorting and an override of
        // reorderChild takes part. Without a parent there is no list to sort, and the stored z is
        // used by a later addChild(child).
        m_parent->reorderChild(this, z);
    } else {
        m_localZOrder = z;
    }
}

void Node::sortAllChildren() {
    // Removal does not set the flag, since erasing an element leaves the others in order.
    if (!m_reorderDirty) return;
    // std::sort never allocates; arrival order makes the key unique, so it is stable.
    std::sort(m_children.begin(), m_children.end(), sortsBefore);
    m_reorderDirty = false;
}

// Geometry -------------------------------------------------------------------

void Node::markTransformDirty() { m_transformDirty = true; }

void Node::setPosition(const Vec2& position) {
    m_position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    m_anchorPoint = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    // Read through the getter so that a stale size is settled first. An anchor of (0.5, 0.5) on a
    // 200 by 100 node gives (100, 50).
    const Size& size = getContentSize();
    return {m_anchorPoint.x * size.width, m_anchorPoint.y * size.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
    markTransformDirty();
}

// The one-value, x and y setters all end in the virtual two-value form, so a subclass can catch
// scale changes by overriding that one.
void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) { setScale(scaleX, m_scaleY); }

void Node::setScaleY(float scaleY) { setScale(m_scaleX, scaleY); }

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    markTransformDirty();
}

const Mat4& Node::getNodeToParentTransform() const {
    if (m_transformDirty) {
        // position * rotation * scale * (-anchor), written out: this runs for every moving node each frame.
        const Vec2 anchor = getAnchorPointInPoints();
        Vec2 origin = m_position;
        // Here the position means the bottom-left corner, so the anchor offset is added and the
        // translation below takes it off again. At position (10, 20) with anchor (100, 50),
        // unscaled and unrotated, the translation is (10, 20); without the flag it is (-90, -30).
        if (m_ignoreAnchorPointForPosition) origin += anchor;
        float c = 1.f, s = 0.f;
        if (m_rotation != 0.f) {
            // The matrix turns counter-clockwise for positive angles, hence the minus sign. At 90
            // degrees c is 0 and s is -1, so the node's x axis points down the parent's y axis.
            const float radians = -degreesToRadians(m_rotation);  // clockwise degrees
            c = std::cos(radians);
            s = std::sin(radians);
        }
        Mat4& t = m_transform;
        t = Mat4{};
        // Elements 0 and 1 are where the node's x axis lands in the parent, 4 and 5 its y axis,
        // and 12 and 13 the translation.
        t.m[0] = c * m_scaleX;
        t.m[1] = s * m_scaleX;
        t.m[4] = -s * m_scaleY;
        t.m[5] = c * m_scaleY;
        // Chosen so that the anchor point maps exactly onto origin, which makes rotation and scale
        // pivot about the anchor.
        t.m[12] = origin.x - (t.m[0] * anchor.x + t.m[4] * anchor.y);
        t.m[13] = origin.y - (t.m[1] * anchor.x + t.m[5] * anchor.y);
        // Must stay last: fetching the anchor above may settle a stale size, and setContentSize
        // marks the transform dirty again.
        m_transformDirty = false;
    }
    return m_transform;
}

Mat4 Node::getParentToNodeTransform() const { return getNodeToParentTransform().getInversed(); }

// Multiplies each ancestor's matrix on the left up to the root. It uses current values and needs
// no visit, unlike getModelViewTransform, and it leaves out whatever matrix was passed to the
// root's visit.
Mat4 Node::getNodeToWorldTransform() const {
    Mat4 t = getNodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().transformPoint(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().transformPoint(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Node space starts at the bottom-left corner, so taking off the anchor moves the origin
    // there. With the anchor at (100, 50), node point (120, 50) becomes (20, 0);
    // convertToWorldSpaceAR adds the same offset before converting.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2{};
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2{};
}

Rect Node::getBoundingBox() const {
    const Mat4& t = getNodeToParentTransform();
    const Size& size = getContentSize();
    // After a rotation or a negative scale it is not known which corner is extreme, so all four
    // are mapped and compared. A 200 by 100 node turned by 90 degrees has bounds of 100 by 200.
    // Children are not included.
    const Vec2 corners[4] = {
        t.transformPoint(Vec2{0.f, 0.f}),
        t.transformPoint(Vec2{size.width, 0.f}),
        t.transformPoint(Vec2{0.f, size.height}),
        t.transformPoint(Vec2{size.width, size.height}),
    };
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Appearance -----------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    // The node's own value is kept apart from the displayed one, so it survives changes in the
    // parent's opacity.
    m_realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateCascadeOpacity() {
    // 255 is the neutral factor, used when there is no parent or the parent does not cascade.
    const uint8_t parentOpacity =
        (m_parent && m_parent->m_cascadeOpacity) ? m_parent->m_displayedOpacity : uint8_t{255};
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Computed in int, so the product cannot overflow, and the division rounds down: 128 under a
    // parent at 128 gives 16384 / 255 = 64. Below, the descent stops at the first node that does
    // not cascade.
    m_displayedOpacity = static_cast<uint8_t>(m_realOpacity * parentOpacity / 255);
    if (m_cascadeOpacity) {
        for (Node* child : m_children)
            child->updateDisplayedOpacity(m_displayedOpacity);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (m_cascadeOpacity == enabled) return;
    m_cascadeOpacity = enabled;
    // Children either take on or drop this node's opacity.
    const uint8_t handed = enabled ? m_displayedOpacity : uint8_t{255};
    for (Node* child : m_children)
        child->updateDisplayedOpacity(handed);
}

void Node::setColor(const Color3B& color) {
    m_realColor = color;
    updateCascadeColor();
}

void Node::updateCascadeColor() {
    const Color3B parentColor =
        (m_parent && m_parent->m_cascadeColor) ? m_parent->m_displayedColor : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled by the parent's and rounded down, so white leaves the colour
    // unchanged and 200 under 100 gives 78.
    m_displayedColor = {static_cast<uint8_t>(m_realColor.r * parentColor.r / 255),
                        static_cast<uint8_t>(m_realColor.g * parentColor.g / 255),
                        static_cast<uint8_t>(m_realColor.b * parentColor.b / 255)};
    if (m_cascadeColor) {
        for (Node* child : m_children)
            child->updateDisplayedColor(m_displayedColor);
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (m_cascadeColor == enabled) return;
    m_cascadeColor = enabled;
    const Color3B handed = enabled ? m_displayedColor : Color3B::WHITE;
    for (Node* child : m_children)
        child->updateDisplayedColor(handed);
}

// Life cycle -----------------------------------------------------------------

void Node::onEnter() {
    // Set before the loop so that a child added to this node by a callback is entered by
    // insertChild straight away. The check in the loop then keeps it from being entered twice.
    m_running = true;
    resume();
    // Index loop: a child's onEnter may add or remove siblings.
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (!m_children[i]->m_running) m_children[i]->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->onExitTransitionDidStart();
}

void Node::onExit() {
    pause();
    // Cleared before the children leave, so a child added during their callbacks is not entered.
    m_running = false;
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->m_running) m_children[i]->onExit();
    }
}

// Covers the whole subtree, running or not. Event listeners are not touched here; the destructor
// removes them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->cleanup();
}

// Actions --------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // Passing m_paused makes an action started before the node enters the scene wait for the
    // resume in onEnter.
    Engine::instance().getActionManager().addAction(action, this, m_paused);
    return action;
}

void Node::stopAllActions() {
    // Clean-up comes through here, so a missing engine is accepted and the call does nothing.
    if (Engine* engine = Engine::current()) engine->getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // Only the action is passed, not this node, whereas the calls by tag name the node as target.
    if (Engine* engine = Engine::current()) engine->getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) { Engine::instance().getActionManager().removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) {
    Engine::instance().getActionManager().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Engine::instance().getActionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Engine::instance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

// Jobs -----------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    // The job captures a raw pointer and does not retain the node; the destructor's unschedule
    // ends it. The call to update is virtual, so a subclass only overrides that method.
    Engine::instance().getScheduler().scheduleUpdate(this, priority, m_paused,
                                                     [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    if (Engine* engine = Engine::current()) engine->getScheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(SchedulerFunc callback, const std::string& key) {
    schedule(std::move(callback), 0.f, kRepeatForever, 0.f, key);
}

void Node::schedule(SchedulerFunc callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0.f, key);
}

void Node::schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    // The keyed forms all arrive here. Like runAction, it passes m_paused, so a job set up before
    // the node enters starts out paused.
    Engine::instance().getScheduler().schedule(std::move(callback), this, interval, repeat, delay, m_paused,
                                               key);
}

void Node::scheduleOnce(SchedulerFunc callback, float delay, const std::string& key) {
    // A repeat count of 0 makes it a single run, and the wait is given as the delay rather than
    // the interval.
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (Engine* engine = Engine::current()) engine->getScheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return Engine::instance().getScheduler().isScheduled(key, this);
}

void Node::scheduleSelector(const SelectorId& id, SchedulerFunc callback, float interval, unsigned repeat,
                            float delay) {
    Engine::instance().getScheduler().schedule(id, std::move(callback), this, interval, repeat, delay,
                                               m_paused);
}

void Node::unscheduleSelector(const SelectorId& id) {
    if (Engine* engine = Engine::current()) engine->getScheduler().unschedule(id, this);
}

bool Node::isSelectorScheduled(const SelectorId& id) const {
    return Engine::instance().getScheduler().isScheduled(id, this);
}

void Node::unscheduleAllCallbacks() {
    if (Engine* engine = Engine::current()) engine->getScheduler().unscheduleAllForTarget(this);
}

void Node::pause() {
    // Stored even without an engine, because later runAction and schedule calls read it to decide
    // whether to start paused.
    m_paused = true;
    if (Engine* engine = Engine::current()) {
        engine->getScheduler().pauseTarget(this);
        engine->getActionManager().pauseTarget(this);
    }
}

// The paused state is one flag, not a count, so resuming a tree also resumes a node below that had
// been paused by itself beforehand.
void Node::pauseTree(bool paused) {
    if (paused)
        pause();
    else
        resume();
    for (Node* child : m_children)
        child->pauseTree(paused);
}

void Node::resume() {
    m_paused = false;
    if (Engine* engine = Engine::current()) {
        engine->getScheduler().resumeTarget(this);
        engine->getActionManager().resumeTarget(this);
    }
}

// Drawing --------------------------------------------------------------------

void Node::beginTraversal(uint64_t frame) {
    // stampTraversal increments before it stores, so the first node of a pass gets index 1.
    g_traversalCounter = 0;
    g_traversalFrame = frame;
}

uint64_t Node::currentTraversalFrame() { return g_traversalFrame; }

// Removal does not move this number, as the nodes that remain keep their relative order.
uint64_t Node::treeChanges() { return g_arrivalCounter; }

void Node::stampTraversal() {
    // Indices restart with each traversal, so two of them can be compared only if their nodes
    // carry the same frame.
    m_traversalIndex = ++g_traversalCounter;
    m_traversalFrame = g_traversalFrame;
}

void Node::stampSubtree() {
    // Same order as a visit, so listeners of hidden nodes keep a defined rank.
    sortAllChildren();
    size_t i = 0;
    // This loop does not look at m_visible, so nodes below a hidden one are numbered whether or
    // not they are visible themselves.
    for (; i < m_children.size() && m_children[i]->m_localZOrder < 0; ++i)
        m_children[i]->stampSubtree();
    stampTraversal();
    for (; i < m_children.size(); ++i)
        m_children[i]->stampSubtree();
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!m_visible) {
        // The model-view matrix and the dirty flag are left as they are, so a move made while
        // hidden can still be reported in the first visit after the node is shown.
        stampSubtree();
        return;
    }
    uint32_t flags = parentFlags;
    // Has to be read before the next line, where getNodeToParentTransform clears it. The parent's
    // flags are kept, so a moved node marks its whole visited subtree.
    if (m_transformDirty) flags |= kFlagTransformDirty;
    m_modelViewTransform = parentTransform * getNodeToParentTransform();

    sortAllChildren();
    size_t i = 0;
    // Relies on the sort just above: the loop stops at the first child with z of 0 or more, and
    // the last loop carries on from the same i. Childless children at z -1, 0 and 2 get indices 1,
    // 3 and 4 if the count starts at 0, and this node gets 2.
    for (; i < m_children.size() && m_children[i]->m_localZOrder < 0; ++i) {
        m_children[i]->visit(renderer, m_modelViewTransform, flags);
    }
    stampTraversal();
    draw(renderer, m_modelViewTransform, flags);
    for (; i < m_children.size(); ++i)
        m_children[i]->visit(renderer, m_modelViewTransform, flags);
}

void Node::draw(Renderer*, const Mat4&, uint32_t) {}

// Description ----------------------------------------------------------------

std::string Node::describe() const {
    char geometry[256];
    // snprintf cuts the text at the buffer size instead of overrunning it. Reading the size may
    // settle a stale one, so a dump can trigger that work. The opacity shown is the node's own,
    // not the displayed one.
    std::snprintf(geometry, sizeof geometry, " tag=%d z=%d gz=%g pos=(%g,%g) size=(%g,%g) %s opacity=%u",
                  m_tag, m_localZOrder, static_cast<double>(m_globalZOrder),
                  static_cast<double>(m_position.x), static_cast<double>(m_position.y),
                  static_cast<double>(getContentSize().width), static_cast<double>(getContentSize().height),
                  m_visible ? "visible" : "hidden", static_cast<unsigned>(m_realOpacity));
    std::string line = typeName();
    const std::string name = describeName();
    // A nameless node gets no empty quotes. A default node named hud starts as: Node "hud" tag=-1
    // z=0 gz=0.
    if (!name.empty()) {
        line += " \"";
        line += name;
        line += '"';
    }
    line += geometry;
    if (Engine* engine = Engine::current()) {
        const auto actions = engine->getActionManager().actionsOfTarget(this);
        if (!actions.empty()) {
            line += " actions=[";
            for (size_t i = 0; i < actions.size(); ++i) {
                if (i) line += ",";
                line += actions[i]->typeName();
                if (actions[i]->getTag() != Action::kInvalidTag) {
                    line += '#';
                    line += std::to_string(actions[i]->getTag());
                }
            }
            line += "]";
        }
        const auto jobs = engine->getScheduler().jobKeysForTarget(this);
        if (!jobs.empty()) {
            line += " jobs=[";
            for (size_t i = 0; i < jobs.size(); ++i) {
                if (i) line += ",";
                line += jobs[i];
            }
            line += "]";
        }
        if (engine->getScheduler().isUpdateScheduled(this)) line += " update";
    }
    // Nodes outside the scene are normally paused, so the word is printed only for a running node,
    // where it tells something.
    if (m_paused && m_running) line += " paused";
    return line;
}

}  // namespace eng
