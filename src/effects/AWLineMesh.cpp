/*
 * Gathers the quad strips of the active bolts into one vertex array and one index array, which
 * draw() submits as a single mesh command. AddLightBolt only queues a request; the next update()
 * packs once for however many came in. Packing starts from zero counts, lets each bolt's chain
 * call back into Append, and ends with setVBO. PopLightBolt packs at once instead, without new
 * shapes. The lists hold plain pointers and retain nothing, so a bolt has to be popped before it
 * is destroyed.
 */
#include "effects/AWLineMesh.h"

#include <algorithm>
#include <new>

#include "effects/AWLightningBolt.h"
#include "effects/AWLineRenderer.h"
#include "effects/CGLProgramWith.h"
#include "eng/base/Log.h"
#include "eng/render/Renderer.h"
#include "eng/render/Texture2D.h"
#include "eng/render/TextureCache.h"

namespace {
constexpr eng::MeshCommand::Attribute kLayout[] = {
    {0, 4, offsetof(AWLineMesh::stVertex, position)},    {2, 4, offsetof(AWLineMesh::stVertex, neighbour)},
    {3, 4, offsetof(AWLineMesh::stVertex, cornerWidth)}, {4, 4, offsetof(AWLineMesh::stVertex, texTransform)},
    {5, 4, offsetof(AWLineMesh::stVertex, texCoord)},
};
// Half the strip's width in clip units, per unit of clip w, and its bounds.
constexpr float kLineRadius[3] = {0.75f, 0.25f, 100.f};
}  // namespace

AWLineMesh* AWLineMesh::create(CGLProgramWith* program) {
    auto* mesh = new (std::nothrow) AWLineMesh(program);
    return mesh ? eng::initAndAutorelease(mesh) : nullptr;
}

// Takes a reference of its own, which the destructor gives back.
AWLineMesh::AWLineMesh(CGLProgramWith* program) : m_pProgram(program) {
    if (m_pProgram) m_pProgram->retain();
}

AWLineMesh::~AWLineMesh() {
    if (m_pTexture) m_pTexture->release();
    if (m_pProgram) m_pProgram->release();
}

bool AWLineMesh::init() {
    if (!eng::Node::init()) return false;
    setGlobalZOrder(kGlobalZ);
    m_pTexture = eng::TextureCache::instance().addImage(kTexture);
    if (m_pTexture) m_pTexture->retain();
    m_Command.setLayout(kLayout, sizeof(stVertex));
    m_Command.uniforms = [this](eng::GLProgram&) {
        if (m_pProgram)
            m_pProgram->passUnifoValue3f("_lineRadius", kLineRadius[0], kLineRadius[1], kLineRadius[2]);
    };
    return true;
}

void AWLineMesh::ensureCapacity(int n) {
    if (m_Capacity >= n) return;
    // At least doubles, so repeated small requests rarely reallocate: from 4000, a request for
    // 4100 gives 4000 + 4000 = 8000 if it fits in that, otherwise 4000 + n, here 8100. The cap can
    // leave the capacity below n, so Append tests the limit before it calls this.
    m_Capacity = std::min(kMaxCapacity, m_Capacity + std::max(m_Capacity, n));
    m_Vertices.resize(static_cast<size_t>(m_Capacity));
    // Six indices a quad of four vertices, for every vertex the array holds.
    m_IndexCapacity = m_Capacity / 4 * 6;
    m_Indices.resize(static_cast<size_t>(m_IndexCapacity));
}

void AWLineMesh::Reserve(int bolts, int verticesPerBolt) {
    if (bolts <= 0) return;
    m_RebuildList.reserve(static_cast<size_t>(bolts));
    m_ActiveList.reserve(static_cast<size_t>(bolts));
    ensureCapacity(std::min(kMaxCapacity, bolts * verticesPerBolt));
}

bool AWLineMesh::Append(const AWMeshChain& chain) {
    const int vertices = chain.GetElementCount() * 4;
    const int indices = chain.GetElementCount() * 6;
    if (m_VertexCount + vertices > m_Capacity) {
        // Refusing before the first write leaves the counts untouched, so Pack can go on and a
        // shorter bolt later in the list may still fit.
        if (m_VertexCount + vertices > kMaxCapacity) return false;
        ensureCapacity(m_VertexCount + vertices);
    }
    const auto& positions = chain.GetPositions();
    const auto& neighbours = chain.GetNeighbours();
    const auto& corners = chain.GetCornerWidths();
    const auto& transforms = chain.GetTexTransforms();
    const auto& coords = chain.GetTexCoords();
    for (size_t k = 0; k < static_cast<size_t>(vertices); ++k) {
        stVertex& v = m_Vertices[static_cast<size_t>(m_VertexCount) + k];
        v = {{positions[k].x, positions[k].y, positions[k].z, 1.f},
             {neighbours[k].x, neighbours[k].y, neighbours[k].z, 1.f},
             {corners[k].x, corners[k].y, corners[k].z, corners[k].w},
             {transforms[k].x, transforms[k].y, transforms[k].z, transforms[k].w},
             {coords[k].x, coords[k].y, 1.f, 1.f}};
    }
    const auto& own = chain.GetIndices();
    // A chain numbers its vertices from 0, so its indices shift by what is already packed: behind
    // a chain of 5 elements (20 vertices) the quad 0,1,2,0,2,3 becomes 20,21,22,20,22,23.
    const auto base = static_cast<uint16_t>(m_VertexCount);
    for (size_t k = 0; k < static_cast<size_t>(indices); ++k)
        m_Indices[static_cast<size_t>(m_IndexCount) + k] = static_cast<uint16_t>(own[k] + base);
    m_VertexCount += vertices;
    m_IndexCount += indices;
    return true;
}

void AWLineMesh::Pack(bool reshape) {
    m_VertexCount = 0;
    m_IndexCount = 0;
    int refused = 0;
    for (AWLightningBolt* bolt : m_ActiveList) {
        if (reshape && bolt->HasRenderer()) bolt->Trigger();
        if (!bolt->GetChain() || !bolt->GetChain()->Update(*this)) ++refused;
    }
    // Logged only when the number differs from the last packing, so a lasting overflow does not
    // fill the log.
    if (refused > 0 && refused != m_Refused)
        eng::logError("line mesh: %d of %zu bolts left out, past the %d vertices 16-bit indices reach",
                      refused, m_ActiveList.size(), kMaxCapacity);
    m_Refused = refused;
    // Has to follow the appends, since growing can move both arrays.
    setVBO();
}

void AWLineMesh::update(float) {
    setVisible(m_IndexCount != 0);
    // Only the emptiness of this list counts and its pointers are never followed, so duplicates
    // and bolts popped in the meantime do no harm.
    if (m_RebuildList.empty()) return;
    Pack(true);
    m_RebuildList.clear();
}

void AWLineMesh::AddLightBolt(AWLightningBolt* bolt) {
    if (!bolt) return;
    m_RebuildList.push_back(bolt);
    if (std::find(m_ActiveList.begin(), m_ActiveList.end(), bolt) == m_ActiveList.end())
        m_ActiveList.push_back(bolt);
}

void AWLineMesh::PopLightBolt(AWLightningBolt* bolt) {
    std::erase(m_ActiveList, bolt);
    if (m_ActiveList.empty()) {
        m_VertexCount = 0;
        m_IndexCount = 0;
        setVBO();
        return;
    }
    // The bolts behind the removed one move forward in the arrays, which changes their index base,
    // so everything is packed again.
    Pack(false);
}

void AWLineMesh::setVBO() {
    m_Command.setGeometry(m_Vertices.data(), static_cast<uint32_t>(m_VertexCount), m_Indices.data(),
                          static_cast<uint32_t>(m_IndexCount));
}

void AWLineMesh::draw(eng::Renderer* renderer, const eng::Mat4& transform, uint32_t flags) {
    // A headless run without drawing has no renderer.
    if (!renderer || m_IndexCount == 0 || !m_pProgram) return;
    m_Command.init(getGlobalZOrder(), m_pProgram, m_pTexture, eng::BlendFunc::ADDITIVE, transform, flags);
    // The renderer receives a pointer, so the command is a member and outlives this call.
    renderer->addCommand(&m_Command);
}
