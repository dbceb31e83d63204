#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "eng/base/Math.h"

namespace eng {

// RGBA8 pixels in rows from top to bottom. Images read from files have their
// colour premultiplied by alpha, as the renderer's blending expects.
class Image {
public:
    // The largest image any file may give: a header may claim any size, and
    // the pixels are allocated before they are read.
    static constexpr int kMaxSide = 16384;
    static constexpr int64_t kMaxPixels = int64_t{8192} * 8192;

    // Decodes PNG data within the bounds above (PNG is the one format the game
    // ships); false (with error()) otherwise.
    bool initWithEncodedData(const uint8_t* data, size_t size);
    // The asset through FileUtils' search paths.
    bool initWithFile(const std::string& assetName);
    bool initWithRgba(const uint8_t* rgba, int width, int height, bool premultiplied);
    // The size in the header of data initWithEncodedData would accept, found
    // without decoding the pixels; false (with `error`) when no decoder takes it.
    static bool readSize(const uint8_t* data, size_t size, int& width, int& height, std::string& error);
    void initFilled(int width, int height, const Color4B& color);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool isEmpty() const { return m_width == 0 || m_height == 0; }
    const uint8_t* getData() const { return m_pixels.data(); }
    uint8_t* getData() { return m_pixels.data(); }
    bool hasPremultipliedAlpha() const { return m_premultiplied; }
    const std::string& error() const { return m_error; }

    Color4B pixelAt(int x, int y) const;
    void setPixel(int x, int y, const Color4B& color);
    void fillRect(int x, int y, int w, int h, const Color4B& color);
    void premultiplyAlpha();
    // Mirrors the rows (GL reads pixels bottom row first).
    void flipVertically();

    bool saveToPng(const std::string& path) const;

private:
    int m_width = 0;
    int m_height = 0;
    bool m_premultiplied = false;
    std::vector<uint8_t> m_pixels;
    std::string m_error;
};

}  // namespace eng
