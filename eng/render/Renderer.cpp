/*
 * Queues one frame's draw commands, sorts them and turns them into GL draw calls. A frame runs
 * beginFrame(), then addCommand() with pushGroup() and popGroup() around the contents of groups,
 * then render(). Triangles and quads are transformed on the CPU into shared vertex and index
 * arrays, where neighbours with the same material form one batch, and flush() uploads and draws
 * the arrays. Custom and mesh commands flush first, so that the sorted order is kept on screen.
 * Commands are held as raw pointers and must stay alive until render() returns.
 */
#include "eng/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "eng/base/Log.h"
#include "eng/render/FrameBuffer.h"
#include "eng/render/GLProgram.h"
#include "eng/render/GLProgramCache.h"
#include "eng/render/GLProgramState.h"
#include "eng/render/GLStateCache.h"
#include "eng/render/Image.h"
#include "eng/render/Texture2D.h"

namespace eng {

namespace {

constexpr float kTan30 = 0.57735026919f;

// Applies a column-major affine matrix without dividing by w. `out` must not be the same vector as
// `p`, because out.x is written before p.x is read for y and z.
inline void transformInto(const Mat4& m, const Vec3& p, Vec3& out) {
    out.x = m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12];
    out.y = m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13];
    out.z = m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14];
}

}  // namespace

// Queue 0, the root, exists from here on. GL objects wait for first use, in ensureBuffers() and
// whiteTexture().
Renderer::Renderer() {
    m_queues.resize(1);
    m_queues[0].reserve(1024);
    m_vertices.resize(kMaxBatchVertices);
    m_indices.resize(kMaxBatchIndices);
    m_batches.reserve(256);
    m_queueStack.reserve(16);
    m_projection = defaultProjection(m_designSize);
}

Renderer::~Renderer() {
    if (m_vbo) {
        // GL may give a deleted name to a new buffer, so the cache must not go on taking this one
        // for bound.
        glstate::forgetBuffer(m_vbo);
        gl::deleteBuffers(1, &m_vbo);
    }
    if (m_ibo) {
        glstate::forgetBuffer(m_ibo);
        gl::deleteBuffers(1, &m_ibo);
    }
    if (m_white) m_white->release();
}

float Renderer::eyeDistance(const Size& size) { return (size.height * 0.5f) / kTan30; }

Mat4 Renderer::defaultProjection(const Size& size) {
    const float w = std::max(size.width, 1.f);
    const float h = std::max(size.height, 1.f);
    const float zEye = eyeDistance({w, h});
    const float zNear = 1.f;
    // The far plane lies one view height behind z = 0, so content further back than that is
    // clipped.
    const float zFar = zEye + h;
    const float f = 1.f / kTan30;
    Mat4 p;
    p.m[0] = f / (w / h);
    p.m[5] = f;
    p.m[10] = (zFar + zNear) / (zNear - zFar);
    p.m[11] = -1.f;
    p.m[14] = 2.f * zFar * zNear / (zNear - zFar);
    p.m[15] = 0.f;
    // Looking down -z at the centre of the z = 0 plane.
    return p * Mat4::createTranslation(-w * 0.5f, -h * 0.5f, -zEye);
}

void Renderer::setDesignSize(const Size& size) {
    m_designSize = size;
    m_projection = defaultProjection(size);
}

void Renderer::setViewport(int x, int y, int width, int height) {
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = width;
    m_viewport[3] = height;
}

// Created on first use and retained until the destructor releases it. The path is what draw
// records show for commands without a texture.
Texture2D* Renderer::whiteTexture() {
    if (!m_white) {
        Image image;
        image.initFilled(2, 2, Color4B::WHITE);
        m_white = Texture2D::createWithImage(image);
        m_white->retain();
        m_white->setPath("<white>");
    }
    return m_white;
}

void Renderer::beginFrame() {
    for (size_t i = 0; i < m_usedQueues; ++i)
        m_queues[i].clear();
    m_usedQueues = 1;
    m_queueStack.clear();
    m_queueStack.push_back(0);
    m_recordCount = 0;
    m_transientUsed = 0;

    if (m_target)
        m_target->bind();
    else
        gl::bindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::viewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    GLProgram::setProjection(m_projection);
    gl::disable(GL_DEPTH_TEST);
    // glClear obeys the scissor test and the write masks, so they are reset first; a closed mask
    // would keep old pixels, depth or stencil.
    gl::disable(GL_SCISSOR_TEST);
    gl::disable(GL_STENCIL_TEST);
    gl::colorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::stencilMask(0xFF);
    gl::depthMask(GL_TRUE);
    gl::clearColor(m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a);
    gl::clearStencil(0);
    gl::clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The calls above went to GL directly, so the state cache may no longer match it.
    glstate::invalidate();
}

void Renderer::addCommand(RenderCommand* command) {
    if (!command) return;
    if (m_queueStack.empty()) m_queueStack.push_back(0);
    auto& queue = m_queues[m_queueStack.back()];
    command->m_sequence = static_cast<uint32_t>(queue.size());
    queue.push_back(command);
    if (command->getType() == RenderCommand::Type::Group) {
        auto* group = static_cast<GroupCommand*>(command);
        // emplace_back() may move the outer vector and leave `queue` dangling, so `queue` is not
        // touched after this. Group queues are numbered from 1 in order of arrival, and a number
        // holds for this frame only.
        if (m_usedQueues == m_queues.size()) m_queues.emplace_back().reserve(64);
        group->m_queue = m_usedQueues++;
    }
}

// Copies the quad, so the caller's may go out of scope. The command points into the same
// TransientQuad, which sits on the heap and keeps its address when m_transient grows.
void Renderer::addTransientQuad(float globalZOrder, Texture2D* texture, GLProgramState* state,
                                const BlendFunc& blend, const V3F_C4B_T2F_Quad& quad, const Mat4& modelView,
                                uint32_t flags) {
    static const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    if (m_transientUsed == m_transient.size()) m_transient.push_back(std::make_unique<TransientQuad>());
    TransientQuad& t = *m_transient[m_transientUsed++];
    t.quad = quad;
    t.command.init(globalZOrder, texture, state, blend, {&t.quad.bl, kQuadIndices, 4, 6}, modelView, flags);
    addCommand(&t.command);
}

void Renderer::pushGroup(GroupCommand* group) { m_queueStack.push_back(group->m_queue); }

void Renderer::popGroup() {
    // The root entry stays, so a surplus call does nothing.
    if (m_queueStack.size() > 1) m_queueStack.pop_back();
}

// std::sort is not stable, so equal z falls back to the sequence: z values 1, 0, 1 are drawn in
// the order second, first, third. A queue already in order is left alone after one pass.
void Renderer::sortQueue(std::vector<RenderCommand*>& queue) {
    auto before = [](const RenderCommand* a, const RenderCommand* b) {
        if (a->m_globalZOrder != b->m_globalZOrder) return a->m_globalZOrder < b->m_globalZOrder;
        return a->m_sequence < b->m_sequence;
    };
    if (!std::is_sorted(queue.begin(), queue.end(), before)) std::sort(queue.begin(), queue.end(), before);
}

void Renderer::render() {
    m_drawnBatches = 0;
    m_drawnVertices = 0;
    for (size_t i = 0; i < m_usedQueues; ++i)
        sortQueue(m_queues[i]);
    glstate::invalidate();
    visitQueue(0);
    // The last batches are still pending at this point.
    flush();
    // Drops surplus records of a longer earlier frame; with recording off this empties the list.
    m_records.resize(m_recordCount);
}

// Walks depth first: a group's contents are drawn at the group's own place in its parent queue, so
// their z sorts them only among themselves. Entering or leaving a group does not flush, so a batch
// may run across its border.
void Renderer::visitQueue(size_t index) {
    // Indexing, not iterators: nothing adds to queues while rendering, but the
    // outer vector must not be held by reference across the recursion.
    for (size_t i = 0; i < m_queues[index].size(); ++i) {
        RenderCommand* command = m_queues[index][i];
        switch (command->getType()) {
            case RenderCommand::Type::Triangles:
                processTriangles(static_cast<TrianglesCommand*>(command));
                break;
            case RenderCommand::Type::Quad:
                processQuads(static_cast<QuadCommand*>(command));
                break;
            case RenderCommand::Type::Custom:
                processCustom(static_cast<CustomCommand*>(command));
                break;
            case RenderCommand::Type::Mesh:
                processMesh(static_cast<MeshCommand*>(command));
                break;
            case RenderCommand::Type::Group:
                visitQueue(static_cast<GroupCommand*>(command)->m_queue);
                break;
        }
    }
}

// Returns null when recording is off. The pointer holds only until the next call, because growing
// m_records may move its elements. Old entries are overwritten field by field, which lets their
// strings reuse their storage.
DrawRecord* Renderer::beginRecord(RenderCommand* command) {
    if (!m_recording) return nullptr;
    if (m_recordCount == m_records.size()) m_records.emplace_back();
    DrawRecord& r = m_records[m_recordCount++];
    r.kind = command->getType();
    r.globalZOrder = command->getGlobalZOrder();
    if (command->getDebugName())
        r.name.assign(*command->getDebugName());
    else
        r.name.clear();
    r.texture.clear();
    r.bounds = Rect::ZERO;
    r.color = Color4B::WHITE;
    if (command->getType() == RenderCommand::Type::Triangles ||
        command->getType() == RenderCommand::Type::Quad) {
        auto* t = static_cast<TrianglesCommand*>(command);
        Texture2D* texture = t->getTexture() ? t->getTexture() : whiteTexture();
        r.texture.assign(texture->getPath());
    } else if (command->getType() == RenderCommand::Type::Mesh) {
        Texture2D* texture = static_cast<MeshCommand*>(command)->getTexture();
        r.texture.assign((texture ? texture : whiteTexture())->getPath());
    }
    return &r;
}

void Renderer::processTriangles(TrianglesCommand* command) {
    const auto& tri = command->getTriangles();
    // Recorded before the checks, so a command that draws nothing still has an entry, with zero
    // bounds.
    DrawRecord* record = beginRecord(command);
    if (!tri.verts || !tri.indices || tri.vertCount == 0 || tri.indexCount == 0) return;
    // A command must fit into one batch, since its indices may refer to any of its vertices and it
    // is not split.
    if (tri.vertCount > kMaxBatchVertices || tri.indexCount > kMaxBatchIndices) {
        logError("renderer: a triangles command of %u vertices is too large to draw", tri.vertCount);
        return;
    }
    appendVertices(command, tri.verts, tri.vertCount, tri.indices, tri.indexCount, false, record, true);
}

// Splits the quads into runs of at most 65536 / 4 = 16384, whose 98304 indices are exactly the
// limit: 20000 quads go out as 16384 and 3616. One record covers all runs; the first sets its
// colour and later ones widen its bounds.
void Renderer::processQuads(QuadCommand* command) {
    DrawRecord* record = beginRecord(command);
    const V3F_C4B_T2F_Quad* quads = command->getQuads();
    size_t remaining = command->getQuadCount();
    constexpr size_t kMaxQuads = kMaxBatchVertices / 4;
    while (remaining > 0) {
        const size_t n = std::min(remaining, kMaxQuads);
        appendVertices(command, reinterpret_cast<const V3F_C4B_T2F*>(quads), static_cast<uint32_t>(n * 4),
                       nullptr, static_cast<uint32_t>(n * 6), true, record, quads == command->getQuads());
        quads += n;
        remaining -= n;
    }
}

void Renderer::appendVertices(TrianglesCommand* command, const V3F_C4B_T2F* verts, uint32_t vertCount,
                              const uint16_t* indices, uint32_t indexCount, bool quadIndices,
                              DrawRecord* record, bool firstAppend) {
    Texture2D* texture = command->getTexture() ? command->getTexture() : whiteTexture();
    GLProgramState* state = command->getProgramState();
    // This shader applies only the projection, which suits the vertices transformed below.
    if (!state) state = GLProgramCache::instance().sharedState(BuiltinProgram::PositionTextureColorNoMvp);
    if (!state) return;
    // Must come before the material check and before `base` is taken, because flush() empties the
    // batch list and resets both counts.
    if (m_vertexCount + vertCount > kMaxBatchVertices || m_indexCount + indexCount > kMaxBatchIndices)
        flush();

    // Only the last batch is compared, since joining an earlier one would change the drawing
    // order: materials A, B, A make three batches.
    const bool sameMaterial = !m_batches.empty() && m_batches.back().texture == texture &&
                              m_batches.back().state == state &&
                              m_batches.back().blend == command->getBlendFunc();
    if (!sameMaterial) m_batches.push_back({texture, state, command->getBlendFunc(), m_indexCount, 0});

    const Mat4& mv = command->getModelView();
    const uint32_t base = m_vertexCount;
    V3F_C4B_T2F* out = m_vertices.data() + base;
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (uint32_t i = 0; i < vertCount; ++i) {
        out[i].colors = verts[i].colors;
        out[i].texCoords = verts[i].texCoords;
        transformInto(mv, verts[i].vertices, out[i].vertices);
        if (record) {
            minX = std::min(minX, out[i].vertices.x);
            maxX = std::max(maxX, out[i].vertices.x);
            minY = std::min(minY, out[i].vertices.y);
            maxY = std::max(maxY, out[i].vertices.y);
        }
    }
    uint16_t* idx = m_indices.data() + m_indexCount;
    if (quadIndices) {
        for (uint32_t q = 0; q * 6 < indexCount; ++q) {
            // The pattern is 0, 1, 2, 2, 1, 3 from the quad's first vertex: with base 8 the second
            // quad starts at 12 and gives 12, 13, 14, 14, 13, 15. As base + vertCount is at most
            // 65536, each index fits 16 bits.
            const auto v = static_cast<uint16_t>(base + q * 4);
            idx[q * 6 + 0] = v;
            idx[q * 6 + 1] = static_cast<uint16_t>(v + 1);
            idx[q * 6 + 2] = static_cast<uint16_t>(v + 2);
            idx[q * 6 + 3] = static_cast<uint16_t>(v + 2);
            idx[q * 6 + 4] = static_cast<uint16_t>(v + 1);
            idx[q * 6 + 5] = static_cast<uint16_t>(v + 3);
        }
    } else {
        for (uint32_t i = 0; i < indexCount; ++i)
            idx[i] = static_cast<uint16_t>(base + indices[i]);
    }
    m_vertexCount += vertCount;
    m_indexCount += indexCount;
    m_batches.back().indexCount += indexCount;

    if (record) {
        const Rect r{minX, minY, maxX - minX, maxY - minY};
        if (firstAppend) {
            record->bounds = r;
            record->color = verts[0].colors;
        } else {
            record->bounds = record->bounds.unionWithRect(r);
        }
    }
}

void Renderer::ensureBuffers() {
    if (!m_vbo) gl::genBuffers(1, &m_vbo);
    if (!m_ibo) gl::genBuffers(1, &m_ibo);
}

void Renderer::flush() {
    if (m_batches.empty()) return;
    ensureBuffers();
    // vertexAttribPointer captures the array buffer bound at the time, so this binding must
    // precede it.
    glstate::bindArrayBuffer(m_vbo);
    gl::bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F) * m_vertexCount),
                   m_vertices.data(), GL_DYNAMIC_DRAW);
    glstate::bindElementBuffer(m_ibo);
    gl::bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(uint16_t) * m_indexCount),
                   m_indices.data(), GL_DYNAMIC_DRAW);
    glstate::enableVertexAttribs(glstate::kAttribMaskPosColorTex);
    constexpr auto stride = static_cast<GLsizei>(sizeof(V3F_C4B_T2F));
    gl::vertexAttribPointer(kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    gl::vertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    gl::vertexAttribPointer(kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
    for (const Batch& b : m_batches) {
        if (b.indexCount == 0) continue;
        // The model view is already in the vertices; applying it again would transform them twice.
        b.state->apply(Mat4::IDENTITY);
        glstate::bindTexture2D(0, b.texture->getName());
        glstate::blendFunc(b.blend);
        // indexStart counts indices but GL wants bytes: start 12 becomes offset 24.
        gl::drawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_SHORT,
                         reinterpret_cast<const void*>(sizeof(uint16_t) * b.indexStart));
        ++m_drawnBatches;
    }
    m_drawnVertices += m_vertexCount;
    m_batches.clear();
    m_vertexCount = 0;
    m_indexCount = 0;
}

// Pending batches are drawn first to keep the order. The callback may set GL state directly, so
// the cache is reset after it.
void Renderer::processCustom(CustomCommand* command) {
    beginRecord(command);
    flush();
    if (command->func) command->func(command->getModelView(), command->getFlags());
    glstate::invalidate();
}

void Renderer::processMesh(MeshCommand* command) {
    beginRecord(command);
    // Checked before the flush, so a mesh with nothing to draw does not break up the batch around
    // it.
    if (!command->m_program || command->m_indexCount == 0 || command->m_attributes.empty()) return;
    flush();
    GLProgram* program = command->m_program;
    // Uniforms go to the program in use, so use() comes first. The callback runs after the
    // built-ins and may override them.
    program->use();
    program->setUniformsForBuiltins(command->getModelView());
    if (command->uniforms) command->uniforms(*program);
    Texture2D* texture = command->m_texture ? command->m_texture : whiteTexture();
    glstate::bindTexture2D(0, texture->getName());
    glstate::blendFunc(command->m_blend);
    command->bindBuffers();
    // Every change goes through the cache, so the next batch rebinds exactly what differs.
    glstate::enableVertexAttribs(command->m_attribMask);
    for (const MeshCommand::Attribute& a : command->m_attributes)
        gl::vertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE,
                                static_cast<GLsizei>(command->m_stride),
                                reinterpret_cast<const void*>(static_cast<uintptr_t>(a.offset)));
    gl::drawElements(GL_TRIANGLES, static_cast<GLsizei>(command->m_indexCount), GL_UNSIGNED_SHORT, nullptr);
    ++m_drawnBatches;
    m_drawnVertices += command->m_vertexCount;
}

}  // namespace eng
