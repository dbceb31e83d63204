#pragma once
#include <functional>

#include "eng/core/Node.h"

namespace eng {
class EventListenerTouchOneByOne;
}

// An invisible button that swallows every touch beginning inside its content
// box while it and its ancestors are shown: the vignette and the dim
// background put one over the whole screen so taps never reach what lies below.
class AWTouchBlocker : public eng::Node {
public:
    static AWTouchBlocker* create(const eng::Size& size);
    ~AWTouchBlocker() override;

    // Called when a touch begins inside the box, and when one it took ends inside it.
    std::function<void()> m_OnTouchBegan;
    std::function<void()> m_OnTouchEnded;

    void setTouchEnabled(bool enabled) { m_bTouchEnabled = enabled; }
    bool isTouchEnabled() const { return m_bTouchEnabled; }

    void onEnter() override;
    void onExit() override;
    const char* typeName() const override { return "AWTouchBlocker"; }

private:
    AWTouchBlocker() = default;
    template <class T, class... Args>
    friend T* AWCreateNode(Args&&... args);
    bool Contains(const eng::Vec2& worldPoint) const;
    bool IsShown() const;

    // Kept from one entry to the next (registered only while the blocker is in the scene).
    eng::EventListenerTouchOneByOne* m_pListener = nullptr;
    bool m_bTouchEnabled = true;
};
