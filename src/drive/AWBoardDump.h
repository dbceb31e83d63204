#pragma once
#include <string>

class AWBoard;
class AWBoardManager;

// `vellora --dump-board`: per board a header line
//   board <index> step <StepType> state <MatchState> moves <n> score <n>
// then 9 rows of 9 piece tokens from row 0: "##" a hole or a cell that can
// never hold a piece, ".." no piece, else the colour letter (R Y G B P O, "-"
// none) and the kind letter of AWStageTokens; then a line "panels" and 9 rows
// of the top floor layer of each cell ("--" a plain floor): the last layer of
// its stack, or else the warp, food exit, bear start or belt it carries.
std::string AWDumpBoard(const AWBoard& board, int score);
// The stage's goals as the in-game screen's copy holds them:
//   goals <MissionKind>:<count left> ...
// empty for a stage without goals.
std::string AWDumpGoals();
// Every board of the stage in play, in board order, each followed by the goals line.
std::string AWDumpBoards(const AWBoardManager& boards);
