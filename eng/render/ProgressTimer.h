#pragma once
#include <array>

#include "eng/core/Node.h"
#include "eng/render/RenderCommand.h"
#include "eng/render/Types.h"

namespace eng {

class Sprite;

// Shows part of a sprite's image: a bar growing from the midpoint along the
// axes the change rate selects, or a radial wipe clockwise from twelve
// o'clock around the midpoint. The sprite is only the picture: its own
// position, anchor and visibility do not matter; the timer takes its size.
class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // Null without a sprite.
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return m_sprite; }
    void setType(Type type);
    Type getType() const { return m_type; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }
    // Where the bar grows from or the wipe turns around, in 0..1 of the size.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return m_midpoint; }
    // Bar only: 1 on an axis lets the bar grow along it, 0 keeps it full.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return m_barChangeRate; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    const char* typeName() const override { return "ProgressTimer"; }
    std::string describeName() const override;

    // Recomputes the triangles; cheap (a few vertices), so draw runs it every
    // time and follows any change of the sprite's frame or colour.
    void updateGeometry();
    uint32_t getVertexCount() const { return m_vertexCount; }
    uint32_t getIndexCount() const { return m_indexCount; }
    const V3F_C4B_T2F* getVertices() const { return m_vertices.data(); }

private:
    ProgressTimer() = default;
    // The sprite's picture at (u, v) in 0..1 of its quad.
    V3F_C4B_T2F pointAt(float u, float v, const Color4B& color) const;
    Color4B vertexColor() const;

    Sprite* m_sprite = nullptr;
    Type m_type = Type::Radial;
    float m_percentage = 0.f;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_barChangeRate{1.f, 1.f};

    // A bar is one quad; a full wipe is a fan of five triangles.
    std::array<V3F_C4B_T2F, 8> m_vertices{};
    std::array<uint16_t, 18> m_indices{};
    uint32_t m_vertexCount = 0;
    uint32_t m_indexCount = 0;
    TrianglesCommand m_command;
};

}  // namespace eng
