#pragma once
#include "board/AWBoardDefine.h"
#include "tables/AWCommon.h"

class AWCell;

// The direction back: Top for Bottom, Left for Right; None for the rest.
SQR_DIR AWOppositeDir(SQR_DIR dir);
// Both cells let their pieces swap and one piece accepts the other's kind.
bool AWCombines(const AWCell* a, const AWCell* b);
// A piece of color on cell would stand in a row or column of three.
bool AWMakesLine(const AWCell* cell, ColorType color);
