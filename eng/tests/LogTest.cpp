#include <gtest/gtest.h>

#include <string>

#include "eng/base/Log.h"

// sim.conf keys, command-line values and script lines are echoed in messages: none of
// their bytes may reach a terminal as a command or break the line.
TEST(Log, PrintableKeepsTextAndEscapesEveryOtherByte) {
    const struct {
        std::string bytes;
        const char* shown;
    } cases[] = {
        {"ads.latency = 0.5", "ads.latency = 0.5"},
        {"\x1b[2J\x07", "\\x1b[2J\\x07"},
        {std::string("a\0b\n\r\t\x7f", 7), "a\\x00b\\x0a\\x0d\\x09\\x7f"},
        {"Привет, ยินดี, 한국어, 😀", "Привет, ยินดี, 한국어, 😀"},
        // U+009B is a terminal's command introducer in its UTF-8 form too.
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},
        {"\xc2\xa0", "\xc2\xa0"},
        // Bytes of no character: a lone continuation, an overlong form, a surrogate, a cut sequence.
        {"\x80 \xc0\xaf \xed\xa0\x80 \xe2\x82", "\\x80 \\xc0\\xaf \\xed\\xa0\\x80 \\xe2\\x82"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(eng::printable(c.bytes), c.shown);
    }
}

// A line of megabytes shows a short part: escapes count as what they take on the line.
TEST(Log, PrintableStopsAtItsWidthWithoutCuttingAnEscapeOrACharacter) {
    const struct {
        std::string bytes;
        size_t width;
        const char* shown;
    } cases[] = {
        {"abcdef", 6, "abcdef"},
        {"abcdefg", 6, "abcdef..."},
        {"abcd\x1b", 6, "abcd..."},
        {"abc\xff", 7, "abc\\xff"},
        {"ab\xd0\x96\xd0\x96", 5, "ab\xd0\x96..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(eng::printable(c.bytes, c.width), c.shown);
    }
}
