#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/List.h"
#include "steps/AWBaseStep.h"
#include "tables/AWCommon.h"

class AWBlock;
class AWCell;
class AWJellyMonBlock;

// Refill, lines, specials and bursts, every frame until the board is still.
class AWMatchingStep : public AWBaseStep {
public:
    // The shape rules, tried from the highest.
    static constexpr int kPasses = 7;

    void Step_Init() override;
    void Step_Update(float dt) override;
    void CheckMatchCondition(std::vector<AWCell*>& cells);
    bool SpecailItemCondition(AWCell* cell, int pass, List<AWCell*>& h, List<AWCell*>& v);
    void specialEffect(AWCell* cell, List<AWCell*>& group);
    void Drop();
    // Room for a walk from each of the board's start cells through every cell, once the build has set
    // the start cells, so that the first frame of play allocates nothing.
    void SizeChains();
    // The merge copies go back to the pool (the board is being cleared).
    void ReleaseCopies();
    // The test player's dump of the busy cells, "match_state_data.csv" in the storage folder.
    void Print_State();
    static constexpr const char* kStateFile = "match_state_data.csv";
    // The special a shape makes at pass, None for a line of three or no match; bits is the corner set.
    static bool ShapeRule(int pass, int h, int v, int bits, BlockType& special);

    const char* typeName() const override { return "AWMatchingStep"; }

    bool m_bStill = true;
    bool m_bGroupJam = false;
    int m_LBits = 0;
    bool m_bEating = false;
    AWJellyMonBlock* m_JellyMon = nullptr;

private:
    // The flash at the cell where the copies met.
    void mergeArrive(AWCell* cell);
    void mergeCopiesRemove(AWBlock* last);
    // A hungry jelly monster in the group eats the others (AWMatchingStepEat.cpp); false when none does.
    bool JellyMonEat(List<AWCell*>& group);
    void eatCopiesDestroy();

    List<AWCell*> m_Copy;
    // The cells marked for a match check when CheckMatchCondition began.
    std::vector<AWCell*> m_Marked;
    // The cells the last walk from each of the board's start cells went through. Which cells a walk
    // reaches depends on the board's panels, warps and gravities, never on its pieces.
    struct Chain {
        const AWCell* start = nullptr;
        uint64_t epoch = 0;
        std::vector<AWCell*> cells;
    };
    std::vector<Chain> m_Chains;
    std::vector<AWBlock*> m_MergeCopies;
    std::vector<AWBlock*> m_DoneCopies;
    std::vector<AWBlock*> m_EatCopies;
    List<AWCell*> m_H;
    List<AWCell*> m_V;
};
