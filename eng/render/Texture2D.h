#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "eng/base/Math.h"
#include "eng/base/Ref.h"
#include "eng/gl/Gl.h"

namespace eng {

class Image;

// A GL texture. Sizes are in pixels; the content scale is 1, so a texture's
// content size in points equals its pixel size. Filtering is linear and
// wrapping clamps to the edge (textures need not be powers of two).
class Texture2D : public Ref {
public:
    enum class PixelFormat { RGBA8888, A8 };

    static Texture2D* create();
    // An autoreleased texture of the image, or null for an empty image.
    static Texture2D* createWithImage(const Image& image);
    // A texture of encoded image data (a file's bytes) whose pixels are
    // decoded only when first bound in a real GL context: the null GL never
    // shows them, and most sheets are loaded long before they are drawn. It
    // has the size from the data's header and premultiplied alpha, as decoded
    // files have. Null (with `error`) when no decoder takes the header.
    static Texture2D* createWithEncodedImage(std::vector<uint8_t> encoded, std::string& error);
    ~Texture2D() override;

    bool initWithImage(const Image& image);
    // `data` may be null for a texture filled later with updateWithData.
    bool initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh);
    // Replaces a region; rows of `data` are tightly packed, top row first
    // (images are uploaded top row first, so v = 0 is the image's top).
    void updateWithData(const void* data, int x, int y, int width, int height);

    // For binding: brings in pending pixels first.
    GLuint getName() const {
        uploadPendingPixels();
        return m_name;
    }
    // True while encoded pixels wait for the texture's first real use.
    bool hasPendingPixels() const { return !m_encoded.empty(); }
    int getPixelsWide() const { return m_pixelsWide; }
    int getPixelsHigh() const { return m_pixelsHigh; }
    Size getContentSize() const { return {float(m_pixelsWide), float(m_pixelsHigh)}; }
    PixelFormat getPixelFormat() const { return m_format; }

    bool hasPremultipliedAlpha() const { return m_premultiplied; }
    void setPremultipliedAlpha(bool premultiplied) { m_premultiplied = premultiplied; }

    void setAntiAliasTexParameters();  // linear
    void setAliasTexParameters();      // nearest

    // The file name the texture was asked for by (or its cache key); shown in draw records.
    const std::string& getPath() const { return m_path; }
    void setPath(const std::string& path) { m_path = path; }

private:
    Texture2D() = default;
    void setFilter(GLint filter);
    void uploadPendingPixels() const {
        if (!m_encoded.empty() && gl::hasRealContext()) uploadEncodedImage();
    }
    void uploadEncodedImage() const;

    GLuint m_name = 0;
    int m_pixelsWide = 0;
    int m_pixelsHigh = 0;
    PixelFormat m_format = PixelFormat::RGBA8888;
    bool m_premultiplied = false;
    std::string m_path;
    // Cleared by the first upload, whatever its outcome.
    mutable std::vector<uint8_t> m_encoded;
};

}  // namespace eng
