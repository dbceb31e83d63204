/*
 * Combines a set of frames into one PNG page and writes a property list that tells where each
 * frame lies in it. Every frame is packed with a border around it, and the same border offset is
 * used both for copying pixels and for the listed rectangle, so the two must change together. The
 * PNG is written before the list; if it fails, no list is written.
 */
#include "tools/assetgen/Sheet.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/assetgen/Packer.h"

namespace assetgen {

namespace {
// Width of the edge handed to blitExtruded. kBorder must stay larger than this to keep a clear gap
// around a frame.
constexpr int kExtrude = 1;
constexpr int kBorder = 2;  // extrusion plus one clear pixel
constexpr int kMaxPage = 4096;
}  // namespace

// Works on one input character at a time, so the ampersands it adds are not escaped again: "a<b&c"
// becomes "a&lt;b&amp;c".
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool writeSheet(const std::string& outRoot, const std::string& plistPath,
                const std::vector<SheetFrame>& frames, std::string& error, int* pageW, int* pageH) {
    namespace fs = std::filesystem;
    std::vector<PackRect> rects;
    // The border counts on both sides, so a 60x40 image reserves 64x44. The order matches
    // `frames`, and index i refers to the same picture in both lists.
    for (const auto& f : frames)
        rects.push_back({f.image.width + 2 * kBorder, f.image.height + 2 * kBorder});
    int W = 0, H = 0;
    if (!packRects(rects, kMaxPage, W, H)) {
        error = plistPath + ": frames do not fit into one " + std::to_string(kMaxPage) + " page";
        return false;
    }
    Image page;
    page.resize(W, H);
    std::map<std::string, size_t> byName;
    for (size_t i = 0; i < frames.size(); ++i) {
        blitExtruded(frames[i].image, page, rects[i].x + kBorder, rects[i].y + kBorder, kExtrude);
        // Iterating this map lists frames in name order, whatever order they came in. A name that
        // occurs twice keeps the later index.
        byName[frames[i].name] = i;
    }
    const fs::path plist = fs::path(outRoot) / plistPath;
    // The image sits beside the list and shares its stem: "ui/main.plist" gets "ui/main.png".
    const std::string pngName = plist.stem().string() + ".png";
    std::error_code ec;
    // The error_code overload reports failure without throwing. The code is not examined here; the
    // writes below have their own checks.
    fs::create_directories(plist.parent_path(), ec);
    if (!writePng((plist.parent_path() / pngName).string(), page, error)) return false;

    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (const auto& [name, i] : byName) {
        // Frames are neither trimmed nor rotated, so both sizes are equal and the offset is zero.
        // A 60x40 image whose packed rectangle starts at 64,0 gets the textureRect
        // {{66,2},{60,40}}, without its border.
        const int w = frames[i].image.width, h = frames[i].image.height;
        const std::string size = "{" + std::to_string(w) + "," + std::to_string(h) + "}";
        x << "    <key>" << xmlEscape(name) << "</key>\n    <dict>\n"
          << "      <key>aliases</key>\n      <array/>\n"
          << "      <key>spriteOffset</key>\n      <string>{0,0}</string>\n"
          << "      <key>spriteSize</key>\n      <string>" << size << "</string>\n"
          << "      <key>spriteSourceSize</key>\n      <string>" << size << "</string>\n"
          << "      <key>textureRect</key>\n      <string>{{" << rects[i].x + kBorder << ","
          << rects[i].y + kBorder << "}," << size << "}</string>\n"
          << "      <key>textureRotated</key>\n      <false/>\n    </dict>\n";
    }
    x << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
      << "    <key>format</key>\n    <integer>3</integer>\n"
      << "    <key>pixelFormat</key>\n    <string>RGBA8888</string>\n"
      << "    <key>premultiplyAlpha</key>\n    <false/>\n"
      << "    <key>realTextureFileName</key>\n    <string>" << pngName << "</string>\n"
      << "    <key>size</key>\n    <string>{" << W << "," << H << "}</string>\n"
      << "    <key>textureFileName</key>\n    <string>" << pngName << "</string>\n"
      << "  </dict>\n</dict>\n</plist>\n";
    // The text is complete in memory by now, so an existing list is truncated only after the PNG
    // was written.
    std::ofstream f(plist, std::ios::binary | std::ios::trunc);
    f << x.str();
    if (!f) {
        error = plist.string() + ": cannot write";
        return false;
    }
    // Either pointer may be null when the caller does not need the page size; both stay untouched
    // on failure.
    if (pageW) *pageW = W;
    if (pageH) *pageH = H;
    return true;
}

}  // namespace assetgen
