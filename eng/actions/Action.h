#pragma once
#include <cstddef>

#include "eng/base/Ref.h"

namespace eng {

class Node;

// Something that changes a node over time. Run it with Node::runAction; the
// action manager steps it once per action update, the first time with elapsed
// 0. A stopped or finished action can be run again: startWithTarget resets it.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt) = 0;
    // t is the progress, 0..1 (eases may go beyond).
    virtual void update(float t);
    virtual bool isDone() const = 0;

    Node* getTarget() const { return m_target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    virtual const char* typeName() const = 0;

    // From actionMemory(): creating an action in steady play reuses a freed block.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

protected:
    Action() = default;

    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    // A new action playing this one backwards; null (and a logged error) when
    // the action has no reverse.
    virtual FiniteTimeAction* reverse() const;
    // Brings the action to `elapsed` seconds from its start. Composite actions
    // work on elapsed time so that children switch exactly when their time is up.
    virtual void updateAt(float elapsed);
    // True when bringing the action to a time changes nothing outside it (a
    // delay): a composite then only keeps the time and leaves it alone.
    virtual bool onlyWaits() const { return false; }

protected:
    explicit FiniteTimeAction(float duration) : m_duration(duration < 0.f ? 0.f : duration) {}

    float m_duration;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    // First step: elapsed 0; later steps add dt. Done once elapsed >= duration.
    void step(float dt) override;
    bool isDone() const override { return !m_firstTick && m_elapsed >= m_duration; }
    float getElapsed() const { return m_elapsed; }
    ActionInterval* reverse() const override;

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

    float m_elapsed = 0.f;
    bool m_firstTick = true;
};

// Acts once, in the step that reaches it.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_done; }
    void updateAt(float elapsed) override;
    ActionInstant* reverse() const override;

protected:
    ActionInstant() : FiniteTimeAction(0.f) {}

    bool m_done = false;
};

}  // namespace eng
