/*
 * Runs the repository's layer-checking shell script on a directory tree and asserts on its exit
 * status and captured output. One test points it at the real source root and expects 0. The other
 * writes small source files into a temporary directory, runs the script once over all of them,
 * then checks file by file whether it was reported. Both go through one helper, so a failed
 * expectation prints what the script said.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "eng/platform/TempDir.h"

namespace {

// A status of -1 stands for no exit code at all: the pipe did not open, or the shell did not exit
// normally.
struct CheckRun {
    int status = -1;
    std::string output;
};

CheckRun RunLayerCheck(const std::string& root) {
    CheckRun run;
    // popen reads standard output alone, so 2>&1 is what brings error messages into the captured
    // text.
    const std::string command =
        "bash '" + std::string(VELLORA_SOURCE_ROOT) + "/scripts/check-layers.sh' '" + root + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    // Appended by length, since fread does not terminate the buffer. Reading to the end comes
    // before pclose, so the script can finish writing.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(LayerCheck, TheRepositoryKeepsItsLayers) {
    const CheckRun run = RunLayerCheck(VELLORA_SOURCE_ROOT);
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST(LayerCheck, EveryIncludeAgainstTheLayersIsNamed) {
    const eng::TempDir root("vellora-layers");
    ASSERT_TRUE(root.ok());
    const struct {
        const char* file;
        const char* text;
        bool offends;
    } cases[] = {
        {"src/app/main.cpp", "#include <SDL2/SDL.h>\n#include \"eng/backend/sdl/SdlRun.h\"\n", false},
        {"src/ui/Draws.cpp", "#include \"eng/render/Sprite.h\"\n#include \"eng/gl/Gl.h\"\n", false},
        {"src/ui/Window.cpp", "#include \"eng/backend/sdl/SdlRun.h\"\n", true},
        {"src/board/Gl.h", "#pragma once\n  #  include <GL/gl.h>\n", true},
        {"src/app/Other.cpp", "#include <SDL2/SDL_mixer.h>\n", true},
        {"eng/core/Game.h", "#include \"eng/core/Node.h\"\n#include \"board/AWBoard.h\"\n", true},
        {"eng/audio/Sdk.cpp", "#include \"sdk/admob/AdMob.h\"\n", true},
        {"eng/render/Src.cpp", "#include \"src/ui/AWUISystem.h\"\n", true},
        {"sdk/admob/Game.cpp", "#include \"tables/GameData.h\"\n", true},
        {"sdk/admob/Engine.cpp", "#include \"eng/base/Log.h\"\n", false},
        // Inside src/: downward freely, upward only as the check lists it.
        {"src/tables/Screen.cpp", "#include \"ui/AWUIGame.h\"\n", true},
        {"src/tables/Define.cpp", "#include \"app/AWGameDefine.h\"\n#include \"tables/AWCommon.h\"\n", false},
        {"src/pieces/Hud.cpp", "#include \"board/AWCell.h\"\n#include \"ui/AWUIGame.h\"\n", true},
        {"src/board/Hud.cpp", "#include \"ui/AWUIGame.h\"\n#include \"pieces/AWBlock.h\"\n", false},
        {"src/board/Map.cpp", "#include \"ui/AWUIMainMenu.h\"\n", true},
        {"src/popups/lobby/Board.cpp",
         "#include \"board/AWBoard.h\"\n#include \"popups/ingame/AWPopupInFailKit.h\"\n", false},
        {"src/extra/New.cpp", "#include \"tables/AWCommon.h\"\n", true},
    };
    for (const auto& c : cases) {
        const std::filesystem::path path = std::filesystem::path(root.path()) / c.file;
        std::filesystem::create_directories(path.parent_path());
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the script runs.
        std::ofstream(path) << c.text;
    }
    const CheckRun run = RunLayerCheck(root.path());
    EXPECT_EQ(run.status, 1) << run.output;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The colon ties the match to a reported path, as in "src/ui/Window.cpp:".
        EXPECT_EQ(run.output.find(std::string(c.file) + ":") != std::string::npos, c.offends) << run.output;
    }
}

}  // namespace
