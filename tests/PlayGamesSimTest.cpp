/*
 * Drives the simulated Play Games services as a game would and checks what they answer, on which
 * thread, and what they leave on disk. The fixture writes sim.conf, starts the plug-in, builds the
 * services and then steps frames, as answers arrive while frames run. Callbacks come on the SDK's
 * thread and collect in a locked list that the test reads from its own. A new run is imitated by
 * dropping the services, resetting the plug-in and starting again. The file tests near the end
 * call the parsers directly, apart from one that plants a broken file before the start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "eng/core/Application.h"
#include "eng/testkit/Harness.h"
#include "fixtures/startup/PlayGamesGame.h"
#include "fixtures/startup/SimConf.h"
#include "sdk/playgames/PlayGames.h"
#include "sdk/playgames/PlayGamesFiles.h"
#include "sdk/sim/SimFiles.h"
#include "sdk/sim/SimSettings.h"

namespace {

namespace pg = sdk::playgames;
using Lines = std::vector<std::string>;

// Notes the trips to the background and back in order, so a test can tell a list screen that was
// shown from one that was refused.
class TripApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { trips.push_back("away"); }
    void applicationWillEnterForeground() override { trips.push_back("back"); }
    Lines trips;
};

// What the services reported, and whether any of it came on the main thread.
struct Heard {
    // Callbacks land here on the SDK's thread while the test may be reading on its own, so the
    // push is made under the lock.
    void Add(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        if (std::this_thread::get_id() == mainThread) onMainThread = true;
        lines.push_back(line);
    }
    // Returns a copy, so the caller can compare it after the lock is released, even if further
    // reports come in.
    Lines Get() {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    std::mutex mutex;
    Lines lines;
    // Taken when the fixture is built, on the same thread that runs the test body and steps the
    // frames.
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> onMainThread{false};
};

class PlayGamesSimTest : public ::testing::Test {
protected:
    PlayGamesSimTest() {
        // Reset before the launch, so no plug-in state of an earlier test carries over into this
        // one.
        pg::resetForTests();
        harness.launch(app);
        harness.runEmptyScene();
    }
    ~PlayGamesSimTest() override {
        // The services go before the plug-in they were built on is reset. Their sign-in callback
        // holds this fixture, so they must not outlive it.
        services.reset();
        pg::resetForTests();
        // -1 lifts the write cut. An ASSERT that fails in the middle of the cut test leaves the
        // cut set, and this keeps it from reaching the next test.
        sdk::sim::CutWritesForTests(-1);
    }

    // The plug-in started with this sim.conf, the services built.
    void Start(const std::string& conf = "playgames.latency = 0.25\n") {
        // Written before init, so the plug-in finds its settings as it starts. An argument
        // replaces the default text whole: a test that wants the 0.25 s latency beside its own
        // fault has to name both.
        WriteSimConf(conf);
        pg::init();
        services = pg::GameServices::Builder()
                       .SetOnAuthActionFinished([this](pg::AuthOperation op, pg::Status status) {
                           // Gives lines such as "signin valid". Any status but Valid reads as
                           // "error", so the kind of failure is not told apart here.
                           heard.Add(std::string(op == pg::AuthOperation::SignIn ? "signin " : "signout ") +
                                     (status == pg::Status::Valid ? "valid" : "error"));
                       })
                       .EnableSnapshots()
                       .Create(pg::PlatformConfiguration{});
    }
    bool SignIn() {
        services->StartAuthorizationUI();
        // 30 frames are 0.5 s at 60 a second, twice the default latency, so the answer is in
        // before the state is read.
        harness.runFrames(30);
        return services->IsAuthorized();
    }
    // Opens, reads and commits `bytes` as the game does, the read on the SDK's thread.
    struct Exchange {
        // The statuses start as failures, so an answer that never comes cannot pass for a success.
        pg::Status open = pg::Status::ErrorInternal;
        pg::Status read = pg::Status::ErrorInternal;
        std::string data;
        pg::Status commit = pg::Status::ErrorInternal;
    };
    Exchange OpenReadCommit(const std::string& bytes) {
        Exchange out;
        pg::SnapshotMetadata opened;
        // The callback fills locals by reference, so the frames run below must deliver it before
        // this method returns.
        services->OpenSnapshot(pg::DataSource::CacheOrNetwork, "GameSave",
                               pg::ConflictPolicy::MostRecentlyModified, [&](const pg::OpenResponse& r) {
                                   out.open = r.status;
                                   opened = r.metadata;
                                   // Read inside the callback because a blocking read is refused
                                   // on the main thread. It is tried after a failed open too, so
                                   // that fault shows in the read status as well.
                                   const pg::ReadResponse read = services->ReadSnapshotBlocking(r.metadata);
                                   out.read = read.status;
                                   out.data.assign(read.data.begin(), read.data.end());
                               });
        harness.runFrames(30);
        // Sent without looking at the open's status, so a case with a failed open also shows what
        // a commit makes of the metadata it was handed.
        services->CommitSnapshot(opened, {"a save"}, {bytes.begin(), bytes.end()},
                                 [&](const pg::CommitResponse& r) { out.commit = r.status; });
        harness.runFrames(30);
        return out;
    }
    static Lines Log() { return pg::log().lines(); }
    // Compares whole lines: "unlock ach_stage_1" does not count "unlock ach_stage_1 (already
    // unlocked)", which is how a first unlock is told from a repeat.
    static int LogCount(const std::string& line) {
        const Lines lines = Log();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    eng::testkit::Harness harness;
    TripApp app;
    Heard heard;
    std::unique_ptr<pg::GameServices> services;
};

TEST_F(PlayGamesSimTest, SignInAnswersOnTheSdksThreadAfterItsLatency) {
    struct Case {
        const char* conf;
        bool signedIn;
        const char* heard;
    };
    for (const Case& c :
         {Case{"", true, "signin valid"}, Case{"playgames.signin_fails = 1\n", false, "signin error"}}) {
        SCOPED_TRACE(c.conf);
        pg::resetForTests();
        Start(std::string("playgames.latency = 0.25\n") + c.conf);
        // Drops the reports of the case before, as the check below compares the whole list.
        heard.lines.clear();
        services->StartAuthorizationUI();
        // A latency of 0.25 s is 15 frames at 60 a second: after 14 nothing may be heard, and one
        // more brings the answer.
        harness.runFrames(14);
        EXPECT_TRUE(heard.Get().empty()) << "not before its 15th frame";
        harness.runFrames(1);
        EXPECT_EQ(heard.Get(), Lines{c.heard});
        EXPECT_EQ(services->IsAuthorized(), c.signedIn);
        EXPECT_FALSE(heard.onMainThread);
    }
}

TEST_F(PlayGamesSimTest, UnlocksAndBestScoresAreKeptInTheirFileAcrossRuns) {
    Start();
    services->UnlockAchievement("ach_stage_1");
    // The refused unlock must leave no trace. Of the two made after the sign-in, just the second
    // counts as a repeat.
    EXPECT_EQ(LogCount("unlock ach_stage_1 refused: not signed in"), 1);
    ASSERT_TRUE(SignIn());
    services->UnlockAchievement("ach_stage_1");
    services->UnlockAchievement("ach_stage_1");
    // 100 is the first best, 50 stays below it and is turned down, and 300 becomes the best that
    // the next run has to find.
    for (uint64_t score : {100u, 50u, 300u})
        services->SubmitScore("lb_best_score", score);
    EXPECT_EQ(LogCount("unlock ach_stage_1 (already unlocked)"), 1);
    EXPECT_EQ(LogCount("submit lb_best_score 50 (not above the best)"), 1);

    // The next run reads what the last one kept.
    services.reset();
    // The log starts empty again after the reset. Otherwise the counts of 1 below would include
    // the first run's lines.
    pg::resetForTests();
    Start();
    ASSERT_TRUE(SignIn());
    services->UnlockAchievement("ach_stage_1");
    // 200 would beat the first score of 100 but not the kept 300, so its refusal shows that the
    // highest score was stored and read back.
    services->SubmitScore("lb_best_score", 200);
    EXPECT_EQ(LogCount("unlock ach_stage_1 (already unlocked)"), 1);
    EXPECT_EQ(LogCount("submit lb_best_score 200 (not above the best)"), 1);
    const std::string kept = PlayGamesGame::ReadAll(sdk::sim::simDir() + "playgames.json");
    EXPECT_NE(kept.find("\"ach_stage_1\""), std::string::npos) << kept;
    EXPECT_NE(kept.find("\"best\": 300"), std::string::npos) << kept;
}

TEST_F(PlayGamesSimTest, AListScreenTripsToTheBackgroundAndSignsInAgainOnTheWayBack) {
    Start("playgames.latency = 0.25\nplaygames.trip = 0.5\n");
    ASSERT_TRUE(SignIn());
    heard.lines.clear();
    services->ShowAllAchievementsUI(
        [&](pg::Status s) { heard.Add(s == pg::Status::Valid ? "closed" : "refused"); });
    // The app is away from the first frame. The 30 frames that follow are the 0.5 s trip, after
    // which the screen's callback comes before the sign-in report.
    harness.runFrames(1);
    EXPECT_EQ(app.trips, Lines{"away"});
    harness.runFrames(30);
    EXPECT_EQ(app.trips, (Lines{"away", "back"}));
    EXPECT_EQ(heard.Get(), (Lines{"closed", "signin valid"})) << "the silent sign-in a return makes";
    EXPECT_FALSE(heard.onMainThread);

    // Signed out, the screen is refused without a trip.
    services->SignOut();
    harness.runFrames(30);
    services->ShowAllLeaderboardsUI(
        [&](pg::Status s) { heard.Add(s == pg::Status::Valid ? "closed" : "refused"); });
    harness.runFrames(30);
    // Still the two entries of the first screen: the refused one added neither an "away" nor a
    // "back".
    EXPECT_EQ(app.trips.size(), 2u);
    EXPECT_EQ(heard.Get().back(), "refused");
}

TEST_F(PlayGamesSimTest, EachSnapshotFaultEndsWhereItSays) {
    const std::string old = "old copy";
    const std::string fresh = "the new copy";
    struct Case {
        const char* conf;
        pg::Status open, read;
        std::string data;
        pg::Status commit;
        std::string after;  // the cloud copy at the end
    };
    // A failed open spoils the read and the commit and leaves the old copy. A failed read does not
    // stop the commit, so the new copy replaces one the game never saw. The corrupt read gives
    // "old ", 4 of the 8 bytes, yet reports Valid: a caller cannot rely on the status alone to
    // know that the data is whole.
    const Case cases[] = {
        {"", pg::Status::Valid, pg::Status::Valid, old, pg::Status::Valid, fresh},
        {"playgames.open_fails = 1\n", pg::Status::ErrorTimeout, pg::Status::ErrorInternal, "",
         pg::Status::ErrorInternal, old},
        {"playgames.read_fails = 1\n", pg::Status::Valid, pg::Status::ErrorTimeout, "", pg::Status::Valid,
         fresh},
        {"playgames.commit_fails = 1\n", pg::Status::Valid, pg::Status::Valid, old, pg::Status::ErrorInternal,
         old},
        {"playgames.corrupt_blob = 1\n", pg::Status::Valid, pg::Status::Valid, "old ", pg::Status::Valid,
         fresh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conf);
        services.reset();
        pg::resetForTests();
        // Put back for each case, as an earlier one may have left the new copy, and before the
        // start, so the services find it there.
        PlayGamesGame::WriteAll(PlayGamesGame::CloudPath(), old);
        Start(std::string("playgames.latency = 0.25\n") + c.conf);
        ASSERT_TRUE(SignIn());
        const Exchange got = OpenReadCommit(fresh);
        EXPECT_EQ(got.open, c.open);
        EXPECT_EQ(got.read, c.read);
        EXPECT_EQ(got.data, c.data);
        EXPECT_EQ(got.commit, c.commit);
        EXPECT_EQ(PlayGamesGame::CloudBytes(), c.after);
        // Holds for failed commits as well as good ones: no half-made file may stay beside the
        // copy.
        EXPECT_FALSE(std::filesystem::exists(PlayGamesGame::CloudPath(".bin.tmp")));
        // The description is looked for only where the commit went through, as it is stored along
        // with the new copy.
        if (c.after == fresh) {
            const std::string meta = PlayGamesGame::ReadAll(PlayGamesGame::CloudPath(".meta"));
            EXPECT_NE(meta.find("\"description\": \"a save\""), std::string::npos) << meta;
        }
    }
}

TEST_F(PlayGamesSimTest, ABlockingReadOnTheMainThreadIsRefused) {
    Start();
    ASSERT_TRUE(SignIn());
    pg::SnapshotMetadata opened;
    services->OpenSnapshot(pg::DataSource::CacheOrNetwork, "GameSave",
                           pg::ConflictPolicy::MostRecentlyModified,
                           [&](const pg::OpenResponse& r) { opened = r.metadata; });
    harness.runFrames(30);
    // With valid metadata, the refusal below can be put down to the thread and not to a failed
    // open.
    ASSERT_TRUE(opened.valid);
    EXPECT_EQ(services->ReadSnapshotBlocking(opened).status, pg::Status::ErrorInternal);
    EXPECT_EQ(LogCount("read GameSave refused: called on the main thread"), 1);
}

TEST_F(PlayGamesSimTest, ASnapshotNameThatCouldLeaveItsFolderIsRefused) {
    Start();
    ASSERT_TRUE(SignIn());
    // Starts as Valid, so the check below also fails when the callback never comes.
    pg::Status status = pg::Status::Valid;
    services->OpenSnapshot(pg::DataSource::CacheOrNetwork, "../myData",
                           pg::ConflictPolicy::MostRecentlyModified,
                           [&](const pg::OpenResponse& r) { status = r.status; });
    harness.runFrames(30);
    EXPECT_NE(status, pg::Status::Valid);
}

// A commit stopped at any byte of its file, or at its rename, as a power cut
// would: the copy in the cloud folder is the old one or the new one, whole.
TEST_F(PlayGamesSimTest, ACommitCutAtAnyPointLeavesTheOldOrTheNewCopyWhole) {
    // The copies differ in both length and letter, so a shortened or mixed file equals neither of
    // them.
    const std::string old(40, 'o');
    const std::string fresh(52, 'n');
    Start();
    ASSERT_TRUE(SignIn());
    bool sawNew = false;
    // Each round allows one write step more than the last before the cut, until a commit gets
    // through uncut and ends the loop.
    for (long steps = 0;; ++steps) {
        PlayGamesGame::WriteAll(PlayGamesGame::CloudPath(), old);
        // A cut commit can leave its temporary file behind; it is removed so each round starts
        // from the same folder.
        std::filesystem::remove(PlayGamesGame::CloudPath(".bin.tmp"));
        pg::SnapshotMetadata opened;
        services->OpenSnapshot(pg::DataSource::CacheOrNetwork, "GameSave",
                               pg::ConflictPolicy::MostRecentlyModified,
                               [&](const pg::OpenResponse& r) { opened = r.metadata; });
        harness.runFrames(30);
        // Set after the open has been answered, so the steps are spent on the commit's own writes.
        sdk::sim::CutWritesForTests(steps);
        // Valid is the stricter start: if no answer came, the check below would still demand the
        // new copy.
        pg::Status status = pg::Status::Valid;
        services->CommitSnapshot(opened, {"a save"}, {fresh.begin(), fresh.end()},
                                 [&](const pg::CommitResponse& r) { status = r.status; });
        harness.runFrames(30);
        // Asked before the cut is lifted on the next line, while the answer still belongs to this
        // commit.
        const bool cut = sdk::sim::WritesCutForTests();
        sdk::sim::CutWritesForTests(-1);
        const std::string after = PlayGamesGame::CloudBytes();
        ASSERT_TRUE(after == old || after == fresh) << "steps " << steps << ": " << after.size() << " bytes";
        // Once some number of steps has been enough for the new copy, a larger number must not
        // bring the old one back.
        if (sawNew) {
            ASSERT_EQ(after, fresh) << "steps " << steps;
        }
        sawNew = after == fresh;
        // Checked in this direction only: a commit that was cut may report an error although the
        // new copy is already in place.
        if (status == pg::Status::Valid) {
            EXPECT_TRUE(sawNew) << "a commit reported whole is whole";
        }
        if (!cut) {
            // The 52 bytes take a step each and the rename comes on top, so an uncut commit needs
            // more than 52. A smaller number would mean that the cut skipped some of the writes.
            EXPECT_GT(steps, static_cast<long>(fresh.size()));
            break;
        }
    }
}

}  // namespace

// The simulator's own files, as any bytes may leave them: 150,000 nested arrays in
// playgames.json overflowed the stack at sign-in, and the .meta file at a cloud load.
TEST(PlayGamesFilesTest, TextThatIsNoObjectIsRefusedWithItsReason) {
    const std::string deep = "{\"achievements\": " + std::string(200000, '[');
    // Text that does not parse, or whose top level is no object, is refused. Members of the wrong
    // type are not an error: the array and the best of -1 are passed over and the result is empty.
    const struct {
        const char* what;
        std::string text;
        const char* why;  // null: it reads
    } cases[] = {
        {"200,000 deep", deep, "nested deeper than"},
        {"an array", "[]", "not an object"},
        {"cut short", "{\"achievements\": {\"a\": {\"time\": 1}", "at byte"},
        {"junk after the object", "{} x", "at byte"},
        {"members of the wrong type", "{\"achievements\": [], \"leaderboards\": {\"b\": {\"best\": -1}}}",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pg::Kept kept;
        std::string why;
        EXPECT_EQ(pg::ParseKept(c.text, kept, why), c.why == nullptr);
        // The stale text has to be gone afterwards in every case, whether the parse fails or finds
        // no description.
        std::string description = "stale";
        std::string metaWhy;
        EXPECT_EQ(pg::ParseMetaDescription(c.text, description, metaWhy), c.why == nullptr);
        EXPECT_EQ(description, "");
        if (!c.why) {
            EXPECT_TRUE(kept.unlocked.empty());
            EXPECT_TRUE(kept.best.empty());
            continue;
        }
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_EQ(metaWhy, why);
    }
}

TEST(PlayGamesFilesTest, WhatIsWrittenReadsBackTheSame) {
    pg::Kept kept;
    // The length of 7 is given because the id holds a zero byte; without it the string would end
    // after "odd". The quote and the zero byte both have to survive the writing.
    kept.unlocked = {{"ach_1", 12.5}, {std::string("odd\0\"id", 7), 0.0}};
    // The largest 64-bit value. A double holds 53 bits exactly, so a score that passed through one
    // would come back changed.
    kept.best = {{"lb_best", {18446744073709551615u, 3.25}}};
    pg::Kept back;
    std::string why;
    ASSERT_TRUE(pg::ParseKept(pg::KeptText(kept), back, why)) << why;
    EXPECT_EQ(back.unlocked, kept.unlocked);
    EXPECT_EQ(back.best, kept.best);

    // A time of many digits reads back within a part in 10^15 (the reader's fast numbers may
    // miss the nearest double by one).
    pg::Kept read, reread;
    ASSERT_TRUE(pg::ParseKept(R"({"leaderboards": {"b": {"best": 1, "time": 840966666666666666666.66}}})",
                              read, why));
    ASSERT_TRUE(pg::ParseKept(pg::KeptText(read), reread, why)) << why;
    EXPECT_EQ(reread.best["b"].first, 1u);
    // Compared with the first reading, not with the literal. Around 8.4e20 neighbouring doubles
    // lie 131,072 apart and the tolerance is about 841,000, so a few steps of rounding pass.
    EXPECT_NEAR(reread.best["b"].second, read.best["b"].second, 1e-15 * read.best["b"].second);

    std::string description;
    // The quotes and the line break need escaping in the file and must come back as they were.
    ASSERT_TRUE(pg::ParseMetaDescription(pg::MetaText("Stage 6 \"x\"\n", 1.5, 25264), description, why))
        << why;
    EXPECT_EQ(description, "Stage 6 \"x\"\n");
}

TEST_F(PlayGamesSimTest, AKeptFileNestedTooDeepIsLeftAsIfThereWereNone) {
    // The broken file has to be in place before the start, so the folder is made here first.
    std::filesystem::create_directories(sdk::sim::simDir());
    const std::string deep(200000, '[');
    ASSERT_TRUE(sdk::sim::WriteWhole(sdk::sim::simDir() + "playgames.json", deep));
    Start();
    ASSERT_TRUE(SignIn());
    services->UnlockAchievement("ach_stage_1");
    // The plain line, without "already unlocked", shows that the unlock was taken as the first one
    // and that the sign-in outlived the broken file.
    EXPECT_EQ(LogCount("unlock ach_stage_1"), 1);
}
