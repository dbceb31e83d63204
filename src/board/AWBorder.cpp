/*
 * Draws a textured band from a vertex and index list that is kept between frames. Creation finds
 * the texture and works out its coordinates, SetBorderMesh copies a built outline into the lists,
 * and draw hands them to the renderer as one command. The coordinates are written into the
 * vertices, so the texture must be set before the mesh is built.
 */
#include "board/AWBorder.h"

#include "eng/core/Engine.h"
#include "eng/render/Renderer.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/SpriteFrameCache.h"
#include "eng/render/Texture2D.h"
#include "services/AWSpriteSystem.h"

namespace {
// The name the band's draw records carry.
const std::string kDebugName = AWBorder::kFrame;
}  // namespace

AWBorder::AWBorder() : eng::ProgramStateHolder(eng::BuiltinProgram::PositionTextureColorNoMvp) {
    m_Command.setDebugName(&kDebugName);
}

AWBorder::~AWBorder() { setTexture(nullptr, {}); }

AWBorder* AWBorder::create() { return eng::initAndAutorelease(new (std::nothrow) AWBorder()); }

bool AWBorder::init() {
    if (!eng::Node::init()) return false;
    m_Shake = {0.f, 0.f};
    // Unpacked art is loaded as a sprite only to borrow its texture and rectangle. If neither
    // source has the frame, init still succeeds and the texture stays null.
    if (AWSpriteSystem::Instance()->IsPacked()) {
        if (eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrameByName(kFrame))
            setTexture(frame->getTexture(), frame->getRect());
    } else if (eng::Sprite* sprite = AWSpriteSystem::Instance()->CreateSprite(kFrame, "play/")) {
        setTexture(sprite->getTexture(), sprite->getTextureRect());
    }
    return true;
}

void AWBorder::setTexture(eng::Texture2D* texture, const eng::Rect& rect) {
    // The texture comes first, because the coordinates are divided by its size in pixels.
    eng::setRetained(m_Texture, texture);
    if (texture) initTexCoordsWithRect(rect);
}

void AWBorder::initTexCoordsWithRect(const eng::Rect& rect) {
    const float scale = eng::Engine::instance().getView().getContentScaleFactor();
    const eng::Rect px{rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale,
                       rect.size.height * scale};
    // Without a texture the rectangle itself counts as the whole image. A size of zero leaves the
    // former coordinates in place.
    const float wide = m_Texture ? static_cast<float>(m_Texture->getPixelsWide()) : px.size.width;
    const float high = m_Texture ? static_cast<float>(m_Texture->getPixelsHigh()) : px.size.height;
    if (wide <= 0.f || high <= 0.f) return;
    // A rectangle 64 pixels wide at 0 in a texture 128 wide gives left 1/256 and right 127/256,
    // that is, texels 0.5 to 63.5. Staying inside the frame keeps filtering from mixing in its
    // neighbours.
    m_Tex.left = (2.f * px.origin.x + 1.f) / (2.f * wide);
    m_Tex.right = m_Tex.left + (2.f * px.size.width - 2.f) / (2.f * wide);
    m_Tex.top = (2.f * px.origin.y + 1.f) / (2.f * high);
    m_Tex.bottom = m_Tex.top + (2.f * px.size.height - 2.f) / (2.f * high);
}

void AWBorder::SetBorderMesh(const List<eng::Vec2>& cells) {
    // The old band goes first, so a failed build leaves nothing to draw instead of an outdated
    // outline.
    DropMesh();
    // The search and its mesh keep their storage from one board to the next (main thread only).
    static AWBorderMesh::Builder builder;
    static AWMesh mesh;
    if (!builder.Build(cells, AWBorderMesh::kCellSize, AWBorderMesh::kBevel, AWBorderMesh::kBandWidth, m_Tex,
                       mesh))
        return;
    const size_t count = static_cast<size_t>(mesh.m_VertexCount);
    m_Vertices.resize(count);
    for (size_t i = 0; i < count; ++i) {
        eng::V3F_C4B_T2F& v = m_Vertices[i];
        v.vertices = {mesh.m_Vertices[3 * i], mesh.m_Vertices[3 * i + 1], mesh.m_Vertices[3 * i + 2]};
        v.colors = {255, 255, 255, 255};
        v.texCoords = {mesh.m_TexCoords[2 * i], mesh.m_TexCoords[2 * i + 1]};
    }
    // Indices are kept in 16 bits, which can address 65536 vertices.
    m_Indices.assign(mesh.m_Indices.begin(), mesh.m_Indices.end());
}

void AWBorder::DropMesh() {
    m_Vertices.clear();
    m_Indices.clear();
}

void AWBorder::onEnter() { eng::Node::onEnter(); }

// The mesh does not survive leaving the scene. After entering again, nothing is drawn until
// SetBorderMesh is called.
void AWBorder::onExit() {
    DropMesh();
    eng::Node::onExit();
}

void AWBorder::draw(eng::Renderer* renderer, const eng::Mat4& transform, uint32_t flags) {
    if (!renderer || m_Indices.empty()) return;
    // The shake is added to the translation of a copied matrix, so the vertices stay untouched and
    // the node's own scale does not affect the offset.
    eng::Mat4 shaken = transform;
    shaken.m[12] += m_Shake.x;
    shaken.m[13] += m_Shake.y;
    // These are pointers into the member lists, not copies, so the lists must not change before
    // the renderer has used the command.
    const eng::TrianglesCommand::Triangles triangles{m_Vertices.data(), m_Indices.data(),
                                                     static_cast<uint32_t>(m_Vertices.size()),
                                                     static_cast<uint32_t>(m_Indices.size())};
    m_Command.init(0.f, m_Texture, getGLProgramState(), eng::BlendFunc::ALPHA_PREMULTIPLIED, triangles,
                   shaken, flags);
    renderer->addCommand(&m_Command);
}
