#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "eng/base/Math.h"

namespace eng {

class SpriteFrame;

// A part's transform relative to its parent part: position in points,
// rotation in degrees clockwise (as a node's), scale.
struct SkeletonPose {
    float x = 0.f;
    float y = 0.f;
    float rotation = 0.f;
    float scaleX = 1.f;
    float scaleY = 1.f;
};

// A skeleton read from our own JSON skeleton and text atlas (the format is
// described in eng/README.md): parts in draw order, each a frame of the atlas
// with a pivot, and named animations of keyframed part transforms. Read-only
// once loaded; players share it.
class SkeletonData {
public:
    enum Channel { kX, kY, kRotation, kScaleX, kScaleY, kChannelCount };
    enum class Curve { Linear, Stepped, EaseIn, EaseOut, EaseInOut };

    struct Part {
        std::string name;
        int parent = -1;               // an earlier part, or -1 for the skeleton's origin
        SpriteFrame* frame = nullptr;  // retained; null for a part that only carries others
        Vec2 pivot{0.5f, 0.5f};        // the frame point at the part's position, in fractions
        SkeletonPose setup;
    };
    struct Key {
        float time = 0.f;
        float value = 0.f;
        Curve curve = Curve::Linear;  // of the segment to the next key
    };
    struct Timeline {
        int part = 0;
        Channel channel = kX;
        std::vector<Key> keys;  // by time
    };
    struct Animation {
        std::string name;
        float duration = 0.f;
        std::vector<Timeline> timelines;
    };

    // Null with `error` set when a file is missing or malformed, or names a
    // frame the atlas lacks. The atlas's pages are read relative to its folder.
    static std::shared_ptr<SkeletonData> loadFromFiles(const std::string& skeletonFile,
                                                       const std::string& atlasFile, std::string& error);
    static std::shared_ptr<SkeletonData> parse(std::string_view skeletonJson, std::string_view atlasText,
                                               const std::string& atlasFolder, std::string& error);
    ~SkeletonData();
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    const std::vector<Part>& parts() const { return m_parts; }
    const std::vector<Animation>& animations() const { return m_animations; }
    int findPart(std::string_view name) const;
    const Animation* findAnimation(std::string_view name) const;

    // A timeline's value at `time` (clamped to its first and last keys).
    static float sample(const Timeline& timeline, float time);

private:
    SkeletonData() = default;

    std::vector<Part> m_parts;
    std::vector<Animation> m_animations;
};

}  // namespace eng
