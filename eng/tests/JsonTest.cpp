/*
 * Checks the JSON reader's limit on nesting and its treatment of text around the root value. Both
 * tests run a table of texts through parse, which returns success and fills in either a document
 * or a one-line reason; the first also asks tooDeepAt for the offending byte and expects the same
 * position in that reason.
 */
#include <gtest/gtest.h>

#include <string>

#include "eng/base/Json.h"

namespace {

// Nested(3) is "[[[]]]". The depth must not be negative, as the cast would turn it into an
// enormous length.
std::string Nested(int depth, char open = '[', char close = ']') {
    return std::string(static_cast<size_t>(depth), open) + std::string(static_cast<size_t>(depth), close);
}

}  // namespace

// A recursive parse of 150,000 nested arrays overflowed the stack; every depth past the
// limit is refused at the byte where it goes too deep, before anything is parsed.
TEST(Json, RefusesNestingPastTheLimitWithTheByteItStartsAt) {
    const int limit = eng::json::kMaxDepth;
    // Bytes count from 0, so with nothing but opening brackets the first one too deep is at byte
    // limit; a byte-order mark shifts that by 3. In the mixed case, 40 arrays and the object make
    // 41 levels, and 23 more arrays reach 64, so the next bracket, at 40 + 5 + 23 = 68, is
    // refused. Those numbers fit a limit of 64 and must change with kMaxDepth.
    const struct {
        const char* what;
        std::string text;
        bool parses;
        size_t tooDeepAt;  // npos when within the limit
    } cases[] = {
        {"arrays at the limit", Nested(limit), true, std::string::npos},
        {"one array too many", Nested(limit + 1), false, static_cast<size_t>(limit)},
        {"200,000 arrays", Nested(200000), false, static_cast<size_t>(limit)},
        {"objects and arrays mixed",
         std::string(40, '[') + "{\"a\":" + Nested(30) + "}" + std::string(40, ']'), false, 40 + 5 + 23},
        {"unclosed arrays past the limit", std::string(100000, '['), false, static_cast<size_t>(limit)},
        {"brackets inside strings count nothing", "[\"" + std::string(1000, '[') + "\\\"[[\"]", true,
         std::string::npos},
        {"an escaped backslash ends before the quote", "[\"\\\\\"," + Nested(limit - 1) + "]", true,
         std::string::npos},
        {"after a byte-order mark", "\xEF\xBB\xBF" + Nested(limit + 1), false,
         static_cast<size_t>(limit + 3)},
        {"a root that is no container", "1" + Nested(limit + 1), false, std::string::npos},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(eng::json::tooDeepAt(c.text), c.tooDeepAt);
        rapidjson::Document doc;
        std::string why;
        EXPECT_EQ(eng::json::parse(c.text, doc, why), c.parses) << why;
        // The text whose root is a plain number also fails to parse, but not for its depth, so its
        // reason isn't compared.
        if (c.tooDeepAt != std::string::npos) {
            EXPECT_EQ(why, "nested deeper than " + std::to_string(limit) + " levels at byte " +
                               std::to_string(c.tooDeepAt));
        }
    }
}

// What follows the root value: stage and skeleton files ignore it, every other reader refuses it.
TEST(Json, TrailingTextAndTheByteOrderMark) {
    // Ignoring what follows the root doesn't excuse the root itself: empty text and a missing
    // value fail even then. Blank space at the end isn't counted as trailing text.
    const struct {
        const char* text;
        eng::json::Trailing trailing;
        bool parses;
    } cases[] = {
        {"{\"a\": 1} junk [[[[", eng::json::Trailing::Ignored, true},
        {"{\"a\": 1} junk", eng::json::Trailing::Refused, false},
        {"{\"a\": 1}  \n", eng::json::Trailing::Refused, true},
        {"\xEF\xBB\xBF{\"a\": 1}", eng::json::Trailing::Refused, true},
        {"", eng::json::Trailing::Ignored, false},
        {"{\"a\": }", eng::json::Trailing::Ignored, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        rapidjson::Document doc;
        std::string why;
        // An ASSERT, because reading doc["a"] below needs a document that was really parsed.
        ASSERT_EQ(eng::json::parse(c.text, doc, why, c.trailing), c.parses) << why;
        if (c.parses) {
            EXPECT_TRUE(doc.IsObject());
            EXPECT_EQ(doc["a"].GetInt(), 1);
        } else {
            // One line that says where.
            EXPECT_NE(why.find(" at byte "), std::string::npos) << why;
            EXPECT_EQ(why.find('\n'), std::string::npos) << why;
        }
    }
}
