#include "eng/base/Json.h"

#include <rapidjson/error/en.h>

namespace eng::json {

namespace {

// The reader skips a byte-order mark byte by byte, as each of its bytes comes.
std::size_t afterByteOrderMark(std::string_view text) {
    std::size_t at = 0;
    for (const unsigned char mark : {0xEFu, 0xBBu, 0xBFu})
        if (at < text.size() && static_cast<unsigned char>(text[at]) == mark) ++at;
    return at;
}

}  // namespace

std::size_t tooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = afterByteOrderMark(text); i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > maxDepth) return i;
                break;
            case ']':
            case '}':
                if (--depth <= 0) return std::string_view::npos;
                break;
            case ' ':
            case '\t':
            case '\n':
            case '\r':
            case ',':
            case ':':
                break;
            default:
                // A root that is no array or object nests nothing.
                if (depth == 0) return std::string_view::npos;
                break;
        }
    }
    return std::string_view::npos;
}

bool parse(std::string_view text, rapidjson::Document& doc, std::string& why, Trailing trailing) {
    if (const std::size_t at = tooDeepAt(text); at != std::string_view::npos) {
        doc.SetNull();
        why = "nested deeper than " + std::to_string(kMaxDepth) + " levels at byte " + std::to_string(at);
        return false;
    }
    // Not kParseFullPrecisionFlag: RapidJSON 1.1.0's exact reading passes zero to clz for some
    // zeros ("-0e-131"), undefined behaviour; the fast one may miss the nearest double by one.
    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag;
    if (trailing == Trailing::Ignored)
        doc.Parse<kFlags | rapidjson::kParseStopWhenDoneFlag>(text.data(), text.size());
    else
        doc.Parse<kFlags>(text.data(), text.size());
    if (!doc.HasParseError()) return true;
    why = std::string(rapidjson::GetParseError_En(doc.GetParseError())) + " at byte " +
          std::to_string(doc.GetErrorOffset());
    return false;
}

}  // namespace eng::json
