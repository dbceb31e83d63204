/*
 * Computes the easing curves and the shared behaviour of actions that bend the progress of
 * another. easeValue and easeRateValue map a progress t to a new one and keep no state; the ease
 * templates call them from update and pass the result to the inner action. ActionEase holds a
 * reference to that inner action for its whole life and forwards start and stop to it, so both
 * share one target.
 */
#include "eng/actions/Ease.h"

#include <cmath>

#include "eng/base/Math.h"

namespace eng {

namespace {
constexpr float kBackOvershoot = 1.70158f;

// Four arcs of one parabola; 7.5625 is 2.75 squared, which makes neighbours meet at 1. The second
// arc is centred on 1.5/2.75 and reaches 0.5/2.75 to each side: 7.5625 * (0.5/2.75)^2 + 0.75 =
// 0.25 + 0.75 = 1. Change a centre and its added height together, or the curve jumps.
float bounceOut(float t) {
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float curve(EaseKind kind, float t) {
    constexpr float s = kBackOvershoot;
    switch (kind) {
        case EaseKind::QuadIn:
            return t * t;
        case EaseKind::QuadOut:
            return 1.f - (1.f - t) * (1.f - t);
        case EaseKind::QuadInOut: {
            if (t < 0.5f) return 2.f * t * t;
            const float u = -2.f * t + 2.f;
            return 1.f - u * u / 2.f;
        }
        case EaseKind::CubicIn:
            return t * t * t;
        case EaseKind::CubicOut: {
            const float u = 1.f - t;
            return 1.f - u * u * u;
        }
        case EaseKind::CubicInOut: {
            if (t < 0.5f) return 4.f * t * t * t;
            const float u = -2.f * t + 2.f;
            return 1.f - u * u * u / 2.f;
        }
        case EaseKind::BackIn:
            // Negative for t below s / (s + 1), about 0.63, with a low near -0.1 at t = 0.42.
            // Inner actions therefore receive progress outside 0..1.
            return t * t * ((s + 1.f) * t - s);
        case EaseKind::BackOut: {
            const float u = t - 1.f;
            return u * u * ((s + 1.f) * u + s) + 1.f;
        }
        case EaseKind::BackInOut: {
            // Each half is drawn at half size; the larger s2, about 2.59, keeps the overshoot near
            // 0.1 all the same.
            const float s2 = s * 1.525f;
            float u = t * 2.f;
            if (u < 1.f) return (u * u * ((s2 + 1.f) * u - s2)) / 2.f;
            u -= 2.f;
            return (u * u * ((s2 + 1.f) * u + s2)) / 2.f + 1.f;
        }
        case EaseKind::BounceIn:
            return 1.f - bounceOut(1.f - t);
        case EaseKind::BounceOut:
            return bounceOut(t);
        case EaseKind::BounceInOut:
            return t < 0.5f ? (1.f - bounceOut(1.f - 2.f * t)) * 0.5f
                            : bounceOut(2.f * t - 1.f) * 0.5f + 0.5f;
        case EaseKind::SineIn:
            return 1.f - std::cos(t * kPi / 2.f);
        case EaseKind::SineOut:
            return std::sin(t * kPi / 2.f);
        case EaseKind::SineInOut:
            return -0.5f * (std::cos(kPi * t) - 1.f);
    }
    // Reached only by a value outside the enum, which then runs linearly.
    return t;
}
}  // namespace

float easeValue(EaseKind kind, float t) {
    // Rounding in the formulas must never leave an action short of its end.
    if (t == 0.f) return 0.f;
    if (t == 1.f) return 1.f;
    return curve(kind, t);
}

// With rate 2, In gives 0.25 at t = 0.5 and Out about 0.71; InOut gives 0.125 at 0.25 and 0.875 at
// 0.75. The ends return early, so they are exact at whatever rate.
float easeRateValue(RateKind kind, float t, float rate) {
    if (t == 0.f || t == 1.f) return t;
    switch (kind) {
        case RateKind::In:
            return std::pow(t, rate);
        case RateKind::Out:
            return std::pow(t, 1.f / rate);
        case RateKind::InOut: {
            const float u = t * 2.f;
            if (u < 1.f) return 0.5f * std::pow(u, rate);
            return 1.f - 0.5f * std::pow(2.f - u, rate);
        }
    }
    return t;
}

const char* easeName(EaseKind kind) {
    switch (kind) {
        case EaseKind::QuadIn:
            return "EaseQuadIn";
        case EaseKind::QuadOut:
            return "EaseQuadOut";
        case EaseKind::QuadInOut:
            return "EaseQuadInOut";
        case EaseKind::CubicIn:
            return "EaseCubicIn";
        case EaseKind::CubicOut:
            return "EaseCubicOut";
        case EaseKind::CubicInOut:
            return "EaseCubicInOut";
        case EaseKind::BackIn:
            return "EaseBackIn";
        case EaseKind::BackOut:
            return "EaseBackOut";
        case EaseKind::BackInOut:
            return "EaseBackInOut";
        case EaseKind::BounceIn:
            return "EaseBounceIn";
        case EaseKind::BounceOut:
            return "EaseBounceOut";
        case EaseKind::BounceInOut:
            return "EaseBounceInOut";
        case EaseKind::SineIn:
            return "EaseSineIn";
        case EaseKind::SineOut:
            return "EaseSineOut";
        case EaseKind::SineInOut:
            return "EaseSineInOut";
    }
    return "Ease";
}

// The inner must not be null, since its duration is read here; the create functions check that
// first.
ActionEase::ActionEase(ActionInterval* inner) : ActionInterval(inner->getDuration()), m_inner(inner) {
    m_inner->retain();
}

ActionEase::~ActionEase() { m_inner->release(); }

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

}  // namespace eng
