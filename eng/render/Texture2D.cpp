/*
 * Creates and fills GL textures, from pixels at hand or from encoded bytes decoded later. For
 * encoded data the size is read and the GL storage made at once, while the bytes wait in m_encoded
 * until getName or updateWithData needs the texture in a real context. Most calls bind through
 * glstate to keep its record in step with GL; the deferred upload goes around it and restores the
 * binding it found.
 */
#include "eng/render/Texture2D.h"

#include "eng/base/Log.h"
#include "eng/render/GLStateCache.h"
#include "eng/render/Image.h"
#include "eng/render/MissingAssets.h"

namespace eng {

Texture2D* Texture2D::create() {
    auto* t = new Texture2D();
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithImage(const Image& image) {
    auto* t = new Texture2D();
    if (!t->initWithImage(image)) {
        // Not in the autorelease pool yet, so the creation reference is given up by hand.
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithEncodedImage(std::vector<uint8_t> encoded, std::string& error) {
    int width = 0, height = 0;
    if (!Image::readSize(encoded.data(), encoded.size(), width, height, error)) return nullptr;
    auto* t = new Texture2D();
    // The GL object and its size exist from the start, as for a decoded image.
    if (!t->initWithData(nullptr, PixelFormat::RGBA8888, width, height)) {
        t->release();
        error = "cannot make a texture";
        return nullptr;
    }
    // Set before any decoding, because sprites choose their blend and vertex colours from this
    // flag as soon as they get the texture.
    t->m_premultiplied = true;
    // Has to follow initWithData, which clears m_encoded.
    t->m_encoded = std::move(encoded);
    t->autorelease();
    return t;
}

Texture2D::~Texture2D() {
    if (m_name) {
        // GL may hand a deleted name to a new texture, so the state cache must not go on treating
        // the old one as bound.
        glstate::forgetTexture(m_name);
        gl::deleteTextures(1, &m_name);
    }
}

bool Texture2D::initWithImage(const Image& image) {
    if (image.isEmpty()) return false;
    if (!initWithData(image.getData(), PixelFormat::RGBA8888, image.getWidth(), image.getHeight()))
        return false;
    m_premultiplied = image.hasPremultipliedAlpha();
    return true;
}

bool Texture2D::initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh) {
    if (pixelsWide <= 0 || pixelsHigh <= 0) return false;
    // New contents replace any encoded bytes still waiting; left in place, they would be uploaded
    // over this data later.
    m_encoded.clear();
    // A second init reuses the GL object, so its name stays the same.
    if (!m_name) gl::genTextures(1, &m_name);
    m_pixelsWide = pixelsWide;
    m_pixelsHigh = pixelsHigh;
    m_format = format;
    const GLenum glFormat = format == PixelFormat::A8 ? GL_ALPHA : GL_RGBA;
    glstate::bindTexture2D(0, m_name);
    // Rows are tightly packed. With GL's default alignment of 4, an A8 row 5 pixels wide would be
    // read as taking 8 bytes.
    gl::pixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::texImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFormat), pixelsWide, pixelsHigh, 0, glFormat,
                   GL_UNSIGNED_BYTE, data);
    gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // GL's default minifying filter expects mipmaps, which are not made here, so a filter has to
    // be set for the texture to be complete.
    setFilter(GL_LINEAR);
    return true;
}

void Texture2D::updateWithData(const void* data, int x, int y, int width, int height) {
    if (!m_name || !data || width <= 0 || height <= 0) return;
    // A region that sticks out is ignored whole, not clipped: in a texture 64 wide, x = 60 with
    // width 4 is accepted and width 5 is not.
    if (x < 0 || y < 0 || x + width > m_pixelsWide || y + height > m_pixelsHigh) return;
    uploadPendingPixels();  // or it would overwrite this region later
    const GLenum glFormat = m_format == PixelFormat::A8 ? GL_ALPHA : GL_RGBA;
    glstate::bindTexture2D(0, m_name);
    gl::pixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::texSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, glFormat, GL_UNSIGNED_BYTE, data);
}

void Texture2D::uploadEncodedImage() const {
    // Taken out before decoding, so a failure is not retried on each bind and the memory is freed
    // when this returns. The member is mutable because getName, which leads here, is const.
    const std::vector<uint8_t> encoded = std::move(m_encoded);
    m_encoded.clear();
    Image image;
    const bool decoded = image.initWithEncodedData(encoded.data(), encoded.size()) &&
                         image.getWidth() == m_pixelsWide && image.getHeight() == m_pixelsHigh;
    if (!decoded) {
        // The header was readable but the pixels are not: shown as a missing asset.
        MissingAssets& missing = MissingAssets::instance();
        if (missing.report(m_path))
            logError("texture: %s: %s", m_path.c_str(),
                     image.error().empty() ? "not the size in its header" : image.error().c_str());
        if (missing.placeholdersEnabled())
            image = MissingAssets::makePlaceholderImage(m_path, m_pixelsWide, m_pixelsHigh);
        // A placeholder has a minimum size; the upload must match the texture's.
        if (image.getWidth() != m_pixelsWide || image.getHeight() != m_pixelsHigh)
            image.initFilled(m_pixelsWide, m_pixelsHigh, Color4B::TRANSPARENT_BLACK);
    }
    // This runs while a caller binds textures for a draw: its active unit and
    // that unit's binding are left as they were, so the state cache stays right.
    GLint bound = 0;
    gl::getIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    gl::bindTexture(GL_TEXTURE_2D, m_name);
    gl::pixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Replaces the empty storage at the same size. Filter and wrap settings belong to the texture
    // object and carry over from initWithData.
    gl::texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_pixelsWide, m_pixelsHigh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   image.getData());
    gl::bindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

void Texture2D::setFilter(GLint filter) {
    // Without a GL object the request is dropped, and initWithData sets linear filtering, so
    // nearest has to be chosen after the texture is initialised.
    if (!m_name) return;
    glstate::bindTexture2D(0, m_name);
    gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void Texture2D::setAntiAliasTexParameters() { setFilter(GL_LINEAR); }
void Texture2D::setAliasTexParameters() { setFilter(GL_NEAREST); }

}  // namespace eng
