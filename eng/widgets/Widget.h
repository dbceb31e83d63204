#pragma once
#include <functional>

#include "eng/core/Node.h"

namespace eng {

class Event;
class EventListenerTouchOneByOne;
class Touch;

// A node that takes touches by itself: a touch that begins inside its content
// rectangle (and inside every clipping ancestor, with it and all its ancestors
// visible) is claimed and reported as began, moved, ended (released on the
// widget) or cancelled (released elsewhere, or taken away). Touch is off by
// default; a widget that takes touches swallows them unless told otherwise.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELLED };
    // Where images come from: a file path or a frame of a loaded sprite sheet.
    enum class TextureResType { LOCAL, PLIST };
    using TouchEventCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();
    ~Widget() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return m_swallowTouches; }
    // A disabled widget ignores touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // Bright is the normal look; not bright is the disabled look.
    void setBright(bool bright);
    bool isBright() const { return m_bright; }
    // Pressed look while a touch that began on the widget is over it.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    // Hands this widget's touches to its widget ancestors as well (on by
    // default), so a scroll view scrolls under a button that swallows.
    void setPropagateTouchEvents(bool propagate) { m_propagate = propagate; }
    bool isPropagateTouchEvents() const { return m_propagate; }

    // Inside the content rectangle (world point).
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Inside every ancestor that clips its children.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // This node and every ancestor are visible.
    bool isAncestorsVisible() const;
    // The test a beginning touch must pass.
    bool acceptsTouchAt(const Vec2& worldPoint) const;
    // Whether a touch in progress at this point counts as on the widget.
    bool isTouchStillOn(const Vec2& worldPoint) const;

    const Vec2& getTouchBeganPosition() const { return m_touchBegan; }
    const Vec2& getTouchMovePosition() const { return m_touchMoved; }
    const Vec2& getTouchEndPosition() const { return m_touchEnded; }

    void addTouchEventListener(TouchEventCallback callback) { m_touchCallback = std::move(callback); }
    // Called after the ENDED event of a touch released on the widget.
    void addClickEventListener(ClickCallback callback) { m_clickCallback = std::move(callback); }

    // The widget's own touch handling; subclasses extend it.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A descendant's touch, seen by its widget ancestors; passed further up by default.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    // Layouts with clipping on limit where their descendants can be hit.
    virtual bool clipsChildren() const { return false; }

    // A widget that leaves the scene mid-touch never hears the end: its pressed look goes.
    void onExit() override;
    const char* typeName() const override { return "Widget"; }

protected:
    Widget() = default;

    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}

    // The nearest ancestor that is a widget, skipping plain nodes.
    Widget* widgetAncestor() const;
    void propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

private:
    void refreshLook();
    void report(TouchEventType type);

    EventListenerTouchOneByOne* m_listener = nullptr;
    TouchEventCallback m_touchCallback;
    ClickCallback m_clickCallback;
    Vec2 m_touchBegan;
    Vec2 m_touchMoved;
    Vec2 m_touchEnded;
    bool m_touchEnabled = false;
    bool m_swallowTouches = true;
    bool m_enabled = true;
    bool m_bright = true;
    bool m_highlighted = false;
    bool m_propagate = true;
};

}  // namespace eng
