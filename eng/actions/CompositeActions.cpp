/*
 * Combines actions into sequences, parallel groups and repeats. Sequence, Spawn and Repeat hand
 * elapsed seconds to their children rather than progress, so a child ends on its own boundary and
 * the remaining time reaches the next one. Children are retained for the composite's lifetime, and
 * the create functions return autoreleased objects. A child may run code that stops or restarts
 * its parent, so the update loops compare m_generation, raised by each startWithTarget, and check
 * m_target before going on.
 */
#include "eng/actions/CompositeActions.h"

#include <algorithm>
#include <cmath>

#include "eng/actions/ActionMemory.h"
#include "eng/actions/IntervalActions.h"

namespace eng {

namespace {
// The children that are there, retained.
std::pmr::vector<FiniteTimeAction*> withoutNulls(std::span<FiniteTimeAction* const> actions) {
    std::pmr::vector<FiniteTimeAction*> kept(actionMemory());
    kept.reserve(actions.size());
    for (FiniteTimeAction* a : actions) {
        if (a) {
            a->retain();
            kept.push_back(a);
        }
    }
    return kept;
}

void releaseAll(std::span<FiniteTimeAction* const> actions) {
    for (FiniteTimeAction* a : actions)
        a->release();
}

// Adds from left to right just as the Sequence constructor does; another order could round
// differently and part the last child's end from the sequence's duration.
float sumOfDurations(std::span<FiniteTimeAction* const> actions) {
    float at = 0.f;
    for (FiniteTimeAction* a : actions)
        if (a) at = at + a->getDuration();
    return at;
}

float longestDuration(std::span<FiniteTimeAction* const> actions) {
    float longest = 0.f;
    for (FiniteTimeAction* a : actions)
        if (a) longest = std::max(longest, a->getDuration());
    return longest;
}
}  // namespace

// Sequence -------------------------------------------------------------------

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return createWithList(actions);
}

Sequence* Sequence::createWithList(std::span<FiniteTimeAction* const> actions) {
    Sequence* sequence = new Sequence(actions);
    sequence->autorelease();
    return sequence;
}

Sequence::Sequence(std::span<FiniteTimeAction* const> actions)
    : ActionInterval(sumOfDurations(actions)), m_more(actionMemory()) {
    size_t count = 0;
    for (FiniteTimeAction* a : actions)
        if (a) ++count;
    // m_steps is a view of either m_inline or m_more, so m_more gets its final size first;
    // resizing it later would leave the view dangling.
    if (count > kInlineSteps) m_more.resize(count);
    m_steps = count > kInlineSteps ? std::span<Step>(m_more) : std::span<Step>(m_inline, count);
    float at = 0.f;
    size_t i = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        // The same sums as the duration, so the last child ends exactly with the sequence.
        const float end = at + a->getDuration();
        // Children of 1, 0.5 and 2 s get the spans 0 to 1, 1 to 1.5 and 1.5 to 3.5.
        m_steps[i++] = {a, at, end, a->getDuration(), a->onlyWaits()};
        at = end;
    }
}

Sequence::~Sequence() {
    for (const Step& step : m_steps)
        step.action->release();
}

// No child is started here. updateAt starts each one when its turn comes, so its start sees what
// the earlier children did to the target.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_index = 0;
    m_childStarted = false;
    ++m_generation;
}

void Sequence::stop() {
    // Only the current child can be running: those before it were stopped as they ended, and later
    // ones have not started.
    if (m_childStarted && m_index < m_steps.size()) m_steps[m_index].action->stop();
    m_childStarted = false;
    ActionInterval::stop();
}

// Turns progress back into seconds: 0.5 of a 4 s sequence becomes updateAt(2).
void Sequence::update(float t) { updateAt(t * m_duration); }

void Sequence::updateAt(float now) {
    const uint32_t generation = m_generation;
    // One call may pass several children. With ends at 1, 1.5 and 3.5, a jump from 0 to 2
    // completes the first two and brings the third to 0.5. Zero-length children are completed in
    // the same pass.
    while (m_index < m_steps.size() && m_target) {
        const Step& step = m_steps[m_index];
        if (!m_childStarted) {
            step.action->startWithTarget(m_target);
            m_childStarted = true;
        }
        if (now >= step.end) {
            if (!step.waits) {
                // The child gets its full duration, not the time reached, so it lands on its end
                // state even when no frame falls there.
                step.action->updateAt(step.duration);
                // A callback may have stopped or restarted this sequence.
                if (generation != m_generation || !m_target) return;
            }
            step.action->stop();
            m_childStarted = false;
            ++m_index;
            continue;
        }
        if (!step.waits) step.action->updateAt(now - step.start);
        return;
    }
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(m_steps.size());
    for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) {
        FiniteTimeAction* r = it->action->reverse();
        // A single child without a reverse leaves the whole sequence without one.
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return createWithVector(reversed);
}

// Spawn ----------------------------------------------------------------------

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return createWithList(actions);
}

Spawn* Spawn::createWithList(std::span<FiniteTimeAction* const> actions) {
    Spawn* spawn = new Spawn(actions);
    spawn->autorelease();
    return spawn;
}

// m_finished takes its size from m_actions, so m_actions must be declared before it in the class.
// Null children are dropped and the longest child sets the duration.
Spawn::Spawn(std::span<FiniteTimeAction* const> actions)
    : ActionInterval(longestDuration(actions)),
      m_actions(withoutNulls(actions)),
      m_finished(m_actions.size(), 0, actionMemory()) {}

Spawn::~Spawn() { releaseAll(m_actions); }

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++m_generation;
    // The flags are cleared and the generation raised before the children start, since starting
    // them may reach other code.
    std::fill(m_finished.begin(), m_finished.end(), 0);
    for (FiniteTimeAction* a : m_actions)
        a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i) {
        // Finished children were already stopped by updateAt and are left alone.
        if (!m_finished[i]) m_actions[i]->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float t) { updateAt(t * m_duration); }

void Spawn::updateAt(float now) {
    const uint32_t generation = m_generation;
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (m_finished[i]) continue;
        FiniteTimeAction* child = m_actions[i];
        // Each child stops at its own length: with children of 1 and 3 s, time 1.2 brings the
        // first to 1 and finishes it, and the second to 1.2.
        if (now >= child->getDuration()) {
            child->updateAt(child->getDuration());
            if (generation != m_generation || !m_target) return;
            child->stop();
            m_finished[i] = 1;
        } else {
            child->updateAt(now);
            if (generation != m_generation || !m_target) return;
        }
    }
}

Spawn* Spawn::reverse() const {
    // Reversed children end together, so shorter ones wait first.
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(m_actions.size());
    for (FiniteTimeAction* a : m_actions) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        // In a 3 s spawn, a 1 s child played backwards waits 2 s first, mirroring the 2 s it sat
        // finished at the end.
        const float wait = m_duration - a->getDuration();
        reversed.push_back(wait > 0.f ? Sequence::create(DelayTime::create(wait), r) : r);
    }
    return createWithVector(reversed);
}

// Repeat ---------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    Repeat* repeat = new Repeat(action, times);
    repeat->autorelease();
    return repeat;
}

// The initialisers read the action's duration, so it must not be null; create checks that. Zero
// times gives a zero duration, and the loop in updateAt is not entered.
Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->getDuration() * static_cast<float>(times)), m_inner(action), m_times(times) {
    m_inner->retain();
}

Repeat::~Repeat() { m_inner->release(); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    m_innerStarted = false;
    ++m_generation;
}

void Repeat::stop() {
    if (m_innerStarted) m_inner->stop();
    m_innerStarted = false;
    ActionInterval::stop();
}

void Repeat::update(float t) { updateAt(t * m_duration); }

void Repeat::updateAt(float now) {
    const uint32_t generation = m_generation;
    const float d = m_inner->getDuration();
    // With an inner action of 0.5 s and four rounds, a first call at 1.2 completes two rounds and
    // brings the third to 0.2. An inner action of zero length runs all its rounds in one call.
    while (m_completed < m_times && m_target) {
        if (!m_innerStarted) {
            m_inner->startWithTarget(m_target);
            m_innerStarted = true;
        }
        // Multiplied afresh each round rather than added up, so rounding errors do not build up.
        const float start = d * static_cast<float>(m_completed);
        // The last round ends with the repeat itself, whatever the rounding of start + d.
        const bool last = m_completed + 1 == m_times;
        if (now >= start + d || (last && now >= m_duration)) {
            m_inner->updateAt(d);
            if (generation != m_generation || !m_target) return;
            m_inner->stop();
            m_innerStarted = false;
            ++m_completed;
            continue;
        }
        m_inner->updateAt(now - start);
        return;
    }
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = m_inner->reverse();
    return r ? create(r, m_times) : nullptr;
}

// RepeatForever --------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    RepeatForever* repeat = new RepeatForever(action);
    repeat->autorelease();
    return repeat;
}

RepeatForever::RepeatForever(ActionInterval* action) : m_inner(action) { m_inner->retain(); }

RepeatForever::~RepeatForever() { m_inner->release(); }

void RepeatForever::startWithTarget(Node* target) {
    // This is a plain Action without a duration, so time is kept by the inner action alone.
    Action::startWithTarget(target);
    ++m_generation;
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    const uint32_t generation = m_generation;
    m_inner->step(dt);
    // The generation and target come first: if the step stopped or restarted this action, the
    // inner one must not be restarted here.
    if (generation != m_generation || !m_target || !m_inner->isDone()) return;
    const float d = m_inner->getDuration();
    // Read before the restart, which sets the elapsed time back to 0. A 1 s round that reached
    // 1.25 carries 0.25 into the next, so the loop does not drift.
    float carry = m_inner->getElapsed() - d;
    m_inner->stop();
    m_inner->startWithTarget(m_target);
    if (d <= 0.f) return;  // a zero-length round runs once per step, on the next one
    // Whole rounds that were missed are dropped, not played: with 1 s rounds, a carry of 2.5
    // becomes 0.5.
    if (carry > d) carry = std::fmod(carry, d);
    // An interval's first step ignores its dt, so the carry would be lost without this extra step.
    m_inner->step(0.f);  // the new round's first step, elapsed 0
    if (generation != m_generation || !m_target) return;
    m_inner->step(carry);
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? create(r) : nullptr;
}

}  // namespace eng
