#pragma once
#include "base/List.h"
#include "tables/AWCommon.h"

namespace eng {
class Node;
}  // namespace eng

class AWBlock;
class AWBoard;
class AWCell;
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

    // The spawn rules of the kinds that enter at spawn squares and creators. A yes records the
    // creation. Spirals, time bombs and keys test their spawn line only when asked (creators do not);
    // donuts, mystery boxes and chameleons always do.
    bool IsCreateSpiral(AWCell* cell, bool checkLine) { return IsCreate(kSpiral, cell, checkLine); }
    bool IsCreateDonut(AWCell* cell) { return IsCreate(kDonut, cell, true); }
    bool IsCreateTimeBomb(AWCell* cell, bool checkLine) { return IsCreate(kTimeBomb, cell, checkLine); }
    bool IsCreateMystery(AWCell* cell) { return IsCreate(kMystery, cell, true); }
    bool IsCreateChameleon(AWCell* cell) { return IsCreate(kChameleon, cell, true); }
    bool IsCreateKey(AWCell* cell, bool checkLine) { return IsCreate(kKey, cell, checkLine); }
    // Once per accepted move, in the order donut, spiral, time bomb, mystery, chameleon, key.
    void Spiral_IntervalApply() { IntervalApply(m_Spiral); }
    void Donut_IntervalApply() { IntervalApply(m_Donut); }
    void TimeBomb_IntervalApply() { IntervalApply(m_TimeBomb); }
    void Mystery_IntervalApply() { IntervalApply(m_Mystery); }
    void Chameleon_IntervalApply() { IntervalApply(m_Chameleon); }
    void Key_IntervalApply() { IntervalApply(m_Key); }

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
    // The stage's numbers of one kind's rule.
    struct stRuleKeys {
        stSpawnRule* counters;
        const bool* line;
        int minExist, maxExist, interval, spawnCnt;
        bool lineAlways;
        bool noBonusTime;
    };
    // kind is an OnBoard index of a spawned kind; false for any other.
    bool RuleOf(int kind, stRuleKeys& keys);
    bool IsCreate(int kind, AWCell* cell, bool checkLine);
    static void IntervalApply(stSpawnRule& rule);
    static void ItemCreateApply(stSpawnRule& rule);
};
