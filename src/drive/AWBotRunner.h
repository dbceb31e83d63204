#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "drive/AWBotReport.h"
#include "tables/MemoryDisk.h"

struct LaunchOptions;
class AWBoardManager;
class GameData;

// `vellora --bot`: starts the game once, headless on the virtual clock, switches
// the automatic player on and plays every listed stage once per seed, printing
// one line per attempt and then the summary. With --jobs above 1 the stages go
// to worker processes (AWBotPool.h). Returns the exit status: 1 when an attempt
// hung or a worker failed, else 0.
// stopRequested (asked between frames) ends the run early, with status 1.
int AWRunBot(const LaunchOptions& options, const std::function<void(const LaunchOptions&)>& configurePlatform,
             const std::function<bool()>& stopRequested);

// The bot's process draws nothing: frames skip the draw traversal, text needs no glyph images and
// textures no pixels.
void AWBotDrawNothing();

// Plays stages in this process, on the running engine.
class AWBotSession {
public:
    // The clear banner shows this long before it starts bonus time.
    static constexpr double kClearBannerSeconds = 2.0;

    // An attempt hangs past maxSeconds of game time or maxWallSeconds of the wall clock.
    AWBotSession(double maxSeconds, double maxWallSeconds, std::function<bool()> stopRequested);

    // Launches the game and waits for the stage map; false with Error() set when it never gets there.
    bool Start();
    // One attempt: the stage built fresh (first) or retried, played to its end on the given seed.
    // A stage that cannot be built is a failure with reason 0 and sets Error().
    BotAttempt Play(int stage, uint32_t seed, bool first);
    // The dump of the boards in play, for a hang.
    std::string Dump() const;
    // Called after every frame an attempt plays (a benchmark counts what the frame did).
    void SetFrameObserver(std::function<void()> observer) { m_FrameObserver = std::move(observer); }
    const std::string& Error() const { return m_Error; }
    // The stop was asked for: the attempt under way was cut short and means nothing.
    bool Stopped() const { return m_bStopped; }

private:
    bool WaitForMap();
    // Puts data where a new player's first try of the stage starts, whatever this
    // process played before; false with Error() set when the new save does not read.
    bool StartAsNewPlayer(GameData& data, int stage);
    bool Build(int stage, uint32_t seed, bool first);

    bool Stop();

    int64_t m_MaxFrames;
    double m_MaxWallSeconds;
    std::function<bool()> m_StopRequested;
    std::function<void()> m_FrameObserver;
    bool m_bStopped = false;
    std::string m_Error;
    bool m_bLeftForMap = false;  // the last build failed and play went back to the map
    std::string m_NewSave;       // the save file of a new player, as bytes
    // The game's saves from the start on; it outlives the game, which saves as it ends.
    savefile::MemoryDisk m_SaveDisk;
};
