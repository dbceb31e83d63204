/*
 * Implements the actions that do their whole work in one update call and ignore its t: running a
 * function, showing, hiding, placing or removing the target. Those that act on a node do nothing
 * without a target, and CallFunc skips an empty function. Show and Hide are each other's reverse.
 */
#include "eng/actions/InstantActions.h"

#include "eng/core/Node.h"

namespace eng {

namespace {
// Serves Show and Hide; the other classes have private constructors, which this helper cannot
// reach, so their create functions call new themselves.
template <class T, class... Args>
T* make(Args&&... args) {
    T* action = new T(std::forward<Args>(args)...);
    action->autorelease();
    return action;
}
}  // namespace

CallFunc* CallFunc::create(Function function) {
    CallFunc* action = new CallFunc(std::move(function));
    action->autorelease();
    return action;
}

void CallFunc::update(float) {
    if (m_function) m_function();
}

// A call has no opposite, so the reverse runs the same function.
CallFunc* CallFunc::reverse() const { return create(m_function); }

Show* Show::create() { return make<Show>(); }

void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}

ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return make<Hide>(); }

void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}

ActionInstant* Hide::reverse() const { return Show::create(); }

Place* Place::create(const Vec2& position) {
    Place* action = new Place(position);
    action->autorelease();
    return action;
}

void Place::update(float) {
    if (m_target) m_target->setPosition(m_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    RemoveSelf* action = new RemoveSelf(cleanup);
    action->autorelease();
    return action;
}

void RemoveSelf::update(float) {
    if (m_target) m_target->removeFromParentAndCleanup(m_cleanup);
}

RemoveSelf* RemoveSelf::reverse() const { return create(m_cleanup); }

}  // namespace eng
