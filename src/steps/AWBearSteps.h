#pragma once
#include <functional>
#include <vector>

#include "steps/AWBaseStep.h"

class AWCell;

// The jelly bears' turn (after the obstacle steps, only for a player move):
// every bear climbs one cell against gravity, or escapes off the board and
// fails the stage; then new bears enter at the bear starts.
class AWBearJumpStep : public AWBaseStep {
public:
    void Step_Init() override;
    void Step_Play() override;
    void Step_Update(float dt) override;
    // Swaps the bear of from with the piece of to, both moving over 0.5 s.
    void JellyBearJump(AWCell* from, AWCell* to, std::function<void()> done);
    void JellyBearJump_BindCall() { --m_Pending; }

    int m_Pending = 0;
    bool m_bGoal = false;

private:
    // The bear of cell hops one cell further out; the goals learn it escaped when it lands.
    void Escape(AWCell* cell, AWCell* lower);
};

class AWBearSpawnStep : public AWBaseStep {
public:
    static constexpr float kSpawnSettle = 1.0f;

    void Step_Init() override;
    void Step_Play() override;
    void Step_Update(float dt) override;
    // The new bear grows in and starts its idle squash; the cell is matched again a second later.
    void JellyBearSpawn(AWCell* cell, std::function<void()> done);
    void JellyBearSpawn_BindCall() { --m_Pending; }

    std::vector<int> m_Candidates;
    int m_Pending = 0;
    int m_SpawnTurns = 0;

private:
    // The bear-start cell a new bear takes, or null when none may.
    AWCell* ChooseCell();
};
