/*
 * Keeps one quad for each particle slot in m_quads and submits the live ones as a single quad
 * command. Texture coordinates and geometry are written at different times: the coordinates when
 * the texture, the rectangle or the storage changes, the corners and colours when refreshQuads
 * finds a new simulation step. Code that adds quads must therefore also fill in their coordinates,
 * which growQuads does.
 */
#include "eng/particles/ParticleSystemQuad.h"

#include "eng/render/Renderer.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/Texture2D.h"

namespace eng {

namespace {

// Shared end of the create functions: a failed init gives up the reference from new and returns
// null. On success the reference goes to autorelease, so a caller that keeps the system must
// retain it.
ParticleSystemQuad* finish(ParticleSystemQuad* system, bool ok) {
    if (!ok) {
        system->release();
        return nullptr;
    }
    system->autorelease();
    return system;
}

}  // namespace

ParticleSystemQuad::ParticleSystemQuad() = default;

ParticleSystemQuad* ParticleSystemQuad::create() {
    auto* system = new ParticleSystemQuad();
    return finish(system, system->init());
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* system = new ParticleSystemQuad();
    return finish(system, system->initWithFile(plistFile));
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary) {
    auto* system = new ParticleSystemQuad();
    return finish(system, system->initWithDictionary(dictionary));
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
    auto* system = new ParticleSystemQuad();
    return finish(system, system->initWithTotalParticles(numberOfParticles));
}

bool ParticleSystemQuad::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystem::initWithTotalParticles(numberOfParticles)) return false;
    growQuads(numberOfParticles);
    return true;
}

// The quads grow before the base class enlarges the particle storage, so there is a quad for each
// particle index. They don't shrink: with 200 quads, a total of 50 leaves 200.
void ParticleSystemQuad::setTotalParticles(int total) {
    if (total > static_cast<int>(m_quads.size())) growQuads(total);
    ParticleSystem::setTotalParticles(total);
}

void ParticleSystemQuad::growQuads(int total) {
    // A negative total counts as 0; cast to size_t directly, it would become a huge size.
    m_quads.resize(static_cast<size_t>(std::max(total, 0)));
    initTexCoordsWithRect(m_texRect);
}

void ParticleSystemQuad::setTexture(Texture2D* texture) {
    if (!texture) {
        ParticleSystem::setTexture(nullptr);
        return;
    }
    setTextureWithRect(texture, Rect(0.f, 0.f, static_cast<float>(texture->getPixelsWide()),
                                     static_cast<float>(texture->getPixelsHigh())));
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    // Textures are compared by name, not by pointer. The qualified base call matters: this class's
    // own setTexture comes back here and would recurse without end. It also runs first, because
    // the coordinates are divided by the size of m_texture.
    if (!m_texture || !texture || texture->getName() != m_texture->getName())
        ParticleSystem::setTexture(texture);
    initTexCoordsWithRect(rect);
}

void ParticleSystemQuad::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    setTextureWithRect(frame->getTexture(), frame->getRect());
}

// Converts pixels to fractions of the texture: on a 256 by 128 texture, a rectangle at (64, 32)
// sized 64 by 32 gives left 0.25, right 0.5, top 0.25 and bottom 0.5.
void ParticleSystemQuad::initTexCoordsWithRect(const Rect& rect) {
    m_texRect = rect;
    float width = 1.f, height = 1.f;
    if (m_texture) {
        width = static_cast<float>(m_texture->getPixelsWide());
        height = static_cast<float>(m_texture->getPixelsHigh());
    }
    if (rect.size.width <= 0.f || rect.size.height <= 0.f || width <= 0.f || height <= 0.f) {
        // No rectangle yet: the whole texture.
        m_texRect = Rect(0.f, 0.f, width, height);
    }
    const float left = m_texRect.origin.x / width;
    const float right = (m_texRect.origin.x + m_texRect.size.width) / width;
    const float top = m_texRect.origin.y / height;
    const float bottom = (m_texRect.origin.y + m_texRect.size.height) / height;
    // Quads beyond the live count are filled too, since later particles will use them and
    // updateParticleQuads leaves coordinates alone.
    for (auto& q : m_quads) {
        q.tl.texCoords = {left, top};
        q.tr.texCoords = {right, top};
        q.bl.texCoords = {left, bottom};
        q.br.texCoords = {right, bottom};
    }
}

void ParticleSystemQuad::updateParticleQuads() {
    const Particle* particles = m_emitter.particles();
    for (int i = 0; i < m_emitter.count(); ++i)
        writeQuadGeometry(m_quads[i], particles[i]);
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer || !m_texture || m_emitter.count() == 0) return;
    // Must precede the command's init, so that the quads it is given match the last step.
    refreshQuads();
    m_quadCommand.init(getGlobalZOrder(), m_texture, nullptr, drawnBlendFunc(), m_quads.data(),
                       static_cast<size_t>(m_emitter.count()), transform, flags);
    renderer->addCommand(&m_quadCommand);
}

}  // namespace eng
