#pragma once
#include <string>
#include <vector>

#include "eng/base/Ref.h"

namespace eng {

class SpriteFrame;

// A frame animation: sprite frames shown one after another, each for its
// delay units times the animation's delay per unit, repeated `loops` times.
class Animation : public Ref {
public:
    struct Frame {
        SpriteFrame* frame = nullptr;  // retained by the animation
        float delayUnits = 1.f;
    };

    static Animation* create();
    // Null frames are skipped.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit = 0.f, unsigned loops = 1);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1.f);
    // A frame from the frame cache; false when the cache does not know it.
    bool addSpriteFrameWithName(const std::string& name, float delayUnits = 1.f);

    const std::vector<Frame>& getFrames() const { return m_frames; }
    float getDelayPerUnit() const { return m_delayPerUnit; }
    void setDelayPerUnit(float delay) { m_delayPerUnit = delay; }
    unsigned getLoops() const { return m_loops; }
    void setLoops(unsigned loops) { m_loops = loops; }
    // When set, the sprite shows its earlier frame again once the animation stops.
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }

    float getTotalDelayUnits() const;
    // One loop's length in seconds.
    float getDuration() const { return getTotalDelayUnits() * m_delayPerUnit; }

private:
    Animation() = default;

    std::vector<Frame> m_frames;
    float m_delayPerUnit = 0.f;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

}  // namespace eng
