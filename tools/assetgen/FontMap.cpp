/*
 * Turns font entries of the manifest into fallback chains of files found on disk, checks which
 * scripts a chain can show, and writes the usable chains to a text file. resolveFontMap builds the
 * chains, and the other functions read them without touching the manifest again. A chain may end
 * up with no files at all, and each reader copes with that in its own way.
 */
#include "tools/assetgen/FontMap.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <iterator>

namespace assetgen {

std::vector<FontChain> resolveFontMap(const std::vector<ManifestEntry>& entries) {
    std::vector<FontChain> out;
    for (const auto& e : entries) {
        FontChain c;
        c.gameName = e.name;
        for (const auto& [k, v] : e.args) {
            if (k != "file") continue;
            // Taking an error code keeps an unreadable path from throwing; it then counts as
            // missing.
            std::error_code ec;
            (std::filesystem::is_regular_file(v, ec) ? c.files : c.missing).push_back(v);
        }
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<std::string> uncoveredScripts(const FontChain& chain) {
    static const std::pair<const char*, unsigned> samples[] = {
        {"Latin", 0x00E9},    {"Turkish", 0x011F}, {"Greek", 0x03A9},
        {"Cyrillic", 0x0416}, {"Korean", 0xD55C},  {"Japanese", 0x3042},
        {"Chinese", 0x4E2D},  {"Thai", 0x0E01},    {"Arabic", 0x0639},
    };
    std::vector<bool> covered(std::size(samples), false);
    FT_Library lib = nullptr;
    // The placeholder entry keeps a FreeType failure from looking like full coverage, which is an
    // empty list.
    if (FT_Init_FreeType(&lib) != 0) return {"all (FreeType failed)"};
    for (const auto& file : chain.files) {
        FT_Face face = nullptr;
        // A file FreeType cannot open adds no coverage, and the next one is still tried.
        if (FT_New_Face(lib, file.c_str(), 0, &face) != 0) continue;
        // Glyph index 0 means the font has no glyph for the character.
        for (size_t i = 0; i < std::size(samples); ++i)
            if (FT_Get_Char_Index(face, samples[i].second) != 0) covered[i] = true;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    std::vector<std::string> out;
    for (size_t i = 0; i < std::size(samples); ++i)
        if (!covered[i]) out.push_back(samples[i].first);
    return out;
}

std::string primaryFont(const std::vector<FontChain>& chains, const std::string& gameName) {
    // A chain without files is passed over, so a later chain of the same name can still answer.
    for (const auto& c : chains)
        if (c.gameName == gameName && !c.files.empty()) return c.files.front();
    return "";
}

bool writeFontMap(const std::vector<FontChain>& chains, const std::string& outRoot, std::string& error) {
    const auto path = std::filesystem::path(outRoot) / "fonts" / "fontmap.txt";
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << "# Game font name, then the system font files to use, first to last.\n"
         "# Generated from assets/manifest/fontmap.txt; only installed files are listed.\n";
    for (const auto& c : chains) {
        if (c.files.empty()) continue;
        f << c.gameName;
        for (const auto& file : c.files)
            f << '\t' << file;
        f << '\n';
    }
    if (!f) {
        error = path.string() + ": cannot write";
        return false;
    }
    return true;
}

}  // namespace assetgen
