#include "eng/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "eng/base/Log.h"
#include "eng/core/Engine.h"
#include "eng/core/Scheduler.h"
#include "eng/platform/FileUtils.h"
#include "eng/platform/Plist.h"
#include "eng/render/Texture2D.h"
#include "eng/render/TextureCache.h"

namespace eng {

namespace {

float number(const ValueMap& dict, const char* key, float fallback = 0.f) {
    const auto it = dict.find(key);
    return it == dict.end() ? fallback : it->second.asFloat();
}

Color4F color(const ValueMap& dict, const char* prefix) {
    const std::string p(prefix);
    return {number(dict, (p + "Red").c_str()), number(dict, (p + "Green").c_str()),
            number(dict, (p + "Blue").c_str()), number(dict, (p + "Alpha").c_str())};
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

}  // namespace

// Emitters are made when a scene or a pool is built and enter the scene again and again; the
// update entry each will need is made with it, never in a frame.
ParticleSystem::ParticleSystem() {
    if (Engine* engine = Engine::current()) engine->getScheduler().addUpdateRoom();
}

ParticleSystem::~ParticleSystem() {
    if (m_texture) m_texture->release();
    if (Engine* engine = Engine::current()) engine->getScheduler().removeUpdateRoom();
}

bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
    if (numberOfParticles <= 0) return false;
    m_emitter.setCapacity(numberOfParticles);
    m_emitter.setTotal(numberOfParticles);
    m_emitter.reset();
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    const ValueMap dict = plist::loadDictionary(plistFile);
    if (dict.empty()) {
        if (firstReport("particles " + plistFile)) logError("particles: cannot read %s", plistFile.c_str());
        return false;
    }
    return initWithDictionary(dict, folderOf(plistFile));
}

bool ParticleSystem::initWithDictionary(const ValueMap& dict, const std::string& dirname) {
    const int emitterType = static_cast<int>(number(dict, "emitterType"));
    if (emitterType != 0 && emitterType != 1) return false;
    const auto maxIt = dict.find("maxParticles");
    const int maxParticles = maxIt == dict.end() ? 0 : maxIt->second.asInt();
    if (maxParticles > kMaxDefinitionParticles) {
        logError("particles: a definition asks for %d particles", maxParticles);
        return false;
    }
    if (!initWithTotalParticles(maxParticles)) return false;

    ParticleSettings s;
    s.mode = static_cast<ParticleMode>(emitterType);
    s.duration = number(dict, "duration");
    s.angle = number(dict, "angle");
    s.angleVar = number(dict, "angleVariance");
    s.life = number(dict, "particleLifespan");
    s.lifeVar = number(dict, "particleLifespanVariance");
    s.startColor = color(dict, "startColor");
    s.startColorVar = color(dict, "startColorVariance");
    s.endColor = color(dict, "finishColor");
    s.endColorVar = color(dict, "finishColorVariance");
    s.startSize = number(dict, "startParticleSize");
    s.startSizeVar = number(dict, "startParticleSizeVariance");
    s.endSize = number(dict, "finishParticleSize");
    s.endSizeVar = number(dict, "finishParticleSizeVariance");
    s.posVar = {number(dict, "sourcePositionVariancex"), number(dict, "sourcePositionVariancey")};
    s.startSpin = number(dict, "rotationStart");
    s.startSpinVar = number(dict, "rotationStartVariance");
    s.endSpin = number(dict, "rotationEnd");
    s.endSpinVar = number(dict, "rotationEndVariance");
    if (s.mode == ParticleMode::GRAVITY) {
        s.gravity = {number(dict, "gravityx"), number(dict, "gravityy")};
        s.speed = number(dict, "speed");
        s.speedVar = number(dict, "speedVariance");
        s.radialAccel = number(dict, "radialAcceleration");
        s.radialAccelVar = number(dict, "radialAccelVariance");
        s.tangentialAccel = number(dict, "tangentialAcceleration");
        s.tangentialAccelVar = number(dict, "tangentialAccelVariance");
        const auto dirIt = dict.find("rotationIsDir");
        s.rotationIsDir = dirIt != dict.end() && dirIt->second.asBool();
    } else {
        s.startRadius = number(dict, "maxRadius");
        s.startRadiusVar = number(dict, "maxRadiusVariance");
        s.endRadius = number(dict, "minRadius");
        s.endRadiusVar = number(dict, "minRadiusVariance");
        s.rotatePerSecond = number(dict, "rotatePerSecond");
        s.rotatePerSecondVar = number(dict, "rotatePerSecondVariance");
    }
    // The rate follows from the count and the life; "emissionRate" is the designer's preview value.
    s.emissionRate = s.life > 0.f ? static_cast<float>(getTotalParticles()) / s.life : 0.f;
    m_emitter.settings = s;

    setPosition(number(dict, "sourcePositionx"), number(dict, "sourcePositiony"));
    if (dict.count("blendFuncSource") && dict.count("blendFuncDestination"))
        m_blendFunc = {static_cast<GLenum>(number(dict, "blendFuncSource")),
                       static_cast<GLenum>(number(dict, "blendFuncDestination"))};
    if (dict.count("positionType")) {
        const int type = static_cast<int>(number(dict, "positionType"));
        if (type >= 0 && type <= 2) m_positionType = static_cast<PositionType>(type);
    }
    if (const auto it = dict.find("textureFileName"); it != dict.end())
        loadDefinitionTexture(it->second.asString(), dirname);
    return true;
}

void ParticleSystem::loadDefinitionTexture(const std::string& file, const std::string& dirname) {
    if (file.empty()) return;
    auto& cache = TextureCache::instance();
    auto& fu = FileUtils::instance();
    // Designers name textures next to the plist; a definition without a usable
    // texture still runs and takes the caller's texture later.
    Texture2D* texture = nullptr;
    if (!dirname.empty() && file.front() != '/' && fu.isFileExist(dirname + file))
        texture = cache.addImage(dirname + file);
    if (!texture && fu.isFileExist(file)) texture = cache.addImage(file);
    if (texture) setTexture(texture);
}

void ParticleSystem::resetSystem() { m_emitter.reset(); }

void ParticleSystem::stopSystem() { m_emitter.stop(); }

void ParticleSystem::setTotalParticles(int total) {
    if (total < 0) total = 0;
    if (total > m_emitter.capacity()) m_emitter.setCapacity(total);
    m_emitter.setTotal(total);
    settings().emissionRate = settings().life > 0.f ? static_cast<float>(total) / settings().life : 0.f;
    resetSystem();
}

void ParticleSystem::setTexture(Texture2D* texture) { setRetained(m_texture, texture); }

BlendFunc ParticleSystem::drawnBlendFunc() const {
    return blendForTexture(m_blendFunc, m_texture && m_texture->hasPremultipliedAlpha());
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // After the game's own per-frame updates, so a moved emitter emits from where it is now.
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::computeOffset(Vec2& startPos) {
    switch (m_positionType) {
        case PositionType::FREE: {
            const Mat4 toWorld = getNodeToWorldTransform();
            startPos = {toWorld.m[12], toWorld.m[13]};
            // Bitwise: the same transform inverts to the same offset, to the last bit.
            if (m_offsetKnown && std::memcmp(toWorld.m, m_offsetWorld.m, sizeof toWorld.m) == 0) break;
            const Mat4 toNode = toWorld.getInversed();
            m_offset = {toNode.m[0], toNode.m[1], toNode.m[4], toNode.m[5], toNode.m[12], toNode.m[13]};
            m_offsetWorld = toWorld;
            m_offsetKnown = true;
            break;
        }
        case PositionType::RELATIVE:
            startPos = getPosition();
            m_offset = ParticleOffset::translate(-getPosition());
            m_offsetKnown = false;
            break;
        case PositionType::GROUPED:
            startPos = Vec2::ZERO;
            m_offset = ParticleOffset::none();
            m_offsetKnown = false;
            break;
    }
}

void ParticleSystem::update(float dt) {
    const int due = m_emitter.advance(dt);
    // While nothing can be shown (the bot) no particle is made: only the emission clock runs, so
    // the effect still stops when its duration ends, and costs next to nothing.
    const Engine* engine = Engine::current();
    if (!engine || engine->showsFrames()) {
        // Where the emitter is matters to a step only for the particles born in it and for the floor.
        Vec2 startPos;
        if (due > 0 || m_emitter.isFloorEnabled()) computeOffset(startPos);
        m_emitter.emit(due, startPos);
        m_emitter.age(dt, m_offset);
        m_quadsStale = true;
    }
    if (m_autoRemoveOnFinish && !m_emitter.isActive() && m_emitter.count() == 0 && getParent()) {
        unscheduleUpdate();
        // Held until the frame ends: the scheduler is still inside this call.
        retain();
        autorelease();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer*, const Mat4&, uint32_t) { refreshQuads(); }

void ParticleSystem::refreshQuads() {
    if (!m_quadsStale) return;
    m_quadsStale = false;
    // Where the emitter is now: a node moved after its step still shows free particles in place.
    Vec2 startPos;
    computeOffset(startPos);
    updateParticleQuads();
    postStep();
}

void ParticleSystem::updateParticleQuads() {}

void ParticleSystem::postStep() {}

Color4B ParticleSystem::vertexColorOf(const Particle& p) const {
    const float opacity = getDisplayedOpacity() / 255.f;
    const float a = std::clamp(p.color.a, 0.f, 1.f) * opacity;
    const BlendFunc blend = drawnBlendFunc();
    // With a premultiplied texture and a source factor of one, the colour must carry its alpha.
    const bool premultiply = m_texture && m_texture->hasPremultipliedAlpha() && blend.src == GL_ONE;
    const float k = premultiply ? a : 1.f;
    return Color4B(Color4F{std::clamp(p.color.r, 0.f, 1.f) * k, std::clamp(p.color.g, 0.f, 1.f) * k,
                           std::clamp(p.color.b, 0.f, 1.f) * k, a});
}

void ParticleSystem::writeQuadGeometry(V3F_C4B_T2F_Quad& quad, const Particle& p) const {
    const Vec2 pos = drawPositionOf(p);
    const float half = p.size * 0.5f;
    const Color4B c = vertexColorOf(p);
    quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = c;
    if (p.rotation != 0.f) {
        // Positive spin turns clockwise, like node rotation.
        const float r = -degreesToRadians(p.rotation);
        const float cr = std::cos(r), sr = std::sin(r);
        const auto corner = [&](float x, float y) {
            return Vec3{pos.x + x * cr - y * sr, pos.y + x * sr + y * cr, 0.f};
        };
        quad.bl.vertices = corner(-half, -half);
        quad.br.vertices = corner(half, -half);
        quad.tl.vertices = corner(-half, half);
        quad.tr.vertices = corner(half, half);
    } else {
        quad.bl.vertices = {pos.x - half, pos.y - half, 0.f};
        quad.br.vertices = {pos.x + half, pos.y - half, 0.f};
        quad.tl.vertices = {pos.x - half, pos.y + half, 0.f};
        quad.tr.vertices = {pos.x + half, pos.y + half, 0.f};
    }
}

}  // namespace eng
