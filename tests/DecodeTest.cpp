#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tables/AWDecode.h"
#include "tests/fixtures/data/AssetDir.h"

namespace {

std::vector<uint8_t> Header(int32_t textLength, int32_t plainLength) {
    std::vector<uint8_t> out;
    for (int32_t v : {textLength, plainLength})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return out;
}

std::vector<uint8_t> File(int32_t textLength, int32_t plainLength, const std::string& text) {
    std::vector<uint8_t> out = Header(textLength, plainLength);
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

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
    const Case cases[] = {
        {"plain", "aGVsbG8=", 5, "hello"},
        {"line breaks, blanks and padding anywhere", "aG\nVs =b\r\nG8===", 5, "hello"},
        {"no padding needed", "aGVsbG8", 5, "hello"},
        {"four letters give three bytes", "aGVs", 3, "hel"},
        {"a single trailing letter gives nothing", "aGVsb", 5, "hel"},
        {"plain length drops extra decoded bytes", "aGVsbG8=", 2, "he"},
        {"plain length above decoded length is clamped", "aGVsbG8=", 50, "hello"},
        {"zero byte ends the text", std::string("aGVs\0bG8=", 9), 5, "hel"},
        {"zero byte in the plain text cuts it", "aGUAbG8=", 5, "he"},
        {"plain length zero", "aGVsbG8=", 0, ""},
        {"negative plain length", "aGVsbG8=", -3, ""},
        {"no alphabet letter at all", "====\n\n", 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Unscramble("", File(static_cast<int32_t>(c.text.size()), c.plain, c.text)), c.expect);
    }
}

TEST(DecodeTest, MalformedHeadersStayInsideTheFile) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::string expect;
    };
    const Case cases[] = {
        {"empty", {}, ""},
        {"shorter than the header", {5, 0, 0, 0, 5, 0, 0}, ""},
        {"header only", Header(8, 5), ""},
        {"negative text length", File(-1, 5, "aGVsbG8="), ""},
        {"text length beyond the file is clamped", File(1000000, 5, "aGVsbG8="), "hello"},
        {"text length shorter than the text", File(4, 5, "aGVsbG8="), "hel"},
        {"huge plain length", File(8, 0x7fffffff, "aGVsbG8="), "hello"},
        {"smallest text length", File(INT32_MIN, 5, "aGVsbG8="), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Unscramble("", c.file), c.expect);
    }
}

TEST(DecodeTest, PlainTextIsCutAtTheLimit) {
    const std::string plain(AWDecode::kMaxPlainLength + 100, 'x');
    const std::string out = Unscramble("abc", AWDecode::Scramble("abc", plain));
    EXPECT_EQ(out.size(), static_cast<std::size_t>(AWDecode::kMaxPlainLength));
}

TEST(DecodeTest, KeyRepeatsAfterItsLastLetter) {
    // Each byte is XOR-ed with key[i % K]: a run of one letter shows the cycle.
    const std::string plain(10, 'A');
    for (const char* key : {"abcdefg", "xyz"}) {
        SCOPED_TRACE(key);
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
    for (std::size_t n = 0; n <= text.size(); ++n) {
        const std::string plain = text.substr(0, n);
        EXPECT_EQ(Unscramble("vellora", AWDecode::Scramble("vellora", plain)), plain) << n;
    }
    // A different key does not give the text back.
    EXPECT_NE(Unscramble("pip", AWDecode::Scramble("vellora", text)), text);
}

TEST(DecodeTest, Base64DecodeRespectsCapacity) {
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
    std::string out = "old";
    AWDecode::Load("pip", "t.aw", out);
    EXPECT_EQ(out, "plain text");
}

TEST_F(DecodeLoadTest, MissingOrEmptyFileLeavesTheTextAsItWas) {
    m_assets.Write("empty.aw", {});
    for (const char* name : {"missing.aw", "empty.aw"}) {
        std::string out = "untouched";
        AWDecode::Load("pip", name, out);
        EXPECT_EQ(out, "untouched") << name;
    }
}

TEST_F(DecodeLoadTest, ImpossibleHeaderGivesEmptyText) {
    m_assets.Write("bad.aw", File(-5, 5, "aGVsbG8="));
    std::string out = "old";
    AWDecode::Load("", "bad.aw", out);
    EXPECT_EQ(out, "");
}

}  // namespace
