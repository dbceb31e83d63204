#pragma once
#include <string>
#include <vector>

namespace eng {
class Label;
class Node;
}  // namespace eng

// The label of a gold counter. Gold is credited or charged in the save the
// moment it is won or spent; the counter only shows it arriving: it holds an
// amount back from the gold it shows and counts that amount in over a short
// time, so that closing a popup or leaving a screen mid-count loses nothing.
class AWGoldCounter {
public:
    // The node whose per-frame jobs count, and the label that shows the gold.
    void Bind(eng::Node* owner, eng::Label* label);

    // An amount already in the gold (negative for a charge) that the label
    // must not show yet.
    void Hold(int amount);
    // Counts in `amount` of what is held over `seconds`, on a per-frame job
    // named `jobPrefix` plus a schedule number; an amount beyond what is held
    // counts only what is.
    void Count(const char* jobPrefix, int amount, float seconds);
    // Shows the gold less what is held and not yet counted in.
    void Refresh();
    // Stops every count and shows the gold as it is.
    void Reset();

    // What the label shows now.
    int Shown() const;
    bool IsCounting() const { return !m_vecRuns.empty(); }

private:
    struct Run {
        std::string key;
        int amount = 0;
        int counted = 0;
        float elapsed = 0.f;
        float seconds = 0.f;
    };
    void Step(const std::string& key, float dt);

    eng::Node* m_pOwner = nullptr;
    eng::Label* m_pLabel = nullptr;
    // Credited, not shown, not counting.
    int m_nHeld = 0;
    std::vector<Run> m_vecRuns;
};

// A screen or popup with a gold counter that flying coins land on.
class AWGoldTarget {
public:
    virtual AWGoldCounter& GoldCounter() = 0;
    // Counts `amount` held on the counter in over 0.5 s.
    virtual void Counting_Gold(int amount) = 0;

protected:
    ~AWGoldTarget() = default;
};
