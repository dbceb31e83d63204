#pragma once
#include "eng/actions/Action.h"

namespace eng {

// Moves a ProgressTimer's percentage from where it stands to a target.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percentage);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const char* typeName() const override { return "ProgressTo"; }

private:
    ProgressTo(float duration, float percentage) : ActionInterval(duration), m_to(percentage) {}
    float m_to;
    float m_from = 0.f;
};

}  // namespace eng
