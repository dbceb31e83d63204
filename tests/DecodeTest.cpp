/*
 * Checks the scrambled table format: an eight-byte header with two lengths, then base64 text that
 * holds the plain bytes XOR-ed with a repeating key. Header and File build files by hand, so their
 * lengths can contradict the text, while Scramble supplies well-formed ones for the round trips.
 * Unscramble answers damage with an empty text and a reason. Load, tested last on files in an
 * asset folder, answers with a state and leaves the caller's string alone unless it read the file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tables/AWDecode.h"
#include "tests/fixtures/data/AssetDir.h"

namespace {

// Writes both lengths low byte first, so 8 becomes 8, 0, 0, 0. The shift works on the unsigned
// value, which turns -1 into four 0xff bytes and lets the damage cases store negative lengths.
std::vector<uint8_t> Header(int32_t textLength, int32_t plainLength) {
    std::vector<uint8_t> out;
    for (int32_t v : {textLength, plainLength})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return out;
}

// The lengths are written as given and never compared with the text, which is what the damage
// cases depend on.
std::vector<uint8_t> File(int32_t textLength, int32_t plainLength, const std::string& text) {
    std::vector<uint8_t> out = Header(textLength, plainLength);
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

// Shortcut for the round trips, which compare only the text and ask for no reason.
std::string Unscramble(const char* key, const std::vector<uint8_t>& file) {
    return AWDecode::Unscramble(key, file.data(), file.size());
}

// With an empty key the decoded bytes are the plain text, which keeps the
// base64 cases readable: "aGVsbG8=" is "hello".
TEST(DecodeTest, Base64TextRules) {
    struct Case {
        const char* name;
        std::string text;
        int plain;
        std::string expect;
    };
    // Four letters carry three bytes. A fifth adds just six bits, too few for another byte, so
    // "aGVsb" still gives "hel". "aGUAbG8=" decodes to five bytes, as its header says, but the
    // third is zero and the text ends after "he". The text with a zero byte inside passes its
    // length of 9 explicitly, because a plain literal would end at that byte.
    const Case cases[] = {
        {"plain", "aGVsbG8=", 5, "hello"},
        {"line breaks, blanks and padding anywhere", "aG\nVs =b\r\n\tG8===", 5, "hello"},
        {"no padding needed", "aGVsbG8", 5, "hello"},
        {"four letters give three bytes", "aGVs", 3, "hel"},
        {"a single trailing letter gives nothing", "aGVsb", 3, "hel"},
        {"plain length drops extra decoded bytes", "aGVsbG8=", 2, "he"},
        {"zero byte ends the text", std::string("aGVs\0bG8=", 9), 3, "hel"},
        {"zero byte in the plain text cuts it", "aGUAbG8=", 5, "he"},
        {"plain length zero", "aGVsbG8=", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        const std::vector<uint8_t> file = File(static_cast<int32_t>(c.text.size()), c.plain, c.text);
        EXPECT_EQ(AWDecode::Unscramble("", file.data(), file.size(), why), c.expect);
        // The empty reason is needed as well: a plain length of zero gives an empty text without
        // being damage, and only the reason tells the two apart.
        EXPECT_EQ(why, "");
    }
}

// A file cut short or holding what no scrambler writes is damaged as a whole:
// nothing of it is read, and the reason says what is wrong.
TEST(DecodeTest, DamagedFilesGiveNoTextAndAReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* why;
    };
    // The plain text has 22 bytes, which makes 32 base64 letters and a file of 40 bytes. Half of
    // it is 20 bytes, and without the 8 of the header 12 letters are left, hence "12 of 32 bytes".
    const std::vector<uint8_t> good = AWDecode::Scramble("abc", "a table of some length");
    const std::vector<uint8_t> halved(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<uint8_t> wrongByte = good;
    // Byte positions in the reasons count from the start of the file, so byte 12 is the fifth
    // letter after the header.
    wrongByte[12] = '*';
    // In the case with text length 4, only "aGVs" is read, which gives 3 bytes where 5 are
    // promised. The huge plain length expects the limit as its reason although the decoded bytes
    // fall short of it too. In "\xffG8=" the escape ends before G because G is no hex digit; a
    // letter from a to f there would be taken into it.
    const Case cases[] = {
        {"empty", {}, "shorter than its header"},
        {"shorter than the header", {5, 0, 0, 0, 5, 0, 0}, "shorter than its header (7 bytes)"},
        {"cut in half", halved, "shorter than its header says: 12 of 32 bytes"},
        {"header only", Header(8, 5), "shorter than its header says: 0 of 8 bytes"},
        {"negative text length", File(-1, 5, "aGVsbG8="), "negative length"},
        {"smallest text length", File(INT32_MIN, 5, "aGVsbG8="), "negative length"},
        {"negative plain length", File(8, -3, "aGVsbG8="), "negative length"},
        {"text length beyond the file", File(1000000, 5, "aGVsbG8="), "8 of 1000000 bytes"},
        {"less text than the plain length", File(8, 50, "aGVsbG8="),
         "decodes to 5 bytes where its header says 50"},
        {"text length shorter than the text", File(4, 5, "aGVs bG8="), "decodes to 3 bytes"},
        {"a zero byte before the text is out", File(9, 5, std::string("aGVs\0bG8=", 9)),
         "decodes to 3 bytes"},
        {"huge plain length", File(8, 0x7fffffff, "aGVsbG8="), "above the limit of 131072"},
        {"no alphabet letter at all", File(6, 4, "====\n\n"), "decodes to 0 bytes"},
        {"a byte outside the alphabet", wrongByte, "byte 12 lies outside the base64 alphabet"},
        {"a binary byte", File(8, 5, "aGVs\xffG8="), "byte 12 lies outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        // data() of the empty vector may be null, so the size has to be checked before a byte is
        // read.
        EXPECT_EQ(AWDecode::Unscramble("abc", c.file.data(), c.file.size(), why), "");
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// Scramble writes a text of any length used here; the limit is enforced on reading. A text of
// exactly kMaxPlainLength still comes back whole, so the bound is inclusive.
TEST(DecodeTest, APlainTextAboveTheLimitIsRefused) {
    const std::string plain(AWDecode::kMaxPlainLength + 100, 'x');
    const std::vector<uint8_t> file = AWDecode::Scramble("abc", plain);
    std::string why;
    EXPECT_EQ(AWDecode::Unscramble("abc", file.data(), file.size(), why), "");
    EXPECT_NE(why.find("above the limit"), std::string::npos) << why;
    const std::string most(AWDecode::kMaxPlainLength, 'y');
    EXPECT_EQ(Unscramble("abc", AWDecode::Scramble("abc", most)), most);
}

TEST(DecodeTest, KeyRepeatsAfterItsLastLetter) {
    // Each byte is XOR-ed with key[i % K]: a run of one letter shows the cycle.
    const std::string plain(10, 'A');
    for (const char* key : {"abcdefg", "xyz"}) {
        SCOPED_TRACE(key);
        // With "abcdefg" k is 7: byte 7 is mixed with 'a' again and equals byte 0, while byte 6 is
        // mixed with 'g' and differs. The second check needs keys whose first and last letters
        // differ.
        const std::size_t k = std::string(key).size();
        std::vector<uint8_t> mixed(plain.size() + 1);
        AWDecode::XOR(reinterpret_cast<const uint8_t*>(plain.data()), mixed.data(), key, 10);
        EXPECT_EQ(mixed[k], mixed[0]);
        EXPECT_NE(mixed[k - 1], mixed[0]);
        EXPECT_EQ(mixed[10], 0);
        EXPECT_EQ(Unscramble(key, AWDecode::Scramble(key, plain)), plain);
    }
}

TEST(DecodeTest, ScrambleRoundTripsUtf8AndEveryLength) {
    const std::string text = "Index;name_en;name_kr\n-\n1;Hello;안녕하세요\\다시\n";
    // Cutting at every byte covers all three remainders of base64's three-byte groups. Some cuts
    // fall inside a Korean character, which has to come back just the same because the coding
    // works on bytes.
    for (std::size_t n = 0; n <= text.size(); ++n) {
        const std::string plain = text.substr(0, n);
        EXPECT_EQ(Unscramble("vellora", AWDecode::Scramble("vellora", plain)), plain) << n;
    }
    // A different key does not give the text back.
    EXPECT_NE(Unscramble("pip", AWDecode::Scramble("vellora", text)), text);
}

TEST(DecodeTest, Base64DecodeRespectsCapacity) {
    // Filled with 9 so that a write past the capacity would show: of the five bytes in "hello" two
    // are stored, and the third place keeps its 9.
    uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_EQ(AWDecode::base64_decode("aGVsbG8=", out, 2), 2);
    EXPECT_EQ(out[0], 'h');
    EXPECT_EQ(out[1], 'e');
    EXPECT_EQ(out[2], 9);
}

class DecodeLoadTest : public ::testing::Test {
protected:
    AssetDir m_assets;
};

TEST_F(DecodeLoadTest, LoadReplacesTheText) {
    m_assets.Write("t.aw", AWDecode::Scramble("pip", "plain text"));
    // Starts with text in it to show that Load replaces the string and doesn't append to it.
    std::string out = "old";
    EXPECT_EQ(AWDecode::Load("pip", "t.aw", out), AWDecode::Loaded::Read);
    EXPECT_EQ(out, "plain text");
}

TEST_F(DecodeLoadTest, MissingEmptyOrDamagedFilesLeaveTheTextAsItWas) {
    const std::vector<uint8_t> whole = AWDecode::Scramble("pip", "a whole table");
    // The 13 plain bytes make 20 letters, so after the cut 17 are left where the header says 20.
    const std::vector<uint8_t> cut(whole.begin(), whole.end() - 3);
    m_assets.Write("empty.aw", {});
    m_assets.Write("cut.aw", cut);
    m_assets.Write("bad.aw", File(-5, 5, "aGVsbG8="));
    // A file of no bytes counts as Missing here, although Unscramble on its own reports the same
    // input as shorter than its header.
    const std::pair<const char*, AWDecode::Loaded> cases[] = {
        {"missing.aw", AWDecode::Loaded::Missing},
        {"empty.aw", AWDecode::Loaded::Missing},
        {"cut.aw", AWDecode::Loaded::Damaged},
        {"bad.aw", AWDecode::Loaded::Damaged},
    };
    for (const auto& [name, loaded] : cases) {
        std::string out = "untouched";
        EXPECT_EQ(AWDecode::Load("pip", name, out), loaded) << name;
        EXPECT_EQ(out, "untouched") << name;
    }
}

}  // namespace
