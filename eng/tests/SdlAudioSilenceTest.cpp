// A window's audio without a sound device: one line says the game plays
// silently, and the audio library's own reports of its search stay out of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "eng/backend/sdl/SdlAudioBackend.h"
#include "eng/base/Log.h"
#include "eng/platform/TempDir.h"

namespace {

// What the process writes on stderr while it lives.
class StderrCapture {
public:
    explicit StderrCapture(const std::string& path) : m_path(path) {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        if (std::FILE* file = std::fopen(path.c_str(), "w")) {
            dup2(fileno(file), STDERR_FILENO);
            std::fclose(file);
        }
    }
    ~StderrCapture() { Release(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string Release() {
        if (m_saved >= 0) {
            std::fflush(stderr);
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
            m_saved = -1;
        }
        std::ifstream in(m_path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string m_path;
    int m_saved = -1;
};

}  // namespace

TEST(SdlAudioSilenceTest, WithoutADeviceOneLineSaysTheGamePlaysSilently) {
    // A card no machine has: the device cannot open, whatever this one holds.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "hw:99,0", 1);
    const bool logging = eng::isLogEnabled();
    eng::setLogEnabled(true);
    eng::TempDir folder{"vellora-audio"};
    bool opened = false;
    std::string said;
    {
        StderrCapture capture(folder / "stderr.txt");
        eng::SdlAudioBackend backend;
        opened = backend.open();
        backend.close();
        said = capture.Release();
    }
    eng::setLogEnabled(logging);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("AUDIODEV");
    if (opened) GTEST_SKIP() << "a device opened all the same";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no sound device"), std::string::npos) << said;
    EXPECT_NE(said.find("the game plays silently"), std::string::npos) << said;
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
    EXPECT_EQ(said.find("error:"), std::string::npos) << said;
}
