#pragma once
#include "services/List.h"
#include "tables/AWCommon.h"

namespace eng {
class Node;
}  // namespace eng

class AWBlock;
class AWBoard;
class AWJellyMonBlock;
class MysteryData;
class S_TreeData;

// A board's front end for pieces: makes them through the pool and keeps the
// on-board counts and per-move spawn counters of the special kinds.
class AWBlockManager {
public:
    // Counters of one kind's spawn rule.
    struct stSpawnRule {
        int m_Interval = 0;
        int m_CreateCount = 0;
        bool m_bCreated = false;
    };
    struct stObject {
        BlockType type = BlockType::None;
        AWBlock* block = nullptr;
    };
    // Indices into m_OnBoardCount.
    enum OnBoard {
        kChameleon = 0,
        kDonut,
        kFood,
        kJellyBear,
        kKey,
        kMystery,
        kSpiral,
        kTimeBomb,
        kOnBoardCount
    };

    AWBlockManager() = default;
    virtual ~AWBlockManager() = default;

    void Awake() {}
    void Start() {}
    // Once per stage build.
    void Init();
    // A pooled piece of the kind under the board's field node, drawn at local z 0.
    AWBlock* CreateItem(BlockType type);
    // Gives back the first kept normal piece; nothing keeps one, so it does nothing.
    void Init_ObjectPool_Item();

    // Once per accepted move: the per-move reaction of the pieces that count moves.
    void SwitchingApply();
    void Add_SwitchApply(AWBlock* block);
    void Del_SwitchApply(AWBlock* block);

    AWBoard* m_Board = nullptr;
    List<stObject> m_ObjectList;
    stSpawnRule m_Spiral;
    stSpawnRule m_Donut;
    stSpawnRule m_TimeBomb;
    MysteryData* m_MysteryData = nullptr;
    stSpawnRule m_Mystery;
    stSpawnRule m_Chameleon;
    stSpawnRule m_Key;
    S_TreeData* m_STreeData = nullptr;
    int m_OnBoardCount[kOnBoardCount] = {};
    List<AWBlock*> m_SwitchList;
    AWJellyMonBlock* m_SelectJellyMon = nullptr;
    bool m_bJellyMonDrop = false;

private:
};
