#pragma once
#include <vector>

#include "board/AWBorderMesh.h"
#include "eng/core/Node.h"
#include "eng/render/ProgramStateHolder.h"
#include "eng/render/RenderCommand.h"
#include "eng/render/Types.h"

namespace eng {
class Texture2D;
}

// The textured band along the edges of the board's floor, built once from the
// floor cells and drawn as one triangle batch; it follows the board's shake.
class AWBorder : public eng::Node, public eng::ProgramStateHolder {
public:
    static constexpr const char* kFrame = "Border.png";

    AWBorder();
    ~AWBorder() override;
    static AWBorder* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void draw(eng::Renderer* renderer, const eng::Mat4& transform, uint32_t flags) override;

    // The frame rectangle (points) as texture coordinates pulled half a texel inwards.
    void initTexCoordsWithRect(const eng::Rect& rect);
    void setTexture(eng::Texture2D* texture, const eng::Rect& rect);
    // The band around the cells (column, row) that hold the ordinary floor.
    void SetBorderMesh(const List<eng::Vec2>& cells);
    void Shake(float x, float y) { m_Shake = {x, y}; }

    const std::vector<uint16_t>& GetIndices() const { return m_Indices; }

    const char* typeName() const override { return "AWBorder"; }

private:
    void DropMesh();

    eng::Vec2 m_Shake;
    eng::Texture2D* m_Texture = nullptr;
    eng::TrianglesCommand m_Command;
    std::vector<eng::V3F_C4B_T2F> m_Vertices;
    std::vector<uint16_t> m_Indices;
    AWBorderTexRect m_Tex;
};
