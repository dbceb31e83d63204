/*
 * Draws a fading trail from the positions a node has passed through. update() ages the stored
 * points, drops dead ones and samples the current position; draw() has buildStrip() turn the
 * points into two vertices each and queues them as triangles. Points are in the parent's space, so
 * visit() saves the parent's transform for draw() to use.
 */
#include "eng/widgets/MotionStreak.h"

#include <algorithm>

#include "eng/base/Log.h"
#include "eng/render/RenderUtil.h"
#include "eng/render/Renderer.h"
#include "eng/render/Texture2D.h"
#include "eng/render/TextureCache.h"

namespace eng {

namespace {
// Two vertices a point; the strip's indices are 16 bits.
constexpr size_t kPointLimit = 32000;
const std::string kStreakName = "motion streak";
}  // namespace

MotionStreak::MotionStreak() : ProgramStateHolder(BuiltinProgram::PositionTextureColorNoMvp) {}

MotionStreak::~MotionStreak() {
    if (m_texture) m_texture->release();
}

MotionStreak* MotionStreak::create(float fadeSeconds, float minSegment, float strokeWidth,
                                   const Color3B& color, const std::string& texturePath) {
    Texture2D* texture = TextureCache::instance().addImage(texturePath);
    if (!texture) {
        logError("motion streak: no texture '%s'", texturePath.c_str());
        return nullptr;
    }
    return create(fadeSeconds, minSegment, strokeWidth, color, texture);
}

// A failed init deletes the streak at once; a good one is returned autoreleased, so the caller
// must retain it or add it to a parent to keep it.
MotionStreak* MotionStreak::create(float fadeSeconds, float minSegment, float strokeWidth,
                                   const Color3B& color, Texture2D* texture) {
    auto* streak = new MotionStreak();
    if (!streak->initWithFade(fadeSeconds, minSegment, strokeWidth, color, texture)) {
        delete streak;
        return nullptr;
    }
    streak->autorelease();
    return streak;
}

bool MotionStreak::initWithFade(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                                Texture2D* texture) {
    // Written as a negated comparison so that NaN is refused along with zero and negative times;
    // buildStrip() divides by the fade time.
    if (!Node::init() || !(fadeSeconds > 0.f)) return false;
    m_fade = fadeSeconds;
    m_minSegment = std::max(0.f, minSegment);
    m_stroke = strokeWidth;
    // One point a frame at 60 frames a second, and the one that is fading out.
    m_maxPoints = std::min(kPointLimit, static_cast<size_t>(fadeSeconds * 60.f) + 2);
    // A fade of 0.5 seconds allows 32 points, hence 64 vertices and room for 192 indices. At the
    // limit of 32000 points the highest index is 63999, which still fits in 16 bits.
    m_points.reserve(m_maxPoints);
    m_vertices.reserve(m_maxPoints * 2);
    m_indices.reserve(m_maxPoints * 6);
    setColor(color);
    setTexture(texture);
    scheduleUpdate();
    return true;
}

void MotionStreak::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// The blend mode follows the texture's alpha until setBlendFunc() is called; from then on the
// chosen mode survives a change of texture. No texture counts as not premultiplied, as it does in
// buildStrip().
void MotionStreak::setTexture(Texture2D* texture) {
    setRetained(m_texture, texture);
    if (!m_blendSet)
        m_blend = (!texture || !texture->hasPremultipliedAlpha()) ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                                  : BlendFunc::ALPHA_PREMULTIPLIED;
}

void MotionStreak::setBlendFunc(const BlendFunc& blend) {
    m_blend = blend;
    m_blendSet = true;
}

void MotionStreak::update(float dt) {
    // All points age alike, so the dead ones are the oldest.
    size_t dead = 0;
    for (Point& p : m_points) {
        p.life -= dt;
        if (p.life <= 0.f) ++dead;
    }
    // Each point starts with the same life and is appended at the end, so the count of dead points
    // is also the length of the run to erase at the front.
    m_points.erase(m_points.begin(), m_points.begin() + static_cast<std::ptrdiff_t>(dead));

    const Vec2& at = getPosition();
    // The distance is measured from the newest stored point, not from the last frame. With a
    // minimum of 5, a move of 3 adds nothing, but another 3 the same way adds a point. A node at
    // rest lets its trail die out.
    if (!m_points.empty() && at.distance(m_points.back().at) < m_minSegment) return;
    // Above 60 updates a second the list can fill before points expire; the oldest then goes
    // early.
    if (m_points.size() >= m_maxPoints) m_points.erase(m_points.begin());
    m_points.push_back(Point{at, m_fade});
}

void MotionStreak::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Must be stored before the base visit, which leads to draw().
    m_parentTransform = parentTransform;
    Node::visit(renderer, parentTransform, parentFlags);
}

void MotionStreak::buildStrip() {
    const size_t n = m_points.size();
    const bool premultiplied = m_texture && m_texture->hasPremultipliedAlpha();
    const Color3B& color = getDisplayedColor();
    const float opacity = getDisplayedOpacity();
    const float half = m_stroke / 2.f;
    m_vertices.resize(n * 2);
    m_indices.clear();
    // Used until two neighbouring points differ, so that even coinciding points have a direction
    // to widen in.
    Vec2 normal{0.f, 1.f};
    for (size_t i = 0; i < n; ++i) {
        // The direction runs from the previous point to the next, which evens out corners; the
        // first and last points stand in for their missing neighbour.
        const Vec2 along = m_points[std::min(i + 1, n - 1)].at - m_points[i > 0 ? i - 1 : 0].at;
        // Where the neighbours coincide the last normal is kept, as a zero vector has no
        // direction.
        if (along.lengthSquared() > 0.f) {
            const Vec2 dir = along.getNormalized();
            normal = {-dir.y, dir.x};
        }
        const Point& p = m_points[i];
        // An opacity of 200 with 0.25 of 0.5 seconds left gives an alpha of 100. The clamp keeps
        // the value within what a byte can hold before the cast.
        const auto alpha = static_cast<uint8_t>(std::clamp(opacity * p.life / m_fade, 0.f, 255.f));
        const Color4B c = vertexColor(color, alpha, premultiplied);
        // Runs from 0 at the oldest point to 1 at the newest, so the texture stretches over the
        // whole trail however long it is.
        const float u = n > 1 ? float(i) / float(n - 1) : 0.f;
        const Vec2 a = p.at + normal * half, b = p.at - normal * half;
        m_vertices[i * 2] = V3F_C4B_T2F{Vec3{a.x, a.y, 0.f}, c, Tex2F{u, 0.f}};
        m_vertices[i * 2 + 1] = V3F_C4B_T2F{Vec3{b.x, b.y, 0.f}, c, Tex2F{u, 1.f}};
        // Joins this pair of vertices to the next with two triangles; for the first point these
        // are 0, 1, 2 and 2, 1, 3. The last point has no next pair.
        if (i + 1 < n) {
            const auto k = static_cast<uint16_t>(i * 2);
            for (uint16_t v :
                 {k, uint16_t(k + 1), uint16_t(k + 2), uint16_t(k + 2), uint16_t(k + 1), uint16_t(k + 3)})
                m_indices.push_back(v);
        }
    }
}

void MotionStreak::draw(Renderer* renderer, const Mat4&, uint32_t flags) {
    // A single point spans no segment, so there is nothing to draw.
    if (!renderer || m_points.size() < 2) return;
    buildStrip();
    // Takes pointers into the vectors, so buildStrip() has to come first. It is given the saved
    // parent transform because the node's own would move the points a second time.
    m_command.init(
        getGlobalZOrder(), m_texture, getGLProgramState(), m_blend,
        {m_vertices.data(), m_indices.data(), uint32_t(m_vertices.size()), uint32_t(m_indices.size())},
        m_parentTransform, flags);
    m_command.setDebugName(m_texture ? &m_texture->getPath() : &kStreakName);
    renderer->addCommand(&m_command);
}

}  // namespace eng
