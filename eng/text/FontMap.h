#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Game font names to font files. The asset pack's "fonts/fontmap.txt" holds one
// line per name: <name> TAB <file> [TAB <fallback file>...]; "#" starts a comment.
// Every chain ends with DejaVu Sans so that any text finds some glyphs.
class FontMap {
public:
    static FontMap& instance();

    static constexpr const char* kMapAsset = "fonts/fontmap.txt";
    static constexpr const char* kLastResort = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Files to try for `name`, primary first. Unmapped names that resolve as an
    // asset or an existing path are used as they stand, before the last resort.
    const std::vector<std::string>& chain(const std::string& name);

    // Changes whenever the map does (new text, another asset root, a reset),
    // so fonts resolved from an older map are not handed out again.
    uint64_t generation();

    // Replaces the map with `text` (tests, or a map that is not an asset); it
    // stays until reset().
    void loadFromText(std::string_view text);
    // Forgets everything; the asset map is read again on next use.
    void reset();

private:
    void ensureLoaded();

    bool m_loaded = false;
    uint64_t m_generation = 0;
    bool m_fromText = false;
    std::vector<std::string> m_loadedFor;  // the search paths the asset map was read with
    std::map<std::string, std::vector<std::string>> m_entries;
    std::map<std::string, std::vector<std::string>> m_chains;
};

}  // namespace eng
