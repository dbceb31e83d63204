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

// Faults that leave pieces stranded or lost: a belt piece whose next or previous cell
// is off the board or not a belt piece facing it, an end without a start of its warp
// number or the other way round, a text that does not read. The lint refuses them;
// a board built from such a record logs them and lays no belt.
std::vector<std::string> AWBeltProblems(const AWTableStage& stage);
