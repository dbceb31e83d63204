#include "drive/AWBotRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/AWApplication.h"
#include "app/AWGameDefine.h"
#include "app/AWGameManager.h"
#include "board/AWAutoPlay.h"
#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWMission.h"
#include "drive/AWBoardDump.h"
#include "drive/AWBotPool.h"
#include "drive/AWBotSaveDir.h"
#include "drive/AWBotStages.h"
#include "drive/AWStageLaunch.h"
#include "drive/LaunchOptions.h"
#include "eng/base/Log.h"
#include "eng/base/Random.h"
#include "eng/core/Engine.h"
#include "eng/particles/ParticleRandom.h"
#include "eng/platform/FileUtils.h"
#include "eng/render/MissingAssets.h"
#include "eng/render/TextureCache.h"
#include "eng/text/Font.h"
#include "services/RandomSeed.h"
#include "tables/AWCSVSystem.h"
#include "tables/GameData.h"
#include "tables/SaveLayout.h"
#include "ui/AWPopupSystem.h"
#include "ui/AWUISystem.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// Frames between two looks at an attempt's wall time.
constexpr int64_t kWallCheckFrames = 64;

bool IsMapShown() {
    const AWUISystem* screens = AWUISystem::GetPtr();
    return screens && screens->GetCurState() == UIState::MainMenu && !screens->IsFading();
}

}  // namespace

AWBotSession::AWBotSession(double maxSeconds, double maxWallSeconds, std::function<bool()> stopRequested)
    : m_MaxFrames(std::max<int64_t>(1, std::llround(maxSeconds / kFrameSeconds))),
      m_MaxWallSeconds(maxWallSeconds),
      m_StopRequested(std::move(stopRequested)) {}

bool AWBotSession::Stop() {
    if (!m_bStopped && m_StopRequested && m_StopRequested()) m_bStopped = true;
    return m_bStopped;
}

bool AWBotSession::WaitForMap() {
    eng::Engine& engine = eng::Engine::instance();
    for (int64_t frame = 0; !IsMapShown(); ++frame) {
        if (Stop()) return false;
        if (frame >= AWStageLaunch::kMaxWaitFrames || engine.isEnded()) {
            m_Error = "the game never reached the stage map";
            return false;
        }
        engine.tick();
    }
    return true;
}

bool AWBotSession::Start() {
    AWApplication* app = AWApplication_CreateHook(nullptr);
    if (!app->launch()) {
        m_Error = "the game did not start";
        return false;
    }
    // An attempt's saves are thrown away with its folder: they stay in memory, or the bot
    // would measure the disk rather than the game.
    if (AWGameManager* game = AWGameManager::Instance()) {
        if (game->m_pGameData) game->m_pGameData->SetDisk(&m_SaveDisk);
    }
    if (!WaitForMap()) return false;
    // A new player's record, however far the save folder's player has come.
    GameData newPlayer;
    newPlayer.m_nFirstRun = 0;  // start-up just spent it
    if (!savelayout::Write(newPlayer, true, m_NewSave)) {
        m_Error = "a new player's save cannot be made";
        return false;
    }
    // The game definition switched the automatic player off at start-up.
    AWAutoPlay* bot = AWAutoPlay::Instance();
    bot->Apply_Auto(true);
    // Without boosters: the automatic player would use one on most turns without spending stock,
    // and every stage would count as cleared, which says nothing about how hard it is.
    bot->m_bUseBooster = false;
    return true;
}

bool AWBotSession::Build(int stage, uint32_t seed, bool first) {
    AWGameManager* game = AWGameManager::Instance();
    if (!game || !game->m_pGameData) {
        m_Error = "stage " + std::to_string(stage) + ": the game is not running";
        return false;
    }
    // The player's tap on the end popup of the attempt before closes it.
    if (AWPopupSystem* popups = AWPopupSystem::Instance()) popups->CloseAll();
    // A failed build went back to the map; the next stage starts from there.
    if (first && m_bLeftForMap) {
        if (!WaitForMap()) return false;
        // Every opening of the map switches the automatic player off.
        AWAutoPlay::Instance()->m_bAutoPlay = true;
    }
    m_bLeftForMap = false;
    // Last, so that nothing the attempts before left behind can write over it.
    if (!StartAsNewPlayer(*game->m_pGameData, stage)) return false;
    // Seeded only now: closing the attempt before's popups (its result opens and shuts on the
    // way) draws from the effects' generator as many times as that attempt had stars.
    eng::seedSharedRandom(seed);
    eng::seedParticleRandom(seed);
    Effect_Seed(seed);
    const auto mode = static_cast<eCurrentStage_Mode>(AWStageLaunch::StageMode(stage));
    if (first) {
        game->SetStage(stage, false, mode);
        game->Force_Change(stage);
    } else if (AWBoardManager* boards = AWBoardManager::Instance()) {
        boards->Retry_Stage();
    }
    const AWBoardManager* boards = AWBoardManager::Instance();
    if (!boards)
        m_Error = "stage " + std::to_string(stage) + ": no board manager";
    else if (!boards->m_strBuildError.empty())
        m_Error = boards->m_strBuildError;
    else if (!boards->m_CurBoard)
        m_Error = "stage " + std::to_string(stage) + ": no board was built";
    else
        return true;
    m_bLeftForMap = true;
    return false;
}

bool AWBotSession::StartAsNewPlayer(GameData& data, int stage) {
    // Every counter, stock and record of a new save: the offers, the ads and the
    // prices a stage meets read them, and some draw from the game's generator.
    int32_t version = 0;
    std::string why;
    if (!data.ReadImage(m_NewSave, version, why)) {
        m_Error = "stage " + std::to_string(stage) + ": a new player's save does not read: " + why;
        return false;
    }
    // The stage is the next one to play, as after clearing the one before it.
    const int mode = AWStageLaunch::StageMode(stage);
    const int first = savelayout::FirstStage(mode);
    const int last = AWGameDefine::kStageBase[mode] + AWGameDefine::Instance()->m_nStageCount[mode];
    data.m_nProgress[mode] = std::clamp(stage, first, std::max(first, last));
    return true;
}

BotAttempt AWBotSession::Play(int stage, uint32_t seed, bool first) {
    BotAttempt attempt;
    attempt.stage = stage;
    attempt.seed = seed;
    m_Error.clear();
    if (!Build(stage, seed, first)) return attempt;

    eng::Engine& engine = eng::Engine::instance();
    AWBoardManager* boards = AWBoardManager::Instance();
    const int movesAtStart = boards->m_CurBoard->MovesLeft();
    enum class Phase { Playing, Banner, BonusTime } phase = Phase::Playing;
    double clearedAt = 0;
    // A tool's figure, never seen by game logic: it only ends an attempt that no frame count would.
    const auto started = std::chrono::steady_clock::now();
    const std::chrono::duration<double> wallLimit(m_MaxWallSeconds);
    while (attempt.frames < m_MaxFrames && !engine.isEnded()) {
        if (Stop()) return attempt;
        // Read now and then: a frame takes microseconds, and reading the clock each frame cost more.
        if (attempt.frames % kWallCheckFrames == 0 &&
            std::chrono::steady_clock::now() - started > wallLimit) {
            std::fprintf(stderr, "vellora: --bot: stage %d seed %u: %g s of wall time and still playing\n",
                         stage, seed, m_MaxWallSeconds);
            break;
        }
        engine.tick();
        ++attempt.frames;
        if (m_FrameObserver) m_FrameObserver();
        AWBoard* board = boards->m_CurBoard;
        if (!board) continue;
        switch (phase) {
            case Phase::Playing:
                if (board->m_MatchState == MatchState::Over) {
                    attempt.result = BotAttempt::Result::Fail;
                    attempt.reason = board->m_Mission ? board->m_Mission->MissionFailReason : 0;
                    attempt.moves = movesAtStart - board->MovesLeft();
                    attempt.score = boards->GetScore();
                    attempt.stars = boards->GetStar();
                    return attempt;
                }
                if (board->m_MatchState == MatchState::Clear) {
                    // Read before bonus time spends the moves left.
                    attempt.moves = movesAtStart - board->MovesLeft();
                    clearedAt = engine.getTotalVirtualTime();
                    phase = Phase::Banner;
                }
                break;
            case Phase::Banner:
                // Half a frame of slack against the float sum of the frame times.
                if (engine.getTotalVirtualTime() - clearedAt + kFrameSeconds / 2 < kClearBannerSeconds) break;
                // The banner's closing starts bonus time, unless something else already moved on.
                if (board->m_MatchState == MatchState::Clear) board->SetMatchState(MatchState::BonusTime);
                phase = Phase::BonusTime;
                [[fallthrough]];
            case Phase::BonusTime:
                if (board->m_bBonusTimeDone) {
                    attempt.result = BotAttempt::Result::Clear;
                    attempt.score = boards->GetScore();
                    attempt.stars = boards->GetStar();
                    return attempt;
                }
                break;
        }
    }
    attempt.result = BotAttempt::Result::Hang;
    if (phase == Phase::Playing && boards->m_CurBoard)
        attempt.moves = movesAtStart - boards->m_CurBoard->MovesLeft();
    attempt.score = boards->GetScore();
    attempt.stars = boards->GetStar();
    return attempt;
}

std::string AWBotSession::Dump() const {
    const AWBoardManager* boards = AWBoardManager::Instance();
    return boards ? AWDumpBoards(*boards) : std::string();
}

namespace {

// Plays attempts on the running game and prints each. An attempt right after the one
// before it on the same stage retries that stage, any other builds its stage fresh; a
// stage that could not be built is not built again.
class AttemptPrinter {
public:
    AttemptPrinter(AWBotSession& session, BotTotals& totals) : m_Session(session), m_Totals(totals) {}

    // 1 when the attempt hung, else 0.
    int Play(int stage, uint32_t seed) {
        const bool unbuilt = m_Unbuilt.contains(stage);
        const bool retry = stage == m_LastStage && seed == m_LastSeed + 1;
        const BotAttempt attempt = unbuilt ? BotAttempt{stage, seed} : m_Session.Play(stage, seed, !retry);
        if (m_Session.Stopped()) return 0;
        m_LastStage = stage;
        m_LastSeed = seed;
        m_Totals.Add(attempt);
        std::printf("%s\n", FormatBotAttempt(attempt).c_str());
        if (!unbuilt && !m_Session.Error().empty()) {
            std::fprintf(stderr, "vellora: --bot: %s\n", eng::printable(m_Session.Error()).c_str());
            m_Unbuilt.insert(stage);
        }
        int status = 0;
        if (attempt.result == BotAttempt::Result::Hang) {
            std::fputs(m_Session.Dump().c_str(), stdout);
            status = 1;
        }
        std::fflush(stdout);
        return status;
    }

private:
    AWBotSession& m_Session;
    BotTotals& m_Totals;
    int m_LastStage = 0;
    uint32_t m_LastSeed = 0;
    std::unordered_set<int> m_Unbuilt;
};

// The next work: the stages given, once, or a pool worker's next line of input.
bool NextWork(const LaunchOptions& options, bool& given, AWBotWork& work, std::string& why) {
    if (!options.botStagesFromInput) {
        work = {options.botStages, 0};
        return !std::exchange(given, true);
    }
    if (!AWNextWorkerWork(work, why)) return false;
    // The pool checks its stages before it deals them; a worker driven by hand is checked here.
    why = MissingBotStage(work.stages, AWGameDefine::Instance()->m_nStageCount);
    return why.empty();
}

// The first stage of the command line that the stage table does not hold; the pool's
// workers are checked by their parent.
std::string MissingStage(const LaunchOptions& options) {
    if (options.botStagesFromInput) return {};
    eng::FileUtils::instance().setSearchPaths({launchAssetRoot(options)});
    int counts[AWGameDefine::kStageModeCount] = {};
    AWCSVSystem::ReadStageCounts(counts);
    return MissingBotStage(options.botStages, counts);
}

// Plays every stage in this process, printing as it goes.
int RunHere(const LaunchOptions& options, const std::function<bool()>& stopRequested, BotTotals& totals) {
    AWBotSession session(options.botMaxSeconds, options.botMaxWallSeconds, stopRequested);
    const bool started = session.Start();
    int status = started ? 0 : 1;
    if (!started && !session.Stopped())
        std::fprintf(stderr, "vellora: --bot: %s\n", eng::printable(session.Error()).c_str());
    AttemptPrinter printer(session, totals);
    AWBotWork work;
    std::string why;
    for (bool given = false; started && !session.Stopped() && NextWork(options, given, work, why);) {
        for (size_t i = 0; !session.Stopped() && i < work.stages.size(); ++i) {
            const uint32_t first = work.seed ? work.seed : 1;
            const uint32_t last = work.seed ? work.seed : options.botSeeds;
            for (uint32_t seed = first; !session.Stopped() && seed <= last; ++seed)
                status = std::max(status, printer.Play(work.stages[i], seed));
        }
    }
    if (!why.empty()) {
        std::fprintf(stderr, "vellora: --bot: %s\n", eng::printable(why).c_str());
        status = 1;
    }
    if (session.Stopped()) {
        std::fprintf(stderr, "vellora: --bot: stopped\n");
        status = 1;
    }
    // Headless frames draw no placeholder, so a missing frame or sheet would otherwise pass unseen.
    for (const std::string& name : eng::MissingAssets::instance().names())
        std::fprintf(stderr, "vellora: --bot: missing asset: %s\n", eng::printable(name).c_str());
    // A pool's worker leaves the game to the system (see AWRunBot).
    if (options.botStagesFromInput) return status;
    eng::Engine& engine = eng::Engine::instance();
    engine.end();
    eng::Engine::destroyInstance();
    AWApplication_DestroyHook();
    return status;
}

}  // namespace

void AWBotDrawNothing() {
    eng::Engine::instance().setSkipHeadlessVisit(true);
    eng::TtfFont::setGlyphImages(false);
    eng::TextureCache::instance().setReadPixels(false);
}

int AWRunBot(const LaunchOptions& options, const std::function<void(const LaunchOptions&)>& configurePlatform,
             const std::function<bool()>& stopRequested) {
    // A stage the table does not hold would fail every attempt as if it had been played.
    if (const std::string missing = MissingStage(options); !missing.empty()) {
        std::fprintf(stderr, "vellora: --bot: %s\n", missing.c_str());
        return 2;
    }
    // The runner's own timing: a tool's figure, never seen by game logic.
    const auto started = std::chrono::steady_clock::now();
    BotTotals totals;
    int status = 0;
    if (options.botJobs > 1) {
        status = AWRunBotWorkers(options, stopRequested, totals);
    } else {
        const AWBotSaveDir saveDir(options.saveDir);
        if (saveDir.Path().empty()) {
            std::fprintf(stderr, "vellora: --bot: cannot make the save folder\n");
            return 1;
        }
        LaunchOptions here = options;
        here.saveDir = saveDir.Path();
        here.headless = true;
        configurePlatform(here);
        eng::Engine::instance().setClock(eng::Engine::Clock::Virtual);
        AWBotDrawNothing();
        status = RunHere(here, stopRequested, totals);
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
    std::printf("%s\n", FormatBotSummary(totals, wall.count()).c_str());
    // A pool's worker ends here, the game still up: the pool waits for its exit, and taking
    // the game down (which saves nothing) was the last tenth of a worker's time.
    if (options.botStagesFromInput) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
