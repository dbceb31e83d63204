/*
 * Runs the pack tool's save command through RunPack and checks its exit status and printed text. A
 * save is first written into a temporary folder and printed back, then a stored version 101 file
 * is printed. Last come two inputs that must fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "eng/platform/TempDir.h"
#include "fixtures/stages/PackTool.h"

namespace {

namespace fs = std::filesystem;

TEST(SaveTool, FreshFileAndItsPrintout) {
    const eng::TempDir folder("vellora-savetool");
    ASSERT_TRUE(folder.ok());
    const fs::path dir = folder.path();
    ASSERT_EQ(RunPack("save --fresh " + dir.string()).status, 0);
    const fs::path file = dir / "myData_2019_10_1st.dat";
    EXPECT_EQ(fs::file_size(file), 25264u);

    const PackRun print = RunPack("save " + file.string());
    ASSERT_EQ(print.status, 0) << print.output;
    EXPECT_NE(print.output.find("\"m_nVersion\": 103"), std::string::npos);
    EXPECT_NE(print.output.find("\"m_nGold\": 1000"), std::string::npos);
    EXPECT_NE(print.output.find("\"10415\": {"), std::string::npos);

    const PackRun old =
        RunPack("save " + (fs::path(VELLORA_SOURCE_ROOT) / "tests/fixtures/save/v101.dat").string());
    ASSERT_EQ(old.status, 0) << old.output;
    EXPECT_NE(old.output.find("\"fileVersion\": 101"), std::string::npos);
    EXPECT_NE(old.output.find("\"m_nGold\": 4321"), std::string::npos);

    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the tool opens the file.
    std::ofstream(dir / "short.dat", std::ios::binary) << "abc";
    const PackRun bad = RunPack("save " + (dir / "short.dat").string());
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("short.dat: not a save file"), std::string::npos) << bad.output;
    // A missing target folder gives status 2, unlike the 1 for unreadable content.
    EXPECT_EQ(RunPack("save --fresh " + (dir / "nowhere").string()).status, 2);
}

}  // namespace
