/*
 * Checks how AWInputScript turns text into a list of timed inputs and how it refuses text it
 * cannot use. Parse takes the text itself and Load a path; after a success the tests read Inputs,
 * after a failure Error. The refusal tests make a new script for each case, so a message left by
 * one case cannot pass for the next one's.
 */
#include <gtest/gtest.h>

#include <string>

#include "drive/AWInputScript.h"
#include "eng/platform/TempDir.h"

namespace {

using Kind = AWInputScript::stInput::Kind;

TEST(InputScriptTest, ReadsTheThreeInputsAndSkipsCommentsAndBlankLines) {
    AWInputScript script;
    // A byte-order mark first, and comments after an input, were refused as no time.
    ASSERT_TRUE(
        script.Parse("\xEF\xBB\xBF# warm-up\n\n0.5 drag 0 4 1 4\r\n1 tap 320 568 # popup-1/ok\n"
                     "   # aside\n2.25 back#now\n"))
        << script.Error();
    // Six lines leave three inputs: the two comment lines and the blank one give none, and
    // "back#now" is still a back.
    ASSERT_EQ(script.Inputs().size(), 3u);
    const auto& drag = script.Inputs()[0];
    EXPECT_EQ(drag.kind, Kind::Drag);
    EXPECT_DOUBLE_EQ(drag.seconds, 0.5);
    EXPECT_EQ(drag.x1, 0);
    EXPECT_EQ(drag.y1, 4);
    EXPECT_EQ(drag.x2, 1);
    EXPECT_EQ(drag.y2, 4);
    EXPECT_EQ(script.Inputs()[1].kind, Kind::Tap);
    EXPECT_FLOAT_EQ(script.Inputs()[1].point.x, 320.f);
    EXPECT_EQ(script.Inputs()[2].kind, Kind::Back);
}

TEST(InputScriptTest, RefusesABadLineByItsNumber) {
    struct Case {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"0 jump\n", "line 1:"},
        {"0.5 back\nsoon tap 1 1\n", "line 2:"},
        {"0 drag 0 0 9 0\n", "line 1:"},
        {"0 drag 0 0 1\n", "line 1:"},
        {"0 tap 1\n", "line 1:"},
        {"0 back now\n", "line 1:"},
        {"-1 back\n", "line 1:"},
        {"2 back\n\n1 back\n", "line 3:"},
        {"0 swipe 1 2 3 4\n", "line 1:"},
        {"0 swipe 1 2 3 4 -1\n", "line 1:"},
        // Nothing may start while a swipe holds the touch.
        {"1 swipe 0 0 0 100 0.5\n1.4 tap 5 5\n", "line 2: earlier than the input before it ends"},
        // Numbers no screen or day can hold.
        {"nan tap 1 1\n", "line 1: a line starts with its time"},
        {"inf back\n", "line 1: a line starts with its time"},
        {"86400.5 back\n", "line 1: a line starts with its time"},
        {"0 tap nan 5\n", "line 1: points lie on the screen"},
        {"0 tap 5 -inf\n", "line 1: points lie on the screen"},
        {"0 tap 641 5\n", "line 1: points lie on the screen"},
        {"0 tap 5 -0.5\n", "line 1: points lie on the screen"},
        {"1 back\n0 swipe 0 0 0 1e30 1\n", "line 2: points lie on the screen"},
        {"0 swipe 0 0 9 9 nan\n", "line 1: a swipe's duration"},
        {"86000 swipe 0 0 9 9 401\n", "line 1: a swipe's duration ends within 86400 seconds"},
    };
    for (const Case& c : cases) {
        AWInputScript script;
        EXPECT_FALSE(script.Parse(c.text)) << c.text;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(script.Error().rfind(c.line, 0), 0u) << c.text << " -> " << script.Error();
        // Good lines before the bad one are dropped too, as with "0.5 back" in the second case.
        EXPECT_TRUE(script.Inputs().empty());
    }
    // The limits themselves are allowed: both corners of the screen, and a swipe ending at 86000 +
    // 400 = 86400 seconds.
    AWInputScript edges;
    EXPECT_TRUE(edges.Parse("0 tap 0 0\n1 tap 640 1600\n86000 swipe 0 0 640 1600 400\n")) << edges.Error();
}

// A line can be megabytes of anything: the error shows a short, printable part of it.
TEST(InputScriptTest, AnErrorShowsEightyBytesOfItsLineEscaped) {
    // The six bytes of "0 tap " and 74 of the x's make up the 80 shown.
    const std::string huge = "0 tap " + std::string(10 * 1024 * 1024, 'x') + "\n";
    // The length is given because the text holds a zero byte, where a plain C string would end.
    const std::string binary = std::string("0 jump \x01\x1b[2J\xff\0!", 15) + "\r\n";
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {huge, "0 tap " + std::string(74, 'x') + "..."},
        {binary, "0 jump \\x01\\x1b[2J\\xff\\x00!"},
        // A comment is no input; what comes before it is shown.
        {"0 jump # over\n", "0 jump # over"},
    };
    for (const Case& c : cases) {
        AWInputScript script;
        ASSERT_FALSE(script.Parse(c.text));
        const std::string& why = script.Error();
        EXPECT_LT(why.size(), 200u);
        // Without this the subtraction below could wrap around.
        ASSERT_GE(why.size(), c.shown.size());
        EXPECT_EQ(why.substr(why.size() - c.shown.size()), c.shown) << why;
    }
}

TEST(InputScriptTest, ASwipeIsReadInDesignPointsWithItsDuration) {
    AWInputScript script;
    // The tap starts at 1 + 0.5 = 1.5, just as the swipe ends, which is allowed; only an earlier
    // start is refused.
    ASSERT_TRUE(script.Parse("1 swipe 320 300 320 800.5 0.5\n1.5 tap 1 1\n")) << script.Error();
    const auto& swipe = script.Inputs()[0];
    EXPECT_EQ(swipe.kind, Kind::Swipe);
    EXPECT_FLOAT_EQ(swipe.point.y, 300.f);
    EXPECT_FLOAT_EQ(swipe.end.y, 800.5f);
    EXPECT_DOUBLE_EQ(swipe.duration, 0.5);
}

// A folder reads as an empty script, which played nothing and passed.
TEST(InputScriptTest, AFileThatCannotBeReadIsAnError) {
    const eng::TempDir dir("vellora-input");
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {"/nonexistent/inputs.txt", ": cannot be read (No such file or directory)"},
        {dir.path(), ": is a folder, not a script"},
    };
    for (const auto& c : cases) {
        AWInputScript script;
        EXPECT_FALSE(script.Load(c.path));
        // A load error starts with the path, where a parse error starts with its line number.
        EXPECT_EQ(script.Error(), c.path + c.why);
    }
}

}  // namespace
