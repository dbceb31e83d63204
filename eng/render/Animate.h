#pragma once
#include <cstddef>
#include <vector>

#include "eng/actions/Action.h"

namespace eng {

class Animation;
class SpriteFrame;

// Plays an Animation on a Sprite: the action lasts the animation's length
// times its loops; each frame appears when the time reaches its share.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return m_animation; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* reverse() const override;
    const char* typeName() const override { return "Animate"; }

private:
    explicit Animate(Animation* animation);
    void showFrame(size_t index);

    Animation* m_animation;
    std::vector<float> m_splitTimes;  // the end of each frame's share of one loop, 0..1
    size_t m_nextFrame = 0;
    unsigned m_executedLoops = 0;
    SpriteFrame* m_originalFrame = nullptr;
};

}  // namespace eng
