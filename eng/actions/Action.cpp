/*
 * Gives actions their shared behaviour: pool storage, binding to a target and the way from steps
 * to progress. A timed action is rewound by startWithTarget, advanced by step, and updateAt turns
 * its elapsed seconds into the progress that update receives.
 */
#include "eng/actions/Action.h"

#include <algorithm>

#include "eng/actions/ActionMemory.h"
#include "eng/base/Log.h"

namespace eng {

void* Action::operator new(std::size_t size) { return actionMemory()->allocate(size); }

// Sized: the destructor is virtual, so size is that of the object's own class.
void Action::operator delete(void* p, std::size_t size) { actionMemory()->deallocate(p, size); }

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
}

void Action::stop() { m_target = nullptr; }

void Action::update(float) {}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    logError("%s has no reverse", typeName());
    return nullptr;
}

ActionInterval* ActionInterval::reverse() const {
    logError("%s has no reverse", typeName());
    return nullptr;
}

ActionInstant* ActionInstant::reverse() const {
    logError("%s has no reverse", typeName());
    return nullptr;
}

// A zero duration counts as complete, which also avoids dividing by zero; 0.5 s into a 2 s action
// gives 0.25.
void FiniteTimeAction::updateAt(float elapsed) { update(m_duration > 0.f ? elapsed / m_duration : 1.f); }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.f;
    m_firstTick = true;
}

void ActionInterval::step(float dt) {
    if (m_firstTick) {
        m_firstTick = false;
        m_elapsed = 0.f;
    } else {
        m_elapsed += dt;
    }
    // Only the value passed on is capped: m_elapsed keeps the overshoot, which RepeatForever
    // carries into its next round.
    updateAt(std::min(m_elapsed, m_duration));
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float) {
    update(1.f);
    m_done = true;
}

void ActionInstant::updateAt(float) { update(1.f); }

}  // namespace eng
