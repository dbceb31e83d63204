/*
 * Sends one of two table texts to the device's share call and tracks the share reward. The reward
 * flag lives in the game manager and the time of the last rewarded share in the save data, which
 * AWShareRewardDue reads back.
 */
#include "ui/AWShare.h"

#include <string>

#include "app/AWGameDefine.h"
#include "app/AWGameManager.h"
#include "eng/platform/Device.h"
#include "services/AWFontSystem.h"
#include "services/RandomSeed.h"
#include "tables/AWCSVSystem.h"
#include "tables/GameData.h"
#include "ui/AWUITime.h"

namespace {
constexpr int kShareTextRows[2] = {141, 142};
}  // namespace

bool AWShareRewardDue(const GameData& data) {
    return data.m_nShareTime == 0 || AWDayElapsed(AWNowSeconds(), data.m_nShareTime);
}

void AWShareGame(bool& rewardReady) {
    const int r = Random_Int(0, 100);
    // A draw of 49 takes row 141, a draw of 50 takes row 142.
    const std::string line = AWCSVSystem::Instance()->getValue(
        eCSV_DataType::BasicText, kShareTextRows[r > 49 ? 1 : 0], AWFontSystem::Instance()->m_strColumn);
    eng::Device::instance().shareText("\n" + line + "\n" + AWGameDefine::Instance()->m_strStorePage);
    AWGameManager* game = AWGameManager::Instance();
    // The text has already gone out here; without a manager rewardReady stays as it was.
    if (!game) return;
    GameData* data = game->m_pGameData;
    // Booked as soon as the share was asked for; it is paid on the return to the game.
    if (rewardReady && data) {
        game->m_bShareReward = true;
        rewardReady = false;
        data->m_nShareTime = AWNowSeconds();
        data->Save();
    } else {
        game->m_bShareReward = false;
    }
}
