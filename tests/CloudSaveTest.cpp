/*
 * Drives cloud loads and saves through the game's popups against a simulated service, then
 * compares the save file, the live data and the cloud copy, often byte for byte. A test plants a
 * copy with PutCloud, starts a request with TapCloud, answers the questions and reads ResultKind.
 * A load or save asks once in its flow popup, and a second time in the check popup when something
 * could be lost. The kinds expected here are 0 for a finished save, 1 for a failed commit, 2 for
 * an applied load, 3 for other failures and -1 when no result is shown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/AWGameDefine.h"
#include "fixtures/startup/PlayGamesGame.h"
#include "popups/lobby/AWPopupCloudLoadCheck.h"
#include "tables/SaveLayout.h"
#include "ui/AWItemNode.h"
#include "ui/AWUIMainMenu.h"

namespace {

using Lines = std::vector<std::string>;

// Both are positions in 4-byte words, as WithWord counts them: progress starts at byte 288 and
// gold at byte 292. They must follow the save layout, or the damaged copies below would spoil
// other fields.
constexpr int kProgressWord = 72;
constexpr int kGoldWord = 73;

// Works on its own copy of the bytes, so the caller's image stays intact. The image must hold at
// least 4 * word + 4 bytes, which for the gold word is 296.
std::string WithWord(std::string bytes, std::size_t word, int32_t value) {
    std::memcpy(bytes.data() + 4 * word, &value, 4);
    return bytes;
}

std::string OldFixture(const char* name) {
    return PlayGamesGame::ReadAll(std::string(VELLORA_SOURCE_ROOT) + "/tests/fixtures/save/" + name);
}

// A device that has played a little (progress 3, 1,234 gold) and signed in
// (which saves), so that from here on only a cloud copy may change its file.
void PlayALittle(PlayGamesGame& game) {
    // Signing in comes first because it saves too; the values set afterwards are then the last
    // thing written.
    ASSERT_TRUE(game.SignIn());
    GameData& d = *game.Data();
    d.m_nProgress[0] = 3;
    d.m_nGold = 1234;
    ASSERT_TRUE(d.Save());
}

// Taps OK on whatever the cloud flow asks next until it ends in the result.
void ConfirmAll(PlayGamesGame& game) {
    // The check popup follows either flow popup, so it stands last and one pass answers a whole
    // exchange. A question that is not on top is skipped, which lets the same helper serve
    // requests that ask once, twice or not at all.
    for (PopupType type : {PopupType::CloudLoadFlow, PopupType::CloudSaveFlow, PopupType::CloudLoadCheck}) {
        if (game.Top() != type) continue;
        // Popup nodes are named after the enum value, so CloudLoadFlow is tapped as popup-31/ok.
        ASSERT_TRUE(game.Tap("popup-" + std::to_string(static_cast<int>(type)) + "/ok", 1));
        game.Settle();
    }
}

TEST(CloudSaveTest, ACloudCopyIsCheckedBeforeItTouchesAnything) {
    struct Case {
        const char* name;
        // The bytes are made by a call and not stored in the table, so they are built inside the
        // loop, once the game for that case is ready.
        std::string (*bytes)();
        bool applied;
        int progress;  // the main progress after an applied load
    };
    // Being static, it can be used by the lambdas below without a capture, and only lambdas
    // without captures convert to the plain function pointer in Case. Its progress 12 and gold 777
    // differ from the device's 3 and 1,234, so an applied load shows.
    static const auto valid = [] {
        return PlayGamesGame::Image([](GameData& d) {
            d.m_nProgress[0] = 12;
            d.m_nGold = 777;
        });
    };
    // The refused cases sit right at the borders: one byte short, one word too long, versions 100
    // and 104 on either side of the accepted 101 to 103, progress 0, and one stage more than there
    // are. Word 0 holds the version.
    const Case cases[] = {
        {"version 103", [] { return valid(); }, true, 12},
        {"version 102", [] { return OldFixture("v102.dat"); }, true, 17},
        {"version 101", [] { return OldFixture("v101.dat"); }, true, 17},
        {"truncated", [] { return valid().substr(0, valid().size() - 1); }, false, 0},
        {"too long", [] { return valid() + std::string(4, '\0'); }, false, 0},
        {"version 100", [] { return WithWord(valid(), 0, 100); }, false, 0},
        {"version 104", [] { return WithWord(valid(), 0, 104); }, false, 0},
        {"negative gold", [] { return WithWord(valid(), kGoldWord, -1); }, false, 0},
        {"progress beyond the stages",
         [] { return WithWord(valid(), kProgressWord, AWGameDefine::Instance()->m_nStageCount[0] + 1); },
         false, 0},
        {"progress 0", [] { return WithWord(valid(), kProgressWord, 0); }, false, 0},
        {"empty", [] { return std::string(); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayGamesGame game;
        ASSERT_TRUE(game.Ready());
        PlayALittle(game);
        // Taken after the last local save, so any later difference in the file comes from the
        // load.
        const std::string before = PlayGamesGame::SaveBytes();
        PlayGamesGame::PutCloud(c.bytes());

        ASSERT_TRUE(game.TapCloud("cloud-load"));
        ConfirmAll(game);
        EXPECT_EQ(game.ResultKind(), c.applied ? 2 : 3);
        EXPECT_EQ(game.Top(), PopupType::Cloud);
        if (!c.applied) {
            EXPECT_TRUE(SameBytes(PlayGamesGame::SaveBytes(), before)) << "the save file, byte for byte";
            EXPECT_EQ(game.Data()->m_nProgress[0], 3);
            EXPECT_EQ(game.Data()->m_nGold, 1234);
            continue;
        }
        EXPECT_EQ(game.Data()->m_nProgress[0], c.progress);
        // Saved at once, with the file it replaced kept beside it.
        GameData disk;
        // A second GameData reads the file back, so the check does not lean on the live object
        // that the load has just changed.
        disk.LoadData_PlayerPrefs();
        EXPECT_EQ(disk.m_nProgress[0], c.progress);
        EXPECT_TRUE(SameBytes(PlayGamesGame::ReadAll(PlayGamesGame::SavePath(GameData::kBeforeCloudFileName)),
                              before));
        // The map shows the loaded progress.
        auto* map = dynamic_cast<AWUIMainMenu*>(game.Screens()->GetHandle(UIState::MainMenu));
        ASSERT_NE(map, nullptr);
        ASSERT_NE(map->Find_ItemNode(c.progress), nullptr);
        EXPECT_EQ(map->Find_ItemNode(c.progress)->GetStageState(), AWItemNode::Current);
        EXPECT_FALSE(PlayGamesGame::Front()->HoldsCloudCopy()) << "applied once";
    }
}

TEST(CloudSaveTest, ALoadThatChangesGoldStarsOrBoostersAsksFirstWhateverTheProgress) {
    struct Case {
        const char* name;
        void (*cloud)(GameData&);
        bool asks;
    };
    // The device stands at progress 3 with 5 stars. Differences count in both directions: more
    // gold asks, and so do 1 star against 5 or progress 2 against 3.
    const Case cases[] = {
        {"the same", [](GameData&) {}, false},
        {"more gold", [](GameData& d) { d.m_nGold = 99999; }, true},
        {"fewer stars", [](GameData& d) { d.m_nTotalStar = 1; }, true},
        {"other boosters", [](GameData& d) { d.m_nItemStock[4] = 0; }, true},
        {"lower progress", [](GameData& d) { d.m_nProgress[0] = 2; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayGamesGame game;
        ASSERT_TRUE(game.Ready());
        ASSERT_TRUE(game.SignIn());
        GameData& live = *game.Data();
        live.m_nProgress[0] = 3;
        live.m_nTotalStar = 5;
        ASSERT_TRUE(live.Save());
        const std::string before = PlayGamesGame::SaveBytes();
        // The copy first gets the device's progress and stars, and only then the change of the
        // case, so a question can be traced to that one field.
        PlayGamesGame::PutCloud(PlayGamesGame::Image([&](GameData& d) {
            d.m_nProgress[0] = 3;
            d.m_nTotalStar = 5;
            c.cloud(d);
        }));
        ASSERT_TRUE(game.TapCloud("cloud-load"));
        // The flow popup comes up in every case; only the second question depends on the values.
        ASSERT_EQ(game.Top(), PopupType::CloudLoadFlow);
        ASSERT_TRUE(game.Tap("popup-31/ok", 1));
        game.Settle();
        if (!c.asks) {
            EXPECT_EQ(game.ResultKind(), 2) << "applied at once";
            continue;
        }
        ASSERT_EQ(game.Top(), PopupType::CloudLoadCheck);
        // Later loads nothing.
        ASSERT_TRUE(game.Tap("popup-33/close"));
        // Closing the check ends the request without a result, hence -1.
        EXPECT_EQ(game.ResultKind(), -1);
        EXPECT_TRUE(SameBytes(PlayGamesGame::SaveBytes(), before));
    }
}

TEST(CloudSaveTest, TheConfirmationShowsBothSides) {
    PlayGamesGame game;
    ASSERT_TRUE(game.Ready());
    PlayALittle(game);
    // Progress is equal on both sides, so gold and stars alone bring up the confirmation.
    PlayGamesGame::PutCloud(PlayGamesGame::Image([](GameData& d) {
        d.m_nProgress[0] = 3;
        d.m_nGold = 25000;
        d.m_nTotalStar = 7;
    }));
    ASSERT_TRUE(game.TapCloud("cloud-load"));
    ASSERT_TRUE(game.Tap("popup-31/ok", 1));
    game.Settle();
    ASSERT_EQ(game.Top(), PopupType::CloudLoadCheck);
    auto* check = static_cast<AWPopupCloudLoadCheck*>(game.Popups()->Get(PopupType::CloudLoadCheck));
    // The first three values are progress, gold with thousands separators, and stars. The fourth
    // is 24 on both sides because neither side changes it here.
    EXPECT_EQ(check->DeviceValues(), (Lines{"3", "1,234", "0", "24"}));
    EXPECT_EQ(check->CloudValues(), (Lines{"3", "25,000", "7", "24"}));
    ASSERT_TRUE(game.Tap("popup-33/ok", 1));
    game.Settle();
    EXPECT_EQ(game.ResultKind(), 2);
    EXPECT_EQ(game.Data()->m_nGold, 25000);
}

// A copy is ahead when its progress is higher, or when progress is equal and it has more stars.
// Saving over it would lose that play, so the check popup has to come up before the upload.
TEST(CloudSaveTest, ASaveOverACopyThatIsAheadAsksFirst) {
    struct Case {
        const char* name;
        int cloudProgress;  // -1: no copy
        int cloudStars;
        bool asks;
    };
    // The device: a fresh install, progress 1, no stars.
    const Case cases[] = {
        {"no copy", -1, 0, false},
        {"a copy behind", 1, 0, false},
        {"a copy further on", 12, 0, true},
        {"as far, with stars", 1, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayGamesGame game;
        ASSERT_TRUE(game.Ready());
        std::string cloud;
        // The -1 of the first case plants nothing, so the save meets an empty cloud.
        if (c.cloudProgress > 0) {
            cloud = PlayGamesGame::Image([&](GameData& d) {
                d.m_nProgress[0] = c.cloudProgress;
                d.m_nTotalStar = c.cloudStars;
            });
            PlayGamesGame::PutCloud(cloud);
        }
        ASSERT_TRUE(game.TapCloud("cloud-save"));
        ASSERT_EQ(game.Top(), PopupType::CloudSaveFlow);
        ASSERT_TRUE(game.Tap("popup-32/ok", 1));
        game.Settle();
        if (!c.asks) {
            EXPECT_EQ(game.ResultKind(), 0);
            EXPECT_TRUE(SameBytes(PlayGamesGame::CloudBytes(), PlayGamesGame::SaveBytes()));
            continue;
        }
        ASSERT_EQ(game.Top(), PopupType::CloudLoadCheck);
        auto* check = static_cast<AWPopupCloudLoadCheck*>(game.Popups()->Get(PopupType::CloudLoadCheck));
        // Loads and saves share this popup, and the direction tells which of the two OK will carry
        // out.
        EXPECT_EQ(check->GetDirection(), AWPopupCloudLoadCheck::kSaveCheck);
        EXPECT_EQ(check->CloudValues()[0], std::to_string(c.cloudProgress));
        ASSERT_TRUE(game.Tap("popup-33/close"));
        EXPECT_TRUE(SameBytes(PlayGamesGame::CloudBytes(), cloud)) << "Later keeps the copy";
        // Asked again and confirmed, the device's save goes up.
        ASSERT_TRUE(game.TapCloud("cloud-save"));
        // This time both questions are answered: the flow popup, then the check, since the copy is
        // still ahead.
        ConfirmAll(game);
        EXPECT_EQ(game.ResultKind(), 0);
        EXPECT_TRUE(SameBytes(PlayGamesGame::CloudBytes(), PlayGamesGame::SaveBytes()));
    }
}

TEST(CloudSaveTest, ALoadThenASaveUploadsTheLoadedBytes) {
    PlayGamesGame game;
    ASSERT_TRUE(game.Ready());
    // Loading and saving again must not alter the image in any byte, so the whole copy is compared
    // at the end and not just these two fields.
    const std::string copy = PlayGamesGame::Image([](GameData& d) {
        d.m_nProgress[0] = 9;
        d.m_nGold = 5555;
    });
    PlayGamesGame::PutCloud(copy);
    ASSERT_TRUE(game.TapCloud("cloud-load"));
    ConfirmAll(game);
    ASSERT_EQ(game.ResultKind(), 2);
    // Closes the result of the load before the save is started.
    ASSERT_TRUE(game.Tap("popup-22/ok"));
    PlayGamesGame::PutCloud("");  // nothing of the copy stays up there
    ASSERT_TRUE(game.TapCloud("cloud-save"));
    ConfirmAll(game);
    ASSERT_EQ(game.ResultKind(), 0);
    EXPECT_TRUE(SameBytes(PlayGamesGame::CloudBytes(), copy));
}

TEST(CloudSaveTest, LoadingTwiceWithoutANewReadLoadsNothingTheSecondTime) {
    PlayGamesGame game;
    ASSERT_TRUE(game.Ready());
    PlayGamesGame::PutCloud(PlayGamesGame::Image([](GameData& d) { d.m_nProgress[0] = 4; }));
    ASSERT_TRUE(game.TapCloud("cloud-load"));
    ConfirmAll(game);
    ASSERT_EQ(game.ResultKind(), 2);
    // Written and saved after the first load, so this value must survive the second attempt.
    game.Data()->m_nGold = 42;
    ASSERT_TRUE(game.Data()->Save());
    // Goes straight to the applying step, past the read. The first load used up the held copy, so
    // there is nothing to apply and the result is 3.
    PlayGamesGame::Front()->LoadData_Real();
    game.Settle();
    EXPECT_EQ(game.ResultKind(), 3);
    EXPECT_EQ(game.Data()->m_nGold, 42);
}

TEST(CloudSaveTest, EveryServiceFaultEndsInItsResultAndLeavesBothCopies) {
    struct Case {
        const char* conf;
        const char* button;
        int kind;
    };
    // Faults in opening, reading or the content of the copy give 3, and a failed commit gives 1.
    // The slow service is no fault: its save arrives late but still ends in 0.
    const Case cases[] = {
        {"playgames.open_fails = 1\n", "cloud-save", 3},   {"playgames.open_fails = 1\n", "cloud-load", 3},
        {"playgames.read_fails = 1\n", "cloud-load", 3},   {"playgames.corrupt_blob = 1\n", "cloud-load", 3},
        {"playgames.commit_fails = 1\n", "cloud-save", 1}, {"playgames.slow = 1\n", "cloud-save", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.conf) + c.button);
        PlayGamesGame game;
        ASSERT_TRUE(game.Ready());
        WriteSimConf(c.conf);  // read when the plug-in starts, at the sign-in
        PlayALittle(game);
        // Progress 2 is behind the device's 3, so a save need not stop at the check for it, and
        // the copy still differs from the save file when the two are compared below.
        const std::string cloud = PlayGamesGame::Image([](GameData& d) { d.m_nProgress[0] = 2; });
        PlayGamesGame::PutCloud(cloud);
        const std::string save = PlayGamesGame::SaveBytes();
        ASSERT_TRUE(game.TapCloud(c.button));
        ConfirmAll(game);
        EXPECT_EQ(game.ResultKind(), c.kind);
        EXPECT_TRUE(SameBytes(PlayGamesGame::SaveBytes(), save));
        // Only a finished save may replace the cloud copy; after any fault it must still hold the
        // planted bytes.
        EXPECT_TRUE(SameBytes(PlayGamesGame::CloudBytes(), c.kind == 0 ? save : cloud));
        // The simulator logs a refusal when a call is made on the main thread, so a request that
        // ended well could still have made one; the log is searched for it after each case.
        for (const std::string& line : sdk::playgames::log().lines())
            EXPECT_EQ(line.find("refused: called on the main thread"), std::string::npos) << line;
    }
}

}  // namespace
