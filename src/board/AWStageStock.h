#pragma once
#include <vector>

#include "tables/AWCommon.h"

class AWBoard;
struct MissionInfo;

// What the frames of one stage can take from the object pool, worked out from
// its boards when the stage is built. AWGrowPoolsForStage grows the pools to
// it then, so that play takes from stock and never allocates; pools never
// shrink, so a later stage only adds what it needs beyond the last. A system
// whose objects are pooled adds its own line to AWGrowPoolsForStage.
struct AWStageStock {
    int cells = 0;                          // cells of all boards that can hold a piece
    std::vector<ColorType> colors;          // the colours the boards draw pieces in
    std::vector<const MissionInfo*> goals;  // every board's goals

    static AWStageStock Of(const std::vector<AWBoard*>& boards);
    // The same into stock, whose lists keep their room.
    static void Of(const std::vector<AWBoard*>& boards, AWStageStock& stock);

    // Pieces of each kind alive at once: every cell's piece and one falling in over it.
    int Pieces() const { return 2 * cells; }
    // A colour can fill every cell.
    int SpritesPerColor() const { return cells; }
    // A special is made from at least four pieces, so one wave of matches makes at most a
    // quarter of the cells into specials of one kind (more only stay from earlier waves).
    int Specials() const { return (cells + 3) / 4; }
    // A score label lives two seconds: a board-wide burst and a second wave inside them.
    int ScoreLabels() const { return 2 * cells; }
    // Effects of the specials a wave makes (the change flash, the glow, the bomb's light): as
    // many as the specials; a swap's two switch flashes.
    int SpecialEffects() const { return Specials(); }
    static constexpr int kSwitchEffects = 2;
    // Engine room: a piece has up to two fall jobs, and the pieces, cells and labels run actions,
    // a few each (an action and its children are blocks of the engine's action memory).
    int Jobs() const { return 2 * Pieces(); }
    int ActionTargets() const { return Pieces() + cells + ScoreLabels(); }
    int ActionBlocks() const { return 4 * ActionTargets(); }
    // What a board's field holds: its pieces, the score labels and the cells' effects.
    int FieldChildren() const { return Pieces() + ScoreLabels() + cells; }
};

// Grows the object pool, the engine's job and action room and the boards' child lists.
void AWGrowPoolsForStage(const std::vector<AWBoard*>& boards);
