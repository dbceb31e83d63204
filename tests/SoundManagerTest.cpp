#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "eng/audio/AudioEngine.h"
#include "eng/audio/NullAudioBackend.h"
#include "eng/platform/FileUtils.h"
#include "eng/platform/TempDir.h"
#include "services/AWSoundManager.h"

namespace fs = std::filesystem;
using eng::AudioEngine;

namespace {

// Owns the temporary sound folder and the helpers that turn the backend's log into values a test
// can compare.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.ok());
        m_dir = m_folder.path();
        fs::create_directories(m_dir / "Sound/BGM");
        // The files hold just a few bytes: the tests depend on which names exist, not on their
        // content. "bonus_item" and "no_such_sound" are left out on purpose, because tests below
        // use them as missing files.
        for (const char* name : {"bomb", "line", "popup", "goal", "button_click"})
            std::ofstream(m_dir / "Sound" / (std::string(name) + ".ogg")) << "OggS";
        for (int i = 1; i <= 5; ++i)
            std::ofstream(m_dir / "Sound/BGM" / ("play_bgm" + std::to_string(i) + ".mp3")) << "ID3";
        eng::FileUtils::instance().resetForTests();
        // With the temporary folder as the search path, relative names such as "Sound/goal.ogg"
        // resolve to the files written above.
        eng::FileUtils::instance().setSearchPaths({m_dir.string()});
        AudioEngine::instance().resetForTests();
        AWSoundManager::release();
    }
    void TearDown() override {
        AWSoundManager::release();
        AudioEngine::instance().resetForTests();
        eng::FileUtils::instance().resetForTests();
    }

    // Preloading in Start writes to the log too, so the log is cleared before the manager is
    // handed over and a test sees just what its own requests caused. The default of 1 turns
    // effects on.
    AWSoundManager& Started(int soundOn = 1) {
        AWSoundManager* sound = AWSoundManager::Instance();
        sound->Start(soundOn);
        ClearLog();
        return *sound;
    }

    static const std::vector<std::string>& log() { return AudioEngine::instance().nullBackend()->log(); }
    static void ClearLog() { AudioEngine::instance().nullBackend()->clearLog(); }

    // Each play as "<file> loop=<0|1> volume=<v>".
    static std::vector<std::string> Plays() {
        std::vector<std::string> plays;
        for (const std::string& line : log()) {
            // A refused play also begins with "play ", so it has to be dropped separately or it
            // would count as a sound that started.
            if (line.rfind("play ", 0) != 0 || line.rfind("play refused", 0) == 0) continue;
            // Skips the second word of the line and cuts out the path after it. In "play 0
            // /t/goal.ogg loop=0 volume=1" the path runs from 7 up to the space at 18, giving
            // "goal.ogg loop=0 volume=1". A space inside the folder path would break the split.
            const std::size_t path = line.find(' ', 5) + 1;
            const std::size_t options = line.find(' ', path);
            const std::string file = fs::path(line.substr(path, options - path)).filename().string();
            plays.push_back(file + line.substr(options));
        }
        return plays;
    }

    static int Count(const std::string& prefix) {
        int n = 0;
        // Searching backwards from position 0 can match at the start of the line and nowhere else,
        // so a prefix inside a path is not counted.
        for (const std::string& line : log())
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    eng::TempDir m_folder{"vellora-sound"};
    fs::path m_dir;
};

TEST_F(SoundManagerTest, EffectSwitch) {
    // Each row starts a new manager with the saved value, may flip the switch, then asks for one
    // effect.
    const struct {
        const char* what;
        int soundOn;
        int switchTo;  // -1: leave the switch alone
        bool plays;
    } cases[] = {
        {"save says on", 1, -1, true},     {"save says off", 0, -1, false},
        {"only 1 means on", 2, -1, false}, {"switched off later", 1, 0, false},
        {"switched on later", 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AWSoundManager& sound = Started(c.soundOn);
        if (c.switchTo >= 0) sound.SetEffectState(c.switchTo == 1);
        sound.PlayEffect("goal", 1.0f);
        EXPECT_EQ(Plays().size(), c.plays ? 1u : 0u);
        // Off neither plays nor loads a name it has not seen.
        EXPECT_EQ(sound.GetPath("goal").empty(), !c.plays);
        // A manager kept from the last row would still remember the path of "goal", and the
        // GetPath check of a later silent row would fail.
        AWSoundManager::release();
        AudioEngine::instance().resetForTests();
    }
}

TEST_F(SoundManagerTest, StartPreloadsTheListAndLaterNamesLoadOnFirstPlay) {
    AWSoundManager* sound = AWSoundManager::Instance();
    sound->Start(1);
    EXPECT_EQ(sound->GetPath("play_bgm1"), "Sound/BGM/play_bgm1.mp3");
    EXPECT_EQ(sound->GetPath("bomb"), "Sound/bomb.ogg");
    // A listed name whose file is missing is remembered all the same.
    EXPECT_EQ(sound->GetPath("bonus_item"), "Sound/bonus_item.ogg");
    // Both files exist on disk. The empty path shows that they were not on the preload list and
    // have not been played yet.
    EXPECT_EQ(sound->GetPath("play_bgm2"), "");
    EXPECT_EQ(sound->GetPath("goal"), "");

    // Drops the preload entries, so the count of loads below covers "goal" alone: one for the
    // first play and none for the second.
    ClearLog();
    sound->PlayEffect("goal", 1.0f);
    sound->PlayEffect("goal", 1.0f);
    EXPECT_EQ(Count("load "), 1);
    EXPECT_EQ(sound->GetPath("goal"), "Sound/goal.ogg");
    EXPECT_EQ(Plays(), (std::vector<std::string>{"goal.ogg loop=0 volume=1", "goal.ogg loop=0 volume=1"}));

    // Playing a missing file plays nothing and does not throw the table off.
    sound->PlayEffect("no_such_sound", 1.0f);
    EXPECT_EQ(sound->GetPath("no_such_sound"), "Sound/no_such_sound.ogg");
    EXPECT_EQ(Plays().size(), 2u);
}

// The limit is tested before a sound starts. Request 33 finds 32 playing, which is not more than
// 32, and goes ahead; request 34 finds 33 and is dropped, so 60 requests also end at 33.
TEST_F(SoundManagerTest, NoEffectStartsWhileMoreThan32Play) {
    AWSoundManager& sound = Started();
    const struct {
        int requests;
        int playing;
    } cases[] = {{1, 1}, {32, 32}, {33, 33}, {34, 33}, {60, 33}};
    for (const auto& c : cases) {
        // Every row counts from silence; sounds left from the row before would use up the limit.
        AudioEngine::instance().stopAll();
        for (int i = 0; i < c.requests; ++i)
            sound.PlayEffect(i % 2 ? "line" : "popup", 1.0f);
        EXPECT_EQ(AudioEngine::instance().getPlayingAudioCount(), c.playing) << c.requests << " requests";
    }
}

// Up to five copies of one file keep their requested volume. The sixth starts at 0.7 whatever was
// asked, and copies louder than 0.7 come down to it, while those at 0.5 stay there.
TEST_F(SoundManagerTest, SixthCopyOfAFileIsCappedAndLowersTheOthers) {
    const struct {
        const char* what;
        std::vector<float> volumes;     // requested, in play order
        std::vector<float> afterwards;  // of every copy once all started
    } cases[] = {
        {"five loud copies", {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
        {"a sixth loud copy", {1, 1, 1, 1, 1, 1}, {0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f}},
        {"quiet copies stay quiet", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.7f}},
        {"a quiet sixth is raised to the cap", {1, 1, 1, 1, 1, 0.2f}, {0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AWSoundManager& sound = Started();
        // Other files do not count towards the limit of "bomb".
        sound.PlayEffect("line", 1.0f);
        std::vector<int> ids;
        for (float volume : c.volumes) {
            sound.PlayEffect("bomb", volume);
            // Engine ids count up from 0 after a reset, "line" took 0.
            ids.push_back(static_cast<int>(Plays().size()) - 1);
        }
        // What the output was told, not only what the front keeps (backend ids run alongside).
        for (std::size_t i = 0; i < ids.size(); ++i) {
            EXPECT_FLOAT_EQ(AudioEngine::instance().getVolume(ids[i]), c.afterwards[i]) << "copy " << i;
            EXPECT_FLOAT_EQ(AudioEngine::instance().nullBackend()->volumeOf(ids[i]), c.afterwards[i])
                << "copy " << i;
        }
        // Id 0 is "line", which keeps its full volume while the copies of "bomb" are lowered.
        EXPECT_FLOAT_EQ(AudioEngine::instance().getVolume(0), 1.0f);
        AWSoundManager::release();
        AudioEngine::instance().resetForTests();
    }
}

TEST_F(SoundManagerTest, Music) {
    // Each row runs a few music calls on a newly started manager and lists the plays they must
    // cause and the type left behind. Types count from 0 and file names from 1, so type 2 goes
    // with play_bgm3; -1 means no track was chosen yet.
    const struct {
        const char* what;
        std::function<void(AWSoundManager&)> run;
        std::vector<std::string> plays;
        int type;
    } cases[] = {
        {"first track",
         [](AWSoundManager& s) { s.PlayBGM(eBGM_Play1, false); },
         {"play_bgm1.mp3 loop=1 volume=1"},
         0},
        {"the playing track again does not restart",
         [](AWSoundManager& s) {
             s.PlayBGM(eBGM_Play1, false);
             s.PlayBGM(eBGM_Play1, false);
         },
         {"play_bgm1.mp3 loop=1 volume=1"},
         0},
        {"forced restarts",
         [](AWSoundManager& s) {
             s.PlayBGM(eBGM_Play1, false);
             s.PlayBGM(eBGM_Play1, true);
         },
         {"play_bgm1.mp3 loop=1 volume=1", "play_bgm1.mp3 loop=1 volume=1"},
         0},
        {"another track",
         [](AWSoundManager& s) {
             s.PlayBGM(eBGM_Play1, false);
             s.PlayBGM(eBGM_Play3, false);
         },
         {"play_bgm1.mp3 loop=1 volume=1", "play_bgm3.mp3 loop=1 volume=1"},
         2},
        {"switching music on before any track",
         [](AWSoundManager& s) { s.SetBGMState(true); },
         {"play_bgm1.mp3 loop=1 volume=1"},
         0},
        {"stop then retry plays the track again",
         [](AWSoundManager& s) {
             s.PlayBGM(eBGM_Play5, false);
             s.StopBGM();
             s.PlayBGM_Retry();
         },
         {"play_bgm5.mp3 loop=1 volume=1", "play_bgm5.mp3 loop=1 volume=1"},
         4},
        {"retry before any track plays nothing", [](AWSoundManager& s) { s.PlayBGM_Retry(); }, {}, -1},
        {"a type past the list is refused",
         [](AWSoundManager& s) {
             s.PlayBGM(eBGM_Play2, false);
             // The valid types are 0 to 4, so 5 and -1 lie just outside either end. Both calls are
             // forced, which rules out the "already playing" case as the reason for silence, and
             // the type stays at 1.
             s.PlayBGM(static_cast<eBGMSoundType>(5), true);
             s.PlayBGM(static_cast<eBGMSoundType>(-1), true);
         },
         {"play_bgm2.mp3 loop=1 volume=1"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AWSoundManager& sound = Started();
        c.run(sound);
        EXPECT_EQ(Plays(), c.plays);
        EXPECT_EQ(sound.m_eBGMType, c.type);
        // At most the last track is still in play.
        EXPECT_LE(AudioEngine::instance().getPlayingAudioCount(), 1);
        AWSoundManager::release();
        AudioEngine::instance().resetForTests();
    }
}

TEST_F(SoundManagerTest, MusicSwitchOffStopsTheTrackAndKeepsItsType) {
    AWSoundManager& sound = Started();
    sound.PlayBGM(eBGM_Play4, false);
    // Taken before the switch goes off, so the state of this very sound can be asked for
    // afterwards.
    const int id = sound.GetBGMID();
    ASSERT_GE(id, 0);
    sound.SetBGMState(false);
    // The engine reports Error for an id that has been stopped.
    EXPECT_EQ(AudioEngine::instance().getState(id), eng::AudioState::Error);
    EXPECT_EQ(sound.m_eBGMType, 3);
    // Type 3 survived the switch, so turning music on resumes with play_bgm4 and not with the
    // first track.
    sound.SetBGMState(true);
    EXPECT_EQ(Plays().back(), "play_bgm4.mp3 loop=1 volume=1");
}

// Starting with 0 silences effects, as EffectSwitch shows, but the music request still plays.
TEST_F(SoundManagerTest, MusicIgnoresTheEffectSwitch) {
    AWSoundManager& sound = Started(0);
    sound.PlayBGM(eBGM_Play1, false);
    EXPECT_EQ(Plays(), std::vector<std::string>{"play_bgm1.mp3 loop=1 volume=1"});
}

}  // namespace
