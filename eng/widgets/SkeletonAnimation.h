#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eng/core/Node.h"
#include "eng/widgets/SkeletonData.h"

namespace eng {

class Sprite;

// Plays the animations of a skeleton on numbered tracks. Each track plays
// one animation, looping or once; a track's keys override those of lower
// tracks, and parts no track keys keep their setup pose. A finished
// animation holds its last pose until the track is cleared or given another.
// Like actions, an animation set now takes its first step at the next update,
// at time 0. The completion listener hears each end of an animation (each
// loop of a looping one) after the frame's poses are advanced.
class SkeletonAnimation : public Node {
public:
    using CompleteListener = std::function<void(int trackIndex, const std::string& animation)>;

    static constexpr int kMaxTracks = 16;

    // Null (with the reason logged) when the files cannot be read.
    static SkeletonAnimation* createWithJsonFile(const std::string& skeletonFile,
                                                 const std::string& atlasFile, float scale = 1.f);
    static SkeletonAnimation* createWithData(std::shared_ptr<const SkeletonData> data, float scale = 1.f);
    ~SkeletonAnimation() override;

    // Replaces what the track plays and what was queued on it. False, with
    // the track unchanged, for an unknown animation or track.
    bool setAnimation(int trackIndex, const std::string& name, bool loop);
    // Queues an animation that starts `delay` seconds after the track's
    // current one ends (its first run, when it loops); on an empty track it
    // starts after `delay`.
    bool addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0.f);
    void clearTrack(int trackIndex);
    void clearTracks();
    void setCompleteListener(CompleteListener listener) { m_onComplete = std::move(listener); }

    // "" when the track plays nothing.
    std::string getCurrentAnimationName(int trackIndex) const;
    const SkeletonData& getData() const { return *m_data; }
    // The current pose of a part, relative to its parent part; false for an unknown part.
    bool getPartPose(const std::string& part, SkeletonPose& pose) const;

    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void setGlobalZOrder(float z) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    const char* typeName() const override { return "SkeletonAnimation"; }
    std::string describeName() const override;

private:
    struct Entry {
        const SkeletonData::Animation* animation = nullptr;
        bool loop = false;
        bool fresh = true;  // its first update steps by 0
        float delay = 0.f;  // before it starts, after the entry before it ends
        float time = 0.f;
        int ends = 0;  // completions reported
    };
    struct Track {
        bool active = false;
        Entry current;
        std::vector<Entry> queue;
    };
    struct Completion {
        int track;
        const std::string* animation;
    };

    SkeletonAnimation() = default;
    bool initWithData(std::shared_ptr<const SkeletonData> data, float scale);
    Track* track(int index, bool create);
    // The track to play `name` on, with `entry` made for it; null (logged) when either is unknown.
    Track* trackFor(int trackIndex, const std::string& name, Entry& entry, bool loop);
    void advance(int index, Track& t, float dt);
    void computePose();

    std::shared_ptr<const SkeletonData> m_data;
    float m_scale = 1.f;
    std::vector<Sprite*> m_sprites;  // per part, retained; null for parts without a frame
    std::vector<SkeletonPose> m_poses;
    std::vector<Mat4> m_world;  // part to skeleton space
    std::vector<Track> m_tracks;
    std::vector<Completion> m_completions;
    CompleteListener m_onComplete;
};

}  // namespace eng
