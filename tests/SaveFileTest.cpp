#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <vector>

#include "fixtures/save/CrashingDisk.h"
#include "fixtures/save/SaveFolder.h"
#include "tables/GameData.h"
#include "tables/MemoryDisk.h"
#include "tables/SaveFile.h"
#include "tables/SaveLayout.h"

namespace {

// The size in words: a header of 440 bytes, six counts of 4 bytes and 775 stage records of 32
// bytes make 440 + 24 + 24800 = 25264.
constexpr int kFreshFileWords = 25264 / 4;

using SaveFile = SaveFolder;

TEST_F(SaveFile, FirstStartWritesTheGoldenFreshFile) {
    GameData data;
    data.LoadData_PlayerPrefs();
    const std::string bytes = ReadFile();
    ASSERT_EQ(bytes.size(), 25264u);

    // Every word not listed below must be zero, so a value written in the wrong place is caught
    // too.
    std::vector<int32_t> expected(kFreshFileWords, 0);
    // Pairs of word index and value. The last six are the stage counts: the first is at 110, and
    // 700 records of 8 words put the next at 110 + 1 + 5600 = 5711. Each side set then takes 1 +
    // 15 * 8 = 121 words, which gives 5832, 5953 and so on to the end at 6316.
    const std::pair<int, int32_t> golden[] = {
        {0, 103},   {72, 1},      {73, 1000},   {77, 1},      {79, 4},      {80, 4},
        {81, 4},    {82, 4},      {83, 4},      {84, 4},      {99, 1},      {100, 1},
        {101, 1},   {103, 10001}, {104, 10101}, {105, 10201}, {106, 10301}, {107, 10401},
        {110, 700}, {5711, 15},   {5832, 15},   {5953, 15},   {6074, 15},   {6195, 15},
    };
    for (auto [index, value] : golden)
        expected[index] = value;
    // Stops at the first wrong word, since one shifted field would otherwise report thousands.
    for (int i = 0; i < kFreshFileWords; ++i)
        ASSERT_EQ(WordAt(bytes, i), expected[i]) << "word " << i;

    // 700 main stages and five side sets of 15.
    EXPECT_EQ(data.m_mapSSD.size(), 775u);
    // No records were read from a file on a first start, so this stays 0. After loading a saved
    // file it is 700, as the next test shows.
    EXPECT_EQ(data.m_nRecordCount[0], 0);
    EXPECT_EQ(data.m_vecItem, std::vector<int>(6, 4));
}

TEST_F(SaveFile, WhatIsSavedLoadsBack) {
    GameData data;
    data.LoadData_PlayerPrefs();
    data.m_nAutoSignIn = 1;
    data.m_nDailyTime = 1700000000;
    data.m_nLeaderboard[5] = 1;
    data.m_nAchieveDone[59] = 1;
    data.m_nProgress[0] = 42;
    data.m_nProgress[5] = 10409;
    data.m_nRated = 1;
    data.m_nSpare13 = 7;
    data.m_nAllClearTaken = 1;
    // Stages 700 and 10415 are the last of the first and the last group, so a wrong record offset
    // anywhere before them would show.
    data.SSD_GetData(700)->m_nScore = 123456;
    data.SSD_GetData(10415)->m_nFailCount = 6;
    // The one explicit save in this test: adding gold writes the whole record, so the fields set
    // above reach the file with it. 1000 + 234 gives the 1234 expected below.
    ASSERT_TRUE(data.AddGoid(234));

    GameData loaded;
    loaded.LoadData_PlayerPrefs();
    EXPECT_EQ(loaded.m_nGold, 1234);
    EXPECT_EQ(loaded.m_nAutoSignIn, 1);
    EXPECT_EQ(loaded.m_nDailyTime, 1700000000);
    EXPECT_EQ(loaded.m_nLeaderboard[5], 1);
    EXPECT_EQ(loaded.m_nAchieveDone[59], 1);
    EXPECT_EQ(loaded.m_nProgress[0], 42);
    EXPECT_EQ(loaded.m_nSavedProgress[5], 10409);
    EXPECT_EQ(loaded.m_nProgress[5], 10409);
    EXPECT_EQ(loaded.m_nRated, 1);
    EXPECT_EQ(loaded.m_nSpare13, 7);
    EXPECT_EQ(loaded.m_nAllClearTaken, 1);
    EXPECT_EQ(loaded.SSD_GetData(700)->m_nScore, 123456);
    EXPECT_EQ(loaded.SSD_GetData(10415)->m_nFailCount, 6);
    EXPECT_EQ(loaded.m_nRecordCount[0], 700);
    EXPECT_EQ(loaded.m_nRecordCount[5], 15);
    EXPECT_EQ(ReadFile().size(), 25264u);
}

// The two old layouts differ only in what they lack; everything they hold
// must come through the conversion, and the file is rewritten at once.
TEST_F(SaveFile, OldVersionsAreConvertedAndRewritten) {
    struct Case {
        const char* fixture;
        int32_t leaderboard0;
        int32_t achieveLast;
    };
    // The v101 file has no leaderboard or achievement flags, so they come out as 0. The v102 file
    // has them, and its 11 and 1 must survive.
    for (const Case& c : {Case{"v101.dat", 0, 0}, Case{"v102.dat", 11, 1}}) {
        SCOPED_TRACE(c.fixture);
        const std::string original = Fixture(c.fixture);
        ASSERT_FALSE(original.empty());
        WriteFile(original);
        // Removed so that the backup compared below can only be the one made by the rewrite.
        std::filesystem::remove(Path(std::string(GameData::kFileName) + ".bak"));

        GameData data;
        data.LoadData_PlayerPrefs();
        EXPECT_EQ(data.m_nGold, 4321);
        EXPECT_EQ(data.m_nTotalStar, 9);
        EXPECT_EQ(data.m_nFirstRun, 0);
        EXPECT_EQ(data.m_nItemStock[5], 6);
        EXPECT_EQ(data.m_vecItem, (std::vector<int>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(data.m_nAchieveNext[3], 4);
        EXPECT_EQ(data.m_nBestScore, 99999);
        EXPECT_EQ(data.m_nBgmOn, 0);
        EXPECT_EQ(data.m_nProgress[0], 17);
        EXPECT_EQ(data.m_nProgress[1], 10003);
        EXPECT_EQ(data.m_nProgress[5], 10402);
        EXPECT_EQ(data.m_nLeaderboard[0], c.leaderboard0);
        EXPECT_EQ(data.m_nAchieveDone[59], c.achieveLast);
        EXPECT_EQ(data.m_nAutoSignIn, 0);
        // The counts tell how many records the old file held, here 3, 2 and 0, and not how many
        // stages exist.
        EXPECT_EQ(data.m_nRecordCount[0], 3);
        EXPECT_EQ(data.m_nRecordCount[1], 2);
        EXPECT_EQ(data.m_nRecordCount[2], 0);
        EXPECT_EQ(data.SSD_GetData(1)->m_nScore, 5000);
        EXPECT_EQ(data.SSD_GetData(2)->m_nTotalFailCnt, 5);
        EXPECT_EQ(data.SSD_GetData(10001)->m_nScore, 800);

        const std::string rewritten = ReadFile();
        EXPECT_EQ(rewritten.size(), 25264u);
        EXPECT_EQ(WordAt(rewritten, 0), 103);
        // The old file becomes the backup byte for byte, so a conversion can still be undone.
        EXPECT_EQ(ReadFile(std::string(GameData::kFileName) + ".bak"), original);

        // This load reads the converted file, which now holds a record for every stage: the count
        // goes from 3 to 700.
        GameData again;
        again.LoadData_PlayerPrefs();
        EXPECT_EQ(again.m_nGold, 4321);
        EXPECT_EQ(again.m_nLeaderboard[0], c.leaderboard0);
        EXPECT_EQ(again.SSD_GetData(2)->m_nScore, 1200);
        EXPECT_EQ(again.m_nRecordCount[0], 700);
    }
}

// The image of an untouched record. Its size follows the stage counts in force when it is called.
std::string freshImage() {
    GameData data;
    std::string image;
    EXPECT_TRUE(savelayout::Write(data, true, image));
    return image;
}

TEST_F(SaveFile, DamagedFilesAreRejectedWithAReason) {
    SetCounts({3, 1, 1, 1, 1, 1});
    const std::string good = freshImage();
    // Three main stages and one in each of five side sets make 8 records: 440 + 24 + 256 = 720
    // bytes.
    ASSERT_EQ(good.size(), 440u + 24u + 32u * 8u);
    // The header's 440 bytes are 110 words, so the first count is word 110. Three records of 8
    // words follow it, which puts the next count at word 135.
    const std::size_t mainCount = 110;
    const std::size_t firstSideCount = mainCount + 1 + 3 * 8;

    struct Case {
        const char* name;
        std::string bytes;
    };
    // A copy of the good image with one word changed, so each row has a single reason to be
    // refused.
    auto with = [&](std::size_t word, int32_t v) {
        std::string b = good;
        SetWord(b, word, v);
        return b;
    };
    // The cuts fall inside the version, inside the header, right before the first count and one
    // byte before the end. The counts 10000 and 100 are one past their limits, and the huge one
    // would overflow 32 bits if multiplied by the record size.
    const Case cases[] = {
        {"empty", ""},
        {"three bytes", good.substr(0, 3)},
        {"version 100", with(0, 100)},
        {"version 0", with(0, 0)},
        {"negative version", with(0, -103)},
        {"ends in the header", good.substr(0, 200)},
        {"ends before a count", good.substr(0, 440)},
        {"ends inside a record", good.substr(0, good.size() - 1)},
        {"one byte too many", good + '\0'},
        {"a record too many", good + std::string(32, '\0')},
        {"negative main count", with(mainCount, -1)},
        {"main count 10000", with(mainCount, 10000)},
        {"side count 100", with(firstSideCount, 100)},
        {"huge side count", with(firstSideCount, 0x7fffffff)},
    };
    for (const Case& c : cases) {
        savelayout::Shape shape;
        std::string why;
        EXPECT_FALSE(savelayout::Check(c.bytes, shape, why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
    savelayout::Shape shape;
    std::string why;
    // The unchanged image passes, so the refusals above come from the changes alone.
    EXPECT_TRUE(savelayout::Check(good, shape, why)) << why;
    // Word 111 is the first word of the first record. This check is about the file's structure, so
    // a negative value there is accepted.
    EXPECT_TRUE(savelayout::Check(with(mainCount + 1, -7), shape, why))
        << "a record's words are the player's";
}

// A local save whose values leave their bounds loaded silently (progress 0 locked every
// stage, stars of -1 reached the map), where the cloud check refused the same bytes. One
// list of bounds serves both: the cloud refuses, the local save is read clamped and saved.
TEST_F(SaveFile, AValueOutOfItsBoundsIsClampedLocallyAndRefusedFromTheCloud) {
    SetCounts({8, 1, 1, 1, 1, 1});
    // The version word and blocks of 5, 6 and 60 words come first, so the main progress is word
    // 72.
    const std::size_t progressWord = 1 + 5 + 6 + 60;
    const std::size_t firstRecord = 110 + 1;
    // Records are 8 words long: stage 1 starts at word 111 and stage 2 at word 119. The rows below
    // add the field's place within the record.
    const std::size_t stage2 = firstRecord + 8;
    // With 8 main stages, progress 0 is raised to 1 and 9 is lowered to 8. A side set with one
    // stage leaves a single valid value, 10001.
    const struct {
        const char* name;
        std::size_t word;
        int32_t value;
        const char* line;  // what the log and the cloud's refusal name
        int32_t kept;      // the value read
    } cases[] = {
        {"main progress 0", progressWord, 0, "group 0 progress 0 is outside 1 to 8", 1},
        {"main progress past the last stage", progressWord, 9, "group 0 progress 9 is outside 1 to 8", 8},
        {"a side set's progress", 103, 10003, "group 1 progress 10003 is outside 10001 to 10001", 10001},
        {"stars -1", stage2 + 3, -1, "stage 2 stars -1 is outside 0 to 3", 0},
        {"stars 2147483647", stage2 + 3, 2147483647, "stage 2 stars 2147483647 is outside 0 to 3", 3},
        {"score stars", stage2 + 1, 4, "stage 2 score stars 4 is outside 0 to 3", 3},
        {"a negative failure streak", firstRecord + 2, -3, "stage 1 failure streak -3 is outside 0 to", 0},
        {"negative plays", firstRecord + 5, -1, "stage 1 plays -1 is outside 0 to", 0},
        {"negative gold", 73, -5, "gold -5 is outside 0 to", 0},
        {"a negative star total", 74, -2, "the star total -2 is outside 0 to", 0},
        {"negative stock", 84, -1, "booster stock 5 -1 is outside 0 to", 0},
    };
    const std::string good = freshImage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        SetWord(bytes, c.word, c.value);
        savelayout::Shape shape;
        std::string why;
        // The structure is sound, so Check accepts the bytes; CheckCopy looks at the values as
        // well and refuses them.
        ASSERT_TRUE(savelayout::Check(bytes, shape, why)) << "no damage: " << why;
        EXPECT_FALSE(savelayout::CheckCopy(bytes, shape, why));
        // Compared as a prefix, because some rows stop at "0 to" and leave the upper bound out.
        EXPECT_EQ(why.rfind(c.line, 0), 0u) << why;

        WriteFile(bytes);
        GameData data;
        data.LoadData_PlayerPrefs();
        // Nothing here calls Save, so a clamped value in the file shows that the load wrote it
        // back.
        const std::string saved = ReadFile();
        EXPECT_EQ(WordAt(saved, c.word), c.kept) << "read clamped and saved so at once";
        EXPECT_TRUE(savelayout::CheckCopy(saved, shape, why)) << why;
        EXPECT_FALSE(Exists(std::string(GameData::kFileName) + ".corrupt"))
            << "a value out of bounds is no damage";
        // ReadImage does the clamping itself: read straight from the bad bytes, without a load,
        // the record is already within bounds.
        GameData probe;
        int32_t version = 0;
        ASSERT_TRUE(probe.ReadImage(bytes, version, why)) << why;
        EXPECT_EQ(savelayout::FirstOutOfBounds(probe), "");
    }
    // The first is named, the others counted.
    GameData data;
    data.m_nProgress[0] = 0;
    data.m_mapSSD[2] = std::make_unique<SSD>();
    data.m_mapSSD[2]->m_nStar = -1;
    EXPECT_EQ(savelayout::ClampToBounds(data), "group 0 progress 0 is outside 1 to 8, now 1 (and 1 more)");
    // A second pass finds nothing left to change and returns an empty text.
    EXPECT_EQ(savelayout::ClampToBounds(data), "");
}

TEST_F(SaveFile, BoundsOfTheCountsAreAccepted) {
    // The highest counts accepted, 9999 for the main set and 99 for a side set. A side set may
    // also have no stages.
    SetCounts({9999, 99, 0, 99, 0, 1});
    const std::string image = freshImage();
    savelayout::Shape shape;
    std::string why;
    ASSERT_TRUE(savelayout::Check(image, shape, why)) << why;
    EXPECT_EQ(shape.counts, (std::array<int32_t, 6>{9999, 99, 0, 99, 0, 1}));
    // 10198 records in all, so 464 + 10198 * 32 = 326800 bytes.
    EXPECT_EQ(image.size(), savelayout::FileSize(shape.counts));
}

TEST_F(SaveFile, ADamagedMainFileGivesWayToTheBackup) {
    {
        GameData first;
        first.LoadData_PlayerPrefs();
        first.m_nGold = 500;
        first.SSD_GetData(3)->m_nScore = 77;
        ASSERT_TRUE(first.Save());
        first.m_nGold = 600;
        ASSERT_TRUE(first.Save());  // the 500 file is now the backup
    }
    // The first 1000 bytes still hold the whole header, with the gold of 600. The whole backup is
    // preferred to a partly read main file, so 500 is expected.
    const std::string damaged = ReadFile().substr(0, 1000);
    WriteFile(damaged);

    GameData data;
    data.LoadData_PlayerPrefs();
    EXPECT_EQ(data.m_nGold, 500);
    EXPECT_EQ(data.SSD_GetData(3)->m_nScore, 77);
    EXPECT_EQ(ReadFile(std::string(GameData::kFileName) + ".corrupt"), damaged);
    // The main file is whole again.
    GameData reread;
    reread.LoadData_PlayerPrefs();
    EXPECT_EQ(reread.m_nGold, 500);
}

// A save cut short was set aside whole and the player started again. Cut at every byte, it
// keeps its header once that is whole and every stage record whole before the cut; the
// stages after it start as new.
TEST_F(SaveFile, ASaveCutAtAnyByteKeepsItsHeaderAndEveryWholeRecordBeforeTheCut) {
    // 13 records make a file of 880 bytes, short enough to try a cut at every one of them.
    SetCounts({8, 1, 1, 1, 1, 1});
    GameData player;
    player.m_nGold = 1031;
    player.m_nProgress[0] = 6;
    // Stages 6 to 8 and two of the side sets are left out, so that records written as empty are
    // covered too. Each score depends on its stage, which shows up a record read from the wrong
    // place.
    const std::set<int> played = {1, 2, 3, 4, 5, 10001, 10101, 10401};
    for (int stage : played) {
        player.m_mapSSD[stage] = std::make_unique<SSD>();
        player.m_mapSSD[stage]->m_nScore = stage * 10;
        player.m_mapSSD[stage]->m_nStar = 2;
    }
    std::string whole;
    ASSERT_TRUE(savelayout::Write(player, false, whole));
    const std::size_t header = savelayout::HeaderSize(savelayout::kVersion);

    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        // In memory: a thousand saves to the real folder would take seconds.
        savefile::MemoryDisk disk;
        // No backup is put on this disk, so the cut file is all the load has to work with.
        ASSERT_TRUE(disk.writeSynced(Path(), whole.substr(0, cut)));
        GameData data;
        data.SetDisk(&disk);
        data.LoadData_PlayerPrefs();
        // The header is kept whole or not at all: a cut at byte 439 gives the starting values, a
        // cut at 440 the player's.
        const bool headed = cut >= header;
        EXPECT_EQ(data.m_nGold, headed ? 1031 : 1000);
        EXPECT_EQ(data.m_nProgress[0], headed ? 6 : 1);
        // Where each record lies in the file, and whether it is whole before the cut.
        std::size_t at = header;
        // False once the cut has passed through a count or a record, because nothing after that
        // point can be placed any more.
        bool reachable = true;
        for (int group = 0; group < GameData::kGroups; ++group) {
            const int count = AWGameDefine::Instance()->m_nStageCount[group];
            // The count itself must be whole before the records behind it can be found.
            reachable = reachable && at + 4 <= cut;
            at += 4;
            for (int i = 0; i < count; ++i, at += 32) {
                const int stage = savelayout::FirstStage(group) + i;
                // The first record covers bytes 444 to 475. A cut at 500 therefore keeps stage 1
                // and loses stage 2, which would end at 508.
                const bool kept = headed && reachable && at + 32 <= cut && played.contains(stage);
                const SSD* record = data.SSD_GetData(stage);
                ASSERT_NE(record, nullptr) << "stage " << stage << " is there, as new at worst";
                EXPECT_EQ(record->m_nScore, kept ? stage * 10 : 0) << "stage " << stage;
                EXPECT_EQ(record->m_nStar, kept ? 2 : 0) << "stage " << stage;
            }
            reachable = reachable && at <= cut;
        }
        // The cut file is kept aside, and the save is whole again.
        std::string aside, saved;
        // Holds for every cut, even at byte 0, where the file kept aside is empty.
        EXPECT_EQ(disk.read(Path(std::string(GameData::kFileName) + ".corrupt"), aside),
                  savefile::ReadResult::Ok);
        EXPECT_EQ(aside, whole.substr(0, cut));
        ASSERT_EQ(disk.read(Path(), saved), savefile::ReadResult::Ok);
        savelayout::Shape shape;
        std::string why;
        EXPECT_TRUE(savelayout::Check(saved, shape, why)) << why;
    }
}

TEST_F(SaveFile, OnlyWhenNothingLoadsIsAFreshFileWritten) {
    const std::string badMain = "not a save file";
    // 100 bytes end inside the header, so nothing can be saved from the backup either.
    const std::string badBackup = Fixture("v102.dat").substr(0, 100);
    WriteFile(badMain);
    WriteFile(badBackup, std::string(GameData::kFileName) + ".bak");
    // Takes the first name for files set aside, so the bad main file must go to the next free one
    // instead of overwriting it.
    WriteFile("an older bad file", std::string(GameData::kFileName) + ".corrupt");

    GameData data;
    data.LoadData_PlayerPrefs();
    EXPECT_EQ(data.m_nGold, 1000);
    EXPECT_EQ(ReadFile().size(), 25264u);
    // Every bad file is still there under its own name.
    EXPECT_EQ(ReadFile(std::string(GameData::kFileName) + ".corrupt"), "an older bad file");
    EXPECT_EQ(ReadFile(std::string(GameData::kFileName) + ".corrupt.1"), badMain);
    EXPECT_EQ(ReadFile(std::string(GameData::kFileName) + ".bak.corrupt"), badBackup);
}

// Each start after a kill during a save kept the save's leftover aside, and nothing ever
// removed them. Once a save has reached the disk only the newest is kept.
TEST_F(SaveFile, LeftoversOfInterruptedSavesGoOnceASaveSucceedsButTheNewest) {
    const std::string main = GameData::kFileName;
    {
        GameData first;
        first.LoadData_PlayerPrefs();
    }
    // Both temporary files get the same history: two leftovers set aside at earlier starts, and
    // one still under its own name.
    for (const std::string& left : {main + ".tmp", main + ".bak.tmp"}) {
        WriteFile("oldest", left + ".corrupt");
        WriteFile("older", left + ".corrupt.1");
        WriteFile("the last crash's", left);
    }
    GameData data;
    // The load moves the leftover to the first free name. The plain one and number 1 are taken, so
    // it becomes number 2; nothing is deleted yet.
    data.LoadData_PlayerPrefs();
    for (const std::string& left : {main + ".tmp", main + ".bak.tmp"}) {
        EXPECT_FALSE(Exists(left));
        EXPECT_EQ(ReadFile(left + ".corrupt.2"), "the last crash's") << "moved aside at the start";
    }
    // Only a successful save clears them away: the newest, number 2, takes the plain name and the
    // two older ones go.
    ASSERT_TRUE(data.Save());
    for (const std::string& left : {main + ".tmp", main + ".bak.tmp"}) {
        SCOPED_TRACE(left);
        EXPECT_EQ(ReadFile(left + ".corrupt"), "the last crash's");
        EXPECT_FALSE(Exists(left + ".corrupt.1"));
        EXPECT_FALSE(Exists(left + ".corrupt.2"));
    }
    // The next crash's leftover is the newest by its name again.
    WriteFile("a new crash's", main + ".tmp");
    // At this start the plain name is taken, so the new leftover becomes number 1. The save then
    // drops the older file and gives the new one its name.
    GameData next;
    next.LoadData_PlayerPrefs();
    ASSERT_TRUE(next.Save());
    EXPECT_EQ(ReadFile(main + ".tmp.corrupt"), "a new crash's");
    EXPECT_FALSE(Exists(main + ".tmp.corrupt.1"));
}

TEST_F(SaveFile, ANewerVersionIsReadAsTheCurrentOneAndKeptAside) {
    std::string newer = freshImage();
    // One above the current version. The eight bytes added at the end would be refused as damage
    // in a file of version 103.
    SetWord(newer, 0, 104);
    SetWord(newer, 73, 2500);
    newer += std::string(8, '\x01');  // whatever a later version appends
    WriteFile(newer);

    GameData data;
    data.LoadData_PlayerPrefs();
    EXPECT_EQ(data.m_nGold, 2500);
    EXPECT_EQ(ReadFile(), newer) << "loading alone must not touch it";
    EXPECT_FALSE(Exists(std::string(GameData::kFileName) + ".v104"));

    // The first save is what replaces the newer file, so that is when the untouched original is
    // put aside under its version. Word 73 goes from 2500 to 2501.
    ASSERT_TRUE(data.AddGoid(1));
    EXPECT_EQ(ReadFile(std::string(GameData::kFileName) + ".v104"), newer);
    EXPECT_EQ(WordAt(ReadFile(), 0), 103);
    EXPECT_EQ(WordAt(ReadFile(), 73), 2501);
}

TEST_F(SaveFile, StageCountsOfTheTableDecideWhatIsWritten) {
    {
        GameData data;
        data.LoadData_PlayerPrefs();
        // Stage 690 is chosen because it is inside the counts 700 and 720 but outside the 680 used
        // at the end.
        data.SSD_GetData(690)->m_nScore = 9;
        ASSERT_TRUE(data.Save());
    }
    SetCounts({720, 15, 15, 15, 15, 15});
    GameData more;
    more.LoadData_PlayerPrefs();
    // A load makes records for what the file holds, so stage 701 has none yet. The save adds the
    // missing ones up to the new count, which is why 720 exists after it.
    EXPECT_EQ(more.SSD_GetData(701), nullptr);
    ASSERT_TRUE(more.Save());
    ASSERT_NE(more.SSD_GetData(720), nullptr);
    EXPECT_EQ(ReadFile().size(), 25264u + 20u * 32u);

    // The file now holds 720 main records, more than the table's count. Loading keeps them all,
    // while the next save writes the first 680.
    SetCounts({680, 15, 15, 15, 15, 15});
    GameData fewer;
    fewer.LoadData_PlayerPrefs();
    EXPECT_EQ(fewer.SSD_GetData(690)->m_nScore, 9) << "records beyond the count stay in memory";
    ASSERT_TRUE(fewer.Save());
    EXPECT_EQ(ReadFile().size(), 25264u - 20u * 32u);
}

// Records missing here and there, or held as empty pointers, are written as empty
// ones in their place, and the record gains them, as a full set of records would be.
TEST_F(SaveFile, RecordsWithGapsAreWrittenInStageOrder) {
    // The first, a middle and the last main stage, and the ends of the side sets, so that gaps lie
    // before, between and after the records held.
    const std::pair<int, int32_t> scores[] = {{1, 11}, {350, 22}, {700, 33}, {10001, 44}, {10415, 55}};
    // Both records start from the same fresh state, so the two images can differ only through
    // their stage records.
    GameData full;
    full.LoadData_PlayerPrefs();
    GameData gaps;
    gaps.LoadData_PlayerPrefs();
    gaps.m_mapSSD.clear();
    gaps.m_mapSSD[10203];  // an empty pointer
    for (auto [stage, score] : scores) {
        full.SSD_GetData(stage)->m_nScore = score;
        gaps.m_mapSSD[stage] = std::make_unique<SSD>();
        gaps.m_mapSSD[stage]->m_nScore = score;
    }
    std::string fromFull, fromGaps;
    ASSERT_TRUE(savelayout::Write(full, false, fromFull));
    ASSERT_TRUE(savelayout::Write(gaps, false, fromGaps));
    EXPECT_EQ(fromGaps, fromFull);
    // Write changes the record it is given: the gaps are filled in the map as well as in the
    // bytes.
    EXPECT_EQ(gaps.m_mapSSD.size(), full.m_mapSSD.size());
    EXPECT_NE(gaps.SSD_GetData(10203), nullptr);
}

// 10000 is one past the highest main count a file may have. The save must fail before it touches
// the file, since a file with that count would be refused when read.
TEST_F(SaveFile, ACountOutsideTheFileBoundsSavesNothing) {
    GameData data;
    data.LoadData_PlayerPrefs();
    const std::string before = ReadFile();
    SetCounts({10000, 15, 15, 15, 15, 15});
    data.m_nGold = 5;
    EXPECT_FALSE(data.Save());
    EXPECT_EQ(ReadFile(), before);
}

TEST_F(SaveFile, CloudCopyRoundTrip) {
    GameData source;
    source.LoadData_PlayerPrefs();
    source.m_nGold = 3210;
    source.m_nProgress[0] = 55;
    source.SSD_GetData(12)->m_nStar = 3;
    ASSERT_TRUE(source.Save());
    std::string bytes;
    ASSERT_TRUE(source.GetDataToString(bytes));
    // The copy for the cloud is the saved file byte for byte, with nothing converted on the way.
    EXPECT_EQ(bytes, ReadFile());

    // The receiving record is in another folder's state: its main file must
    // not change until its next save.
    const std::string mainBefore = ReadFile();
    GameData cloud;
    cloud.m_nGold = 1;
    ASSERT_TRUE(cloud.SaveToData(bytes));
    EXPECT_EQ(cloud.m_nGold, 3210);
    EXPECT_EQ(cloud.m_nProgress[0], 55);
    EXPECT_EQ(cloud.SSD_GetData(12)->m_nStar, 3);
    // The bytes went to the temporary file, but the record must still name the main file or its
    // next save would go to the wrong place.
    EXPECT_EQ(cloud.m_strFileName, GameData::kFileName);
    EXPECT_EQ(ReadFile(), mainBefore);
    EXPECT_EQ(ReadFile(GameData::kTempFileName), bytes);
}

TEST_F(SaveFile, CloudCopyOfAnOldVersionIsConvertedInTheTempFile) {
    GameData cloud;
    ASSERT_TRUE(cloud.SaveToData(Fixture("v101.dat")));
    EXPECT_EQ(cloud.m_nGold, 4321);
    EXPECT_EQ(cloud.SSD_GetData(1)->m_nScore, 5000);
    // The temporary file is rewritten in the current version and at full size, while no main file
    // appears.
    const std::string temp = ReadFile(GameData::kTempFileName);
    EXPECT_EQ(WordAt(temp, 0), 103);
    EXPECT_EQ(temp.size(), 25264u);
    EXPECT_FALSE(Exists(GameData::kFileName));
}

TEST_F(SaveFile, BadCloudBytesLeaveTheLiveRecordAsItWas) {
    GameData live;
    live.LoadData_PlayerPrefs();
    live.m_nGold = 4444;
    live.SSD_GetData(7)->m_nScore = 70;
    ASSERT_TRUE(live.Save());
    std::string good;
    ASSERT_TRUE(live.GetDataToString(good));

    // Nothing at all, half an image, text that is no save, and a good image with bytes after its
    // end. The record must not be emptied before the bytes are known to be good.
    for (const std::string& bad :
         {std::string(), good.substr(0, good.size() / 2), std::string("{}"), good + "trailing"}) {
        EXPECT_FALSE(live.SaveToData(bad));
        EXPECT_EQ(live.m_nGold, 4444);
        ASSERT_NE(live.SSD_GetData(7), nullptr);
        EXPECT_EQ(live.SSD_GetData(7)->m_nScore, 70);
        EXPECT_EQ(live.m_mapSSD.size(), 775u);
    }
    // Refused bytes leave no temporary file behind.
    EXPECT_FALSE(Exists(GameData::kTempFileName));
}

TEST_F(SaveFile, ACopyForTheCloudNeedsAReadableGoodFile) {
    GameData data;
    std::string bytes = "untouched";
    EXPECT_FALSE(data.GetDataToString(bytes)) << "no file yet";
    // On failure the caller's string keeps its old content, so the result has to be checked before
    // the bytes are used.
    EXPECT_EQ(bytes, "untouched");
    WriteFile("garbage");
    EXPECT_FALSE(data.GetDataToString(bytes));
}

// Gold and the score of stage 5 are set as a pair, so that a reader can tell a whole state from a
// mix of two. Other stages are written as empty, and the image's size follows the counts in force.
std::string imageWithGold(int32_t gold, int32_t score) {
    GameData data;
    data.m_nGold = gold;
    data.m_mapSSD[5] = std::make_unique<SSD>();
    data.m_mapSSD[5]->m_nScore = score;
    std::string image;
    EXPECT_TRUE(savelayout::Write(data, false, image));
    return image;
}

TEST_F(SaveFile, ACrashAtAnyPointOfASaveLeavesTheLastGoodStateLoadable) {
    // Few stage records keep the file short; every byte of it is still tried.
    SetCounts({8, 1, 1, 1, 1, 1});
    const std::string older = imageWithGold(50, 5);
    const std::string last = imageWithGold(111, 11);

    for (bool canLink : {true, false}) {
        SCOPED_TRACE(canLink ? "backup by link" : "backup by copy");
        bool sawNew = false;
        // Each round lets the disk do one step more than the last. The loop ends at the first
        // round in which the save gets through without a crash.
        for (std::size_t steps = 0;; ++steps) {
            // The folder is built anew in every round, so that nothing left by the previous crash
            // helps or hinders this one.
            std::filesystem::remove_all(m_dir);
            std::filesystem::create_directories(m_dir);
            WriteFile(last);
            // The backup starts out older than the main file. Loading its gold of 50 would mean
            // the save had lost the last good state, so 50 is not accepted below.
            WriteFile(older, std::string(GameData::kFileName) + ".bak");

            CrashingDisk disk(steps, canLink);
            {
                GameData writer;
                writer.SetDisk(&disk);
                writer.m_nGold = 222;
                writer.m_mapSSD[5] = std::make_unique<SSD>();
                writer.m_mapSSD[5]->m_nScore = 22;
                const bool saved = writer.Save();
                // The save must report success exactly when the disk did not stop, so a crash is
                // not passed off as a save.
                EXPECT_EQ(saved, !disk.crashed()) << "steps " << steps;
            }

            // Plays the next start, on the ordinary disk and with whatever files the crash left.
            GameData reader;
            reader.LoadData_PlayerPrefs();
            const int32_t gold = reader.m_nGold;
            ASSERT_TRUE(gold == 111 || gold == 222) << "steps " << steps << " loaded gold " << gold;
            // The score must belong to the same state as the gold.
            EXPECT_EQ(reader.SSD_GetData(5)->m_nScore, gold == 111 ? 11 : 22);
            // Once some number of steps is enough for the new state to be found, a larger number
            // must not bring the old one back.
            if (sawNew) {
                ASSERT_EQ(gold, 222) << "steps " << steps << ": the new state came and went";
            }
            sawNew = gold == 222;
            if (!disk.crashed()) {
                EXPECT_TRUE(sawNew);
                // Every byte written counts as a step, so a save that finished in fewer steps
                // would mean the crashes did not cover the whole file.
                EXPECT_GT(steps, last.size()) << "a whole save writes every byte";
                break;
            }
        }
    }
}

// Refuses to make a backup in any way: no second name, no copy.
class NoBackupDisk : public savefile::Disk {
public:
    bool link(const std::string&, const std::string&) override { return false; }
    bool writeSynced(const std::string& path, const std::string& bytes) override {
        // Only the place where the backup is made is refused. Other writes go through to the real
        // disk, so the save itself can succeed.
        return path != savefile::backupTempPath(m_main) && Disk::writeSynced(path, bytes);
    }
    // The main file's path, from which the backup's temporary path is worked out. It has to be set
    // before the disk is used.
    std::string m_main;
};

// Whatever stands in the backup's way costs the backup, never the progress; the next start clears
// the way, so that the save after it keeps a backup again.
TEST_F(SaveFile, ABackupThatCannotBeMadeNeverStopsTheSave) {
    const std::string name = GameData::kFileName;
    struct Case {
        const char* name;
        std::string obstacle;  // a folder (or a file) made in the backup's way
        bool folder;           // else a file, which the save itself removes
        bool diskFails;
    };
    const Case cases[] = {
        {"a folder named like the backup", name + ".bak", true, false},
        {"a folder where the backup is made", name + ".bak.tmp", true, false},
        {"a file left where the backup is made", name + ".bak.tmp", false, false},
        {"the disk refuses the backup", "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        GameData first;
        // Writes a fresh main file, so that the save below has something to back up.
        first.LoadData_PlayerPrefs();
        NoBackupDisk refusing;
        refusing.m_main = Path();
        // The folder is given content because an empty one could be removed like a file.
        if (c.folder)
            std::filesystem::create_directories(Path(c.obstacle + "/inside"));
        else if (!c.obstacle.empty())
            WriteFile("left by a crash", c.obstacle);
        if (c.diskFails) first.SetDisk(&refusing);
        first.m_nGold = 4321;
        EXPECT_TRUE(first.Save());
        // Back to the ordinary disk. The refusing one was declared after the record and is
        // destroyed before it, so the record must not keep pointing to it.
        first.SetDisk(nullptr);

        GameData next;
        next.LoadData_PlayerPrefs();
        EXPECT_EQ(next.m_nGold, 4321);
        // A folder is moved aside by the next start. A plain file is already gone by then, since
        // the save removed it, so no set-aside copy is expected.
        if (!c.obstacle.empty()) {
            EXPECT_FALSE(Exists(c.obstacle));
            EXPECT_EQ(Exists(c.obstacle + ".corrupt"), c.folder) << "kept aside, not deleted";
        }
        next.m_nGold = 5000;
        ASSERT_TRUE(next.Save());
        // The backup holds the state that this save replaced, which shows that backups work again.
        EXPECT_EQ(WordAt(ReadFile(name + ".bak"), 73), 4321);
        GameData last;
        last.LoadData_PlayerPrefs();
        EXPECT_EQ(last.m_nGold, 5000);
    }
}

// A folder where the new file is written first would stop every save; the next start moves it aside.
TEST_F(SaveFile, AFolderWhereTheSaveIsWrittenIsMovedAsideAtTheNextStart) {
    GameData first;
    first.LoadData_PlayerPrefs();
    // The folder is not empty, so it cannot simply be removed or replaced by the file the save
    // wants to write there.
    std::filesystem::create_directories(Path(std::string(GameData::kFileName) + ".tmp/inside"));
    first.m_nGold = 77;
    EXPECT_FALSE(first.Save()) << "nothing can be written before the way is clear";
    GameData next;
    next.LoadData_PlayerPrefs();
    EXPECT_TRUE(Exists(std::string(GameData::kFileName) + ".tmp.corrupt"));
    // The failed save's 77 was held in memory alone; 88 is the first value to reach the file after
    // the way is cleared.
    next.m_nGold = 88;
    EXPECT_TRUE(next.Save());
    GameData last;
    last.LoadData_PlayerPrefs();
    EXPECT_EQ(last.m_nGold, 88);
}

TEST_F(SaveFile, AFullDiskFailsTheSaveAndKeepsTheOldFile) {
    GameData data;
    data.LoadData_PlayerPrefs();
    data.m_nGold = 700;
    ASSERT_TRUE(data.Save());
    const std::string before = ReadFile();

    // The disk stops at once, after four steps, and one step short of the 25264 bytes of a whole
    // file.
    for (std::size_t steps : {std::size_t{0}, std::size_t{4}, std::size_t{25263}}) {
        CrashingDisk full(steps, true);
        data.SetDisk(&full);
        // A false result means the save failed, not that the gold was refused: three rounds of 50
        // take 700 to the 850 checked below.
        EXPECT_FALSE(data.AddGoid(50)) << steps;
        EXPECT_EQ(ReadFile(), before) << steps;
    }
    EXPECT_EQ(data.m_nGold, 850) << "the game goes on with its record in memory";
    // The last round's disk no longer exists here, so the record must be taken off it before it
    // saves.
    data.SetDisk(nullptr);
    EXPECT_TRUE(data.Save());
    GameData reread;
    reread.LoadData_PlayerPrefs();
    EXPECT_EQ(reread.m_nGold, 850);
}

TEST_F(SaveFile, TheRecordOfACloudCopyNeverWritesTheSaveFile) {
    // Run with a good main file and a damaged one, because an ordinary load would set the damaged
    // one aside and write a new file.
    for (const std::string& main : {imageWithGold(321, 3), std::string("a damaged file")}) {
        WriteFile(main);
        GameData cloud;
        cloud.SetReadOnly(true);
        ASSERT_TRUE(cloud.SaveToData(Fixture("v101.dat"))) << "it may still hold and show a copy";
        EXPECT_EQ(cloud.m_nGold, 4321);
        EXPECT_FALSE(cloud.Save());
        EXPECT_FALSE(cloud.AddGoid(5));
        // Returns true although nothing may be written, unlike AddGoid, so its result is no sign
        // that the file was saved.
        EXPECT_TRUE(cloud.SubGoid(5));
        EXPECT_FALSE(cloud.ApplyItem());
        // A load is tried as well, since loading can write too: it repairs, converts and moves
        // files aside.
        cloud.LoadData_PlayerPrefs();
        std::string why;
        EXPECT_FALSE(cloud.LoadCloudCopy(imageWithGold(1, 1), why));
        EXPECT_EQ(ReadFile(), main) << "byte for byte, and never moved aside";
        EXPECT_FALSE(Exists(std::string(GameData::kFileName) + ".corrupt"));
    }
}

TEST_F(SaveFile, ALoadedCloudCopyIsSavedAtOnceWithTheFileItReplacedKeptBesideIt) {
    SetCounts({8, 1, 1, 1, 1, 1});
    const std::string old = imageWithGold(111, 11);
    WriteFile(old);
    GameData live;
    live.LoadData_PlayerPrefs();
    std::string why;
    // No separate save follows: the new state must be on disk when this returns, and the replaced
    // file under its own name.
    ASSERT_TRUE(live.LoadCloudCopy(imageWithGold(222, 22), why)) << why;
    EXPECT_EQ(live.m_nGold, 222);
    EXPECT_EQ(ReadFile(GameData::kBeforeCloudFileName), old);
    GameData reader;
    reader.LoadData_PlayerPrefs();
    EXPECT_EQ(reader.m_nGold, 222);
    EXPECT_EQ(reader.SSD_GetData(5)->m_nScore, 22);

    // A refused copy changes nothing, the kept file included.
    const std::string loaded = ReadFile();
    // 100 bytes are less than a header. The copy must be checked before the current file is kept
    // aside, or this refusal would overwrite the older one.
    EXPECT_FALSE(live.LoadCloudCopy(imageWithGold(333, 33).substr(0, 100), why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(live.m_nGold, 222);
    EXPECT_EQ(ReadFile(), loaded);
    EXPECT_EQ(ReadFile(GameData::kBeforeCloudFileName), old);
}

// A load stopped at any step of keeping the old file, or of saving the new
// one: the save file is the old state or the loaded one, whole, and a load
// reported as failed leaves the record as it was.
TEST_F(SaveFile, ACrashAtAnyPointOfALoadLeavesTheOldOrTheLoadedStateWhole) {
    SetCounts({8, 1, 1, 1, 1, 1});
    const std::string old = imageWithGold(111, 11);
    const std::string copy = imageWithGold(222, 22);
    bool sawNew = false;
    // One step more in each round, as for a save, but here the steps also cover keeping the old
    // file.
    for (std::size_t steps = 0;; ++steps) {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        WriteFile(old);
        CrashingDisk disk(steps, true);
        bool loaded = false;
        {
            GameData live;
            live.SetDisk(&disk);
            // Uses the same failing disk. Even with no steps left, the whole file must load and
            // give 111.
            live.LoadData_PlayerPrefs();
            std::string why;
            loaded = live.LoadCloudCopy(copy, why);
            // A failed load must leave the record in memory as it was, not half replaced.
            EXPECT_EQ(live.m_nGold, loaded ? 222 : 111) << "steps " << steps;
        }
        GameData reader;
        reader.LoadData_PlayerPrefs();
        const int32_t gold = reader.m_nGold;
        ASSERT_TRUE(gold == 111 || gold == 222) << "steps " << steps << " loaded gold " << gold;
        EXPECT_EQ(reader.SSD_GetData(5)->m_nScore, gold == 111 ? 11 : 22);
        // Checked in this direction only: a load that reports success must be on disk.
        if (loaded) {
            EXPECT_EQ(gold, 222) << "steps " << steps;
        }
        if (sawNew) {
            ASSERT_EQ(gold, 222) << "steps " << steps << ": the new state came and went";
        }
        sawNew = gold == 222;
        // Early crashes may leave no kept file. If there is one under this name, it must be
        // complete.
        if (Exists(GameData::kBeforeCloudFileName)) {
            EXPECT_EQ(ReadFile(GameData::kBeforeCloudFileName), old) << "steps " << steps;
        }
        if (!disk.crashed()) {
            EXPECT_TRUE(loaded);
            break;
        }
    }
}

}  // namespace
