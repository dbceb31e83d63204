#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory_resource>
#include <span>
#include <vector>

#include "eng/actions/Action.h"

namespace eng {

// Children one after another. The overshoot of a finished child is carried
// into the next, and instant children run in the step that reaches them.
// Null children are skipped, so `Sequence::create(a, b, nullptr)` works.
class Sequence : public ActionInterval {
public:
    template <class... Actions>
    static Sequence* create(Actions... actions) {
        const std::initializer_list<FiniteTimeAction*> list{static_cast<FiniteTimeAction*>(actions)...};
        return createWithList({list.begin(), list.size()});
    }
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithList(std::span<FiniteTimeAction* const> actions);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateAt(float elapsed) override;
    Sequence* reverse() const override;
    const char* typeName() const override { return "Sequence"; }

private:
    struct Step {
        FiniteTimeAction* action;
        float start;
        float end;
        float duration;  // the child's own, so that it reaches exactly t = 1
        bool waits;      // a delay: only its end matters
    };
    // Most sequences are a delay and a callback or a short path: their steps
    // live inside the sequence, so a step of it reads one block.
    static constexpr size_t kInlineSteps = 4;

    Sequence(std::span<FiniteTimeAction* const> actions);

    // What every step reads first, next to the base's fields.
    std::span<Step> m_steps;
    size_t m_index = 0;
    bool m_childStarted = false;
    uint32_t m_generation = 0;
    Step m_inline[kInlineSteps];
    std::pmr::vector<Step> m_more;  // in action memory, for longer sequences
};

// Children together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <class... Actions>
    static Spawn* create(Actions... actions) {
        const std::initializer_list<FiniteTimeAction*> list{static_cast<FiniteTimeAction*>(actions)...};
        return createWithList({list.begin(), list.size()});
    }
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithList(std::span<FiniteTimeAction* const> actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateAt(float elapsed) override;
    Spawn* reverse() const override;
    const char* typeName() const override { return "Spawn"; }

private:
    explicit Spawn(std::span<FiniteTimeAction* const> actions);

    std::pmr::vector<FiniteTimeAction*> m_actions;
    std::pmr::vector<uint8_t> m_finished;
    uint32_t m_generation = 0;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateAt(float elapsed) override;
    Repeat* reverse() const override;
    const char* typeName() const override { return "Repeat"; }

private:
    Repeat(FiniteTimeAction* action, unsigned times);

    FiniteTimeAction* m_inner;
    unsigned m_times;
    unsigned m_completed = 0;
    bool m_innerStarted = false;
    uint32_t m_generation = 0;
};

// Repeats an interval action until stopped; each round starts with the
// previous round's overshoot.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* reverse() const;
    const char* typeName() const override { return "RepeatForever"; }
    ActionInterval* getInnerAction() const { return m_inner; }

private:
    explicit RepeatForever(ActionInterval* action);

    ActionInterval* m_inner;
    uint32_t m_generation = 0;
};

}  // namespace eng
