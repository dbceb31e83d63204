/*
 * Shares one texture per key for as long as it stays cached. addImage resolves a path to a key,
 * looks it up and otherwise builds a texture from the file, or a placeholder, and stores it
 * through insert. m_textures owns a reference to each texture and m_order lists the same keys in
 * insertion order for the searches, so the two must change together. Returned pointers are
 * borrowed: a caller that keeps one must retain it.
 */
#include "eng/render/TextureCache.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "eng/base/Log.h"
#include "eng/platform/FileUtils.h"
#include "eng/render/Image.h"
#include "eng/render/MissingAssets.h"
#include "eng/render/Texture2D.h"

namespace eng {

namespace {
// Enough for a PNG's size, which its first chunk holds.
constexpr size_t kHeadBytes = 4096;
}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

TextureCache::~TextureCache() { removeAllTextures(); }

std::string TextureCache::resolve(const std::string& path) const {
    std::string full = FileUtils::instance().fullPathForFilename(path);
    // A file that is not found keeps the path as asked for, so its placeholder still has a stable
    // key to be cached under.
    return full.empty() ? path : full;
}

void TextureCache::insert(const std::string& key, Texture2D* texture) {
    // Textures arrive here autoreleased; this reference keeps them alive past the pool.
    texture->retain();
    // emplace does not replace an existing entry, so callers look the key up first. A repeated key
    // would otherwise add a second entry to m_order and a reference that nothing gives back.
    m_textures.emplace(key, texture);
    m_order.push_back(key);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    const std::string key = resolve(path);
    if (Texture2D* t = getTextureForKey(key)) return t;
    // Only the header is read now; the pixels are decoded when first drawn.
    const FileUtils& files = FileUtils::instance();
    std::vector<uint8_t> encoded =
        m_readPixels ? files.getDataFromFile(key) : files.getDataFromFile(key, kHeadBytes);
    std::string error;
    Texture2D* texture = nullptr;
    // A file of zero bytes is handled as missing too.
    if (encoded.empty()) {
        error = "missing file " + key;
    } else {
        texture = Texture2D::createWithEncodedImage(std::move(encoded), error);
        // A header further in than the start read: the whole file, as when pixels are read.
        if (!texture && !m_readPixels)
            texture = Texture2D::createWithEncodedImage(files.getDataFromFile(key), error);
        if (!texture) error = key + ": " + error;
    }
    if (!texture) {
        MissingAssets& missing = MissingAssets::instance();
        const bool firstTime = missing.report(path);
        // With placeholders off nothing is cached, so the next call tries the file again, but the
        // error is logged only on the first report. With them on, the placeholder takes the file's
        // key and later calls return it without reading the file.
        if (!missing.placeholdersEnabled()) {
            if (firstTime) logError("texture: %s", error.c_str());
            return nullptr;
        }
        texture = Texture2D::createWithImage(MissingAssets::makePlaceholderImage(path, 128, 128));
        if (!texture) return nullptr;
    }
    // Records and dumps show the name as asked for, not this machine's full path.
    texture->setPath(path);
    insert(key, texture);
    return texture;
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    // A texture already stored under the key wins, and the given image is not used.
    if (Texture2D* t = getTextureForKey(key)) return t;
    Texture2D* texture = Texture2D::createWithImage(image);
    if (!texture) return nullptr;
    texture->setPath(key);
    insert(key, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    // The key is tried as given first: image keys need not be file names, and a hit saves the path
    // lookup in resolve.
    auto it = m_textures.find(key);
    if (it != m_textures.end()) return it->second;
    it = m_textures.find(resolve(key));
    return it == m_textures.end() ? nullptr : it->second;
}

Texture2D* TextureCache::getTextureForKeyContaining(std::string_view text) const {
    // Going through m_order makes the oldest match win, whatever order the map has. An empty text
    // matches the first key.
    for (const std::string& key : m_order) {
        if (key.find(text) != std::string::npos) return m_textures.at(key);
    }
    return nullptr;
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
    for (const std::string& key : m_order)
        if (m_textures.at(key) == texture) return key;
    // An empty key means the cache does not hold the texture, which is how removeTexture knows to
    // leave it alone.
    return {};
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = m_textures.find(key);
    if (it == m_textures.end()) it = m_textures.find(resolve(key));
    if (it == m_textures.end()) return;
    // Done while the iterator is still valid, since the key is read from it. The search succeeds
    // because each stored key is also in m_order.
    m_order.erase(std::find(m_order.begin(), m_order.end(), it->first));
    Texture2D* texture = it->second;
    m_textures.erase(it);
    // Released last, when both containers have already forgotten it, because this may destroy the
    // texture.
    texture->release();
}

void TextureCache::removeTexture(Texture2D* texture) {
    const std::string key = getKeyForTexture(texture);
    if (!key.empty()) removeTextureForKey(key);
}

void TextureCache::removeAllTextures() {
    // Only the cache's own references go; a texture that a sprite or frame still retains lives on.
    for (auto& [key, texture] : m_textures)
        texture->release();
    m_textures.clear();
    m_order.clear();
}

}  // namespace eng
