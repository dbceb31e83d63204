/*
 * Sets a ProgressTimer's percentage by linear interpolation between two values; a target of
 * another type is left alone.
 */
#include "eng/render/ProgressTo.h"

#include "eng/render/ProgressTimer.h"

namespace eng {

ProgressTo* ProgressTo::create(float duration, float percentage) {
    auto* a = new ProgressTo(duration, percentage);
    a->autorelease();
    return a;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    // Read at the start, not in create(): from 20 to 80, t = 0.5 gives 50.
    m_from = timer ? timer->getPercentage() : 0.f;
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(m_target))
        timer->setPercentage(m_from + (m_to - m_from) * t);
}

}  // namespace eng
