/*
 * Simulates particles in a fixed array whose first m_count slots are alive. A step calls advance,
 * gives its result to emit, then calls age, so a new particle is already aged and moved in the
 * step of its birth. Birth makes all the random draws and turns start and end values into
 * per-second rates, which leaves later steps free of randomness.
 */
#include "eng/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "eng/particles/ParticleRandom.h"

namespace eng {

namespace {

// Value 10 with variance 2 gives 8 to 12.
float varied(float value, float variance) { return value + variance * particleRandomMinus1To1(); }

float clampUnit(float v) { return std::clamp(v, 0.f, 1.f); }

Color4F variedColor(const Color4F& c, const Color4F& var) {
    return {clampUnit(varied(c.r, var.r)), clampUnit(varied(c.g, var.g)), clampUnit(varied(c.b, var.b)),
            clampUnit(varied(c.a, var.a))};
}

}  // namespace

void ParticleEmitter::setCapacity(int capacity) {
    m_particles.assign(static_cast<size_t>(std::max(capacity, 0)), Particle{});
    m_count = 0;
    // The total is only ever lowered here; after growing the array, setTotal must raise it.
    m_total = std::min(m_total, this->capacity());
}

void ParticleEmitter::setTotal(int total) {
    m_total = std::clamp(total, 0, capacity());
    m_count = std::min(m_count, m_total);
}

void ParticleEmitter::reset() {
    m_active = true;
    m_elapsed = 0.f;
    m_emitCounter = 0.f;
    m_count = 0;
}

void ParticleEmitter::stop() {
    m_active = false;
    // An endless emitter reads -1 from elapsed() after this.
    m_elapsed = settings.duration;
    m_emitCounter = 0.f;
}

void ParticleEmitter::emit(int n, const Vec2& startPos) {
    // Bounds the writes below to free slots; a negative n makes nothing.
    n = std::min(n, m_total - m_count);
    for (int i = 0; i < n; ++i)
        initParticle(m_particles[m_count++], startPos);
}

// The order of the draws decides which random number each field gets from a given seed. Only the
// current mode's motion fields are written; the other mode's keep what the slot last held.
void ParticleEmitter::initParticle(Particle& p, const Vec2& startPos) const {
    const ParticleSettings& s = settings;
    p.timeToLive = std::max(0.f, varied(s.life, s.lifeVar));
    const float ttl = p.timeToLive;
    // A particle born dead changes nothing before it is dropped.
    const float perSecond = ttl > 0.f ? 1.f / ttl : 0.f;

    p.pos = {varied(s.sourcePosition.x, s.posVar.x), varied(s.sourcePosition.y, s.posVar.y)};
    p.startPos = startPos;

    const Color4F start = variedColor(s.startColor, s.startColorVar);
    const Color4F end = variedColor(s.endColor, s.endColorVar);
    p.color = start;
    p.deltaColor = {(end.r - start.r) * perSecond, (end.g - start.g) * perSecond,
                    (end.b - start.b) * perSecond, (end.a - start.a) * perSecond};

    const float startSize = std::max(0.f, varied(s.startSize, s.startSizeVar));
    p.size = startSize;
    if (s.endSize == ParticleSettings::kStartSizeEqualToEndSize) {
        p.deltaSize = 0.f;
    } else {
        const float endSize = std::max(0.f, varied(s.endSize, s.endSizeVar));
        // Size 10 to 30 over a life of 2 seconds gives 10 per second.
        p.deltaSize = (endSize - startSize) * perSecond;
    }

    const float startSpin = varied(s.startSpin, s.startSpinVar);
    const float endSpin = varied(s.endSpin, s.endSpinVar);
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * perSecond;

    const float angle = degreesToRadians(varied(s.angle, s.angleVar));
    if (s.mode == ParticleMode::GRAVITY) {
        const float speed = varied(s.speed, s.speedVar);
        p.dir = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.radialAccel = varied(s.radialAccel, s.radialAccelVar);
        p.tangentialAccel = varied(s.tangentialAccel, s.tangentialAccelVar);
        // Negated because positive rotation is clockwise: a particle flying straight up gets -90.
        // This is set once; later only deltaRotation turns it.
        if (s.rotationIsDir) p.rotation = -radiansToDegrees(p.dir.getAngle());
    } else {
        const float startRadius = varied(s.startRadius, s.startRadiusVar);
        const float endRadius = varied(s.endRadius, s.endRadiusVar);
        p.radius = startRadius;
        p.deltaRadius = s.endRadius == ParticleSettings::kStartRadiusEqualToEndRadius
                            ? 0.f
                            : (endRadius - startRadius) * perSecond;
        p.angle = angle;
        // Holds radians per second despite its name, to match p.angle.
        p.degreesPerSecond = degreesToRadians(varied(s.rotatePerSecond, s.rotatePerSecondVar));
        // Replaces the position drawn above, so posVar has no effect in this mode. The minus signs
        // put angle 0 to the left of the source.
        p.pos = s.sourcePosition + Vec2{-std::cos(p.angle), -std::sin(p.angle)} * p.radius;
    }
}

void ParticleEmitter::moveParticle(Particle& p, float dt, const ParticleOffset& offset) const {
    const ParticleSettings& s = settings;
    if (s.mode == ParticleMode::GRAVITY) {
        const Vec2 rel = p.pos - s.sourcePosition;
        const Vec2 radial = rel.getNormalized();
        // The radial direction turned a quarter anticlockwise: (1, 0) becomes (0, 1).
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + s.gravity;
        // Velocity changes before position, so the new speed already counts in this step: from
        // rest, gravity -10 and dt 0.1 give speed -1 and a move of -0.1.
        p.dir += accel * dt;
        p.pos += p.dir * dt;
        if (m_floorEnabled) {
            // The floor is in the emitter's space, pos is not. With floor 0, offset 5 and pos.y
            // -8, y is -3, so pos.y rises by 3 to -5.
            const float y = p.pos.y + offset.of(p.startPos).y;
            if (y < m_floorY) {
                p.pos.y += m_floorY - y;
                p.dir.y = 0.f;
            }
        }
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = s.sourcePosition + Vec2{-std::cos(p.angle), -std::sin(p.angle)} * p.radius;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

int ParticleEmitter::advance(float dt) {
    if (!m_active) return 0;
    int due = 0;
    if (settings.emissionRate > 0.f) {
        const float interval = 1.f / settings.emissionRate;
        // Time does not build up while all slots are taken, so a freed slot brings no burst.
        if (m_count < m_total) m_emitCounter += dt;
        m_emitCounter = std::max(m_emitCounter, 0.f);
        // At 20 per second and a counter of 0.12, the interval 0.05 makes 2 due and 0.02 carries
        // over to the next step.
        due = static_cast<int>(std::min(static_cast<float>(m_total - m_count), m_emitCounter / interval));
        m_emitCounter -= interval * static_cast<float>(due);
    }
    m_elapsed = std::max(m_elapsed + dt, 0.f);
    // Stopping here does not cancel `due`: the particles of the last step are still returned.
    if (settings.duration != ParticleSettings::kDurationInfinity && settings.duration < m_elapsed) stop();
    return due;
}

void ParticleEmitter::age(float dt, const ParticleOffset& offset) {
    int i = 0;
    while (i < m_count) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0.f) {
            moveParticle(p, dt, offset);
            ++i;
        } else {
            // The last live particle fills the gap, and i stays put so that it is aged in this
            // step too. With 5 alive and slot 1 dying, slot 4 moves to 1 and 4 remain; array order
            // is not kept.
            if (i != m_count - 1) p = m_particles[m_count - 1];
            --m_count;
        }
    }
}

}  // namespace eng
