// A straight-alpha RGBA8 picture, rows top to bottom.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    void resize(int w, int h) {
        width = w;
        height = h;
        rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    }
    uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Copies a cairo ARGB32 (premultiplied) surface into straight RGBA.
void imageFromSurface(cairo_surface_t* s, Image& out);

// Copies `src` to (x, y) of `dst` and repeats its outermost pixels `extrude`
// times around it, so that filtering at the frame's edge never reads a
// neighbour.
void blitExtruded(const Image& src, Image& dst, int x, int y, int extrude);

// PNG without ancillary chunks, so equal pixels give equal files.
bool writePng(const std::string& path, const Image& img, std::string& error);

}  // namespace assetgen
