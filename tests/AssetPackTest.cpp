// Checks of the generated asset pack in the build's asset root: sheets hold
// every manifest frame on power-of-two pages without overlap and with
// extruded edges, pieces are told apart by shape, fonts and sounds exist,
// and the font map names installed files.
#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/assetgen/Manifest.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = VELLORA_TEST_ASSET_ROOT;

// The string starts empty, so a read that yields nothing gives "" and shows up later, when a
// caller finds no texture name or no match in it.
std::string readAll(const fs::path& p) {
    std::string s;
    assetgen::readTextFile(p, s);
    return s;
}

// Covers x to x + w - 1 and y to y + h - 1; x + w and y + h are the first column and row outside.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// What readSheet found in one plist; a part that was not found keeps its empty or zero default.
struct SheetFile {
    std::string texture;
    int width = 0, height = 0;
    std::map<std::string, Rect> frames;
};

// Reads the parts of a format-3 sheet plist that the engine uses.
SheetFile readSheet(const fs::path& plist) {
    SheetFile out;
    const std::string text = readAll(plist);
    // Each match fills one alternative: group 1 is a key that opens a dict, 2 to 5 a textureRect,
    // 6 and 7 the page size, 8 the page file. Rectangles must be whole numbers without spaces or
    // signs.
    static const std::regex token(
        R"re(<key>([^<]+)</key>\s*<dict>|<key>textureRect</key>\s*<string>\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}</string>|<key>size</key>\s*<string>\{(\d+),(\d+)\}</string>|<key>textureFileName</key>\s*<string>([^<]+)</string>)re");
    // The last key that opened a dict. Container keys land here too, but only a textureRect makes
    // an entry, so the frame's own key must come before its rectangle.
    std::string current;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        if (m[1].matched) {
            // The plist is XML, so an ampersand in a frame name is escaped; undoing it lets the
            // name match the manifest's.
            current = std::regex_replace(m[1].str(), std::regex("&amp;"), "&");
        } else if (m[2].matched) {
            // {{1,1},{64,32}} becomes x 1, y 1, w 64, h 32.
            out.frames[current] = {std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])};
        } else if (m[6].matched) {
            out.width = std::stoi(m[6]);
            out.height = std::stoi(m[7]);
        } else {
            out.texture = m[8];
        }
    }
    return out;
}

struct Pixels {
    int w = 0, h = 0;
    // stb allocates the pixels, so its own free function must release them. The unique_ptr also
    // makes Pixels movable but not copyable.
    std::unique_ptr<uint8_t, void (*)(void*)> data{nullptr, stbi_image_free};
    // Rows are stored top to bottom with four bytes a pixel: on a page 256 wide, (3, 2) starts at
    // byte (2 * 256 + 3) * 4 = 2060. Bounds are not checked.
    const uint8_t* at(int x, int y) const { return data.get() + (static_cast<size_t>(y) * w + x) * 4; }
};

Pixels loadPng(const fs::path& p) {
    Pixels px;
    int n = 0;
    // The final 4 forces RGBA whatever the file holds, which at() relies on; n only receives the
    // file's own channel count. A failed load leaves data null, so callers test it first.
    px.data.reset(stbi_load(p.string().c_str(), &px.w, &px.h, &n, 4));
    return px;
}

// v & (v - 1) clears the lowest set bit: 64 & 63 is 0, while 96 & 95 leaves 64. Zero would pass
// that test, hence v > 0.
bool powerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Loads the manifest once for the whole suite; the tests share it and get it only as const.
class AssetPack : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        manifest_ = new assetgen::Manifest(
            assetgen::loadManifest(fs::path(VELLORA_SOURCE_ROOT) / "assets" / "manifest"));
    }
    static void TearDownTestSuite() {
        delete manifest_;
        manifest_ = nullptr;
    }
    static const assetgen::Manifest& manifest() { return *manifest_; }
    static assetgen::Manifest* manifest_;
};
assetgen::Manifest* AssetPack::manifest_ = nullptr;

TEST_F(AssetPack, SheetsHoldEveryFrameOnPowerOfTwoPagesWithoutOverlap) {
    // The other tests do not look at the parse errors, so a broken manifest is reported here.
    ASSERT_TRUE(manifest().errors.empty());
    for (const auto& sheet : manifest().sheets) {
        SCOPED_TRACE(sheet.plist);
        const SheetFile s = readSheet(kRoot / sheet.plist);
        ASSERT_FALSE(s.texture.empty());
        const Pixels page = loadPng((kRoot / sheet.plist).parent_path() / s.texture);
        ASSERT_TRUE(page.data) << "page " << s.texture;
        EXPECT_EQ(page.w, s.width);
        EXPECT_EQ(page.h, s.height);
        EXPECT_TRUE(powerOfTwo(page.w) && powerOfTwo(page.h)) << page.w << "x" << page.h;
        // The map holds each name once, so equal counts together with the lookups below also rule
        // out stray frames, given unique manifest names.
        EXPECT_EQ(s.frames.size(), sheet.frames.size());
        for (const auto& f : sheet.frames) {
            const auto it = s.frames.find(f.name);
            ASSERT_NE(it, s.frames.end()) << f.name;
            const Rect& r = it->second;
            EXPECT_EQ(r.w, f.width) << f.name;
            EXPECT_EQ(r.h, f.height) << f.name;
            // Leaves room for the extruded rim on all four sides: x 1 with w 62 just fits a
            // 64-pixel page (1 + 62 + 1), while x 0 fails.
            EXPECT_TRUE(r.x >= 1 && r.y >= 1 && r.x + r.w + 1 <= s.width && r.y + r.h + 1 <= s.height)
                << f.name;
        }
        // With their extruded rims (one pixel round each) no two frames may touch.
        std::vector<std::pair<std::string, Rect>> list(s.frames.begin(), s.frames.end());
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j) {
                const Rect& a = list[i].second;
                const Rect& b = list[j].second;
                // Both rectangles are grown by their rim and must be separate on at least one
                // axis. A frame at x 1 with w 10 has its rim end before column 12, so a right-hand
                // neighbour may start at 13 at the earliest.
                const bool apart = a.x + a.w + 1 <= b.x - 1 || b.x + b.w + 1 <= a.x - 1 ||
                                   a.y + a.h + 1 <= b.y - 1 || b.y + b.h + 1 <= a.y - 1;
                EXPECT_TRUE(apart) << list[i].first << " and " << list[j].first;
            }
    }
}

// Filtering at a frame's edge reads the pixel beyond it; that pixel must
// repeat the edge, not show the neighbour or a seam.
TEST_F(AssetPack, FrameEdgesAreExtrudedByOnePixel) {
    for (const auto& sheet : manifest().sheets) {
        const SheetFile s = readSheet(kRoot / sheet.plist);
        const Pixels page = loadPng((kRoot / sheet.plist).parent_path() / s.texture);
        ASSERT_TRUE(page.data) << sheet.plist;
        size_t bad = 0;
        std::string first;
        for (const auto& [name, r] : s.frames) {
            // Compares all four channels, so a rim with the right colour but another alpha counts
            // as different.
            auto same = [&](int x0, int y0, int x1, int y1) {
                for (int c = 0; c < 4; ++c)
                    if (page.at(x0, y0)[c] != page.at(x1, y1)[c]) return false;
                return true;
            };
            bool ok = true;
            // The row above must equal the top row and the row below the bottom one; the next loop
            // does the same for the columns. The rim's corner pixels are not compared. Reading
            // outside the frame needs the margin checked in the sheet test.
            for (int x = r.x; x < r.x + r.w && ok; ++x)
                ok = same(x, r.y - 1, x, r.y) && same(x, r.y + r.h, x, r.y + r.h - 1);
            for (int y = r.y; y < r.y + r.h && ok; ++y)
                ok = same(r.x - 1, y, r.x, y) && same(r.x + r.w, y, r.x + r.w - 1, y);
            // bad++ runs only for a failing frame, so first keeps the first name in map order and
            // each sheet reports once.
            if (!ok && bad++ == 0) first = name;
        }
        EXPECT_EQ(bad, 0u) << sheet.plist << ", first " << first;
    }
}

struct FrameView {
    Pixels page;
    std::map<std::string, Rect> frames;
    // One flag a pixel, row by row, true where alpha is at least 128. An unknown name makes at()
    // throw.
    std::vector<bool> mask(const std::string& name) const {
        const Rect& r = frames.at(name);
        std::vector<bool> m(static_cast<size_t>(r.w) * r.h);
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x)
                m[static_cast<size_t>(y) * r.w + x] = page.at(r.x + x, r.y + y)[3] >= 128;
        return m;
    }
};

// Does not check the load itself; callers assert page.data before they ask for a mask.
FrameView loadSheet(const std::string& plist) {
    const SheetFile s = readSheet(kRoot / plist);
    return {loadPng((kRoot / plist).parent_path() / s.texture), s.frames};
}

// Colour-blind players tell the pieces apart by shape, so the silhouettes
// of the six colours must differ clearly (overlap well below identical).
TEST_F(AssetPack, PieceColoursHaveDistinctSilhouettes) {
    const FrameView v = loadSheet("pack/pack_play.plist");
    ASSERT_TRUE(v.page.data);
    const std::vector<std::string> colours = {"red", "yellow", "green", "blue", "purple", "white"};
    // Six colours give 15 pairs, so 45 comparisons over the three families.
    for (const char* family : {"n_", "h_", "x_"})
        for (size_t i = 0; i < colours.size(); ++i)
            for (size_t j = i + 1; j < colours.size(); ++j) {
                const std::string a = family + colours[i] + ".png", b = family + colours[j] + ".png";
                ASSERT_TRUE(v.frames.count(a) && v.frames.count(b)) << a << " " << b;
                const auto ma = v.mask(a), mb = v.mask(b);
                // The masks are compared index by index, which needs equal lengths.
                ASSERT_EQ(ma.size(), mb.size());
                size_t both = 0, either = 0;
                for (size_t k = 0; k < ma.size(); ++k) {
                    both += ma[k] && mb[k];
                    either += ma[k] || mb[k];
                }
                // Two fully transparent frames would otherwise divide by zero.
                ASSERT_GT(either, 0u);
                // Shared pixels over covered pixels: 800 of 1000 gives 0.8 and passes, 900 of 1000
                // gives 0.9 and fails.
                EXPECT_LT(static_cast<double>(both) / either, 0.85) << a << " vs " << b;
            }
}

// The board masks use the floor tiles as stencils at alpha threshold 0.5:
// a tile with a clear corner would punch a hole into the board.
TEST_F(AssetPack, FloorTilesAreOpaque) {
    const FrameView v = loadSheet("pack/pack_play2.plist");
    ASSERT_TRUE(v.page.data);
    for (const char* tile : {"grid_1.png", "grid_2.png"}) {
        const auto m = v.mask(tile);
        EXPECT_EQ(std::count(m.begin(), m.end(), false), 0) << tile;
    }
}

TEST_F(AssetPack, SingleImagesExistAsPngFiles) {
    for (const auto& e : manifest().images) {
        const Pixels p = loadPng(kRoot / e.name);
        ASSERT_TRUE(p.data) << e.name;
        EXPECT_EQ(p.w, e.width) << e.name;
        EXPECT_EQ(p.h, e.height) << e.name;
    }
}

TEST_F(AssetPack, BitmapFontsHaveDigitsOnTheirPage) {
    static const std::regex page(R"re(page id=0 file="([^"]+)")re");
    static const std::regex common(R"re(scaleW=(\d+) scaleH=(\d+))re");
    // Attribute order and single spaces are part of the pattern; a glyph line laid out otherwise
    // is skipped, and its digit then counts as missing.
    static const std::regex ch(R"re(char id=(\d+) x=(\d+) y=(\d+) width=(\d+) height=(\d+))re");
    for (const auto& e : manifest().fonts) {
        SCOPED_TRACE(e.name);
        const std::string text = readAll(kRoot / e.name);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(text, m, page));
        // The page name must be used before the next search, which overwrites m.
        const Pixels png = loadPng((kRoot / e.name).parent_path() / m[1].str());
        ASSERT_TRUE(png.data);
        ASSERT_TRUE(std::regex_search(text, m, common));
        EXPECT_EQ(std::stoi(m[1]), png.w);
        EXPECT_EQ(std::stoi(m[2]), png.h);
        std::set<int> ids;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), ch); it != std::sregex_iterator();
             ++it) {
            const std::smatch& c = *it;
            ids.insert(std::stoi(c[1]));
            // A glyph may touch the page border: x 200 with width 56 ends exactly at 256.
            EXPECT_LE(std::stoi(c[2]) + std::stoi(c[4]), png.w);
            EXPECT_LE(std::stoi(c[3]) + std::stoi(c[5]), png.h);
        }
        for (int d = '0'; d <= '9'; ++d)
            EXPECT_TRUE(ids.count(d)) << "digit " << static_cast<char>(d);
    }
}

TEST_F(AssetPack, SoundsAreOggOrMp3AndThePackStaysSmall) {
    for (const auto& e : manifest().sounds) {
        const std::string bytes = readAll(kRoot / e.name);
        // Also keeps the header reads below within the string.
        ASSERT_GT(bytes.size(), 64u) << e.name;
        if (e.name.size() > 4 && e.name.substr(e.name.size() - 4) == ".ogg") {
            EXPECT_EQ(bytes.substr(0, 4), "OggS") << e.name;
        } else {
            // An MP3 starts with an ID3 tag or a frame sync of eleven set bits: 0xff, then a byte
            // such as 0xfb, where 0xfb & 0xe0 is 0xe0. Without the unsigned casts, a signed char
            // would never equal 0xff.
            const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
            EXPECT_TRUE(bytes.substr(0, 3) == "ID3" || (b0 == 0xff && (b1 & 0xe0) == 0xe0)) << e.name;
        }
    }
    uintmax_t total = 0;
    // Counts every regular file under the root, listed in the manifest or not; the limit is 20
    // MiB.
    for (const auto& de : fs::recursive_directory_iterator(kRoot))
        if (de.is_regular_file()) total += de.file_size();
    EXPECT_LT(total, 20u * 1024 * 1024);
}

TEST_F(AssetPack, FontMapNamesInstalledFilesForEveryGameFont) {
    std::istringstream in(readAll(kRoot / "fonts" / "fontmap.txt"));
    std::map<std::string, std::vector<std::string>> map;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::istringstream ls(line);
        for (std::string c; std::getline(ls, c, '\t');)
            cells.push_back(c);
        ASSERT_GE(cells.size(), 2u) << line;
        // First cell is the game's font name, the rest are its files; a later line for the same
        // name replaces the earlier one.
        map[cells[0]].assign(cells.begin() + 1, cells.end());
    }
    for (const char* name :
         {"fonts/PoetsenOne-Regular.ttf", "fonts/NanumGothicExtraBold.ttf", "fonts/arial.ttf", "Ariel"}) {
        // Must come before map[name], which would insert an empty list and let the loop pass with
        // nothing checked.
        ASSERT_TRUE(map.count(name)) << name;
        for (const auto& file : map[name]) {
            EXPECT_TRUE(fs::path(file).is_absolute()) << file;
            EXPECT_TRUE(fs::is_regular_file(file)) << file;
        }
    }
}

}  // namespace
