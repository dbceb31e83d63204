#pragma once
#include "base/DictionaryE.h"
#include "board/AWBoardDefine.h"

class AWBoard;
class AWMask;

// The board's two clip masks, by draw order: the floor mask (-50) first, then the hole mask (0).
class AWMaskManager {
public:
    static constexpr int kHoleZ = 100;
    static constexpr int kFloorZ = -74;

    AWMaskManager() = default;
    ~AWMaskManager();
    AWMaskManager(const AWMaskManager&) = delete;
    AWMaskManager& operator=(const AWMaskManager&) = delete;

    void Init(AWBoard* board);
    // Null when the board has no such mask; never adds a key.
    AWMask* GetMaskHandle(Mask_Type type) const;
    // At the end of the build: the floor mask goes when nothing sinks into the floor.
    void Build(AWBoard* board, bool keepFloorMask);
    void Change_SubStage(bool visible);
    void Clear();

    DictionaryE<Mask_Type, AWMask*> m_Masks;
};
