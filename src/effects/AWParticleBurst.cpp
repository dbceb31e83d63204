// The bursts of pieces and abilities: the default flash, the bomb lights, the
// time-bomb explosion, smoke, the magic-colour swirl, the rainbow point, and
// the swap and bonus sparkles.
#include "board/AWBoard.h"
#include "effects/AWParticleAniSheet.h"
#include "effects/AWParticleManager.h"
#include "effects/AWParticleNormal.h"
#include "eng/actions/Actions.h"
#include "eng/particles/ParticleSystem.h"
#include "eng/render/TextureCache.h"

namespace {

constexpr const char* kFolder = "particle/";
constexpr int kBurstZ = 10;
// The one-particle lights' rate: a particle in the first frame at 60 frames a second.
constexpr float kOneParticleRate = 60.f;
// The flash's rate, so that the ring comes out with it.
constexpr float kFlashRate = 500.f;
// Seconds between the steps of a bomb's play: the lights start at 0.1 s and 0.2 s, and the big
// bomb's smoke follows at 0.3 s.
constexpr float kLightStep = 0.1f;

// The explosion keeps one colour throughout; a colour outside 1 to 6 leaves it invisible.
eng::Color4F TimeBombColor(ColorType color) {
    switch (color) {
        case ColorType::RED:
            return {1.f, 0.f, 0.f, 1.f};
        case ColorType::YELLOW:
            return {1.f, 1.f, 0.f, 1.f};
        case ColorType::GREEN:
            return {0.f, 1.f, 0.f, 1.f};
        case ColorType::BLUE:
            return {0.f, 0.f, 1.f, 1.f};
        case ColorType::PURPLE:
            // Byte channels scaled to the range 0 to 1: 236/255 is about 0.93, 18/255 about 0.07.
            return {236.f / 255.f, 18.f / 255.f, 1.f, 1.f};
        case ColorType::ORANGE:
            return {1.f, 1.f, 1.f, 1.f};
        default:
            return {0.f, 0.f, 0.f, 0.f};
    }
}

}  // namespace

// Builds a frame-sheet emitter, adds it as a child and stores it in m_pEffect1, so callers need
// not assign it. On failure it returns null and leaves m_pEffect1 as it was. The texture is set
// here because the frames a caller adds afterwards are converted with that texture's size.
AWParticleAniSheet* AWParticleNormal::AddSheet(const char* plist, const char* sheetName, float globalZ) {
    AWParticleAniSheet* sheet = AWParticleManager::Instance()->Create_ParticleAniSheet(plist);
    if (!sheet) return nullptr;
    sheet->setPosition(0.f, 0.f);
    sheet->setAnchorPoint({0.5f, 0.5f});
    sheet->setGlobalZOrder(globalZ);
    // The texture the game manager keeps for the sheet (the first one cached under that name).
    sheet->setTextureEx(eng::TextureCache::instance().getTextureForKeyContaining(sheetName));
    // Keeps the sheet from emitting before a play starts it.
    sheet->stopSystem();
    addChild(sheet);
    m_pEffect1 = sheet;
    return sheet;
}

// Creation ---------------------------------------------------------------------------

void AWParticleNormal::Init_DefaultEffect() {
    m_pEffect1 = AddQuad("ring.plist", "ring.png", kFolder, 2.f);
    // The definition's 2.5 a second would bring the ring out at 0.4 s, just as the node goes back.
    if (auto* ring = GetEmitter()) ring->setEmissionRate(kFlashRate);
    eng::ParticleSystem* flash = AddQuad("flash.plist", "flash.png", kFolder, 2.f);
    // At 500 a second a particle is due every 2 ms, well inside the first frame.
    if (flash) flash->setEmissionRate(kFlashRate);
    m_pEffect2 = flash;
    setLocalZOrder(kBurstZ);
}

void AWParticleNormal::Init_TimeBombBrustEffect() {
    eng::ParticleSystem* burst = AddQuad("timebomb.plist", "timebomb.png", kFolder, 2.f);
    if (burst) burst->setScale(3.f);
    m_pEffect1 = burst;
    setLocalZOrder(kBurstZ);
}

void AWParticleNormal::Init_BombBigEffect() {
    eng::ParticleSystem* first = AddQuad("BombBig_Light1.plist", "BombBig_Light1.png", kFolder, 1.f);
    if (first) first->setEmissionRate(kOneParticleRate);
    eng::ParticleSystem* second = AddQuad("BombBig_Light1.plist", "BombBig_Light2.png", kFolder, 1.f);
    // Both lights use the same definition with different textures, and differ in rate: 2000 a
    // second allows about 33 particles in a frame of 1/60 s, against one for the first light, as
    // far as the definition's particle limit lets them out.
    if (second) second->setEmissionRate(2000.f);
    m_pEffect1 = first;
    m_pEffect2 = second;
    setLocalZOrder(kBurstZ);
}

void AWParticleNormal::Init_SmokeEffect() {
    eng::ParticleSystem* smoke = AddQuad("smoke.plist", "SmokeEffect.png", kFolder, 2.f);
    // Allows 100 particles in a frame of 1/60 s, so the smoke comes out as one puff and not as a
    // stream.
    if (smoke) smoke->setEmissionRate(6000.f);
    m_pEffect1 = smoke;
}

void AWParticleNormal::Init_MagicColorEffect() {
    static const std::string kFrames[] = {"MagicColorEffect_01.png", "MagicColorEffect_02.png",
                                          "MagicColorEffect_03.png", "MagicColorEffect_04.png",
                                          "MagicColorEffect_05.png", "MagicColorEffect_06.png"};
    AWParticleAniSheet* swirl = AddSheet("magic_color.plist", "pack_sprite.png", 1.f);
    if (!swirl) return;
    swirl->setEmissionRate(6000.f);
    swirl->setLife(2.f);
    swirl->setLocalZOrder(3);
    swirl->setScale(1.f);
    // Has to come after AddSheet: setting the texture there also sets the blending and would
    // replace this choice.
    swirl->setBlendFunc(eng::BlendFunc::ALPHA_PREMULTIPLIED);
    // The frames go in once at creation and stay for the later plays of this pooled node.
    SetSheetFrames(kFrames);
}

void AWParticleNormal::Init_RainbowPointEffect() {
    eng::ParticleSystem* glow = AddQuad("rainbow_point.plist", "BombBig_Light1.png", kFolder, 2.f);
    if (glow) {
        glow->setEmissionRate(kOneParticleRate);
        glow->setLocalZOrder(1);
        glow->setScale(1.f);
    }
    m_pEffect1 = glow;
    // Sorts the node behind siblings at kBurstZ (10) in drawing order, so the glow lies over them
    // when their global z is equal.
    setLocalZOrder(20);
}

void AWParticleNormal::Init_SwitchEffect() {
    eng::ParticleSystem* sparkle = AddQuad("switch.plist", "shine_rainbow.png", kFolder, 1.f);
    if (sparkle) sparkle->setDuration(0.3f);
    m_pEffect1 = sparkle;
    setLocalZOrder(kBurstZ);
}

void AWParticleNormal::Init_BonusEffect() {
    m_pEffect1 = AddQuad("bonus.plist", "particle_bonus.png", kFolder, 2.f);
}

// Plays ------------------------------------------------------------------------------

void AWParticleNormal::Play_DefaultEffect(const eng::Vec3& pos) {
    // The plays share one pattern: place the node, start its emitters, then schedule its return to
    // the pool. Without that last step the node would stay under its parent after the effect has
    // ended.
    Place(pos.x, pos.y);
    StartEmitter(m_pEffect1, true);
    StartEmitter(m_pEffect2, true);
    // The wait is taken from the first emitter alone; the second, started at the same moment, gets
    // the same span.
    GiveBackAfter(LifeOf(m_pEffect1) + 0.01f);
}

void AWParticleNormal::Play_TimeBombBrustEffect(const eng::Vec2& pos, ColorType color) {
    Place(pos.x, pos.y);
    StartEmitter(m_pEffect1, false);
    if (eng::ParticleSystem* burst = GetEmitter()) {
        const eng::Color4F c = TimeBombColor(color);
        const eng::Color4F none{0.f, 0.f, 0.f, 0.f};
        // Equal start and end colours with zero variance keep the particles from fading or
        // differing. The colours are set at each play because a pooled node still carries those of
        // its last one.
        burst->setStartColor(c);
        burst->setEndColor(c);
        burst->setStartColorVar(none);
        burst->setEndColorVar(none);
    }
    GiveBackAfter(LifeOf(m_pEffect1) + 0.1f);
}

void AWParticleNormal::Play_BombBigEffect(AWBoard* board, const eng::Vec3& pos) {
    Place(pos.x, pos.y);
    // pos is a reference that may be gone when the delayed steps run, so the smoke step captures
    // this copy. The board is captured as a plain pointer and has to stay alive for those 0.3 s;
    // the check below covers only null.
    const eng::Vec3 at = pos;
    runAction(eng::Sequence::create(eng::DelayTime::create(kLightStep),
                                    eng::CallFunc::create([this] { StartEmitter(m_pEffect1, false); }),
                                    eng::DelayTime::create(kLightStep), eng::CallFunc::create([this] {
                                        StartEmitter(m_pEffect2, false);
                                        // The wait counts from this step, 0.2 s into the play,
                                        // while the sequence still has its smoke step to run on
                                        // this node 0.1 s later.
                                        GiveBackAfter(LifeOf(m_pEffect2));
                                    }),
                                    eng::DelayTime::create(kLightStep), eng::CallFunc::create([board, at] {
                                        // Lives on by itself on the field.
                                        if (board && board->m_GameField)
                                            PlayAt(EffectKind::Smoke, board->m_GameField, board, at);
                                    })));
}

void AWParticleNormal::Play_BombEffect(AWBoard*, const eng::Vec3& pos) {
    Place(pos.x, pos.y);
    // The same timing as Play_BombBigEffect for the two lights, but without smoke, so nothing here
    // needs the board.
    runAction(eng::Sequence::create(eng::DelayTime::create(kLightStep),
                                    eng::CallFunc::create([this] { StartEmitter(m_pEffect1, true); }),
                                    eng::DelayTime::create(kLightStep), eng::CallFunc::create([this] {
                                        StartEmitter(m_pEffect2, true);
                                        // Scheduled inside the second step so that the wait covers
                                        // the second light's life from its own start and not from
                                        // the start of the play.
                                        GiveBackAfter(LifeOf(m_pEffect2) + 0.01f);
                                    })));
}

void AWParticleNormal::Play_SmokeEffect(const eng::Vec3& pos) {
    Place(pos.x, pos.y);
    StartEmitter(m_pEffect1, true);
    GiveBackAfter(LifeOf(m_pEffect1));
}

void AWParticleNormal::Play_MagicColorEffect(const eng::Vec3& pos) {
    Place(pos.x, pos.y);
    StartEmitter(m_pEffect1, false);
    GiveBackAfter(LifeOf(m_pEffect1) + 0.1f);
}

void AWParticleNormal::Play_RainbowPointEffect(const eng::Vec3& pos) {
    Place(pos.x, pos.y);
    StartEmitter(m_pEffect1, false);
    // Cuts the 2.0 s glow short.
    GiveBackAfter(1.2f);
}

void AWParticleNormal::Play_SwitchEffect(const eng::Vec2& pos) {
    Place(pos.x, pos.y);
    StartEmitter(m_pEffect1, false);
    // A fixed time in place of the emitter's life: Init_SwitchEffect limits emission to 0.3 s,
    // which leaves 2.7 s for the last sparkles to die out.
    GiveBackAfter(3.f);
}

void AWParticleNormal::Play_BonusEffect(const eng::Vec2& pos) {
    Place(pos.x, pos.y);
    StartEmitter(m_pEffect1, false);
    // The extra 0.1 s lets the last particles finish before the node goes back.
    GiveBackAfter(LifeOf(m_pEffect1) + 0.1f);
}
