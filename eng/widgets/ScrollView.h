#pragma once
#include <vector>

#include "eng/widgets/Layout.h"

namespace eng {

class DrawNode;

// A clipped window onto an inner container that the player drags. Children
// added to the scroll view go into the inner container, whose bottom-left
// corner sits at the container position: (0, view height - inner height)
// shows the top of the content, (0, 0) its bottom. The inner container is at
// least as large as the view. Only children whose drawing reaches into the
// view are drawn, so long lists stay cheap.
//
// The scroll view never takes a touch away from its children: a button
// inside sees its whole touch while the view scrolls under it. Touches of
// descendant widgets reach the view through interceptTouchEvent, so it
// scrolls also under widgets that swallow.
class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };

    static ScrollView* create();
    ~ScrollView() override;
    bool init() override;

    void setDirection(Direction direction);
    Direction getDirection() const { return m_direction; }

    Layout* getInnerContainer() const { return m_inner; }
    // At least the view's size; the content's top edge keeps its place on screen.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Clamped to the scroll range.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    // Bounce: the content can be dragged past its ends and springs back.
    void setBounceEnabled(bool enabled) { m_bounce = enabled; }
    bool isBounceEnabled() const { return m_bounce; }
    // Inertia: a flick keeps the content moving and slowing after release.
    void setInertiaScrollEnabled(bool enabled) { m_inertia = enabled; }
    bool isInertiaScrollEnabled() const { return m_inertia; }
    void setScrollBarEnabled(bool enabled);
    bool isScrollBarEnabled() const { return m_scrollBar; }

    void jumpToTop();
    void jumpToBottom();
    // 0 puts the top of the content at the top of the view, 100 the bottom at
    // the bottom; values outside 0..100 are clamped.
    void jumpToPercentVertical(float percent);
    // The same, moving there over `seconds` (slowing towards the end when attenuated).
    void scrollToPercentVertical(float percent, float seconds, bool attenuated = true);
    bool isAutoScrolling() const { return m_auto.active; }
    void stopAutoScroll() { m_auto.active = false; }
    // A touch is dragging the content.
    bool isDragging() const { return m_touch != nullptr; }

    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void setContentSize(const Size& size) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    void update(float dt) override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    const char* typeName() const override { return "ScrollView"; }

protected:
    ScrollView() = default;

    virtual void handlePress(Touch* touch);
    virtual void handleMove(Touch* touch);
    virtual void handleRelease(Touch* touch);
    // A scroll started by startAutoScroll has arrived.
    virtual void onAutoScrollEnded() {}
    // The container moved (by a drag, a jump or an auto scroll).
    virtual void onContainerMoved() {}

    // Moves the container to `target` (clamped) over `seconds`; at once when seconds <= 0.
    void startAutoScroll(const Vec2& target, float seconds, bool attenuated);
    // The lowest container position on each axis; the highest is (0, 0).
    Vec2 minPosition() const;
    Vec2 clampToBounds(const Vec2& position) const;
    // Points per second of the last moves of the drag, along the scroll axes.
    Vec2 releaseVelocity() const;
    bool scrollsX() const { return m_direction == Direction::HORIZONTAL || m_direction == Direction::BOTH; }
    bool scrollsY() const { return m_direction == Direction::VERTICAL || m_direction == Direction::BOTH; }

private:
    struct MoveSample {
        Vec2 delta;
        double dt = 0.0;
    };
    struct AutoScroll {
        bool active = false;
        bool attenuated = true;
        Vec2 from, to;
        float duration = 0.f;
        float elapsed = 0.f;
    };
    static constexpr int kSamples = 5;

    void moveContainer(const Vec2& position);
    void refreshScrollBar();
    // Takes `touch` as the dragging one unless another still drags.
    bool claimTouch(Touch* touch, bool fromChild);
    void endTouch(Touch* touch);
    void dropTouch();
    void hideChildrenOutsideView();

    Layout* m_inner = nullptr;
    DrawNode* m_bar = nullptr;
    Direction m_direction = Direction::VERTICAL;
    bool m_bounce = false;
    bool m_inertia = true;
    bool m_scrollBar = true;

    // The one touch that drags; it arrives either through the view's own
    // listener or through a descendant, never both.
    Touch* m_touch = nullptr;  // retained while it drags
    bool m_touchFromChild = false;
    double m_clock = 0.0;  // sum of update dts, for drag speeds
    double m_lastMoveClock = 0.0;
    MoveSample m_samples[kSamples];
    int m_sampleCount = 0;
    int m_sampleNext = 0;
    AutoScroll m_auto;
    std::vector<Node*> m_culled;
};

}  // namespace eng
