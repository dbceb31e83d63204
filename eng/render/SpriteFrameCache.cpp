/*
 * Turns sprite-sheet dictionaries into named frames and answers lookups by name. A plist path goes
 * through addSpriteFramesWithFile, which finds the texture, and then
 * addSpriteFramesWithDictionary, which reads the entries. The frame map owns one reference per
 * entry, while the alias map only leads from one name to another. A lookup tries frames, then
 * aliases, then a placeholder if those are enabled.
 */
#include "eng/render/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>

#include "eng/base/Log.h"
#include "eng/platform/Plist.h"
#include "eng/render/Image.h"
#include "eng/render/MissingAssets.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/Texture2D.h"
#include "eng/render/TextureCache.h"

namespace eng {

namespace {

// The numbers of a sheet string such as "{{2,4},{30,40}}", in order.
int parseNumbers(const std::string& text, float* out, int max) {
    // Returns how many numbers were stored, at most max, so callers can reject a string with too
    // few. Braces, commas and spaces are stepped over.
    int n = 0;
    const char* p = text.c_str();
    while (*p && n < max) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            const float v = std::strtof(p, &end);
            // A lone sign or dot passes the character test without being a number; stepping past
            // it keeps the loop from standing still.
            if (end == p) {
                ++p;
                continue;
            }
            // "-nan", "+inf" and 1e99 read as numbers no frame can have: the value is not one.
            if (!std::isfinite(v)) return n;
            out[n++] = v;
            p = end;
        } else {
            ++p;
        }
    }
    return n;
}

// All four numbers or none: "{{2,4},{30}}" yields three and gives the zero rectangle, not a
// half-filled one.
Rect rectFrom(const Value& v) {
    float f[4] = {};
    return parseNumbers(v.asString(), f, 4) == 4 ? Rect{f[0], f[1], f[2], f[3]} : Rect::ZERO;
}

Vec2 vecFrom(const Value& v) {
    float f[2] = {};
    return parseNumbers(v.asString(), f, 2) == 2 ? Vec2{f[0], f[1]} : Vec2::ZERO;
}

const Value& member(const ValueMap& map, const char* key) {
    // Static, so that a reference can be returned for an absent key as well. For a present key the
    // result points into the map and is valid only as long as that entry.
    static const Value kNull;
    auto it = map.find(key);
    return it == map.end() ? kNull : it->second;
}

std::string directoryOf(const std::string& path) {
    // The slash is kept, so a file name can be appended directly: "ui/a.plist" gives "ui/", and a
    // bare "a.plist" gives an empty string.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (m_loadedFiles.count(plist)) return true;
    const ValueMap dict = plist::loadDictionary(plist);
    if (dict.empty()) {
        MissingAssets::instance().report(plist);
        if (firstReport("sprite sheet " + plist)) logError("sprite sheet: cannot read %s", plist.c_str());
        return false;
    }
    const ValueMap& metadata = member(dict, "metadata").asValueMap();
    std::string textureName = member(metadata, "textureFileName").asString();
    std::string texturePath;
    if (textureName.empty()) {
        texturePath = plist;
        // "ui/a.plist" becomes "ui/a.png"; a path without ".plist" gets ".png" added at its end.
        const size_t dot = texturePath.rfind(".plist");
        texturePath = (dot == std::string::npos ? texturePath : texturePath.substr(0, dot)) + ".png";
    } else {
        texturePath = directoryOf(plist) + textureName;
    }
    Texture2D* texture = TextureCache::instance().addImage(texturePath);
    if (!texture) return false;
    // Only a negative result is a failure. A sheet whose frame names are all taken adds 0 and
    // still counts as loaded.
    if (addSpriteFramesWithDictionary(dict, texture) < 0) return false;
    // Recorded only after success, so a sheet that failed is tried again on the next call.
    m_loadedFiles.insert(plist);
    return true;
}

int SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture) {
    if (!texture) return -1;
    const ValueMap& metadata = member(dictionary, "metadata").asValueMap();
    const Value& formatValue = member(metadata, "format");
    // A sheet that states no format is read as format 2.
    const int format = formatValue.isNull() ? 2 : formatValue.asInt();
    if (format != 2 && format != 3) {
        logError("sprite sheet: format %d is not supported", format);
        return -1;
    }
    int added = 0;
    for (const auto& [name, value] : member(dictionary, "frames").asValueMap()) {
        const ValueMap& f = value.asValueMap();
        Rect rect;
        Vec2 offset;
        Vec2 source;
        bool rotated = false;
        if (format == 2) {
            rect = rectFrom(member(f, "frame"));
            offset = vecFrom(member(f, "offset"));
            source = vecFrom(member(f, "sourceSize"));
            rotated = member(f, "rotated").asBool();
        } else {
            rect = rectFrom(member(f, "textureRect"));
            offset = vecFrom(member(f, "spriteOffset"));
            source = vecFrom(member(f, "spriteSourceSize"));
            rotated = member(f, "textureRotated").asBool();
            // The first sheet to claim an alias keeps it. The alias stores a frame name, not a
            // frame, so it leads to whichever frame holds that name at lookup time.
            for (const Value& alias : member(f, "aliases").asValueVector())
                m_aliases.try_emplace(alias.asString(), name);
        }
        // An untrimmed size that is not positive on both axes, such as the zero vecFrom gives for
        // unreadable text, falls back to the rectangle's size.
        const Size original = (source.x > 0.f && source.y > 0.f) ? Size{source.x, source.y} : rect.size;
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        if (frame && addSpriteFrame(frame, name)) ++added;
    }
    return added;
}

bool SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || m_frames.count(name)) return false;
    frame->retain();
    // A frame that already has a name keeps it when registered under another, so getName can
    // differ from the key used here.
    if (frame->getName().empty()) frame->setName(name);
    m_frames.emplace(name, frame);
    return true;
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const {
    return m_frames.count(name) != 0 || m_aliases.count(name) != 0;
}

// The caller gets a borrowed pointer and must retain the frame to keep it past its removal from
// the cache.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto it = m_frames.find(name);
    if (it != m_frames.end()) return it->second;
    auto alias = m_aliases.find(name);
    if (alias != m_aliases.end()) {
        it = m_frames.find(alias->second);
        // An alias can outlive its frame, because removeSpriteFrameByName leaves aliases in place;
        // such a name is then handled as unknown.
        if (it != m_frames.end()) return it->second;
    }
    MissingAssets& missing = MissingAssets::instance();
    missing.report(name);
    if (!missing.placeholdersEnabled() || name.empty()) return nullptr;
    const std::string key = "<placeholder>/" + name;
    // The texture can already exist when the frame does not, since removing a frame leaves its
    // texture in the texture cache. The key's prefix keeps it apart from an entry stored under the
    // plain name.
    Texture2D* texture = TextureCache::instance().getTextureForKey(key);
    if (!texture)
        texture = TextureCache::instance().addImage(MissingAssets::makePlaceholderImage(name, 96, 96), key);
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect{0.f, 0.f, 96.f, 96.f});
    if (!frame) return nullptr;
    // Registered so that the next lookup finds it in m_frames and does not report the name again.
    addSpriteFrame(frame, name);
    return frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) return;
    // Gives up the cache's reference only; a sprite showing the frame holds its own.
    it->second->release();
    m_frames.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& [name, frame] : m_frames)
        frame->release();
    m_frames.clear();
    m_aliases.clear();
    // Forgetting the loaded files is what lets the same plist be read again afterwards.
    m_loadedFiles.clear();
}

}  // namespace eng
