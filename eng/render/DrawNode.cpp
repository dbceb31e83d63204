/*
 * Collects filled shapes and outlines as triangles in one vertex list and one 16-bit index list.
 * The public draw calls premultiply the colour and reduce each shape to triangles, bands (thin
 * quads) or fans (discs), whose helpers append to both lists. draw() submits the lists as a single
 * command, and they persist from frame to frame until clear(). Shapes appear in the order they
 * were added.
 */
#include "eng/render/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "eng/render/Renderer.h"

namespace eng {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Alpha is clamped before it scales the colour: (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5), to
// suit the default premultiplied blend.
Color4B premultiplied(const Color4F& c) {
    const float a = std::clamp(c.a, 0.f, 1.f);
    return Color4B{Color4F{c.r * a, c.g * a, c.b * a, a}};
}

}  // namespace

DrawNode* DrawNode::create() {
    auto* d = new DrawNode();
    if (!d->init()) {
        delete d;
        return nullptr;
    }
    d->autorelease();
    return d;
}

DrawNode::DrawNode() : ProgramStateHolder(BuiltinProgram::PositionTextureColorNoMvp) {}

// Indices are 16 bits wide, so the list stops at 65535 vertices, the last with index 65534. The
// helpers check this before adding, and a piece that does not fit is left out whole.
bool DrawNode::hasRoom(size_t vertices) const { return m_vertices.size() + vertices <= 65535; }

uint16_t DrawNode::addVertex(const Vec2& p, const Color4B& c) {
    V3F_C4B_T2F v;
    v.vertices = {p.x, p.y, 0.f};
    v.colors = c;
    // The same coordinate for every vertex, so the texture sample is constant across a shape.
    v.texCoords = {0.5f, 0.5f};
    m_vertices.push_back(v);
    return static_cast<uint16_t>(m_vertices.size() - 1);
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color) {
    if (!hasRoom(3)) return;
    m_indices.push_back(addVertex(a, color));
    m_indices.push_back(addVertex(b, color));
    m_indices.push_back(addVertex(c, color));
}

void DrawNode::addBand(const Vec2& from, const Vec2& to, float halfWidth, const Color4B& color) {
    // The normal is the direction turned by 90 degrees and scaled to half the width. From (0,0) to
    // (10,0) with half width 0.5 it is (0,0.5), which puts the corners at y = -0.5 and 0.5. A half
    // width of 0 makes it zero, and no band is added.
    const Vec2 n = Vec2{-(to.y - from.y), to.x - from.x}.getNormalized() * halfWidth;
    if (!hasRoom(4) || n == Vec2::ZERO) return;
    const uint16_t a = addVertex(from - n, color);
    const uint16_t b = addVertex(from + n, color);
    const uint16_t c = addVertex(to - n, color);
    const uint16_t d = addVertex(to + n, color);
    for (uint16_t i : {a, c, b, b, c, d})
        m_indices.push_back(i);
}

// One centre vertex plus one per segment on the rim: 24 segments take 25 vertices and 72 indices.
// Fewer than 3 segments are raised to 3, the least that encloses an area.
void DrawNode::addFan(const Vec2& centre, float radius, unsigned segments, const Color4B& color) {
    segments = std::max(segments, 3u);
    if (!hasRoom(segments + 1)) return;
    const uint16_t c = addVertex(centre, color);
    const auto first = static_cast<uint16_t>(m_vertices.size());
    for (unsigned i = 0; i < segments; ++i) {
        const float a = kTwoPi * float(i) / float(segments);
        addVertex(centre + Vec2{std::cos(a), std::sin(a)} * radius, color);
    }
    for (unsigned i = 0; i < segments; ++i) {
        m_indices.push_back(c);
        m_indices.push_back(static_cast<uint16_t>(first + i));
        // The remainder joins the last segment to the first rim vertex, so the rim needs no
        // duplicate point.
        m_indices.push_back(static_cast<uint16_t>(first + (i + 1) % segments));
    }
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    addFan(position, radius, 24, premultiplied(color));
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    const Color4B c = premultiplied(color);
    addBand(from, to, radius, c);
    addFan(from, radius, 16, c);
    addFan(to, radius, 16, c);
}

// The line width is built into the vertices here; a later setLineWidth() affects only shapes added
// after it.
void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    addBand(from, to, m_lineWidth * 0.5f, premultiplied(color));
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 corners[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    // A fill with alpha 0 makes drawPolygon() skip the interior and add the outline alone.
    drawPolygon(corners, 4, Color4F{0.f, 0.f, 0.f, 0.f}, m_lineWidth, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 corners[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    // A border width of 0 leaves just the fill, so the border colour passed here has no effect.
    drawPolygon(corners, 4, color, 0.f, color);
}

void DrawNode::drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    addTriangle(a, b, c, premultiplied(color));
}

void DrawNode::drawPolygon(const Vec2* vertices, size_t count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!vertices || count < 3) return;
    if (fill.a > 0.f && hasRoom(count)) {
        const Color4B c = premultiplied(fill);
        const auto first = static_cast<uint16_t>(m_vertices.size());
        for (size_t i = 0; i < count; ++i)
            addVertex(vertices[i], c);
        // A fan around the first vertex, which is why the polygon must be convex. Four vertices
        // give the triangles 0,1,2 and 0,2,3.
        for (size_t i = 1; i + 1 < count; ++i) {
            m_indices.push_back(first);
            m_indices.push_back(static_cast<uint16_t>(first + i));
            m_indices.push_back(static_cast<uint16_t>(first + i + 1));
        }
    }
    if (borderWidth > 0.f && border.a > 0.f) {
        const Color4B c = premultiplied(border);
        // One band per edge, with the remainder closing the outline. Bands are centred on the
        // edge, so half the border lies outside the fill, and they come after it so that they draw
        // on top.
        for (size_t i = 0; i < count; ++i)
            addBand(vertices[i], vertices[(i + 1) % count], borderWidth * 0.5f, c);
    }
}

void DrawNode::drawCircle(const Vec2& centre, float radius, unsigned segments, const Color4F& color) {
    segments = std::max(segments, 3u);
    const Color4B c = premultiplied(color);
    // Each segment is a separate band with its own four vertices: 8 segments take 32 vertices and
    // 48 indices.
    for (unsigned i = 0; i < segments; ++i) {
        const float a0 = kTwoPi * float(i) / float(segments);
        const float a1 = kTwoPi * float(i + 1) / float(segments);
        addBand(centre + Vec2{std::cos(a0), std::sin(a0)} * radius,
                centre + Vec2{std::cos(a1), std::sin(a1)} * radius, m_lineWidth * 0.5f, c);
    }
}

void DrawNode::drawSolidCircle(const Vec2& centre, float radius, unsigned segments, const Color4F& color) {
    addFan(centre, radius, segments, premultiplied(color));
}

void DrawNode::clear() {
    m_vertices.clear();
    m_indices.clear();
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer || m_indices.empty()) return;
    // The command gets pointers into the two vectors, and adding shapes may move their storage, so
    // it is set up afresh on each draw.
    m_command.init(getGlobalZOrder(), nullptr, getGLProgramState(), m_blend,
                   {m_vertices.data(), m_indices.data(), static_cast<uint32_t>(m_vertices.size()),
                    static_cast<uint32_t>(m_indices.size())},
                   transform, flags);
    renderer->addCommand(&m_command);
}

}  // namespace eng
