/*
 * Exercises sound playback without a device by driving the process-wide AudioEngine over a
 * NullAudioBackend, whose log and volumes the tests read back. The fixture writes small sound
 * files into a temporary folder and points the FileUtils search path there, so sounds are played
 * by relative name. Time moves only when run() feeds fixed steps to update(), which makes the
 * moment a sound ends exact to the frame. Engine and FileUtils state outlives a test, so both are
 * reset before and after. The last test needs no engine: it gives wavLengthSeconds() files from
 * the same writer.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "eng/audio/AudioEngine.h"
#include "eng/audio/NullAudioBackend.h"
#include "eng/platform/FileUtils.h"
#include "eng/platform/TempDir.h"

namespace fs = std::filesystem;
using eng::AudioEngine;
using eng::AudioState;

namespace {

// One update step in seconds. The frame counts below follow from it: 15 frames are 0.25 s, 30 are
// 0.5 s and 120 are 2 s.
constexpr float kFrame = 1.0f / 60.0f;

// Puts out the lowest byte first, as RIFF fields need, whatever the byte order of the host: 8000
// (0x1F40) in 4 bytes becomes 40 1F 00 00. `bytes` must not exceed 4, because shifting a 32-bit
// value by 32 or more is undefined.
void writeLe(std::ofstream& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

// 8 kHz mono 8-bit PCM, with an extra chunk before "data" as real files have.
void writeWav(const fs::path& path, uint32_t dataBytes) {
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    // The RIFF size counts what follows this field: "WAVE" (4), the fmt header and body (8 + 16),
    // the LIST header and body (8 + 4), the data header (8) and the samples. For 2000 samples that
    // is 48 + 2000 = 2048. Adding a chunk below means adding its bytes here too.
    writeLe(out, 4 + 8 + 16 + 8 + 4 + 8 + dataBytes, 4);
    out << "WAVEfmt ";
    writeLe(out, 16, 4);
    writeLe(out, 1, 2);     // PCM
    writeLe(out, 1, 2);     // mono
    writeLe(out, 8000, 4);  // sample rate
    writeLe(out, 8000, 4);  // byte rate
    writeLe(out, 1, 2);     // block align
    writeLe(out, 8, 2);     // bits
    // A reader that expects the samples straight after "fmt " lands here instead; it has to step
    // over this chunk by its size, 4, to reach "data".
    out << "LIST";
    writeLe(out, 4, 4);
    out << "INFO";
    out << "data";
    writeLe(out, dataBytes, 4);
    // 0x80 is the midpoint of unsigned 8-bit samples, thus silence. At 8000 bytes a second the
    // length is dataBytes / 8000, so 2000 bytes last 0.25 s.
    out << std::string(dataBytes, '\x80');
}

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here leaves SetUp and gtest skips the test body, so nothing is written
        // to a folder that was never made.
        ASSERT_TRUE(m_folder.ok());
        m_dir = m_folder.path();
        fs::create_directories(m_dir / "Sound/BGM");
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before the engine looks for them. The text is no real audio: these sounds have
        // no readable length and get the default one.
        std::ofstream(m_dir / "Sound/bomb.ogg") << "OggS not really";
        std::ofstream(m_dir / "Sound/line.ogg") << "OggS not really";
        std::ofstream(m_dir / "Sound/BGM/play_bgm1.mp3") << "ID3";
        writeWav(m_dir / "Sound/tone.wav", 2000);  // 0.25 s
        eng::FileUtils::instance().resetForTests();
        // Lets the tests say "Sound/bomb.ogg" while the backend is given the full path inside the
        // temporary folder. It follows the reset so that this is the search path the test runs
        // with.
        eng::FileUtils::instance().setSearchPaths({m_dir.string()});
        audio().resetForTests();
    }
    void TearDown() override {
        audio().resetForTests();
        eng::FileUtils::instance().resetForTests();
    }

    static AudioEngine& audio() { return AudioEngine::instance(); }
    // Dereferences without a check, so call it only while the engine runs on a NullAudioBackend.
    // The returned reference should not be kept across a change of backend.
    static eng::NullAudioBackend& backend() { return *audio().nullBackend(); }
    static void run(int frames) {
        for (int i = 0; i < frames; ++i)
            audio().update(kFrame);
    }
    // rfind(prefix, 0) can match at position 0 alone, which makes it a "starts with" test that
    // does not search the rest of the line.
    static int countLines(const std::string& prefix) {
        int n = 0;
        for (const auto& line : backend().log())
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    // Built before SetUp and destroyed after TearDown, so the folder object outlasts the engine's
    // use of the files.
    eng::TempDir m_folder{"vellora-audio"};
    fs::path m_dir;
};

TEST_F(AudioEngineTest, PerFileLimitCapsTheExtraCopyAndTurnsTheLoudOnesDown) {
    struct Case {
        const char* what;
        std::vector<float> playing;  // volumes of the copies already in play
        float requested;
        float expectedNew;
        std::vector<float> expectedOld;
    };
    // With a limit of 5 and a cap of 0.7, the cap applies once five copies are already playing.
    // Old copies then drop to the smaller of their volume and 0.7, so 0.9 becomes 0.7 while 0.3
    // stays; the new copy gets 0.7 even when 0.2 was asked. In the last row the sixth copy trips
    // the limit during the setup, which is harmless as its volumes are 0.7 already.
    const std::vector<Case> cases = {
        {"fewer than five copies keep the asked volume", {1, 1, 1, 1}, 1.0f, 1.0f, {1, 1, 1, 1}},
        {"a sixth loud copy", {1, 1, 1, 1, 1}, 1.0f, 0.7f, {0.7f, 0.7f, 0.7f, 0.7f, 0.7f}},
        {"quiet copies stay quiet, the new one comes at the cap",
         {0.5f, 0.9f, 0.5f, 0.7f, 0.3f},
         0.2f,
         0.7f,
         {0.5f, 0.7f, 0.5f, 0.7f, 0.3f}},
        {"a seventh copy",
         {0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f},
         1.0f,
         0.7f,
         {0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with no sounds left from the one before. The backend index checked at
        // the end relies on this too: the six line.ogg sounds take 0 to 5, five old copies take 6
        // to 10, and the new one is 6 + 5 = 11.
        audio().resetForTests();
        audio().setFileLimit(AudioEngine::kFileLimitCapVolume, 5, 0.7f, 0.05f);
        // Other files never count towards a file's copies.
        for (int i = 0; i < 6; ++i)
            audio().play2d("Sound/line.ogg", false, 1.0f);

        std::vector<int> ids;
        for (float v : c.playing)
            ids.push_back(audio().play2d("Sound/bomb.ogg", false, v));
        const int added = audio().play2d("Sound/bomb.ogg", false, c.requested);
        // Fatal, since the volume checks below mean nothing for a sound that was refused.
        ASSERT_NE(added, AudioEngine::kInvalidId);
        EXPECT_FLOAT_EQ(audio().getVolume(added), c.expectedNew);
        for (size_t i = 0; i < ids.size(); ++i) {
            EXPECT_FLOAT_EQ(audio().getVolume(ids[i]), c.expectedOld[i]) << "copy " << i;
        }
        // The backend was told the same volumes the front reports.
        EXPECT_FLOAT_EQ(backend().volumeOf(static_cast<int>(6 + ids.size())), c.expectedNew);
    }
}

TEST_F(AudioEngineTest, FinishedCopiesNoLongerCountTowardsTheLimit) {
    audio().setFileLimit(AudioEngine::kFileLimitCapVolume, 5, 0.7f, 0.05f);
    for (int i = 0; i < 5; ++i)
        audio().play2d("Sound/bomb.ogg");
    run(30);  // the default length, 0.5 s
    EXPECT_EQ(audio().getPlayingAudioCount(), 0);
    // With the five finished copies still counted, this one would come out at 0.7.
    EXPECT_FLOAT_EQ(audio().getVolume(audio().play2d("Sound/bomb.ogg", false, 1.0f)), 1.0f);

    // Without the limit any number of copies keep their volume.
    audio().setFileLimit(0, 5, 0.7f, 0.05f);
    // Six copies are more than the limit of 5 still passed above, but without the cap flag that
    // number has no effect, and the seventh copy keeps 1.0.
    for (int i = 0; i < 6; ++i)
        audio().play2d("Sound/bomb.ogg");
    EXPECT_FLOAT_EQ(audio().getVolume(audio().play2d("Sound/bomb.ogg", false, 1.0f)), 1.0f);
}

// A long headless run switches the call log off; the sounds' bookkeeping must not notice.
TEST_F(AudioEngineTest, WithTheLogOffSoundsStillPlayLimitAndFinish) {
    backend().setLogging(false);
    // With a limit of 1 the second copy already trips the cap, which lowers both the first copy
    // and itself to 0.7.
    audio().setFileLimit(AudioEngine::kFileLimitCapVolume, 1, 0.7f, 0.05f);
    const int first = audio().play2d("Sound/tone.wav");
    const int second = audio().play2d("Sound/tone.wav");
    ASSERT_NE(second, AudioEngine::kInvalidId);
    EXPECT_FLOAT_EQ(audio().getVolume(first), 0.7f);
    EXPECT_FLOAT_EQ(audio().getVolume(second), 0.7f);
    EXPECT_EQ(audio().play2d("Sound/none.ogg"), AudioEngine::kInvalidId);
    // 15 frames cover the 0.25 s of tone.wav, so both copies end here.
    run(15);
    // The id of a finished sound is no longer known, and getState() answers Error for such ids.
    // The tests use this as the sign that a sound is over.
    EXPECT_EQ(audio().getState(first), AudioState::Error);
    EXPECT_EQ(audio().getPlayingAudioCount(), 0);
    EXPECT_TRUE(backend().log().empty());
    backend().setLogging(true);
    audio().play2d("Sound/bomb.ogg");
    // Exactly one: the two plays made while logging was off were not kept back and added later.
    EXPECT_EQ(countLines("play "), 1);
}

TEST_F(AudioEngineTest, StartsLazilyAndRefusesMissingFiles) {
    // Resetting the engine in SetUp must not open the backend; the first sound that can be found
    // does that.
    EXPECT_TRUE(backend().log().empty());
    EXPECT_EQ(audio().play2d("Sound/goal.ogg"), AudioEngine::kInvalidId);
    EXPECT_FALSE(audio().preload("Sound/goal.ogg"));
    EXPECT_TRUE(audio().preload("Sound/BGM/play_bgm1.mp3"));
    // The whole log is compared, so it also shows that the two requests for goal.ogg were refused
    // before the backend was opened or asked to load anything.
    const std::vector<std::string> expected = {"open",
                                               "load " + (m_dir / "Sound/BGM/play_bgm1.mp3").string()};
    EXPECT_EQ(backend().log(), expected);
    EXPECT_EQ(audio().getState(AudioEngine::kInvalidId), AudioState::Error);
}

TEST_F(AudioEngineTest, SoundsFinishOnTheVirtualClockByTheirLength) {
    const int wav = audio().play2d("Sound/tone.wav");
    const int ogg = audio().play2d("Sound/bomb.ogg");
    // Looped, so it must outlive its length however long the clock runs.
    const int music = audio().play2d("Sound/BGM/play_bgm1.mp3", true);
    run(14);
    EXPECT_EQ(audio().getState(wav), AudioState::Playing);
    run(1);  // 15 frames: the WAV's 0.25 s
    EXPECT_EQ(audio().getState(wav), AudioState::Error);
    EXPECT_EQ(audio().getState(ogg), AudioState::Playing);
    run(15);  // 0.5 s for a file whose length we cannot read
    EXPECT_EQ(audio().getState(ogg), AudioState::Error);
    // Ten more seconds, far past any length in play, leave just the looped music. The two
    // "finished" lines belong to tone.wav and bomb.ogg.
    run(600);
    EXPECT_EQ(audio().getState(music), AudioState::Playing);
    EXPECT_EQ(audio().getPlayingAudioCount(), 1);
    EXPECT_EQ(countLines("finished"), 2);

    // The length is stored under the full path, the form in which the backend gets the file, not
    // the relative name passed to play2d(). 2 s are 120 frames, so the sound is still there after
    // 119.
    backend().setLength((m_dir / "Sound/bomb.ogg").string(), 2.0f);
    const int longer = audio().play2d("Sound/bomb.ogg");
    run(119);
    EXPECT_EQ(audio().getState(longer), AudioState::Playing);
    run(1);
    EXPECT_EQ(audio().getState(longer), AudioState::Error);
}

TEST_F(AudioEngineTest, PausedSoundsHoldStillUntilResumed) {
    const int id = audio().play2d("Sound/tone.wav");
    // 10 of the 15 frames are used up, leaving 5. The 100 frames spent paused must not count, so
    // after resuming the sound lasts 4 more frames and ends on the fifth.
    run(10);
    audio().pauseAll();
    EXPECT_EQ(audio().getState(id), AudioState::Paused);
    run(100);
    EXPECT_EQ(audio().getState(id), AudioState::Paused);
    // A paused sound still counts as playing here, although its state is Paused.
    EXPECT_EQ(audio().getPlayingAudioCount(), 1);
    audio().resumeAll();
    EXPECT_EQ(audio().getState(id), AudioState::Playing);
    run(4);
    EXPECT_EQ(audio().getState(id), AudioState::Playing);
    run(1);
    EXPECT_EQ(audio().getState(id), AudioState::Error);
}

TEST_F(AudioEngineTest, StopEndAndTheInstanceLimit) {
    // Copies of all files share this limit. Three sounds fill it and the fourth is refused;
    // stopping one makes room again.
    audio().setMaxAudioInstance(3);
    const int a = audio().play2d("Sound/bomb.ogg");
    const int b = audio().play2d("Sound/line.ogg", true);
    audio().play2d("Sound/bomb.ogg");
    EXPECT_EQ(audio().play2d("Sound/bomb.ogg"), AudioEngine::kInvalidId);

    audio().stop(a);
    EXPECT_EQ(audio().getState(a), AudioState::Error);
    audio().stop(a);  // twice is harmless
    EXPECT_NE(audio().play2d("Sound/bomb.ogg"), AudioEngine::kInvalidId);

    // Volumes are clamped to 0..1 when set, so 3 reads back as 1 and -1 as 0.
    audio().setVolume(b, 3.0f);
    EXPECT_FLOAT_EQ(audio().getVolume(b), 1.0f);
    audio().setVolume(b, -1.0f);
    EXPECT_FLOAT_EQ(audio().getVolume(b), 0.0f);

    audio().stopAll();
    EXPECT_EQ(audio().getPlayingAudioCount(), 0);

    audio().play2d("Sound/bomb.ogg");
    // end() drops the sounds and closes the backend, but the engine stays usable: the next play
    // opens it again, hence two "open" lines in a log that survives the closing.
    audio().end();
    EXPECT_EQ(audio().getPlayingAudioCount(), 0);
    EXPECT_EQ(backend().log().back(), "close");
    EXPECT_NE(audio().play2d("Sound/bomb.ogg"), AudioEngine::kInvalidId);
    EXPECT_EQ(countLines("open"), 2);
}

// A device that cannot open plays nothing, and is not reopened for every sound.
TEST_F(AudioEngineTest, ABackendThatFailsToOpenPlaysNothing) {
    // Counts its open() calls through a pointer to the test's own variable, because the engine
    // takes ownership of the object and the test keeps no handle to it.
    class Broken : public eng::NullAudioBackend {
    public:
        explicit Broken(int* opens) : m_opens(opens) {}
        bool open() override {
            ++*m_opens;
            return false;
        }

    private:
        int* m_opens;
    };
    int opens = 0;
    audio().setBackend(std::make_unique<Broken>(&opens));
    EXPECT_EQ(audio().play2d("Sound/bomb.ogg"), AudioEngine::kInvalidId);
    EXPECT_EQ(audio().play2d("Sound/bomb.ogg"), AudioEngine::kInvalidId);
    EXPECT_FALSE(audio().preload("Sound/bomb.ogg"));
    // The failed open is remembered: the second play and the preload fail without another try.
    EXPECT_EQ(opens, 1);
}

TEST(WavLength, ReadsPcmFilesAndRejectsOthers) {
    const eng::TempDir folder("vellora-wav");
    const fs::path dir = folder.path();
    writeWav(dir / "half.wav", 4000);
    // The length 12 is given because the text holds zero bytes; built from the bare literal, the
    // string would end after "RIFF\x04". The result is a valid RIFF start with no chunks in it.
    std::ofstream(dir / "junk.wav") << std::string("RIFF\x04\0\0\0WAVE", 12);
    std::ofstream(dir / "text.wav") << "hello";
    {
        // Truncated after the header: the open size counts only what is there.
        writeWav(dir / "cut.wav", 8000);
        // Leaves 2000 of the 8000 sample bytes while the header still claims 8000. The expected
        // 0.25 s comes from the bytes present; the header alone would give 1 s.
        fs::resize_file(dir / "cut.wav", fs::file_size(dir / "cut.wav") - 6000);
    }
    EXPECT_FLOAT_EQ(eng::wavLengthSeconds((dir / "half.wav").string()), 0.5f);
    EXPECT_FLOAT_EQ(eng::wavLengthSeconds((dir / "cut.wav").string()), 0.25f);
    // A negative length means that none could be read, whether the file has no chunks, is not RIFF
    // or does not exist.
    EXPECT_LT(eng::wavLengthSeconds((dir / "junk.wav").string()), 0.0f);
    EXPECT_LT(eng::wavLengthSeconds((dir / "text.wav").string()), 0.0f);
    EXPECT_LT(eng::wavLengthSeconds((dir / "none.wav").string()), 0.0f);
}

}  // namespace
