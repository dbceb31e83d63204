#pragma once
#include <string>
#include <vector>

class AWTableStage;

// The settings of one belt piece, read from the extra text of its layer.
struct AWBeltSetting {
    enum Kind : int { Start = 0, Mid = 1, End = 2 };
    // Screen sides, as the belt text numbers them.
    enum Side : int { Left = 0, Top = 1, Right = 2, Bottom = 3 };
    int type = End;
    int dirIn = Bottom;
    int dirOut = Bottom;
    int warpIndex = 0;
};

// Reads the keys that are present into out; an empty text changes nothing. False
// (and out as far as it got) when the text is not a JSON object; why, when
// given, then says so in one line.
bool AWParseBeltSetting(const std::string& text, AWBeltSetting& out, std::string* why = nullptr);

// The (column, row) step of a screen side: top is row - 1.
void AWBeltSideStep(int side, int& dc, int& dr);

// One fault of a belt layout, at the cell whose belt piece has it.
struct AWBeltFault {
    int cell = 0;
    std::string text;
    // An end without a start of its warp number, or a start without an end: the belt still
    // plays (the piece leaving that end is destroyed, that start stays empty).
    bool plays = false;
};

// Faults that leave pieces stranded or lost: a belt piece whose next or previous cell
// is off the board or not a belt piece facing it, a piece that comes in and goes out on
// one side, a text that does not read, two belt pieces on one cell; and the ends whose
// warp number has no partner, which play.
std::vector<AWBeltFault> AWBeltFaults(const AWTableStage& stage);

// Every fault's text: the lint refuses them all.
std::vector<std::string> AWBeltProblems(const AWTableStage& stage);

// The cells (index column + row x 9) whose belt piece the board lays: every belt but those
// with a fault that does not play. A belt is the cells that the belt pieces' in and out
// sides join, so a refused belt is dropped whole and the others stay.
std::vector<bool> AWBeltCellsLaid(const AWTableStage& stage);
