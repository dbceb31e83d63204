/*
 * Turns the text of a bitmap font description into a BMFontConfig. The parser cuts the text into
 * lines, takes the first word as the tag, and lets Pairs split the rest into key and value views
 * that point into the caller's text. Numbers converts the values and holds the first range error
 * of its line. A line's values reach the config's page, character or kerning tables after its
 * numbers have passed, and the first bad line drops the whole config. The tests for required
 * content come last, so tags may appear in any order.
 */
#include "eng/text/BMFontConfig.h"

#include <charconv>
#include <string>

namespace eng {

namespace {

// Packs the pair into one integer with the first code point in the upper half. Since char32_t
// fills just the lower 32 bits, different pairs cannot collide: 65 and 86 give 65 * 2^32 + 86 =
// 279172874326, and swapping them gives another key.
uint64_t kernKey(char32_t first, char32_t second) { return (static_cast<uint64_t>(first) << 32) | second; }

// Walks the key=value pairs of one line; values may be quoted.
class Pairs {
public:
    explicit Pairs(std::string_view line) : m_rest(line) {}

    // Returns false once nothing but blanks is left. Key and value are views into the line, so
    // they stay valid no longer than the text they were cut from.
    bool next(std::string_view& key, std::string_view& value) {
        skipBlanks();
        if (m_rest.empty()) return false;
        const size_t eq = m_rest.find('=');
        const size_t blank = m_rest.find_first_of(" \t");
        // A blank ahead of the next '=' means the word in front has no value. In "foo a=1" the
        // blank is at 3 and the '=' at 5, so "foo" is dropped and the search starts again at "
        // a=1".
        if (eq == std::string_view::npos || (blank != std::string_view::npos && blank < eq)) {
            // A bare word: skip it.
            m_rest.remove_prefix(blank == std::string_view::npos ? m_rest.size() : blank);
            return next(key, value);
        }
        key = m_rest.substr(0, eq);
        m_rest.remove_prefix(eq + 1);
        // Quotes let a value hold blanks, as in file="my page.png". Without a closing quote the
        // value runs to the end of the line.
        if (!m_rest.empty() && m_rest.front() == '"') {
            const size_t close = m_rest.find('"', 1);
            // The closing quote's position counts the opening one too: for "ab" in quotes it is 3,
            // so 2 characters are taken from position 1.
            value = m_rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
            m_rest.remove_prefix(close == std::string_view::npos ? m_rest.size() : close + 1);
        } else {
            const size_t end = m_rest.find_first_of(" \t");
            value = m_rest.substr(0, end);
            m_rest.remove_prefix(end == std::string_view::npos ? m_rest.size() : end);
        }
        return true;
    }

private:
    void skipBlanks() {
        while (!m_rest.empty() && (m_rest.front() == ' ' || m_rest.front() == '\t'))
            m_rest.remove_prefix(1);
    }
    std::string_view m_rest;
};

// Reads the numbers of one line, each within its bounds; the first one outside
// them fails the line and is named. A value that is no number reads as 0.
class Numbers {
public:
    explicit Numbers(std::string_view tag) : m_tag(tag) {}

    // Leaves out untouched when the value is refused, so the caller's default survives. Digits
    // followed by other characters count up to the first of those, so "12px" reads as 12.
    void take(std::string_view key, std::string_view value, int lo, int hi, int& out) {
        long long v = 0;
        const std::errc ec = std::from_chars(value.data(), value.data() + value.size(), v).ec;
        if (ec == std::errc::invalid_argument) v = 0;
        // A number too big for long long leaves v at 0, which would pass the bounds used here, so
        // the error code has to be tested as well.
        if (ec != std::errc::result_out_of_range && v >= lo && v <= hi) {
            out = static_cast<int>(v);
            return;
        }
        // Keeps the first complaint of the line and clips the quoted value to 24 characters. An x
        // of 20000 on a char line reads "char x=20000 is outside 0 to 16384".
        if (m_bad.empty())
            m_bad = std::string(m_tag) + " " + std::string(key) + "=" + std::string(value).substr(0, 24) +
                    " is outside " + std::to_string(lo) + " to " + std::to_string(hi);
    }
    const std::string& bad() const { return m_bad; }

private:
    std::string_view m_tag;
    std::string m_bad;
};

constexpr int kPx = BMFontConfig::kMaxPixels;

}  // namespace

// A pair that is not listed, like a font without pairs, adds no adjustment.
int BMFontConfig::kerning(char32_t first, char32_t second) const {
    if (kernings.empty()) return 0;
    const auto it = kernings.find(kernKey(first, second));
    return it == kernings.end() ? 0 : it->second;
}

// Reads line by line and returns null at the first refusal, with the half-filled config freed by
// its unique_ptr. The string behind why is written on failure alone, so callers should go by the
// returned pointer.
std::unique_ptr<BMFontConfig> BMFontConfig::parse(std::string_view text, std::string* why) {
    auto config = std::make_unique<BMFontConfig>();
    bool haveCommon = false;
    int lineNo = 0;
    const auto refuse = [&](const std::string& what) -> std::unique_ptr<BMFontConfig> {
        if (why) *why = "line " + std::to_string(lineNo) + ": " + what;
        return nullptr;
    };
    while (!text.empty()) {
        ++lineNo;
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // The last line may lack a newline; text then becomes empty and ends the loop.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // Files with CRLF line ends would otherwise carry the '\r' into the last value of a line,
        // such as a page's file name.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t tagEnd = line.find_first_of(" \t");
        const std::string_view tag = line.substr(0, tagEnd);
        // A line made of a tag alone gets no pairs. A line that starts with a blank has an empty
        // tag, matches no branch and is skipped.
        Pairs pairs(tagEnd == std::string_view::npos ? std::string_view{} : line.substr(tagEnd));
        Numbers numbers(tag);
        std::string_view key, value;
        if (tag == "common") {
            haveCommon = true;
            while (pairs.next(key, value)) {
                if (key == "lineHeight")
                    numbers.take(key, value, 0, kPx, config->lineHeight);
                else if (key == "base")
                    numbers.take(key, value, -kPx, kPx, config->base);
                else if (key == "scaleW")
                    numbers.take(key, value, 0, kPx, config->scaleW);
                else if (key == "scaleH")
                    numbers.take(key, value, 0, kPx, config->scaleH);
            }
        } else if (tag == "page") {
            // The -1 lies outside the range that take accepts, so it still marks a line that gave
            // no id; such a line stores nothing.
            int id = -1;
            std::string file;
            while (pairs.next(key, value)) {
                if (key == "id")
                    numbers.take(key, value, 0, kMaxPages - 1, id);
                else if (key == "file")
                    file = value;
            }
            if (numbers.bad().empty() && id >= 0 && !file.empty()) {
                // Ids may come in any order or with gaps. Id 2 on an empty list grows it to 3
                // entries and leaves 0 and 1 as empty names. A repeated id replaces the earlier
                // name.
                if (config->pageFiles.size() <= static_cast<size_t>(id)) config->pageFiles.resize(id + 1);
                config->pageFiles[id] = file;
            }
        } else if (tag == "char") {
            int id = -1;
            BMFontChar c;
            while (pairs.next(key, value)) {
                if (key == "id")
                    numbers.take(key, value, 0, kMaxCodePoint, id);
                else if (key == "x")
                    numbers.take(key, value, 0, kPx, c.x);
                else if (key == "y")
                    numbers.take(key, value, 0, kPx, c.y);
                else if (key == "width")
                    numbers.take(key, value, 0, kPx, c.width);
                else if (key == "height")
                    numbers.take(key, value, 0, kPx, c.height);
                else if (key == "xoffset")
                    numbers.take(key, value, -kPx, kPx, c.xOffset);
                else if (key == "yoffset")
                    numbers.take(key, value, -kPx, kPx, c.yOffset);
                else if (key == "xadvance")
                    numbers.take(key, value, -kPx, kPx, c.xAdvance);
                else if (key == "page")
                    numbers.take(key, value, 0, kMaxPages - 1, c.page);
            }
            // With emplace the first line for a code point wins; later duplicates are ignored.
            if (numbers.bad().empty() && id >= 0) config->chars.emplace(static_cast<char32_t>(id), c);
        } else if (tag == "kerning") {
            int first = -1, second = -1, amount = 0;
            while (pairs.next(key, value)) {
                if (key == "first")
                    numbers.take(key, value, 0, kMaxCodePoint, first);
                else if (key == "second")
                    numbers.take(key, value, 0, kMaxCodePoint, second);
                else if (key == "amount")
                    numbers.take(key, value, -kPx, kPx, amount);
            }
            // Both code points must be given, while a missing amount counts as 0. As with
            // characters, the first entry of a pair stays.
            if (numbers.bad().empty() && first >= 0 && second >= 0)
                config->kernings.emplace(kernKey(first, second), amount);
        }
        // Checked after each line, while lineNo still names the line at fault.
        if (!numbers.bad().empty()) return refuse(numbers.bad());
    }
    const bool hasPage = !config->pageFiles.empty() && !config->pageFiles[0].empty();
    // The first failing test picks the message. These concern the whole description, so they carry
    // no line number, unlike the ones from refuse.
    const char* missing = !haveCommon               ? "no common line"
                          : !hasPage                ? "no page 0"
                          : config->chars.empty()   ? "no character"
                          : config->lineHeight <= 0 ? "no line height"
                                                    : nullptr;
    if (!missing) return config;
    if (why) *why = missing;
    return nullptr;
}

}  // namespace eng
