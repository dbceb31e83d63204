/*
 * Checks how file names become paths and bytes: lookup through the search paths, empty results for
 * what is missing, exact binary reads and the choice of the writable folder. Tests write small
 * files into a fresh temporary folder, point the shared FileUtils instance at it and read them
 * back. That instance is reset around each test, since its search paths and writable folder would
 * otherwise carry over.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "eng/platform/FileUtils.h"
#include "eng/platform/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Two asset folders (root and override) in a fresh temp folder per test.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp skips the test body, so no test writes to a folder that was
        // not created.
        ASSERT_TRUE(m_folder.ok());
        m_dir = m_folder.path();
        fs::create_directories(m_dir / "root/data");
        fs::create_directories(m_dir / "override/data");
        files().resetForTests();
    }
    void TearDown() override { files().resetForTests(); }

    static eng::FileUtils& files() { return eng::FileUtils::instance(); }
    std::string path(const std::string& rel) const { return (m_dir / rel).string(); }
    void write(const std::string& rel, const std::string& content) const {
        // The stream is a temporary, closed at the end of the statement, so the content is on disk
        // before the test reads it. The parent folder must already exist.
        std::ofstream(m_dir / rel, std::ios::binary) << content;
    }

    eng::TempDir m_folder{"vellora-files"};
    fs::path m_dir;
};

TEST_F(FileUtilsTest, SearchPathsResolveInOrderAndAbsolutePathsStandAsTheyAre) {
    write("root/data/both.txt", "root");
    write("override/data/both.txt", "override");
    write("override/data/only.txt", "only");
    write("loose.txt", "loose");
    // One folder is given without a trailing slash and one with it; both must work, and the first
    // is stored with the slash added.
    files().setSearchPaths({path("root"), path("override/")});

    EXPECT_EQ(files().searchPaths()[0], path("root/"));
    EXPECT_EQ(files().fullPathForFilename("data/both.txt"), path("root/data/both.txt"));
    // The file is in both folders, and the earlier search path wins.
    EXPECT_EQ(files().getStringFromFile("data/both.txt"), "root");
    EXPECT_EQ(files().getStringFromFile("data/only.txt"), "only");
    EXPECT_EQ(files().getStringFromFile(path("loose.txt")), "loose");
    EXPECT_TRUE(files().isFileExist(path("loose.txt")));
}

TEST_F(FileUtilsTest, MissingFilesAndFoldersGiveEmptyData) {
    files().setSearchPaths({path("root")});
    for (const std::string& name :
         std::vector<std::string>{"", "data/none.txt", "data", path("none.txt"), path("root/data")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files().fullPathForFilename(name), "");
        EXPECT_FALSE(files().isFileExist(name));
        EXPECT_TRUE(files().getDataFromFile(name).empty());
        EXPECT_TRUE(files().getStringFromFile(name).empty());
    }
}

// The form that fills a caller's buffer: it must never leave an older path in it.
TEST_F(FileUtilsTest, ResolvingIntoABufferMatchesTheReturnedPath) {
    write("root/data/a.txt", "a");
    write("override/data/b.txt", "b");
    files().setSearchPaths({path("root"), path("override")});
    std::string out = "stale";
    for (const std::string& name : std::vector<std::string>{"data/b.txt", "data/none.txt", "data/a.txt", "",
                                                            path("root/data/a.txt"), path("none.txt")}) {
        SCOPED_TRACE(name);
        const std::string expected = files().fullPathForFilename(name);
        // The return value tells whether the name was found. The buffer is reused from one name to
        // the next, so a miss after a hit shows whether the old path was cleared.
        EXPECT_EQ(files().fullPathForFilename(name, out), !expected.empty());
        EXPECT_EQ(out, expected);
    }
}

TEST_F(FileUtilsTest, ReadsBinaryBytesExactly) {
    // The explicit length 6 is needed because the text starts with a zero byte, where a C string
    // would end. The line-ending bytes would reveal a read in text mode.
    const std::string bytes("\x00\x01\xff\r\n\x1a", 6);
    write("root/data/blob.bin", bytes);
    files().setSearchPaths({path("root")});
    const auto data = files().getDataFromFile("data/blob.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_EQ(files().getStringFromFile("data/blob.bin"), bytes);
    // The start of it only, or all of it when it is shorter.
    for (const size_t most : {size_t{0}, size_t{3}, size_t{6}, size_t{100}}) {
        const auto start = files().getDataFromFile("data/blob.bin", most);
        // substr also stops at the end of the data, so a limit of 100 expects all 6 bytes.
        EXPECT_EQ(std::string(start.begin(), start.end()), bytes.substr(0, most)) << most;
    }
}

TEST_F(FileUtilsTest, ExplicitWritableFolderEndsInSlashAndIsCreated) {
    // Neither "saves" nor "deep" exists yet, so the whole chain of folders has to be made.
    files().setWritablePath(path("saves/deep"));
    EXPECT_EQ(files().getWritablePath(), path("saves/deep/"));
    EXPECT_TRUE(fs::is_directory(path("saves/deep")));
}

// Restores an environment variable when the test ends.
class ScopedEnv {
public:
    // The old value is copied before it is overwritten. A null value unsets the variable. Only the
    // pointer to the name is kept, so the name must outlive the object, as a string literal does.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old, m_had = true;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { m_had ? setenv(m_name, m_old.c_str(), 1) : unsetenv(m_name); }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

TEST_F(FileUtilsTest, DefaultWritableFolderFollowsXdgThenHome) {
    // Points HOME into the temporary folder, so the default path never leads to the user's real
    // files.
    ScopedEnv home("HOME", path("home").c_str());
    {
        ScopedEnv xdg("XDG_DATA_HOME", path("xdg").c_str());
        EXPECT_EQ(files().getWritablePath(), path("xdg/vellora/"));
        EXPECT_TRUE(fs::is_directory(path("xdg/vellora")));
    }
    // Unset, empty and relative values are all passed over in favour of HOME. The cast gives the
    // list one element type; with a bare nullptr the loop variable's type could not be deduced.
    for (const char* xdgValue : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        SCOPED_TRACE(xdgValue ? xdgValue : "(unset)");
        ScopedEnv xdg("XDG_DATA_HOME", xdgValue);
        // The path follows the environment as it changes within one test, with no reset between
        // the calls.
        EXPECT_EQ(files().getWritablePath(), path("home/.local/share/vellora/"));
    }
}

}  // namespace
