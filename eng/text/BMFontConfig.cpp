#include "eng/text/BMFontConfig.h"

#include <charconv>

namespace eng {

namespace {

uint64_t kernKey(char32_t first, char32_t second) { return (static_cast<uint64_t>(first) << 32) | second; }

// Walks the key=value pairs of one line; values may be quoted.
class Pairs {
public:
    explicit Pairs(std::string_view line) : m_rest(line) {}

    bool next(std::string_view& key, std::string_view& value) {
        skipBlanks();
        if (m_rest.empty()) return false;
        const size_t eq = m_rest.find('=');
        const size_t blank = m_rest.find_first_of(" \t");
        if (eq == std::string_view::npos || (blank != std::string_view::npos && blank < eq)) {
            // A bare word: skip it.
            m_rest.remove_prefix(blank == std::string_view::npos ? m_rest.size() : blank);
            return next(key, value);
        }
        key = m_rest.substr(0, eq);
        m_rest.remove_prefix(eq + 1);
        if (!m_rest.empty() && m_rest.front() == '"') {
            const size_t close = m_rest.find('"', 1);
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

int toInt(std::string_view s) {
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

}  // namespace

int BMFontConfig::kerning(char32_t first, char32_t second) const {
    if (kernings.empty()) return 0;
    const auto it = kernings.find(kernKey(first, second));
    return it == kernings.end() ? 0 : it->second;
}

std::unique_ptr<BMFontConfig> BMFontConfig::parse(std::string_view text) {
    auto config = std::make_unique<BMFontConfig>();
    bool haveCommon = false;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t tagEnd = line.find_first_of(" \t");
        const std::string_view tag = line.substr(0, tagEnd);
        Pairs pairs(tagEnd == std::string_view::npos ? std::string_view{} : line.substr(tagEnd));
        std::string_view key, value;
        if (tag == "common") {
            haveCommon = true;
            while (pairs.next(key, value)) {
                if (key == "lineHeight")
                    config->lineHeight = toInt(value);
                else if (key == "base")
                    config->base = toInt(value);
                else if (key == "scaleW")
                    config->scaleW = toInt(value);
                else if (key == "scaleH")
                    config->scaleH = toInt(value);
            }
        } else if (tag == "page") {
            int id = -1;
            std::string file;
            while (pairs.next(key, value)) {
                if (key == "id")
                    id = toInt(value);
                else if (key == "file")
                    file = value;
            }
            // Ids beyond a small bound are corrupt input, not a reason to allocate.
            if (id < 0 || id > 255 || file.empty()) continue;
            if (config->pageFiles.size() <= static_cast<size_t>(id)) config->pageFiles.resize(id + 1);
            config->pageFiles[id] = file;
        } else if (tag == "char") {
            int id = -1;
            BMFontChar c;
            while (pairs.next(key, value)) {
                if (key == "id")
                    id = toInt(value);
                else if (key == "x")
                    c.x = toInt(value);
                else if (key == "y")
                    c.y = toInt(value);
                else if (key == "width")
                    c.width = toInt(value);
                else if (key == "height")
                    c.height = toInt(value);
                else if (key == "xoffset")
                    c.xOffset = toInt(value);
                else if (key == "yoffset")
                    c.yOffset = toInt(value);
                else if (key == "xadvance")
                    c.xAdvance = toInt(value);
                else if (key == "page")
                    c.page = toInt(value);
            }
            if (id < 0 || c.width < 0 || c.height < 0) continue;
            config->chars.emplace(static_cast<char32_t>(id), c);
        } else if (tag == "kerning") {
            int first = -1, second = -1, amount = 0;
            while (pairs.next(key, value)) {
                if (key == "first")
                    first = toInt(value);
                else if (key == "second")
                    second = toInt(value);
                else if (key == "amount")
                    amount = toInt(value);
            }
            if (first >= 0 && second >= 0) config->kernings.emplace(kernKey(first, second), amount);
        }
    }
    const bool hasPage = !config->pageFiles.empty() && !config->pageFiles[0].empty();
    if (!haveCommon || !hasPage || config->chars.empty() || config->lineHeight <= 0) return nullptr;
    return config;
}

}  // namespace eng
