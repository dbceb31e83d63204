/*
 * Keeps a duplicate-free list of asset names that could not be found and paints the labelled tiles
 * that stand in for them. report() filters names through a set, keeps their first-seen order in a
 * vector and, while placeholders are on, also logs them and appends them to a text file.
 * makePlaceholderImage() reads none of that state.
 */
#include "eng/render/MissingAssets.h"

#include <algorithm>
#include <fstream>

#include "eng/base/Log.h"
#include "eng/platform/FileUtils.h"
#include "eng/render/Image.h"

#include <stb_easy_font.h>

namespace eng {

MissingAssets& MissingAssets::instance() {
    static MissingAssets assets;
    return assets;
}

bool MissingAssets::report(const std::string& name) {
    // insert() yields false for a name already held, so a repeat writes nothing until reset()
    // empties the set.
    if (!m_seen.insert(name).second) return false;
    m_names.push_back(name);
    if (m_placeholders) {
        const std::string path = FileUtils::instance().getWritablePath() + "missing_assets.txt";
        // Append mode keeps earlier lines, so a name reported again after reset() gets another
        // line.
        std::ofstream out(path, std::ios::app);
        if (out) out << name << '\n';
        log("missing asset: %s (placeholder drawn)", name.c_str());
    }
    return true;
}

void MissingAssets::reset() {
    m_names.clear();
    m_seen.clear();
}

Image MissingAssets::makePlaceholderImage(const std::string& label, int width, int height) {
    Image image;
    width = std::max(width, 8);
    height = std::max(height, 8);
    image.initFilled(width, height, Color4B{40, 40, 48, 255});
    const Color4B border{255, 0, 255, 255};
    // One pixel of border per 32 of the shorter side, at least one: 128 x 64 gives 2.
    const int b = std::max(1, std::min(width, height) / 32);
    image.fillRect(0, 0, width, b, border);
    image.fillRect(0, height - b, width, b, border);
    image.fillRect(0, 0, b, height, border);
    image.fillRect(width - b, 0, b, height, border);

    // The font's quads are 16 bytes per vertex (x, y, z, colour), four per quad.
    std::string text = label.substr(0, 200);
    alignas(float) static char vertices[200 * 4 * 64];
    const int quads =
        stb_easy_font_print(0.f, 0.f, text.data(), nullptr, vertices, static_cast<int>(sizeof vertices));
    const int textWidth = std::max(1, stb_easy_font_width(text.data()));
    // The largest whole scale that fits both ways: a 128 x 64 tile with text 50 wide gives min(120
    // / 50, 64 / 24) = 2.
    const int scale = std::max(1, std::min((width - 4 * b) / textWidth, height / 24));
    const int originX = std::max(2 * b, (width - textWidth * scale) / 2);
    const int originY = std::max(2 * b, (height - 7 * scale) / 2);
    const Color4B ink{255, 255, 255, 255};
    for (int q = 0; q < quads; ++q) {
        const float* v0 = reinterpret_cast<const float*>(vertices + q * 64);
        // Vertex 2 starts 32 bytes into the quad and lies opposite vertex 0, so the two span the
        // whole rectangle.
        const float* v2 = reinterpret_cast<const float*>(vertices + q * 64 + 32);
        const int x0 = originX + static_cast<int>(v0[0] * float(scale));
        const int y0 = originY + static_cast<int>(v0[1] * float(scale));
        const int x1 = originX + static_cast<int>(v2[0] * float(scale));
        const int y1 = originY + static_cast<int>(v2[1] * float(scale));
        image.fillRect(x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0), ink);
    }
    return image;
}

}  // namespace eng
