// The screens' effects: the score gauge's star sparkle, the result popup's
// stars and gold, the clear banner's firecrackers, the flying gold's shine,
// and the endless rain and bonfire of the map and the night decoration.
#include <string>

#include "effects/AWParticleAniSheet.h"
#include "effects/AWParticleNormal.h"
#include "eng/actions/Actions.h"
#include "eng/particles/ParticleSystem.h"

namespace {

// Emitter settings of a screen kind, over those of its definition.
struct stScreenRecipe {
    EffectKind kind;
    const char* plist;
    const char* frame;
    const char* folder;
    float scale;
    float duration;  // 0: the definition's
    float life;      // 0: the definition's
    // Goes to the emitter, while nodeZ below goes to the node's local order among its siblings.
    float globalZ;
    int nodeZ;  // 0: not set
};
// The rows are filled by position, so a new field must go at the same place in each of them. The
// FireCracker row, for example, reads scale 3, duration 0.2 s, life 0.8 s, global z 13 and node z
// 10.
constexpr stScreenRecipe kScreenRecipes[] = {
    {EffectKind::ScoreIn, "score_in.plist", "score_in.png", "particle/", 1.f, 0.3f, 0.f, 2.f, 10},
    {EffectKind::ScoreResult, "star_result.plist", "star_in.png", "particle/", 3.f, 0.f, 0.f, 12.f, 100},
    {EffectKind::FireCracker, "fire_cracker.plist", "star_in.png", "particle/", 3.f, 0.2f, 0.8f, 13.f, 10},
    {EffectKind::Goldbox, "goldbox.plist", "gold.png", "popup/", 0.5f, 0.f, 0.f, 12.f, 0},
    {EffectKind::FlyGoldShine, "fly_gold_sine.plist", "shine_rainbow.png", "popup/", 1.2f, 0.f, 0.f, 13.f, 0},
};

constexpr float kScreenRate = 2000.f;
constexpr float kRainGlobalZ = 2.8f;
constexpr float kRainFloor = -356.f;
// Kept as std::string arrays because SetSheetFrames takes a span of strings, to which they convert
// directly.
const std::string kRainFrames[] = {"rain_1.png", "rain_2.png", "rain_3.png", "rain_4.png"};
const std::string kFireFrames[] = {"playbg_fire1.png", "playbg_fire2.png", "playbg_fire3.png"};

}  // namespace

void AWParticleNormal::Init_ScreenEffect(EffectKind kind) {
    for (const stScreenRecipe& r : kScreenRecipes) {
        if (r.kind != kind) continue;
        eng::ParticleSystem* emitter = AddQuad(r.plist, r.frame, r.folder, r.globalZ);
        // Stored even when null: the plays then start nothing but still schedule their give-back.
        m_pEffect1 = emitter;
        if (r.nodeZ != 0) setLocalZOrder(r.nodeZ);
        if (!emitter) return;
        // Replaces the definition's rate for every row, unlike duration and life, which are
        // replaced only when the row gives a value above 0. ScoreResult has 0 for both and so
        // keeps what star_result.plist says.
        emitter->setEmissionRate(kScreenRate);
        emitter->setScale(r.scale);
        if (r.duration > 0.f) emitter->setDuration(r.duration);
        if (r.life > 0.f) emitter->setLife(r.life);
        return;
    }
}

void AWParticleNormal::Init_RainEffect(const char* plist) {
    AWParticleAniSheet* rain = AddSheet(plist, "pack_sprite.png", kRainGlobalZ);
    if (rain) rain->setFloor(true, kRainFloor);
}

// The result can be dropped because the play reaches the emitter through m_pEffect1, which
// AddSheet is relied on to fill.
void AWParticleNormal::Init_BonFireEffect() { AddSheet("bonfire.plist", "pack_play3.png", 0.f); }

void AWParticleNormal::Play_ScoreInEffect(const eng::Vec2& pos) {
    Place(pos.x, pos.y);
    StartEmitter(m_pEffect1, false);
    // Matches the 0.3 s duration in the ScoreIn row, so the node leaves as emission ends; change
    // the two together.
    GiveBackAfter(0.3f);
}

// The completion hangs on the node's own action. If the node is given back early, the action is
// cancelled and done is not called.
void AWParticleNormal::Play_ScoreResultEffect(const eng::Vec2& pos, ResultCallback done) {
    Place(pos.x, pos.y);
    StartEmitter(m_pEffect1, false);
    runAction(eng::Sequence::create(eng::DelayTime::create(1.5f), eng::CallFunc::create([this, done] {
                                        // Back first: the callback may take the node again.
                                        GiveBack();
                                        if (done) done(this);
                                    })));
}

void AWParticleNormal::Play_FireCrackerEffect(const eng::Vec2& pos) {
    Place(pos.x, pos.y);
    StartEmitter(m_pEffect1, true);
    // With the row's life of 0.8 s the node goes back after 0.9 s.
    GiveBackAfter(LifeOf(m_pEffect1) + 0.1f);
}

void AWParticleNormal::Play_GoldEffect(const eng::Vec3& pos) {
    Place(pos.x, pos.y);
    StartEmitter(m_pEffect1, false);
    // Both gold rows leave life at 0, so this wait comes from their definitions.
    GiveBackAfter(LifeOf(m_pEffect1));
}

// No give-back is scheduled. The frames go in before the start, so the first particles already
// find them.
void AWParticleNormal::Play_RainFastEffect(const eng::Vec3& pos) {
    Place(pos.x, pos.y);
    SetSheetFrames(kRainFrames);
    StartEmitter(m_pEffect1, false);
}

// The speed was settled by the definition chosen in init(kind), so the same play serves all three
// rains.
void AWParticleNormal::Play_RainNormalEffect(const eng::Vec3& pos) { Play_RainFastEffect(pos); }

void AWParticleNormal::Play_RainSlowEffect(const eng::Vec3& pos) { Play_RainFastEffect(pos); }

void AWParticleNormal::Play_BonFireEffect(const eng::Vec3& pos) {
    Place(pos.x, pos.y);
    SetSheetFrames(kFireFrames);
    StartEmitter(m_pEffect1, false);
}
