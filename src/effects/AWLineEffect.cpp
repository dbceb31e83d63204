/*
 * Plays the blasts of line pieces with pooled sprites that the node tracks in fixed slots. A blast
 * method places the node, takes sprites through Fill, which also records what GiveBack has to
 * undo, starts actions on them and arranges the node's own return to the pool. Shots leave their
 * slots on arrival, while stretched lines stay until the slot is refilled or the node goes back.
 * LineShotEffect and GetLineSprite arrange no return, so a direct caller has to see to it. A
 * pointer from Take is good only until the node has gone back.
 */
#include "effects/AWLineEffect.h"

#include "board/AWBoardUtil.h"
#include "board/AWMatchDefine.h"
#include "effects/AWParticleNormal.h"
#include "eng/actions/Actions.h"
#include "eng/render/Sprite.h"
#include "services/AWObjectPool.h"
#include "services/RandomSeed.h"

namespace {
constexpr const char* kFolder = "particle/";
// By ColorType - 1.
constexpr const char* kLineNames[] = {"LineEffect_red.png",  "LineEffect_yellow.png", "LineEffect_green.png",
                                      "LineEffect_blue.png", "LineEffect_purple.png", "LineEffect_white.png"};
constexpr const char* kShotNames[] = {"piece_eff_red_2.png",    "piece_eff_yellow_2.png",
                                      "piece_eff_green_2.png",  "piece_eff_blue_2.png",
                                      "piece_eff_purple_2.png", "piece_eff_white_2.png"};
constexpr const char* kPieceNames[] = {"piece_eff_red.png",  "piece_eff_yellow.png", "piece_eff_green.png",
                                       "piece_eff_blue.png", "piece_eff_purple.png", "piece_eff_white.png"};

constexpr int kBlastLocalZ = 2;
constexpr int kCombineLocalZ = 3;
constexpr float kLineGlobalZ = 2.f;
constexpr float kShotGlobalZ = 1.f;
constexpr float kPieceGlobalZ = 4.f;

constexpr float kShotStart = 0.15f;  // of a cell, from the centre
constexpr float kCrossLineStretch = 1.4f;
constexpr float kShortShotCells = 1.4f;
constexpr float kShotCells = 18.f;
constexpr float kBigShotScale = 2.5f;

// A combination sprite lasts its delay plus 0.6 s of growth and 0.3 s of hold: 1.04 s for the
// first and 1.15 s for the second, with the sound at 0.74 s and 0.85 s.
constexpr float kCombineDelay1 = 0.14f;
constexpr float kCombineDelay2 = 0.25f;
constexpr float kCombineGrowTime = 0.6f;
constexpr float kCombineScale = 2.1f;
constexpr float kCombineHold = 0.3f;

// Colour 0 becomes -1 and fails HasEntry; 1 to 6 become 0 to 5, the order of the three name tables
// above, so tables and colour values have to change together.
int ColorIndex(ColorType color) { return static_cast<int>(color) - 1; }
bool HasEntry(ColorType color) { return ColorIndex(color) >= 0 && ColorIndex(color) < 6; }
}  // namespace

AWLineEffect* AWLineEffect::Take(eng::Node* parent, AWBoard* board) {
    AWObjectPool* pool = AWObjectPool::Instance();
    eng::Node* node = pool->GetObjectHandle(EffectKind::Line, parent, board);
    auto* effect = dynamic_cast<AWLineEffect*>(node);
    // A node of another class has already left the pool, so it is handed back before null is
    // returned.
    if (!effect && node) pool->Restore(EffectKind::Line, node);
    return effect;
}

bool AWLineEffect::init() {
    if (!AWParticle::init()) return false;
    setTag(kTag);
    // Its slots' sprites are its children: room for all of them, so that a blast allocates nothing.
    reserveChildren(kSlotCount);
    // Slots keep pointers to these strings, and GiveBack reads the frame name through them, so the
    // arrays must not change while a sprite is out.
    for (size_t i = 0; i < kColors; ++i) {
        m_LineFrames[i] = kLineNames[i];
        m_ShotFrames[i] = kShotNames[i];
        m_PieceFrames[i] = kPieceNames[i];
    }
    m_fShotDist = AWMatchDefine::kDesignCellSize * kShotCells;
    m_fShortShotDist = AWMatchDefine::kDesignCellSize * kShortShotCells;
    return true;
}

void AWLineEffect::cleanup() {
    // Given back early (a board's clear): nothing it took may stay out of the sprite pool.
    GiveBackAll();
    AWParticle::cleanup();
}

const std::string* AWLineEffect::FrameOf(eLineType family, ColorType color) const {
    const int index = ColorIndex(color);
    switch (family) {
        case eLineType::Line:
            if (HasEntry(color)) return &m_LineFrames[static_cast<size_t>(index)];
            // Each call draws anew, so in a blast of colour 0 the line and each shot can differ in
            // colour.
            if (color == ColorType::None) return &m_LineFrames[static_cast<size_t>(Effect_Int(0, kColors))];
            return nullptr;
        case eLineType::Shot:
            if (HasEntry(color)) return &m_ShotFrames[static_cast<size_t>(index)];
            // Never white for a shot of no colour.
            return &m_ShotFrames[static_cast<size_t>(Effect_Int(0, kColors - 1))];
        case eLineType::Piece:
            return HasEntry(color) ? &m_PieceFrames[static_cast<size_t>(index)] : nullptr;
    }
    return nullptr;
}

// The slot ends with this call, so the node keeps no record of the sprite and GiveBackAll will not
// return it.
eng::Sprite* AWLineEffect::GetLineSprite(eLineType family, ColorType color) {
    stSlot slot;
    return Fill(slot, family, color) ? slot.sprite : nullptr;
}

bool AWLineEffect::Fill(stSlot& slot, eLineType family, ColorType color) {
    // Emptied first, so a slot never loses track of a sprite when its blast is played again. When
    // no new sprite can be had, the slot therefore stays empty.
    GiveBack(slot);
    const std::string* frame = FrameOf(family, color);
    if (!frame) return false;
    eng::Sprite* sprite = AWObjectPool::Instance()->GetSpriteHandle(*frame, this, kFolder);
    if (!sprite) return false;
    // The blend is read before the switch below makes lines additive; read later, GiveBack would
    // send the sprite back with the additive one.
    slot = {sprite, frame, sprite->getBlendFunc()};
    switch (family) {
        case eLineType::Line:
            sprite->setBlendFunc(eng::BlendFunc::ADDITIVE);
            sprite->setGlobalZOrder(kLineGlobalZ);
            break;
        case eLineType::Shot:
            sprite->setGlobalZOrder(kShotGlobalZ);
            break;
        case eLineType::Piece:
            sprite->setGlobalZOrder(kPieceGlobalZ);
            break;
    }
    return true;
}

void AWLineEffect::GiveBack(stSlot& slot) {
    if (!slot.sprite) return;
    const stSlot held = slot;
    // The slot lets go before the pool is called, so a second GiveBack on it finds nothing and no
    // sprite is returned twice.
    slot = {};
    eng::Sprite* sprite = held.sprite;
    // The sprite pool keeps blending as it finds it.
    sprite->setBlendFunc(held.blend);
    sprite->setVisible(false);
    AWObjectPool::Instance()->RestoreSprite(*held.frame, sprite);
}

void AWLineEffect::GiveBackAll() {
    for (stSlot* slot : {&m_pLineX, &m_pLineY, &m_pLineC1, &m_pLineC2, &m_pCombine1, &m_pCombine2})
        GiveBack(*slot);
    for (stSlot& slot : m_pShot)
        GiveBack(slot);
    for (stSlot& slot : m_pBigShot)
        GiveBack(slot);
}

void AWLineEffect::Reset(const eng::Vec3& pos) { setPosition(pos.x, pos.y); }

// The sprites go first, and handing over the node is the last step, since the pool may give it to
// another blast afterwards.
void AWLineEffect::Restore() {
    GiveBackAll();
    AWObjectPool::Instance()->Restore(EffectKind::Line, this);
}

void AWLineEffect::ReleaseAfter(float seconds) {
    // Giving the node back early removes it with clean-up, which cancels this.
    runAction(
        eng::Sequence::create(eng::DelayTime::create(seconds), eng::CallFunc::create([this] { Restore(); })));
}

void AWLineEffect::StretchLine(stSlot& slot, ColorType color, float rotation, float scale, float time) {
    // A missing sprite is left out; the blast keeps its timing.
    if (!Fill(slot, eLineType::Line, color)) return;
    eng::Sprite* line = slot.sprite;
    // GiveBack undoes only blending and visibility, so the opacity that an earlier fade took to
    // zero is set again here, along with rotation, scale and colour.
    line->setOpacity(255);
    line->setRotation(rotation);
    line->setScale(1.f);
    line->setVisible(true);
    line->setColor(eng::Color3B::WHITE);
    // Only the height grows, as the first scale stays 1; hence 0 degrees serves a column and 90 a
    // row. A full line waits 0.525 s and then fades for 1.05 / 0.8 = 1.3125 s, gone after about
    // 1.84 s. A release time below that would cut the fade short.
    line->runAction(eng::Spawn::create(
        eng::ScaleTo::create(time, 1.f, scale),
        eng::Sequence::create(eng::DelayTime::create(time * 0.5f), eng::FadeOut::create(time / m_fFadeDiv))));
}

void AWLineEffect::Shoot(stSlot& slot, ColorType color, const eng::Vec2& start, int localZ, float rotation,
                         float scale, const eng::Vec2& target, float time) {
    if (!Fill(slot, eLineType::Shot, color)) return;
    eng::Sprite* shot = slot.sprite;
    shot->setPosition(start);
    shot->setLocalZOrder(localZ);
    shot->setRotation(rotation);
    shot->setScale(scale);
    shot->setVisible(true);
    // The callback runs long after this call returns, so slot has to be a member of the node and
    // not a local. Going through the slot also gives GiveBack the frame and blend to restore.
    stSlot* held = &slot;
    shot->runAction(eng::Sequence::create(eng::MoveTo::create(time, target),
                                          eng::CallFunc::create([this, held] { GiveBack(*held); })));
}

void AWLineEffect::StraightBlast(stSlot& slot, const eng::Vec3& pos, ColorType color, float rotation,
                                 LineType direction) {
    TracePlay(EffectKind::Line);
    Reset(pos);
    setLocalZOrder(kBlastLocalZ);
    StretchLine(slot, color, rotation, m_fLineScale, m_fLineTime);
    LineShotEffect(color, direction, false);
    ReleaseAfter(m_fReleaseTime);
}

void AWLineEffect::LineXEffect(const eng::Vec3& pos, ColorType color) {
    StraightBlast(m_pLineX, pos, color, 90.f, LineType::Row);
}

void AWLineEffect::LineYEffect(const eng::Vec3& pos, ColorType color) {
    StraightBlast(m_pLineY, pos, color, 0.f, LineType::Column);
}

void AWLineEffect::LineCEffect(const eng::Vec3& pos, ColorType color, bool shortForm) {
    TracePlay(EffectKind::Line);
    Reset(pos);
    setLocalZOrder(kBlastLocalZ);
    // The full cross stretches to 24 * 1.4 = 33.6 in 1.05 s, the short one to 7 * 1.4 = 9.8 in 0.6
    // s.
    const float scale = (shortForm ? m_fShortLineScale : m_fLineScale) * kCrossLineStretch;
    const float time = shortForm ? m_fShortLineTime : m_fLineTime;
    StretchLine(m_pLineC1, color, -45.f, scale, time);
    StretchLine(m_pLineC2, color, 45.f, scale, time);
    LineShotEffect(color, LineType::Backslash, shortForm);
    // The short form too: its shots are done in 0.2 s, the node still waits.
    ReleaseAfter(m_fReleaseTime);
}

// Rotation runs clockwise from 0 for up, so 90 goes with a target to the right. A row uses slots 0
// and 1 and a column 2 and 3, so neither takes the other's sprites; a diagonal blast needs all
// four, and both diagonal directions give the same cross.
void AWLineEffect::LineShotEffect(ColorType color, LineType direction, bool shortForm) {
    const AWMatchDefine* geometry = AWMatchDefine::Instance();
    const float w = geometry->m_fCellWidth * kShotStart;
    const float h = geometry->m_fCellHeight * kShotStart;
    const float D = m_fShotDist;
    const float T = m_fShotTime;
    switch (direction) {
        case LineType::Row:
            Shoot(m_pShot[0], color, {-w, 0.f}, 1, -90.f, 1.f, {-D, 0.f}, T);
            Shoot(m_pShot[1], color, {w, 0.f}, 2, 90.f, 1.f, {D, 0.f}, T);
            break;
        case LineType::Column:
            Shoot(m_pShot[2], color, {0.f, h}, 2, 0.f, 1.f, {0.f, D}, T);
            Shoot(m_pShot[3], color, {0.f, -h}, 2, 180.f, 1.f, {0.f, -D}, T);
            break;
        case LineType::Backslash:
        case LineType::Slash: {
            // The distance applies to each axis, so a diagonal shot travels about 1.41 times as
            // far as a straight one in the same time and moves that much faster.
            const float d = shortForm ? m_fShortShotDist : D;
            const float t = shortForm ? m_fShortShotTime : T;
            Shoot(m_pShot[0], color, {-w, h}, 2, -45.f, 1.f, {-d, d}, t);
            Shoot(m_pShot[1], color, {w, h}, 2, 45.f, 1.f, {d, d}, t);
            Shoot(m_pShot[2], color, {-w, -h}, 2, -135.f, 1.f, {-d, -d}, t);
            Shoot(m_pShot[3], color, {w, -h}, 2, 135.f, 1.f, {d, -d}, t);
            break;
        }
    }
}

// Each combination sprite needs a node of its own: the end of one calls Restore, which empties all
// slots, so a first sprite ending at 1.04 s would take away a second one due at 1.15 s.
void AWLineEffect::CombineSprite(stSlot& slot, const eng::Vec3& pos, ColorType color, float rotation,
                                 float delay) {
    TracePlay(EffectKind::Line);
    Reset(pos);
    setLocalZOrder(kCombineLocalZ);
    // The order matters: the parent is read while the node is still attached, and Restore comes
    // last. Without a parent the light is left out, but the node still goes back.
    auto end = [this, &slot, pos] {
        GiveBack(slot);
        // The light comes where the blast was asked for, wherever the node has been moved since.
        if (eng::Node* field = getParent())
            AWParticleNormal::PlayAt(EffectKind::BigBombMid, field, nullptr, pos);
        Restore();
    };
    auto sound = [] { AWPlayBoardEffect("big_line"); };
    if (!Fill(slot, eLineType::Piece, color)) {
        // No sprite for the pair: the same timing without it.
        runAction(eng::Sequence::create(eng::DelayTime::create(delay + kCombineGrowTime),
                                        eng::CallFunc::create(sound), eng::DelayTime::create(kCombineHold),
                                        eng::CallFunc::create(end)));
        return;
    }
    eng::Sprite* piece = slot.sprite;
    piece->setVisible(true);
    piece->setRotation(rotation);
    piece->setScale(1.f);
    piece->runAction(eng::Sequence::create(
        eng::DelayTime::create(delay), eng::ScaleTo::create(kCombineGrowTime, kCombineScale),
        eng::CallFunc::create(sound), eng::DelayTime::create(kCombineHold), eng::CallFunc::create(end)));
}

void AWLineEffect::CombineBrust_Sprite1(const eng::Vec3& pos, ColorType color, bool rotated) {
    CombineSprite(m_pCombine1, pos, color, rotated ? -45.f : 0.f, kCombineDelay1);
}

void AWLineEffect::CombineBrust_Sprite2(const eng::Vec3& pos, ColorType color, bool rotated) {
    CombineSprite(m_pCombine2, pos, color, rotated ? -135.f : -90.f, kCombineDelay2);
}

// Row and Backslash share slots 0 and 1, Column and Slash share 2 and 3, so a second call on the
// same node can take back shots still in flight. The shots start at the node's centre at 2.5 times
// their size, with no stretched line.
void AWLineEffect::LineShotBigEffect(const eng::Vec3& pos, ColorType color, LineType direction) {
    TracePlay(EffectKind::Line);
    Reset(pos);
    setLocalZOrder(kCombineLocalZ);
    const float D = m_fShotDist;
    const float T = m_fShotTime;
    const float s = kBigShotScale;
    switch (direction) {
        case LineType::Row:
            Shoot(m_pBigShot[0], color, {}, 0, -90.f, s, {-D, 0.f}, T);
            Shoot(m_pBigShot[1], color, {}, 0, 90.f, s, {D, 0.f}, T);
            break;
        case LineType::Column:
            Shoot(m_pBigShot[2], color, {}, 0, 0.f, s, {0.f, D}, T);
            Shoot(m_pBigShot[3], color, {}, 0, -180.f, s, {0.f, -D}, T);
            break;
        case LineType::Backslash:
            Shoot(m_pBigShot[0], color, {}, 0, -45.f, s, {-D, D}, T);
            Shoot(m_pBigShot[1], color, {}, 0, 135.f, s, {D, -D}, T);
            break;
        case LineType::Slash:
            Shoot(m_pBigShot[2], color, {}, 0, 45.f, s, {D, D}, T);
            Shoot(m_pBigShot[3], color, {}, 0, -135.f, s, {-D, -D}, T);
            break;
    }
    // The shots are back in their pool after 1.17 s; the node itself waits the full 2.5 s.
    ReleaseAfter(m_fReleaseTime);
}
