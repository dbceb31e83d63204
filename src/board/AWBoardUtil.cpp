/*
 * Gives board code its job names, sound effects, random choices and particles by passing each call
 * on to a shared service. Where the game manager, board manager or game field is absent, a default
 * applies or nothing happens.
 */
#include "board/AWBoardUtil.h"

#include "app/AWGameManager.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "effects/AWParticleNormal.h"
#include "services/AWSoundManager.h"
#include "services/FastItoa.h"
#include "services/RandomSeed.h"

int AWScheduleNumber() {
    // Job keys only have to differ per node, so a board without a game manager can use 0.
    AWGameManager* manager = AWGameManager::Instance();
    return manager ? manager->GetScheduleID() : 0;
}

// Twelve characters hold the longest int, "-2147483648", and its terminator. With number 42, the
// prefix "sch_witching_" gives "sch_witching_42".
void AWScheduleKey(const char* prefix, std::string& key) {
    char digits[12];
    fast_itoa(AWScheduleNumber(), digits);
    key.assign(prefix);
    key.append(digits);
}

std::string AWScheduleKey(const char* prefix, int number) {
    char digits[12];
    fast_itoa(number, digits);
    return std::string(prefix) + digits;
}

std::string AWScheduleKey(const char* prefix) { return AWScheduleKey(prefix, AWScheduleNumber()); }

void AWPlayBoardEffect(const char* name) {
    const AWBoardManager* boards = AWBoardManager::Instance();
    AWSoundManager::Instance()->PlayEffect(name, boards ? boards->GetEffectVolume() : 1.0f);
}

int AWBoardRandom(int n) {
    if (n <= 0) return 0;
    const AWBoardManager* boards = AWBoardManager::Instance();
    // Both branches give 0 to n - 1 as long as the seeded draw is not negative.
    if (boards && boards->m_bTutorial) return static_cast<int>(RandomSeed::next() % n);
    return Random_Int(0, n);
}

void AWPlayBoardParticle(AWBoard* board, EffectKind kind, const eng::Vec3& pos, int arg) {
    if (board && board->m_GameField) AWParticleNormal::PlayAt(kind, board->m_GameField, board, pos, arg);
}
