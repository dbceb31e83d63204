#pragma once
#include <vector>

#include "eng/core/Node.h"
#include "eng/render/ProgramStateHolder.h"
#include "eng/render/RenderCommand.h"
#include "eng/render/Types.h"

namespace eng {

// Untextured shapes in the node's space, kept until clear() and drawn as one
// triangles command. Lines are thin quads of the line width (in points), so
// they look the same on every GL driver. Colours are straight alpha.
class DrawNode : public Node, public ProgramStateHolder {
public:
    static DrawNode* create();

    void setLineWidth(float width) { m_lineWidth = width; }
    float getLineWidth() const { return m_lineWidth; }

    void drawDot(const Vec2& position, float radius, const Color4F& color);
    // A band of width 2 x radius with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    // A convex polygon: filled, then outlined when borderWidth > 0.
    void drawPolygon(const Vec2* vertices, size_t count, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    void drawCircle(const Vec2& centre, float radius, unsigned segments, const Color4F& color);
    void drawSolidCircle(const Vec2& centre, float radius, unsigned segments, const Color4F& color);
    void clear();

    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    size_t getVertexCount() const { return m_vertices.size(); }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    const char* typeName() const override { return "DrawNode"; }

private:
    DrawNode();
    uint16_t addVertex(const Vec2& p, const Color4B& c);
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);
    void addBand(const Vec2& from, const Vec2& to, float halfWidth, const Color4B& color);
    void addFan(const Vec2& centre, float radius, unsigned segments, const Color4B& color);
    bool hasRoom(size_t vertices) const;

    float m_lineWidth = 1.f;
    BlendFunc m_blend = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<V3F_C4B_T2F> m_vertices;
    std::vector<uint16_t> m_indices;
    TrianglesCommand m_command;
};

}  // namespace eng
