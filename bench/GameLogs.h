#pragma once
// The call logs a run of the game switches off (only tests read them, and each grows with every
// call): a benchmark that counts what a player's process allocates switches them off too.
#include "eng/audio/AudioEngine.h"
#include "eng/audio/NullAudioBackend.h"
#include "sdk/base/CallLog.h"

namespace bench {

inline void CallLogsOffAsInTheGame() {
    if (eng::NullAudioBackend* silent = eng::AudioEngine::instance().nullBackend()) silent->setLogging(false);
    sdk::CallLog::setRecording(false);
}

}  // namespace bench
