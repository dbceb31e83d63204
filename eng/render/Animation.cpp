/*
 * Builds lists of sprite frames, each with a length in delay units, and holds a reference to every
 * frame listed. Frames come from a caller's vector or by name from the shared cache; both ways end
 * in addSpriteFrame(), whose retain is balanced by the destructor's release.
 */
#include "eng/render/Animation.h"

#include "eng/render/SpriteFrame.h"
#include "eng/render/SpriteFrameCache.h"

namespace eng {

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames)
        a->addSpriteFrame(f);
    a->m_delayPerUnit = delayPerUnit;
    a->m_loops = loops;
    return a;
}

Animation::~Animation() {
    for (Frame& f : m_frames)
        f.frame->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) return;
    frame->retain();
    m_frames.push_back({frame, delayUnits});
}

bool Animation::addSpriteFrameWithName(const std::string& name, float delayUnits) {
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!frame) return false;
    addSpriteFrame(frame, delayUnits);
    return true;
}

// Units of 1, 2 and 1 add up to 4, so at 0.1 seconds per unit getDuration() gives 0.4. Without
// frames the total is 0.
float Animation::getTotalDelayUnits() const {
    float total = 0.f;
    for (const Frame& f : m_frames)
        total += f.delayUnits;
    return total;
}

}  // namespace eng
