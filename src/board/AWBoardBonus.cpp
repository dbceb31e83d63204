#include "board/AWBoard.h"

// Bonus time is not written yet: it ends as soon as it starts.
void AWBoard::Co_BonusTime() { m_bBonusTimeDone = true; }
