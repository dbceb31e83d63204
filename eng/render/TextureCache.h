#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class Image;
class Texture2D;

// Textures by key. A file's key is its full path as FileUtils resolves it, so
// "pack/a.png" and the absolute path of the same file share one texture. Keys
// keep the order they were added in.
class TextureCache {
public:
    static TextureCache& instance();

    // The texture of an image file, loaded on first use. Null when the file is
    // missing or unreadable, unless placeholders are on (see MissingAssets).
    Texture2D* addImage(const std::string& path);
    // Registers a texture made from an image under `key`; an existing key keeps its texture.
    Texture2D* addImage(const Image& image, const std::string& key);

    Texture2D* getTextureForKey(const std::string& key) const;
    // The first texture, in insertion order, whose key contains `text`.
    Texture2D* getTextureForKeyContaining(std::string_view text) const;
    std::string getKeyForTexture(const Texture2D* texture) const;
    const std::vector<std::string>& keys() const { return m_order; }

    // A process that never draws (the bot) reads only the start of each image file, for
    // its size: reading the sheets whole was a tenth of such a process's start-up. Such a
    // texture shows as missing if it is drawn after all.
    void setReadPixels(bool on) { m_readPixels = on; }

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();

private:
    TextureCache() = default;
    ~TextureCache();
    std::string resolve(const std::string& path) const;
    void insert(const std::string& key, Texture2D* texture);

    std::unordered_map<std::string, Texture2D*> m_textures;
    std::vector<std::string> m_order;
    bool m_readPixels = true;
};

}  // namespace eng
