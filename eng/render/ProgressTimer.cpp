/*
 * Turns a percentage into triangles cut from a sprite's quad, either a rectangle growing about a
 * midpoint or a clockwise fan around it. The setters just store their values; draw() runs
 * updateGeometry(), which works in unit coordinates of the picture and lets pointAt() turn them
 * into positions and texture coordinates. Texture, program state and blend are read from the
 * sprite at that moment, while the colour is mixed from both nodes.
 */
#include "eng/render/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "eng/render/RenderUtil.h"
#include "eng/render/Renderer.h"
#include "eng/render/Sprite.h"
#include "eng/render/Texture2D.h"

namespace eng {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    auto* p = new ProgressTimer();
    if (!p->init()) {
        delete p;
        return nullptr;
    }
    p->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    p->setSprite(sprite);
    p->autorelease();
    return p;
}

ProgressTimer::~ProgressTimer() {
    if (m_sprite) m_sprite->release();
}

void ProgressTimer::setSprite(Sprite* sprite) {
    setRetained(m_sprite, sprite);
    setContentSize(m_sprite ? m_sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setType(Type type) { m_type = type; }
void ProgressTimer::setPercentage(float percentage) { m_percentage = std::clamp(percentage, 0.f, 100.f); }
void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    m_midpoint = {std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f)};
}
void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    m_barChangeRate = {std::clamp(rate.x, 0.f, 1.f), std::clamp(rate.y, 0.f, 1.f)};
}

Color4B ProgressTimer::vertexColor() const {
    // The timer's colour and opacity tint the picture's own.
    const Color3B& mine = getDisplayedColor();
    const Color3B& pic = m_sprite->getColor();
    // Channels multiply as fractions of 255: 128 with 128 gives 16384 / 255 = 64, and 255 leaves
    // the other value unchanged.
    const Color3B color{static_cast<uint8_t>(mine.r * pic.r / 255),
                        static_cast<uint8_t>(mine.g * pic.g / 255),
                        static_cast<uint8_t>(mine.b * pic.b / 255)};
    const auto opacity =
        static_cast<uint8_t>(unsigned(getDisplayedOpacity()) * m_sprite->getOpacity() / 255u);
    Texture2D* texture = m_sprite->getTexture();
    // The eng:: prefix is needed because this member hides the free function of the same name.
    return eng::vertexColor(color, opacity, !texture || texture->hasPremultipliedAlpha());
}

V3F_C4B_T2F ProgressTimer::pointAt(float u, float v, const Color4B& color) const {
    const V3F_C4B_T2F_Quad& q = m_sprite->getQuad();
    V3F_C4B_T2F out;
    // Adds a share of the bottom edge and a share of the left edge to the bottom-left corner. The
    // top-right corner is not read, so the quad is taken to be a parallelogram.
    out.vertices = q.bl.vertices + (q.br.vertices - q.bl.vertices) * u + (q.tl.vertices - q.bl.vertices) * v;
    out.texCoords.u = q.bl.texCoords.u + (q.br.texCoords.u - q.bl.texCoords.u) * u +
                      (q.tl.texCoords.u - q.bl.texCoords.u) * v;
    out.texCoords.v = q.bl.texCoords.v + (q.br.texCoords.v - q.bl.texCoords.v) * u +
                      (q.tl.texCoords.v - q.bl.texCoords.v) * v;
    out.colors = color;
    return out;
}

void ProgressTimer::updateGeometry() {
    // Clearing the counts first makes an early return mean that there is nothing to draw, which
    // draw() tests for.
    m_vertexCount = m_indexCount = 0;
    if (!m_sprite || m_percentage <= 0.f) return;
    const float alpha = m_percentage / 100.f;
    const Color4B color = vertexColor();
    const Vec2 m = m_midpoint;

    if (m_type == Type::Bar) {
        // The extent on an axis runs from 1 - rate at 0 percent to 1 at 100. With rate 1, midpoint
        // 0.5 and 25 percent, ex is 0.25 and x0 is 0.375, so the bar covers 0.375 to 0.625.
        const float ex = (1.f - m_barChangeRate.x) + m_barChangeRate.x * alpha;
        const float ey = (1.f - m_barChangeRate.y) + m_barChangeRate.y * alpha;
        const float x0 = m.x * (1.f - ex), y0 = m.y * (1.f - ey);
        m_vertices[0] = pointAt(x0, y0, color);
        m_vertices[1] = pointAt(x0 + ex, y0, color);
        m_vertices[2] = pointAt(x0, y0 + ey, color);
        m_vertices[3] = pointAt(x0 + ex, y0 + ey, color);
        const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
        std::copy(std::begin(quad), std::end(quad), m_indices.begin());
        m_vertexCount = 4;
        m_indexCount = 6;
        return;
    }

    // Radial: a fan around the midpoint from twelve o'clock, clockwise.
    constexpr float kTwoPi = 6.28318530718f;
    const float sweep = kTwoPi * alpha;
    auto clockwiseAngle = [&](float x, float y) {
        // Passing x before y puts zero at twelve o'clock and makes angles grow clockwise; the left
        // half comes out negative and gets a full turn added. Around a centred midpoint the
        // corners lie at 45, 135, 225 and 315 degrees.
        float a = std::atan2(x - m.x, y - m.y);
        return a < 0.f ? a + kTwoPi : a;
    };
    // Room for the start point, four corners and the end point.
    Vec2 ring[6];
    int n = 0;
    ring[n++] = {m.x, 1.f};
    const Vec2 corners[4] = {{1.f, 1.f}, {1.f, 0.f}, {0.f, 0.f}, {0.f, 1.f}};
    for (const Vec2& c : corners) {
        if (clockwiseAngle(c.x, c.y) < sweep) ring[n++] = c;
    }
    if (alpha >= 1.f) {
        // A full turn ends where it began, so the start point itself closes the ring, free of
        // rounding in the sine and cosine.
        ring[n++] = {m.x, 1.f};
    } else {
        // Follows a ray from the midpoint to the nearer edge. At 25 percent from the centre it
        // points right: tx is 0.5, ty is kFar because dy is almost zero, and the ring ends at (1,
        // 0.5).
        const float dx = std::sin(sweep), dy = std::cos(sweep);
        constexpr float kFar = std::numeric_limits<float>::max();
        const float tx = dx > 1e-6f ? (1.f - m.x) / dx : dx < -1e-6f ? -m.x / dx : kFar;
        const float ty = dy > 1e-6f ? (1.f - m.y) / dy : dy < -1e-6f ? -m.y / dy : kFar;
        const float t = std::min(tx, ty);
        ring[n++] = {std::clamp(m.x + dx * t, 0.f, 1.f), std::clamp(m.y + dy * t, 0.f, 1.f)};
    }
    m_vertices[0] = pointAt(m.x, m.y, color);
    for (int i = 0; i < n; ++i)
        m_vertices[static_cast<size_t>(i) + 1] = pointAt(ring[i].x, ring[i].y, color);
    // Each pair of neighbouring ring points forms a triangle with vertex 0, the midpoint; ring[i]
    // is vertex i + 1. Three points therefore give two triangles.
    for (int i = 0; i + 1 < n; ++i) {
        m_indices[static_cast<size_t>(m_indexCount++)] = 0;
        m_indices[static_cast<size_t>(m_indexCount++)] = static_cast<uint16_t>(i + 1);
        m_indices[static_cast<size_t>(m_indexCount++)] = static_cast<uint16_t>(i + 2);
    }
    m_vertexCount = static_cast<uint32_t>(n + 1);
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer || !m_sprite || !m_sprite->getTexture()) return;
    updateGeometry();
    if (m_indexCount == 0) return;
    m_command.init(getGlobalZOrder(), m_sprite->getTexture(), m_sprite->getGLProgramState(),
                   m_sprite->getBlendFunc(),
                   {m_vertices.data(), m_indices.data(), m_vertexCount, m_indexCount}, transform, flags);
    m_command.setDebugName(&m_sprite->getFrameName());
    renderer->addCommand(&m_command);
}

std::string ProgressTimer::describeName() const {
    return m_sprite ? m_sprite->describeName() : Node::describeName();
}

}  // namespace eng
