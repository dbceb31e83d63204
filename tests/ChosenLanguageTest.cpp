// The language chosen in the language popup is kept for the next start in the
// settings file beside the save, and wins over the device's language there.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eng/platform/Device.h"
#include "eng/platform/FileUtils.h"
#include "eng/platform/TempDir.h"
#include "fixtures/startup/LobbyGame.h"
#include "services/AWFontSystem.h"
#include "tables/SettingsFile.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game started on a save folder of its own, with the device speaking `device`.
struct Start {
    Start(const std::string& folder, const std::string& device) {
        eng::FileUtils::instance().setWritablePath(folder);
        eng::Device::instance().setLanguageOverride(device);
        ready = game.Ready();
    }
    // What follows in this process starts from the device's own language.
    ~Start() { eng::Device::instance().setLanguageOverride(""); }
    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;

    LobbyGame game;
    bool ready = false;
};

}  // namespace

TEST(ChosenLanguageTest, DeutschChosenTheNextStartIsInGerman) {
    eng::TempDir folder{"vellora-language"};
    ASSERT_TRUE(folder.ok());
    std::string save;
    {
        Start first(folder.path(), "fr");
        ASSERT_TRUE(first.ready);
        EXPECT_EQ(AWFontSystem::Instance()->GetLanguageType(), eLanguage_FR);
        save = Slurp(folder / "myData_2019_10_1st.dat");
        first.game.Open(PopupType::Setting);
        ASSERT_TRUE(first.game.Tap("popup-14/language"));
        ASSERT_TRUE(first.game.Tap("popup-12/de"));
        ASSERT_TRUE(first.game.Tap("popup-12/close"));
    }
    EXPECT_EQ(Slurp(folder / settingsfile::kFileName).find("language = de\n") != std::string::npos, true);
    // The save is left as it was: the choice has no word in its layout.
    EXPECT_EQ(Slurp(folder / "myData_2019_10_1st.dat"), save);

    // The device still speaks French; the player chose German.
    Start next(folder.path(), "fr");
    ASSERT_TRUE(next.ready);
    EXPECT_EQ(AWFontSystem::Instance()->GetLanguageType(), eLanguage_DE);
    EXPECT_EQ(AWFontSystem::Instance()->m_strColumn, "name_de");
}

TEST(ChosenLanguageTest, WithoutAChoiceTheDevicesLanguageHolds) {
    struct Case {
        const char* file;  // nullptr: no file
        const char* device;
        eLanguageType expected;
    };
    const Case cases[] = {
        {nullptr, "ko", eLanguage_KR},           {"", "de", eLanguage_DE},
        {"language = xx\n", "fr", eLanguage_FR}, {"# nothing chosen yet\n", "ru", eLanguage_RU},
        {nullptr, "sv", eLanguage_EN},           {"language = zh-tw\n", "ko", eLanguage_TW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        eng::TempDir folder{"vellora-language"};
        if (c.file) std::ofstream(folder / settingsfile::kFileName) << c.file;
        Start start(folder.path(), c.device);
        ASSERT_TRUE(start.ready);
        EXPECT_EQ(AWFontSystem::Instance()->GetLanguageType(), c.expected);
    }
}

TEST(SettingsFileTest, ReadsWhatItWritesAndSkipsWhatItDoesNotKnow) {
    struct Case {
        const char* text;
        const char* language;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"language = de\n", "de", {}},
        {"  language=pt-br  # chosen on the map\r\n", "pt-br", {}},
        {"# a comment\n\nlanguage = ar", "ar", {}},
        {"language = ru\nlanguage = th\n", "th", {}},
        {"volume = 3\nlanguage de\nlanguage = it\n",
         "it",
         {"line 1: unknown key volume", "line 2: not key = value"}},
        {"= de\n", "", {"line 1: not key = value"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> problems;
        EXPECT_EQ(settingsfile::Parse(c.text, &problems).language, c.language);
        EXPECT_EQ(problems, c.problems);
    }
    for (const char* language : {"", "de", "zh-cn"}) {
        settingsfile::Settings settings;
        settings.language = language;
        EXPECT_EQ(settingsfile::Parse(settingsfile::Format(settings)).language, language);
    }
}
