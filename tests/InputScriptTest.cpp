#include <gtest/gtest.h>

#include <string>

#include "board/AWInputScript.h"

namespace {

using Kind = AWInputScript::stInput::Kind;

TEST(InputScriptTest, ReadsTheThreeInputsAndSkipsCommentsAndBlankLines) {
    AWInputScript script;
    ASSERT_TRUE(script.Parse("# warm-up\n\n0.5 drag 0 4 1 4\r\n1 tap 320 568\n2.25 back\n"))
        << script.Error();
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
        {"1 swipe 0 0 0 100 0.5\n1.4 tap 5 5\n", "line 2:"},
    };
    for (const Case& c : cases) {
        AWInputScript script;
        EXPECT_FALSE(script.Parse(c.text)) << c.text;
        EXPECT_EQ(script.Error().rfind(c.line, 0), 0u) << c.text << " -> " << script.Error();
        EXPECT_TRUE(script.Inputs().empty());
    }
}

TEST(InputScriptTest, ASwipeIsReadInDesignPointsWithItsDuration) {
    AWInputScript script;
    ASSERT_TRUE(script.Parse("1 swipe 320 300 320 800.5 0.5\n1.5 tap 1 1\n")) << script.Error();
    const auto& swipe = script.Inputs()[0];
    EXPECT_EQ(swipe.kind, Kind::Swipe);
    EXPECT_FLOAT_EQ(swipe.point.y, 300.f);
    EXPECT_FLOAT_EQ(swipe.end.y, 800.5f);
    EXPECT_DOUBLE_EQ(swipe.duration, 0.5);
}

TEST(InputScriptTest, AMissingFileIsAnError) {
    AWInputScript script;
    EXPECT_FALSE(script.Load("/nonexistent/inputs.txt"));
    EXPECT_NE(script.Error().find("cannot be read"), std::string::npos);
}

}  // namespace
