/*
 * Maps a frame in pixels to the design points that game code uses. Both setters store their input
 * and lead to applyPolicy, which derives the design size and the scales that the other methods
 * read. The requested size is kept apart, so each frame change starts from it and not from an
 * adjusted height.
 */
#include "eng/core/View.h"

#include <cmath>

namespace eng {

void View::setFrameSize(float width, float height) {
    m_frameSize = {width, height};
    if (m_hasDesign) applyPolicy();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0.f || height <= 0.f) return;
    m_requestedDesignSize = {width, height};
    m_policy = policy;
    m_hasDesign = true;
    applyPolicy();
}

void View::applyPolicy() {
    const Size& design = m_requestedDesignSize;
    // Without a usable frame, scale 1 keeps the divisions in frameToDesign defined.
    if (m_frameSize.width <= 0.f || m_frameSize.height <= 0.f) {
        m_designSize = design;
        m_scaleX = m_scaleY = 1.f;
        return;
    }
    switch (m_policy) {
        case ResolutionPolicy::EXACT_FIT:
            m_designSize = design;
            m_scaleX = m_frameSize.width / design.width;
            m_scaleY = m_frameSize.height / design.height;
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            // A 750 by 1334 frame with a 640 by 1136 design gives scale 1.171875 and a height of
            // ceil(1138.35) = 1139.
            m_scaleX = m_scaleY = m_frameSize.width / design.width;
            // Whole points, so that the screen's top edge is an integer y.
            m_designSize = {design.width, std::ceil(m_frameSize.height / m_scaleY)};
            break;
    }
}

Size View::getVisibleSize() const { return m_designSize; }

Vec2 View::getVisibleOrigin() const { return Vec2::ZERO; }

Rect View::getViewportRect() const {
    const float w = m_designSize.width * m_scaleX;
    const float h = m_designSize.height * m_scaleY;
    // Centred in the frame; a design height that was rounded up makes the y offset slightly
    // negative.
    return {(m_frameSize.width - w) / 2.f, (m_frameSize.height - h) / 2.f, w, h};
}

Vec2 View::frameToDesign(const Vec2& pixel) const {
    const Rect viewport = getViewportRect();
    const float x = (pixel.x - viewport.origin.x) / m_scaleX;
    const float y = (m_frameSize.height - pixel.y - viewport.origin.y) / m_scaleY;
    return {x, y};
}

}  // namespace eng
