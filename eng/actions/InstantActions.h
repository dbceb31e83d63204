#pragma once
#include "eng/actions/Action.h"
#include "eng/actions/SmallFunction.h"
#include "eng/base/Math.h"

namespace eng {

class CallFunc : public ActionInstant {
public:
    // Takes lambdas and std::function alike; closures of up to 96 bytes (a game
    // callback and a few pointers beside it) live inside the action.
    using Function = SmallFunction<void(), 96>;
    static CallFunc* create(Function function);
    void update(float t) override;
    CallFunc* reverse() const override;
    const char* typeName() const override { return "CallFunc"; }

private:
    explicit CallFunc(Function function) : m_function(std::move(function)) {}
    Function m_function;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    ActionInstant* reverse() const override;
    const char* typeName() const override { return "Show"; }
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    ActionInstant* reverse() const override;
    const char* typeName() const override { return "Hide"; }
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;
    const char* typeName() const override { return "Place"; }

private:
    explicit Place(const Vec2& position) : m_position(position) {}
    Vec2 m_position;
};

// Removes the target from its parent, with clean-up unless asked otherwise.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    RemoveSelf* reverse() const override;
    const char* typeName() const override { return "RemoveSelf"; }

private:
    explicit RemoveSelf(bool cleanup) : m_cleanup(cleanup) {}
    bool m_cleanup;
};

}  // namespace eng
