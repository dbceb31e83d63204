#pragma once
#include <vector>

#include "eng/base/Math.h"

namespace eng {

enum class ParticleMode { GRAVITY = 0, RADIUS = 1 };

// Everything a particle definition sets. Angles in degrees, times in seconds,
// sizes in points, colours 0..1.
struct ParticleSettings {
    static constexpr float kDurationInfinity = -1.f;
    static constexpr float kStartSizeEqualToEndSize = -1.f;
    static constexpr float kStartRadiusEqualToEndRadius = -1.f;

    ParticleMode mode = ParticleMode::GRAVITY;
    float duration = kDurationInfinity;
    float emissionRate = 0.f;  // particles per second
    float life = 0.f, lifeVar = 0.f;
    float angle = 0.f, angleVar = 0.f;
    Vec2 sourcePosition, posVar;
    float startSize = 0.f, startSizeVar = 0.f;
    float endSize = 0.f, endSizeVar = 0.f;
    float startSpin = 0.f, startSpinVar = 0.f;
    float endSpin = 0.f, endSpinVar = 0.f;
    Color4F startColor{0.f, 0.f, 0.f, 0.f}, startColorVar{0.f, 0.f, 0.f, 0.f};
    Color4F endColor{0.f, 0.f, 0.f, 0.f}, endColorVar{0.f, 0.f, 0.f, 0.f};

    // Gravity mode.
    Vec2 gravity;
    float speed = 0.f, speedVar = 0.f;
    float radialAccel = 0.f, radialAccelVar = 0.f;
    float tangentialAccel = 0.f, tangentialAccelVar = 0.f;
    bool rotationIsDir = false;

    // Radius mode.
    float startRadius = 0.f, startRadiusVar = 0.f;
    float endRadius = 0.f, endRadiusVar = 0.f;
    float rotatePerSecond = 0.f, rotatePerSecondVar = 0.f;
};

struct Particle {
    Vec2 pos;       // from the emitter's origin
    Vec2 startPos;  // where the emitter was when the particle left (see ParticleOffset)
    Color4F color, deltaColor;
    float size = 0.f, deltaSize = 0.f;
    float rotation = 0.f, deltaRotation = 0.f;
    float timeToLive = 0.f;
    // Gravity mode.
    Vec2 dir;
    float radialAccel = 0.f, tangentialAccel = 0.f;
    // Radius mode.
    float angle = 0.f, degreesPerSecond = 0.f, radius = 0.f, deltaRadius = 0.f;
};

// Maps a particle's start position to the offset added to its `pos` to place
// it in the emitter's own space: an affine map (column-major 2x2 plus a shift).
struct ParticleOffset {
    float a = 0.f, b = 0.f, c = 0.f, d = 0.f;
    float tx = 0.f, ty = 0.f;

    Vec2 of(const Vec2& startPos) const {
        return {a * startPos.x + c * startPos.y + tx, b * startPos.x + d * startPos.y + ty};
    }
    static ParticleOffset none() { return {}; }
    static ParticleOffset translate(const Vec2& shift) { return {1.f, 0.f, 0.f, 1.f, shift.x, shift.y}; }
};

// The particle simulation over a fixed array: emission, life, motion in the
// two modes and the changes of colour, size and spin over life. Live
// particles fill the first slots; a dying particle's slot takes the last one.
class ParticleEmitter {
public:
    ParticleSettings settings;

    // Sizes the array (the only allocation) and empties it.
    void setCapacity(int capacity);
    int capacity() const { return static_cast<int>(m_particles.size()); }
    // The emitted maximum; at most the capacity.
    void setTotal(int total);
    int total() const { return m_total; }
    int count() const { return m_count; }

    const Particle* particles() const { return m_particles.data(); }
    Particle* particles() { return m_particles.data(); }

    bool isActive() const { return m_active; }
    float elapsed() const { return m_elapsed; }
    // Starts emitting from the beginning; live particles die at once.
    void reset();
    // Stops emitting; live particles run out their life.
    void stop();
    // Drops every particle at once.
    void clear() { m_count = 0; }

    // Gravity-mode particles are held at this height of the emitter's space.
    void setFloor(bool enabled, float y) { m_floorEnabled = enabled, m_floorY = y; }
    bool isFloorEnabled() const { return m_floorEnabled; }
    float floorY() const { return m_floorY; }

    // One step in three calls, so that the caller works out where the emitter is
    // only when a particle is born or the floor needs it: `advance` runs the
    // emission clock and says how many particles are due, `emit` makes them
    // (they record `startPos`), `age` ages and moves them all (`offset` places
    // them in the emitter's space for the floor).
    int advance(float dt);
    void emit(int n, const Vec2& startPos);
    void age(float dt, const ParticleOffset& offset);

private:
    void initParticle(Particle& p, const Vec2& startPos) const;
    void moveParticle(Particle& p, float dt, const ParticleOffset& offset) const;

    std::vector<Particle> m_particles;
    int m_total = 0;
    int m_count = 0;
    bool m_active = true;
    float m_elapsed = 0.f;
    float m_emitCounter = 0.f;
    bool m_floorEnabled = false;
    float m_floorY = 0.f;
};

}  // namespace eng
