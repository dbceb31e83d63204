#pragma once
#include <algorithm>
#include <iterator>

#include "app/AWGameDefine.h"

// Few stage records keep every save short: the layout's rules are the same at any count.
inline void UseFewStages() {
    static const bool counted = [] {
        const int counts[] = {8, 1, 1, 1, 1, 1};
        std::copy(std::begin(counts), std::end(counts), AWGameDefine::Instance()->m_nStageCount);
        return true;
    }();
    (void)counted;
}
