/*
 * Converts drawn cairo surfaces to straight-alpha pixels, copies pictures into larger ones with a
 * repeated border, and encodes them as PNG files. Image is the common form between these steps,
 * four bytes per pixel without row padding.
 */
#include "tools/assetgen/Image.h"

#include <algorithm>
#include <fstream>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace assetgen {

void imageFromSurface(cairo_surface_t* s, Image& out) {
    // Pending drawing must reach the surface's memory before it is read.
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    out.resize(w, h);
    for (int y = 0; y < h; ++y) {
        // Rows are found by stride, which may be larger than w * 4.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            const unsigned a = p >> 24;
            uint8_t* d = out.at(x, y);
            // Fully transparent pixels hold no colour, and dividing by their alpha would be a
            // division by zero.
            if (a == 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            // Undoes premultiplication with rounding: c = 64 at a = 128 gives (16320 + 64) / 128 =
            // 128. The cap holds a channel larger than its alpha at 255.
            auto un = [a](unsigned c) { return static_cast<uint8_t>(std::min(255u, (c * 255 + a / 2) / a)); };
            d[0] = un((p >> 16) & 255);
            d[1] = un((p >> 8) & 255);
            d[2] = un(p & 255);
            d[3] = static_cast<uint8_t>(a);
        }
    }
}

void blitExtruded(const Image& src, Image& dst, int x, int y, int extrude) {
    for (int sy = -extrude; sy < src.height + extrude; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst.height) continue;
        // Positions outside src take the nearest edge pixel; those outside dst were skipped.
        const int cy = std::clamp(sy, 0, src.height - 1);
        for (int sx = -extrude; sx < src.width + extrude; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst.width) continue;
            const int cx = std::clamp(sx, 0, src.width - 1);
            std::copy_n(src.at(cx, cy), 4, dst.at(dx, dy));
        }
    }
}

bool writePng(const std::string& path, const Image& img, std::string& error) {
    std::string bytes;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size);
        },
        &bytes, img.width, img.height, 4, img.rgba.data(), img.width * 4);
    if (bytes.empty()) {
        error = path + ": PNG encoding failed";
        return false;
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

}  // namespace assetgen
