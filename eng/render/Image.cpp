/*
 * Decodes PNG data with stb_image into an RGBA buffer, edits it and writes it back as PNG. Loading
 * checks the length, the size in the header and the chunk lengths before it calls the decoder, so
 * the limits apply before pixels are allocated. m_premultiplied says how the colour bytes are to
 * be read; loading and saving convert between the two forms. The pixel-writing methods store
 * colours as given, so callers must pass them in the form the image has.
 */
#include "eng/render/Image.h"

#include <algorithm>
#include <cstring>

#include "eng/platform/FileUtils.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
// The one format the game ships. The other decoders of this stb_image (2.27)
// would read outside input too, and its JPEG one writes past a Huffman table.
#define STBI_ONLY_PNG
#include <stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace eng {

namespace {

// The upper bound is there because stb_image takes the length as an int.
bool usableLength(const uint8_t* data, size_t size, std::string& error) {
    if (data && size != 0 && size <= static_cast<size_t>(INT32_MAX)) return true;
    error = "no image data";
    return false;
}

// The decoder leaves its reason unset (or empty) on some paths: a failure is never reported without one.
std::string decoderFailure() {
    const char* reason = stbi_failure_reason();
    return reason && *reason ? reason : "cannot decode";
}

// Each byte is widened before its shift, as 0x80 or more shifted by 24 would not fit an int. The
// bytes 0, 0, 1, 0 give 256.
uint32_t bigEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The decoder sizes its buffer by what a PNG chunk says it holds, before it
// reads the chunk: a few bytes claiming a gigabyte would be allocated. Every
// chunk must fit in the file.
bool pngChunksFit(const uint8_t* data, size_t size, std::string& error) {
    static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Data without the signature passes: this function judges chunks and leaves the format to the
    // decoder.
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) return true;
    // Each chunk: its length, its type, the bytes, a check sum (which a cut file may lack).
    for (size_t at = sizeof kSignature; size - at >= 8;) {
        const uint32_t length = bigEndian32(data + at);
        // Subtracting instead of adding keeps a huge length from wrapping, and the loop condition
        // keeps the right side from going below zero. In a 60-byte file, a chunk at 33 may claim
        // at most 19 bytes.
        if (length > size - at - 8) {
            error =
                "a PNG chunk says it holds " + std::to_string(length) + " bytes, past the end of the file";
            return false;
        }
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) break;
        // A chunk cut before its check sum is the file's last.
        at += 8 + static_cast<size_t>(length);
        if (size - at < 4) break;
        at += 4;
    }
    return true;
}

}  // namespace

bool Image::initWithEncodedData(const uint8_t* data, size_t size) {
    m_error.clear();
    int w = 0, h = 0, channels = 0;
    if (!readSize(data, size, w, h, m_error) || !pngChunksFit(data, size, m_error)) return false;
    // The 4 asks for RGBA whatever the file holds; channels receives the file's own count and is
    // not used.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        m_error = decoderFailure();
        return false;
    }
    m_width = w;
    m_height = h;
    m_pixels.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    // A reused image may still have the flag set, and premultiplyAlpha() would then do nothing.
    m_premultiplied = false;
    premultiplyAlpha();
    return true;
}

bool Image::readSize(const uint8_t* data, size_t size, int& width, int& height, std::string& error) {
    if (!usableLength(data, size, error)) return false;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) {
        error = decoderFailure();
        return false;
    }
    if (w <= 0 || h <= 0) {
        error = "empty image";
        return false;
    }
    // 16384 x 4096 is exactly kMaxPixels and passes; 16384 x 4097 does not.
    if (w > kMaxSide || h > kMaxSide || int64_t{w} * h > kMaxPixels) {
        error = "an image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is above the limit";
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool Image::initWithFile(const std::string& assetName) {
    const std::vector<uint8_t> bytes = FileUtils::instance().getDataFromFile(assetName);
    if (bytes.empty()) {
        m_error = "missing file " + assetName;
        return false;
    }
    if (!initWithEncodedData(bytes.data(), bytes.size())) {
        m_error = assetName + ": " + m_error;
        return false;
    }
    return true;
}

// Copies width x height x 4 bytes, which the caller must provide. The flag describes the bytes as
// they are; nothing is converted, and a refusal sets no error text.
bool Image::initWithRgba(const uint8_t* rgba, int width, int height, bool premultiplied) {
    if (!rgba || width <= 0 || height <= 0) return false;
    m_width = width;
    m_height = height;
    m_pixels.assign(rgba, rgba + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    m_premultiplied = premultiplied;
    return true;
}

// Negative sizes become 0 and give an empty image. The colour is taken as premultiplied:
// half-transparent red is (128, 0, 0, 128).
void Image::initFilled(int width, int height, const Color4B& color) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_pixels.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
    m_premultiplied = true;
    fillRect(0, 0, m_width, m_height, color);
}

Color4B Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color4B::TRANSPARENT_BLACK;
    const uint8_t* p =
        &m_pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, const Color4B& c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    uint8_t* p =
        &m_pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::fillRect(int x, int y, int w, int h, const Color4B& color) {
    // Clips to the image: in one 10 wide, x = -2 with w = 5 fills columns 0 to 2.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, m_width), y1 = std::min(y + h, m_height);
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i)
            setPixel(i, j, color);
}

void Image::premultiplyAlpha() {
    if (m_premultiplied) return;
    for (size_t i = 0; i + 3 < m_pixels.size(); i += 4) {
        const unsigned a = m_pixels[i + 3];
        // Adding 127 rounds to the nearest: 100 at alpha 127 gives 12827 / 255 = 50, where plain
        // division gives 49.
        for (size_t c = 0; c < 3; ++c)
            m_pixels[i + c] = static_cast<uint8_t>((m_pixels[i + c] * a + 127) / 255);
    }
    m_premultiplied = true;
}

void Image::flipVertically() {
    const size_t row = static_cast<size_t>(m_width) * 4;
    std::vector<uint8_t> tmp(row);
    // With an odd height the middle row stays: of 5 rows, 0 swaps with 4 and 1 with 3.
    for (int y = 0; y < m_height / 2; ++y) {
        uint8_t* a = &m_pixels[static_cast<size_t>(y) * row];
        uint8_t* b = &m_pixels[static_cast<size_t>(m_height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool Image::saveToPng(const std::string& path) const {
    if (isEmpty()) return false;
    const uint8_t* out = m_pixels.data();
    std::vector<uint8_t> straight;
    if (m_premultiplied) {
        // PNG stores straight alpha.
        straight = m_pixels;
        for (size_t i = 0; i + 3 < straight.size(); i += 4) {
            const unsigned a = straight[i + 3];
            // Alpha 0 cannot be divided by, and at 255 both forms are equal.
            if (a == 0 || a == 255) continue;
            // Half of alpha is added to round: 50 at alpha 127 gives 12813 / 127 = 100. The cap
            // matters when a colour exceeds its alpha, as setPixel permits: 200 at alpha 100 would
            // give 510.
            for (size_t c = 0; c < 3; ++c)
                straight[i + c] = static_cast<uint8_t>(std::min(255u, (straight[i + c] * 255u + a / 2) / a));
        }
        out = straight.data();
    }
    return stbi_write_png(path.c_str(), m_width, m_height, 4, out, m_width * 4) != 0;
}

}  // namespace eng
