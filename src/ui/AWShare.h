#pragma once

class GameData;

// Sharing the game, from the stage map and the stage-clear result: the same
// text, and the same once-a-day share reward.

// The share reward is on offer: no rewarded share yet, or the last one more
// than a day ago.
bool AWShareRewardDue(const GameData& data);

// Hands the share text to the activity. With the reward on offer
// (`rewardReady`, then cleared) the reward is booked for the return to the
// game and the share time saved; any other share cancels a booked reward.
void AWShareGame(bool& rewardReady);
