/*
 * Owns a board's two clip masks, the hole at order 100 and the floor at -74. Init frees an earlier
 * pair before making a new one, Build may drop the floor mask and lines up what is left, and the
 * destructor clears the rest.
 */
#include "board/AWMaskManager.h"

#include "board/AWMask.h"

AWMaskManager::~AWMaskManager() { Clear(); }

void AWMaskManager::Init(AWBoard* board) {
    Clear();
    auto* hole = new AWMask();
    hole->Init(board, kHoleZ);
    m_Masks.Add(Mask_Type::Hole, hole);
    auto* floor = new AWMask();
    floor->Init(board, kFloorZ);
    m_Masks.Add(Mask_Type::Floor, floor);
}

AWMask* AWMaskManager::GetMaskHandle(Mask_Type type) const {
    auto it = m_Masks.find(type);
    return it == m_Masks.end() ? nullptr : it->second;
}

void AWMaskManager::Build(AWBoard*, bool keepFloorMask) {
    if (!keepFloorMask) {
        if (auto it = m_Masks.find(Mask_Type::Floor); it != m_Masks.end()) {
            if (it->second) {
                // AWMask's destructor is defaulted and returns nothing to the pool, so Clear has
                // to come before delete.
                it->second->Clear();
                delete it->second;
            }
            // With the key gone, GetMaskHandle gives null for the floor instead of a deleted mask.
            m_Masks.erase(it);
        }
    }
    for (auto& [type, mask] : m_Masks)
        if (mask) mask->Build();
}

void AWMaskManager::Change_SubStage(bool visible) {
    for (auto& [type, mask] : m_Masks)
        if (mask) mask->Change_SubStage(visible);
}

void AWMaskManager::Clear() {
    for (auto& [type, mask] : m_Masks) {
        if (!mask) continue;
        mask->Clear();
        delete mask;
    }
    m_Masks.clear();
}
