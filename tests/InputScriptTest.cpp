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
        {"0 jump\n", "line 1:"},         {"0.5 back\nsoon tap 1 1\n", "line 2:"},
        {"0 drag 0 0 9 0\n", "line 1:"}, {"0 drag 0 0 1\n", "line 1:"},
        {"0 tap 1\n", "line 1:"},        {"0 back now\n", "line 1:"},
        {"-1 back\n", "line 1:"},        {"2 back\n\n1 back\n", "line 3:"},
    };
    for (const Case& c : cases) {
        AWInputScript script;
        EXPECT_FALSE(script.Parse(c.text)) << c.text;
        EXPECT_EQ(script.Error().rfind(c.line, 0), 0u) << c.text << " -> " << script.Error();
        EXPECT_TRUE(script.Inputs().empty());
    }
}

TEST(InputScriptTest, AMissingFileIsAnError) {
    AWInputScript script;
    EXPECT_FALSE(script.Load("/nonexistent/inputs.txt"));
    EXPECT_NE(script.Error().find("cannot be read"), std::string::npos);
}

}  // namespace
