#pragma once
#include "base/List.h"
#include "tables/AWCommon.h"

class AWBoard;
class AWCell;

// The settings of the test player that plays stages by itself. Nothing in
// the running game switches it on; the game definition switches it off at
// launch, so every part that consults it behaves as with the switches off.
class AWAutoPlay {
public:
    static constexpr const char* kConfigFile = "auto_config.txt";
    static constexpr const char* kConfigFileEditor = "../auto_config.txt";

    static AWAutoPlay* Instance();
    static void release();

    // Called once at start-up; there is nothing to start.
    void Start() {}
    void Apply_Auto(bool on);

    // The cell on which a booster serves a goal of that kind; null when none does.
    AWCell* GetMissionCell(MissionKind kind, List<AWCell*>* candidates);
    // Plays per stage and the move count from the settings file, once; a missing file is written.
    void Read_AutoConfig();

    AWCell* FindCell_Block(List<AWCell*>* cells, BlockType type, ColorType color);
    AWCell* FindCell_Panel(List<AWCell*>* cells, PanelType type);
    // The first listed cell with a cake panel of that type whose cake is still short of its burst.
    AWCell* FindCell_Panel_Cake(List<AWCell*>* cells, PanelType type);
    AWCell* FindCell_Block_All(BlockType type);
    AWCell* FindCell_Panel_All(PanelType type);

    // Hooks for the test player's statistics.
    void Begin_SaveData() {}
    void Update_SaveData(bool cleared) { (void)cleared; }
    void End_SaveData() {}

    bool m_bAutoPlay = false;
    bool m_bTools = false;
    bool m_bNextAfterClear = true;
    int m_nPlayCount = 0;
    int m_nPlaysPerStage = 3;
    bool m_bConfigRead = false;
    int m_nForcedLevel = 1;
    bool m_bUseBooster = true;
    bool m_bForcing = true;
    int m_nMoveCount = 30;

private:
    AWAutoPlay() = default;
    // The board in play, or null outside a stage.
    static AWBoard* PlayBoard();
    static AWAutoPlay* m_pInstance;
};
