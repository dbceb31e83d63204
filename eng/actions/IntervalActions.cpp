/*
 * Implements the actions that change a node gradually. startWithTarget captures the node's current
 * state, and update(t) computes the value for progress t from that state instead of adding to the
 * last value, so rounding does not build up and skipped frames do no harm. Moves, Bezier paths and
 * jumps go through RelativeMove::placeAt, which also takes in position changes made by others.
 * Starting again captures fresh values, so an action can be repeated from wherever the node then
 * is.
 */
#include "eng/actions/IntervalActions.h"

#include <cmath>

#include "eng/base/Log.h"
#include "eng/core/Node.h"

namespace eng {

namespace {
// Takes a finished object instead of building one, because the constructors are not public and new
// has to be written inside each class's create.
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// To-actions have no reverse: their end is absolute.
template <class R>
R* noReverse(const Action* action) {
    // The null goes back to whoever asked for the reverse; the ease wrappers, for one, test for it
    // and return null themselves.
    logError("%s has no reverse", action->typeName());
    return nullptr;
}

// Works in float so that a fall such as 200 to 100 is possible, giving 150 at t = 0.5. The clamp
// matters because Back easing passes t beyond 0..1: 0 to 255 at t = 1.1 is 280.5, and converting
// that to a byte directly would be undefined.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    const float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<uint8_t>(std::fmin(255.f, std::fmax(0.f, v)));
}
}  // namespace

// Moves ----------------------------------------------------------------------

void RelativeMove::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The target must not be null. Both fields start equal, so the first placeAt sees no outside
    // movement unless the node was moved in between.
    m_start = m_previous = target->getPosition();
}

void RelativeMove::placeAt(const Vec2& offset) {
    if (!m_target) return;
    // Whatever moved the node since the last placement shifts the start. With start 0 and delta
    // 100, the node is at 50 at t = 0.5; if someone sets it to 70, the start becomes 20 and t =
    // 0.6 places it at 80. Two moves on one node add up the same way, each seeing the other's step
    // as a shift.
    m_start += m_target->getPosition() - m_previous;
    const Vec2 next = m_start + offset;
    m_target->setPosition(next);
    // Must record exactly what was set, or the next call would take this move's own step for an
    // outside one.
    m_previous = next;
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return autoreleased(new MoveBy(duration, delta));
}

void MoveBy::update(float t) { placeAt(m_delta * t); }

MoveBy* MoveBy::reverse() const { return create(m_duration, -m_delta); }

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return autoreleased(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The delta is known only now, as it depends on where the node stands. From 30 to an end of
    // 100 it is 70; a push of 20 by someone else on the way makes the move finish at 120.
    m_delta = m_end - target->getPosition();
}

MoveBy* MoveTo::reverse() const { return noReverse<MoveBy>(this); }

// Scales ---------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    m_target->setScale(m_startX + (m_endX - m_startX) * t, m_startY + (m_endY - m_startY) * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleBy(duration, scaleX, scaleY));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Runs after the base start, which reads the current scale. The ends are worked out anew each
    // time: a factor of 1.5 takes 2 to 3, and a second run takes 3 to 4.5.
    m_endX = m_startX * m_byX;
    m_endY = m_startY * m_byY;
}

ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 has no inverse, so such a scale cannot be undone.
    if (m_byX == 0.f || m_byY == 0.f) return noReverse<ScaleBy>(this);
    return create(m_duration, 1.f / m_byX, 1.f / m_byY);
}

// Rotations ------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Dropping full turns keeps the sum small: a rotation of 710 starts from 350, which looks the
    // same.
    m_start = std::fmod(target->getRotation(), 360.f);
    // Brings the turn into -180..180. From 350 to 10 the difference is -340, which becomes 20, so
    // the node ends at 370 and not at 10; the direction is the same. A difference of exactly 180
    // or -180 is left as it is.
    m_diff = std::fmod(m_end - m_start, 360.f);
    if (m_diff > 180.f) m_diff -= 360.f;
    if (m_diff < -180.f) m_diff += 360.f;
}

void RotateTo::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_diff * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Not reduced to one turn, unlike RotateTo, and the delta is not either: 720 degrees makes two
    // full turns.
    m_start = target->getRotation();
}

void RotateBy::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}

RotateBy* RotateBy::reverse() const { return create(m_duration, -m_delta); }

// Fades and tints ------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (m_target) m_target->setOpacity(lerpByte(m_from, m_to, t));
}

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration)); }

// Heads for opacity 0, not for the opacity this fade started from.
FadeTo* FadeIn::reverse() const { return FadeOut::create(m_duration); }

FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration)); }

FadeTo* FadeOut::reverse() const { return FadeIn::create(m_duration); }

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B{red, green, blue});
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return autoreleased(new TintTo(duration, color));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintTo::update(float t) {
    if (!m_target) return;
    m_target->setColor(
        {lerpByte(m_from.r, m_to.r, t), lerpByte(m_from.g, m_to.g, t), lerpByte(m_from.b, m_to.b, t)});
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    return autoreleased(new TintBy(duration, deltaRed, deltaGreen, deltaBlue));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const Color3B c = target->getColor();
    m_fromR = c.r;
    m_fromG = c.g;
    m_fromB = c.b;
}

void TintBy::update(float t) {
    if (!m_target) return;
    // Clamps each channel by itself. From 200 with a delta of 100 it stops at 255, so a reverse
    // run from there ends at 155 and not at 200.
    auto channel = [t](int16_t from, int16_t delta) {
        const float v = static_cast<float>(from) + static_cast<float>(delta) * t;
        return static_cast<uint8_t>(std::fmin(255.f, std::fmax(0.f, v)));
    };
    m_target->setColor({channel(m_fromR, m_dr), channel(m_fromG, m_dg), channel(m_fromB, m_db)});
}

TintBy* TintBy::reverse() const {
    return create(m_duration, static_cast<int16_t>(-m_dr), static_cast<int16_t>(-m_dg),
                  static_cast<int16_t>(-m_db));
}

// Paths ----------------------------------------------------------------------

namespace {
// Gives a at t = 0 and d at t = 1. For 0, 0, 100, 100 the middle is (3 * 100 + 100) / 8 = 50.
float bezierAt(float a, float b, float c, float d, float t) {
    const float u = 1.f - t;
    return u * u * u * a + 3.f * t * u * u * b + 3.f * t * t * u * c + t * t * t * d;
}
}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return autoreleased(new BezierBy(duration, config));
}

void BezierBy::update(float t) {
    placeAt({bezierAt(0.f, m_config.controlPoint1.x, m_config.controlPoint2.x, m_config.endPosition.x, t),
             bezierAt(0.f, m_config.controlPoint1.y, m_config.controlPoint2.y, m_config.endPosition.y, t)});
}

// The control points swap places as well as shift. On one axis, points 10 and 40 with an end of
// 100 become -60 and -90 with an end of -100.
BezierBy* BezierBy::reverse() const {
    // The same curve walked backwards, relative to where it ends.
    const BezierConfig r{m_config.controlPoint2 - m_config.endPosition,
                         m_config.controlPoint1 - m_config.endPosition, -m_config.endPosition};
    return create(m_duration, r);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return autoreleased(new BezierTo(duration, config));
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    const Vec2 from = target->getPosition();
    // Written from m_absolute on each start, so a second run from another place still aims at the
    // same points.
    m_config = {m_absolute.controlPoint1 - from, m_absolute.controlPoint2 - from,
                m_absolute.endPosition - from};
}

BezierBy* BezierTo::reverse() const { return noReverse<BezierBy>(this); }

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return autoreleased(new JumpBy(duration, delta, height, jumps));
}

void JumpBy::update(float t) {
    // The progress within the current jump. With 2 jumps, t = 0.25 gives 0.5, where 4 * frac * (1
    // - frac) peaks at 1 and the full height is added; t = 0.5 and t = 1 give 0, which puts the
    // node back on the straight line.
    const float frac = std::fmod(t * static_cast<float>(m_jumps), 1.f);
    placeAt({m_delta.x * t, m_height * 4.f * frac * (1.f - frac) + m_delta.y * t});
}

JumpBy* JumpBy::reverse() const { return create(m_duration, -m_delta, m_height, m_jumps); }

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return autoreleased(new JumpTo(duration, position, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    m_delta = m_end - target->getPosition();
}

JumpBy* JumpTo::reverse() const { return noReverse<JumpBy>(this); }

// Blink and delay ------------------------------------------------------------

Blink* Blink::create(float duration, int times) { return autoreleased(new Blink(duration, times)); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_originalVisible = target->isVisible();
}

void Blink::stop() {
    // Also covers a stop in a hidden phase. It comes before the base stop because it needs
    // m_target.
    if (m_target) m_target->setVisible(m_originalVisible);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!m_target) return;
    if (t >= 1.f) {
        m_target->setVisible(m_originalVisible);
        return;
    }
    // Each slice is hidden first, then visible. With 2 times a slice is 0.5: hidden up to t =
    // 0.25, visible until 0.5, then the same again. At t = 1 the early return above restores the
    // original state instead.
    const float slice = 1.f / static_cast<float>(m_times);
    const float m = std::fmod(t, slice);
    m_target->setVisible(m > slice / 2.f);
}

Blink* Blink::reverse() const { return create(m_duration, m_times); }

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }

DelayTime* DelayTime::reverse() const { return create(m_duration); }

}  // namespace eng
