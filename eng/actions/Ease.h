/*
 * Declares the easing curves and the actions that apply them to another interval action. On each
 * update a wrapper turns its own t into a bent t and hands that to the inner action, which does
 * the work on the node. Ease picks a fixed curve by template argument, RateEase a power curve with
 * a rate chosen at run time, and ActionEase holds what they share. Reversing builds a new wrapper
 * around the reversed inner action and leaves the original as it was.
 */
#pragma once
#include "eng/actions/Action.h"

namespace eng {

// Standard easing curves over t in 0..1, exact at 0 and 1.
enum class EaseKind {
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    BackIn,
    BackOut,
    BackInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
    SineIn,
    SineOut,
    SineInOut,
};

float easeValue(EaseKind kind, float t);

// Playing a curve f backwards takes 1 - f(1 - t): for QuadIn that is 1 - (1 - t)^2, which is
// QuadOut. It is constexpr because Ease::reverse needs the result as a template argument. A new In
// and Out pair needs both cases here, or the default returns each unchanged.
constexpr EaseKind reversedEase(EaseKind kind) {
    switch (kind) {
        case EaseKind::QuadIn:
            return EaseKind::QuadOut;
        case EaseKind::QuadOut:
            return EaseKind::QuadIn;
        case EaseKind::CubicIn:
            return EaseKind::CubicOut;
        case EaseKind::CubicOut:
            return EaseKind::CubicIn;
        case EaseKind::BackIn:
            return EaseKind::BackOut;
        case EaseKind::BackOut:
            return EaseKind::BackIn;
        case EaseKind::BounceIn:
            return EaseKind::BounceOut;
        case EaseKind::BounceOut:
            return EaseKind::BounceIn;
        case EaseKind::SineIn:
            return EaseKind::SineOut;
        case EaseKind::SineOut:
            return EaseKind::SineIn;
        default:
            return kind;  // the InOut curves are their own reverse
    }
}

const char* easeName(EaseKind kind);

// Wraps an interval action and bends its progress.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return m_inner; }

protected:
    explicit ActionEase(ActionInterval* inner);
    // Retained by the constructor and released by the destructor.
    ActionInterval* m_inner;
};

// The curve is part of the type, so no kind is stored. A reversed EaseQuadIn is an EaseQuadOut, a
// different class, which is why reverse() returns the common ActionInterval.
template <EaseKind Kind>
class Ease final : public ActionEase {
public:
    static Ease* create(ActionInterval* action) {
        if (!action) return nullptr;
        Ease* ease = new Ease(action);
        ease->autorelease();
        return ease;
    }
    void update(float t) override { m_inner->update(easeValue(Kind, t)); }
    ActionInterval* reverse() const override {
        // Null when the inner action has no reverse, as with MoveTo; the null is passed on, so
        // callers must check for it.
        ActionInterval* r = m_inner->reverse();
        return r ? Ease<reversedEase(Kind)>::create(r) : nullptr;
    }
    const char* typeName() const override { return easeName(Kind); }

private:
    explicit Ease(ActionInterval* action) : ActionEase(action) {}
};

using EaseQuadIn = Ease<EaseKind::QuadIn>;
using EaseQuadOut = Ease<EaseKind::QuadOut>;
using EaseQuadInOut = Ease<EaseKind::QuadInOut>;
using EaseCubicIn = Ease<EaseKind::CubicIn>;
using EaseCubicOut = Ease<EaseKind::CubicOut>;
using EaseCubicInOut = Ease<EaseKind::CubicInOut>;
using EaseBackIn = Ease<EaseKind::BackIn>;
using EaseBackOut = Ease<EaseKind::BackOut>;
using EaseBackInOut = Ease<EaseKind::BackInOut>;
using EaseBounceIn = Ease<EaseKind::BounceIn>;
using EaseBounceOut = Ease<EaseKind::BounceOut>;
using EaseBounceInOut = Ease<EaseKind::BounceInOut>;
using EaseSineIn = Ease<EaseKind::SineIn>;
using EaseSineOut = Ease<EaseKind::SineOut>;
using EaseSineInOut = Ease<EaseKind::SineInOut>;

enum class RateKind { In, Out, InOut };

float easeRateValue(RateKind kind, float t, float rate);

// The power curves: t^rate (In), t^(1/rate) (Out), the two halves joined (InOut).
template <RateKind Kind>
class RateEase final : public ActionEase {
public:
    static RateEase* create(ActionInterval* action, float rate) {
        if (!action) return nullptr;
        RateEase* ease = new RateEase(action, rate);
        ease->autorelease();
        return ease;
    }
    void update(float t) override { m_inner->update(easeRateValue(Kind, t, m_rate)); }
    // In and Out play backwards with the inverse rate; InOut keeps its own.
    ActionInterval* reverse() const override {
        // The kind stays the same: an EaseIn of rate 2 reverses to an EaseIn of rate 0.5, whose
        // t^0.5 is also the curve of an EaseOut of rate 2.
        ActionInterval* r = m_inner->reverse();
        return r ? create(r, Kind == RateKind::InOut ? m_rate : 1.f / m_rate) : nullptr;
    }
    const char* typeName() const override {
        return Kind == RateKind::In ? "EaseIn" : Kind == RateKind::Out ? "EaseOut" : "EaseInOut";
    }

private:
    RateEase(ActionInterval* action, float rate) : ActionEase(action), m_rate(rate) {}
    // Out and reverse() divide by this, so they need it to be non-zero.
    float m_rate;
};

using EaseIn = RateEase<RateKind::In>;
using EaseOut = RateEase<RateKind::Out>;
using EaseInOut = RateEase<RateKind::InOut>;

}  // namespace eng
