/*
 * Shows the frames of an Animation on a Sprite as the action's progress runs from 0 to 1 over all
 * loops. The constructor works out where each frame starts within a loop, startWithTarget resets
 * the position, and update shows the frames whose start has been reached. On a target that is not
 * a Sprite the steps are counted but nothing is shown.
 */
#include "eng/render/Animate.h"

#include <algorithm>

#include "eng/render/Animation.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrame.h"

namespace eng {

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* a = new Animate(animation);
    a->autorelease();
    return a;
}

Animate::Animate(Animation* animation)
    : ActionInterval(animation->getDuration() * static_cast<float>(animation->getLoops())),
      m_animation(animation) {
    m_animation->retain();
    const float total = animation->getTotalDelayUnits();
    float accumulated = 0.f;
    // Delays of 1, 1 and 2 units give starts of 0, 0.25 and 0.5. update looks these up by frame
    // index, so the animation must not gain frames after this.
    for (const Animation::Frame& f : animation->getFrames()) {
        // Where a frame starts, as a share of one loop.
        m_splitTimes.push_back(total > 0.f ? accumulated / total : 0.f);
        accumulated += f.delayUnits;
    }
}

Animate::~Animate() {
    if (m_originalFrame) m_originalFrame->release();
    m_animation->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Dropped first, so that a rerun on a target that is no Sprite does not keep the frame of an
    // earlier one.
    setRetained(m_originalFrame, static_cast<SpriteFrame*>(nullptr));
    if (auto* sprite = dynamic_cast<Sprite*>(target)) setRetained(m_originalFrame, sprite->getSpriteFrame());
    m_nextFrame = 0;
    m_executedLoops = 0;
}

void Animate::stop() {
    if (m_animation->getRestoreOriginalFrame() && m_originalFrame) {
        if (auto* sprite = dynamic_cast<Sprite*>(m_target)) sprite->setSpriteFrame(m_originalFrame);
    }
    ActionInterval::stop();
}

void Animate::showFrame(size_t index) {
    if (auto* sprite = dynamic_cast<Sprite*>(m_target))
        sprite->setSpriteFrame(m_animation->getFrames()[index].frame);
}

void Animate::update(float t) {
    const auto& frames = m_animation->getFrames();
    if (frames.empty()) return;
    const unsigned loops = std::max(1u, m_animation->getLoops());
    if (t < 1.f) {
        // With 2 loops, t = 0.6 scales to 1.2: loop 1, with 0.2 of it gone. Frames not yet shown
        // in the loop before are skipped.
        const float scaled = t * static_cast<float>(loops);
        const auto loop = static_cast<unsigned>(scaled);
        if (loop > m_executedLoops) {
            m_nextFrame = 0;
            m_executedLoops = loop;
        }
        t = scaled - static_cast<float>(loop);
    } else {
        // The end shows the last frame of the last loop, however the steps fell.
        m_executedLoops = loops - 1;
        showFrame(frames.size() - 1);
        m_nextFrame = frames.size();
        return;
    }
    // A long step may pass several starts; those frames are set in turn and the last one stays.
    for (size_t i = m_nextFrame; i < frames.size(); ++i) {
        if (m_splitTimes[i] > t) break;
        showFrame(i);
        m_nextFrame = i + 1;
    }
}

Animate* Animate::reverse() const {
    // Each frame takes its own delay along: units of 1, 1, 2 become 2, 1, 1, with starts at 0, 0.5
    // and 0.75.
    Animation* reversed = Animation::create();
    for (auto it = m_animation->getFrames().rbegin(); it != m_animation->getFrames().rend(); ++it)
        reversed->addSpriteFrame(it->frame, it->delayUnits);
    reversed->setDelayPerUnit(m_animation->getDelayPerUnit());
    reversed->setLoops(m_animation->getLoops());
    reversed->setRestoreOriginalFrame(m_animation->getRestoreOriginalFrame());
    return create(reversed);
}

}  // namespace eng
