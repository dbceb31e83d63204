#pragma once
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "eng/base/Value.h"

namespace eng {

class SpriteFrame;
class Texture2D;

// Sprite frames by name, fed by sprite-sheet plists (formats 2 and 3). The
// first frame registered under a name keeps it: a later sheet with the same
// frame name does not replace it.
class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Loads a sheet once; its texture is the metadata's textureFileName next
    // to the plist (or the plist's name with ".png"). False when the plist or
    // its texture cannot be read or the format is not 2 or 3.
    bool addSpriteFramesWithFile(const std::string& plist);
    // Registers the frames of an already parsed sheet on `texture`; the count added.
    int addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture);
    // False (and the frame left out) when the name is taken.
    bool addSpriteFrame(SpriteFrame* frame, const std::string& name);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const {
        return m_loadedFiles.count(plist) != 0;
    }

    // Null for an unknown name, unless placeholders are on (see
    // MissingAssets): then a labelled placeholder is registered under it.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    bool hasSpriteFrame(const std::string& name) const;
    size_t size() const { return m_frames.size(); }

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();

    std::unordered_map<std::string, SpriteFrame*> m_frames;
    std::unordered_map<std::string, std::string> m_aliases;
    std::set<std::string> m_loadedFiles;
};

}  // namespace eng
