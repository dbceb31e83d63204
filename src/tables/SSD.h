#pragma once
#include <cstdint>

// One stage's progress. The save file stores these eight words as they are, in
// this order, so the layout must not change.
struct SSD {
    int32_t m_nScore = 0;
    int32_t m_nScoreStar = 0;
    int32_t m_nFailCount = 0;
    int32_t m_nStar = 0;
    int32_t m_nFirstClear = 0;
    int32_t m_nTotalPlayCnt = 0;
    int32_t m_nTotalClearCnt = 0;
    int32_t m_nTotalFailCnt = 0;
};

static_assert(sizeof(SSD) == 32, "a stage record is eight 32-bit words in the save file");
