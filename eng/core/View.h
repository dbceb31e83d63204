#pragma once
#include <string>

#include "eng/base/Math.h"

namespace eng {

enum class ResolutionPolicy {
    // The design size is stretched to the frame: both axes fill it, each with its own scale.
    EXACT_FIT,
    // The width fills the frame; the design height grows or shrinks to keep square points.
    FIXED_WIDTH,
};

// The frame (pixels) and the design resolution (points) game code is written in.
class View {
public:
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size after the policy (fixed width adjusts its height).
    const Size& getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    bool hasDesignResolution() const { return m_hasDesign; }

    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Pixels per design point along each axis.
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // The frame area that shows the design resolution, in pixels.
    Rect getViewportRect() const;
    float getContentScaleFactor() const { return 1.f; }

    // A window pixel (origin top left) to design points (origin bottom left).
    Vec2 frameToDesign(const Vec2& pixel) const;

    void setTitle(const std::string& title) { m_title = title; }
    const std::string& getTitle() const { return m_title; }
    // Whether a window (or, headless, its stand-in) has been made.
    bool isWindowCreated() const { return m_windowCreated; }
    void setWindowCreated(bool created) { m_windowCreated = created; }

private:
    void applyPolicy();

    Size m_frameSize{640.f, 1136.f};
    Size m_requestedDesignSize{640.f, 1136.f};
    Size m_designSize{640.f, 1136.f};
    ResolutionPolicy m_policy = ResolutionPolicy::EXACT_FIT;
    bool m_hasDesign = false;
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
    std::string m_title;
    bool m_windowCreated = false;
};

}  // namespace eng
