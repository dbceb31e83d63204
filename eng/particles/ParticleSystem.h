#pragma once
#include <string>

#include "eng/base/Value.h"
#include "eng/core/Node.h"
#include "eng/particles/ParticleEmitter.h"
#include "eng/render/Types.h"

namespace eng {

class Texture2D;

// The engine's particle system: a node that emits, moves and ages particles
// every frame. It draws nothing itself; ParticleSystemQuad (and the game's own
// emitters) turn the particles into quads through the virtual hooks below.
class ParticleSystem : public Node {
public:
    using Mode = ParticleMode;
    // FREE: particles stay where they left in the world; RELATIVE: they follow
    // the emitter's parent; GROUPED: they move with the emitter.
    enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };

    static constexpr float DURATION_INFINITY = ParticleSettings::kDurationInfinity;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = ParticleSettings::kStartSizeEqualToEndSize;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = ParticleSettings::kStartRadiusEqualToEndRadius;

    // More than any effect needs; a definition asking for more is treated as corrupt.
    static constexpr int kMaxDefinitionParticles = 100000;

    ~ParticleSystem() override;

    // Reads a particle-designer definition (the plist keys "maxParticles",
    // "emitterType", "duration", ... ). The definition's source position becomes
    // the node's position; a texture file it names is looked up relative to
    // `dirname`, then as it stands. False for a definition without particles,
    // with more than kMaxDefinitionParticles or with an unknown emitter type.
    bool initWithDictionary(const ValueMap& dictionary, const std::string& dirname = "");
    bool initWithFile(const std::string& plistFile);
    // Sizes the particle storage; the one place that allocates.
    virtual bool initWithTotalParticles(int numberOfParticles);

    // Starts emitting from the beginning; the particles alive die at once.
    void resetSystem();
    // Stops emitting; the particles alive run out their life.
    void stopSystem();
    bool isActive() const { return m_emitter.isActive(); }
    bool isFull() const { return m_emitter.count() == m_emitter.total(); }
    int getParticleCount() const { return m_emitter.count(); }

    // Grows the storage when needed, sets the emission rate to total / life and restarts.
    virtual void setTotalParticles(int total);
    int getTotalParticles() const { return m_emitter.total(); }

    // Leaves the tree once it has stopped and its last particle has died.
    void setAutoRemoveOnFinish(bool autoRemove) { m_autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }

    // Gravity-mode particles that would sink below `y` (in this node's space)
    // are held at that height until they die.
    void setFloor(bool enabled, float y = 0.f) { m_emitter.setFloor(enabled, y); }
    bool isFloorEnabled() const { return m_emitter.isFloorEnabled(); }
    float getFloorY() const { return m_emitter.floorY(); }

    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }
    // The definition's pair; drawn as blendForTexture(pair, premultiplied texture).
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    void setPositionType(PositionType type) { m_positionType = type; }
    PositionType getPositionType() const { return m_positionType; }

    // The emitter's settings, for what has no setter of its own.
    ParticleSettings& settings() { return m_emitter.settings; }
    const ParticleSettings& settings() const { return m_emitter.settings; }

    Mode getEmitterMode() const { return settings().mode; }
    void setEmitterMode(Mode mode) { settings().mode = mode; }
    float getDuration() const { return settings().duration; }
    void setDuration(float seconds) { settings().duration = seconds; }
    float getEmissionRate() const { return settings().emissionRate; }
    void setEmissionRate(float perSecond) { settings().emissionRate = perSecond; }
    float getLife() const { return settings().life; }
    void setLife(float seconds) { settings().life = seconds; }
    float getLifeVar() const { return settings().lifeVar; }
    void setLifeVar(float seconds) { settings().lifeVar = seconds; }
    float getAngle() const { return settings().angle; }
    void setAngle(float degrees) { settings().angle = degrees; }
    float getAngleVar() const { return settings().angleVar; }
    void setAngleVar(float degrees) { settings().angleVar = degrees; }
    const Vec2& getSourcePosition() const { return settings().sourcePosition; }
    void setSourcePosition(const Vec2& position) { settings().sourcePosition = position; }
    const Vec2& getPosVar() const { return settings().posVar; }
    void setPosVar(const Vec2& variance) { settings().posVar = variance; }
    float getStartSize() const { return settings().startSize; }
    void setStartSize(float size) { settings().startSize = size; }
    float getStartSizeVar() const { return settings().startSizeVar; }
    void setStartSizeVar(float size) { settings().startSizeVar = size; }
    float getEndSize() const { return settings().endSize; }
    void setEndSize(float size) { settings().endSize = size; }
    float getEndSizeVar() const { return settings().endSizeVar; }
    void setEndSizeVar(float size) { settings().endSizeVar = size; }
    float getStartSpin() const { return settings().startSpin; }
    void setStartSpin(float degrees) { settings().startSpin = degrees; }
    float getStartSpinVar() const { return settings().startSpinVar; }
    void setStartSpinVar(float degrees) { settings().startSpinVar = degrees; }
    float getEndSpin() const { return settings().endSpin; }
    void setEndSpin(float degrees) { settings().endSpin = degrees; }
    float getEndSpinVar() const { return settings().endSpinVar; }
    void setEndSpinVar(float degrees) { settings().endSpinVar = degrees; }
    const Color4F& getStartColor() const { return settings().startColor; }
    void setStartColor(const Color4F& color) { settings().startColor = color; }
    const Color4F& getStartColorVar() const { return settings().startColorVar; }
    void setStartColorVar(const Color4F& color) { settings().startColorVar = color; }
    const Color4F& getEndColor() const { return settings().endColor; }
    void setEndColor(const Color4F& color) { settings().endColor = color; }
    const Color4F& getEndColorVar() const { return settings().endColorVar; }
    void setEndColorVar(const Color4F& color) { settings().endColorVar = color; }
    const Vec2& getGravity() const { return settings().gravity; }
    void setGravity(const Vec2& gravity) { settings().gravity = gravity; }
    float getSpeed() const { return settings().speed; }
    void setSpeed(float speed) { settings().speed = speed; }
    float getSpeedVar() const { return settings().speedVar; }
    void setSpeedVar(float speed) { settings().speedVar = speed; }
    float getRadialAccel() const { return settings().radialAccel; }
    void setRadialAccel(float accel) { settings().radialAccel = accel; }
    float getTangentialAccel() const { return settings().tangentialAccel; }
    void setTangentialAccel(float accel) { settings().tangentialAccel = accel; }
    float getStartRadius() const { return settings().startRadius; }
    void setStartRadius(float radius) { settings().startRadius = radius; }
    float getEndRadius() const { return settings().endRadius; }
    void setEndRadius(float radius) { settings().endRadius = radius; }
    float getRotatePerSecond() const { return settings().rotatePerSecond; }
    void setRotatePerSecond(float degrees) { settings().rotatePerSecond = degrees; }

    // One simulation step: emit, age and move; only the emission clock while the engine shows
    // nothing. The quads follow when drawn.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    const char* typeName() const override { return "ParticleSystem"; }

protected:
    ParticleSystem();

    // Runs the two hooks below when a step happened since they last ran. Drawing
    // calls it (a derived draw must too), so a headless bot never builds geometry.
    void refreshQuads();
    // Turns the live particles into whatever is drawn; nothing here.
    virtual void updateParticleQuads();
    // After the quads are written (an emitter with GL buffers uploads them here).
    virtual void postStep();

    // Where a particle shows in this node's space (valid inside updateParticleQuads).
    Vec2 drawPositionOf(const Particle& p) const { return p.pos + m_offset.of(p.startPos); }
    // A particle's vertex colour with the node's opacity, premultiplied when
    // the drawn blend needs it.
    Color4B vertexColorOf(const Particle& p) const;
    // Writes the corners' positions and colours of a particle's quad, leaving
    // its texture coordinates as they are.
    void writeQuadGeometry(V3F_C4B_T2F_Quad& quad, const Particle& p) const;
    // The blend actually used with the current texture.
    BlendFunc drawnBlendFunc() const;

    ParticleEmitter m_emitter;
    Texture2D* m_texture = nullptr;
    BlendFunc m_blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    PositionType m_positionType = PositionType::FREE;
    bool m_autoRemoveOnFinish = false;

private:
    void computeOffset(Vec2& startPos);
    void loadDefinitionTexture(const std::string& file, const std::string& dirname);

    ParticleOffset m_offset;
    // The world transform m_offset was inverted from (FREE only): most emitters stand still.
    Mat4 m_offsetWorld;
    bool m_offsetKnown = false;
    bool m_quadsStale = false;
};

}  // namespace eng
