#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/save/SaveFolder.h"
#include "tables/GameData.h"
#include "tables/MemoryDisk.h"
#include "tables/SaveFile.h"

namespace {

using MemoryDisk = SaveFolder;

// Names of every file in the folder, to show that nothing changed there.
std::string Listing(const std::string& dir) {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names += entry.path().filename().string() + "=" + std::to_string(entry.file_size()) + " ";
    return names;
}

// A save through the memory disk makes the files a real save makes, byte for byte,
// loads back through it, and leaves the real folder as it was.
TEST_F(MemoryDisk, SavesTheSameFilesAndLeavesTheFolderAlone) {
    std::string real[2];
    {
        GameData data;
        data.LoadData_PlayerPrefs();
        ASSERT_TRUE(data.AddGoid(234));
        real[0] = ReadFile();
        real[1] = ReadFile(savefile::backupPath(GameData::kFileName));
        ASSERT_FALSE(real[1].empty());
    }
    std::filesystem::remove(Path());
    std::filesystem::remove(Path(savefile::backupPath(GameData::kFileName)));
    WriteFile("left as it is", "other.dat");
    const std::string before = Listing(m_dir);

    savefile::MemoryDisk disk;
    {
        GameData data;
        data.SetDisk(&disk);
        data.LoadData_PlayerPrefs();
        ASSERT_TRUE(data.AddGoid(234));
    }
    std::string bytes;
    ASSERT_EQ(disk.read(Path(), bytes), savefile::ReadResult::Ok);
    EXPECT_EQ(bytes, real[0]);
    ASSERT_EQ(disk.read(Path(savefile::backupPath(GameData::kFileName)), bytes), savefile::ReadResult::Ok);
    EXPECT_EQ(bytes, real[1]);
    EXPECT_FALSE(disk.exists(Path(std::string(GameData::kFileName) + ".tmp")));

    GameData loaded;
    loaded.SetDisk(&disk);
    loaded.LoadData_PlayerPrefs();
    EXPECT_EQ(loaded.m_nGold, 1234);
    EXPECT_EQ(Listing(m_dir), before);
}

// What it has not touched reads as it is below; what it removed or replaced does not.
TEST_F(MemoryDisk, ReadsThroughToTheFolderUntilItWritesOrRemoves) {
    WriteFile("below", "a.dat");
    WriteFile("below", "b.dat");
    savefile::MemoryDisk disk;
    std::string bytes;
    EXPECT_EQ(disk.read(Path("a.dat"), bytes), savefile::ReadResult::Ok);
    EXPECT_EQ(bytes, "below");
    EXPECT_EQ(disk.read(Path("none.dat"), bytes), savefile::ReadResult::Missing);

    EXPECT_TRUE(disk.remove(Path("a.dat")));
    EXPECT_FALSE(disk.exists(Path("a.dat")));
    EXPECT_EQ(disk.read(Path("a.dat"), bytes), savefile::ReadResult::Missing);

    ASSERT_TRUE(disk.rename(Path("b.dat"), Path("c.dat")));
    EXPECT_FALSE(disk.exists(Path("b.dat")));
    EXPECT_EQ(disk.read(Path("c.dat"), bytes), savefile::ReadResult::Ok);
    EXPECT_EQ(bytes, "below");

    EXPECT_EQ(ReadFile("a.dat"), "below");
    EXPECT_EQ(ReadFile("b.dat"), "below");
    EXPECT_FALSE(Exists("c.dat"));
}

// Each step fails where the real folder's would, so a save reports the failure.
TEST_F(MemoryDisk, FailsWhereTheRealFolderWould) {
    WriteFile("below", "taken.dat");
    savefile::MemoryDisk disk;
    const std::string nowhere = m_dir + "missing/";
    struct Case {
        const char* what;
        bool ok;
    };
    const Case cases[] = {
        {"write under a missing folder", disk.writeSynced(nowhere + "x.dat", "x")},
        {"rename a missing file", disk.rename(Path("none.dat"), Path("y.dat"))},
        {"rename into a missing folder", disk.rename(Path("taken.dat"), nowhere + "y.dat")},
        {"link a missing file", disk.link(Path("none.dat"), Path("y.dat"))},
        {"link onto a name in use", disk.link(Path("taken.dat"), Path("taken.dat"))},
        {"sync a missing folder", disk.syncFolder(nowhere)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.ok) << c.what;
    EXPECT_FALSE(disk.exists(Path("y.dat")));

    GameData data;
    data.SetDisk(&disk);
    data.LoadData_PlayerPrefs();
    data.m_strFileName = "missing/save.dat";
    EXPECT_FALSE(data.SaveData_PlayerPrefs());
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

}  // namespace
