// The in-game top bar's scene: sky, moving moon, planet and clouds, the ground
// with its critters, and drifting dust by day or rain and a bonfire by night.
// It is drawn anew for every stage start, from pooled sprites.
#include <array>
#include <span>
#include <string>

#include "board/AWAutoPlay.h"
#include "board/AWTargetMission.h"
#include "effects/AWParticleNormal.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "eng/base/Log.h"
#include "eng/particles/ParticleSystem.h"
#include "eng/render/Animate.h"
#include "eng/render/Animation.h"
#include "eng/render/ProgressTimer.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "services/AWObjectPool.h"
#include "services/AWSpriteSystem.h"
#include "services/RandomSeed.h"
#include "ui/AWUIGame.h"

namespace {

constexpr const char* kPlay = "play/";
constexpr const char* kDaySky = "playbg_sky.png";
constexpr const char* kNightSky = "playbg_sky_night.png";
constexpr EffectKind kRainKinds[] = {EffectKind::RainFast, EffectKind::RainNormal, EffectKind::RainSlow};
struct stRainLook {
    EffectKind kind;
    float life;
};
// Looked up by kind in AddSceneEffect. A kind without a row, such as the bonfire, keeps its own
// settings.
constexpr stRainLook kRainLooks[] = {
    {EffectKind::RainFast, 4.9f}, {EffectKind::RainNormal, 5.2f}, {EffectKind::RainSlow, 5.5f}};
constexpr int kRainEmitterZ = 9;
constexpr float kRainFloor = -486.f;

using Points = std::span<const eng::Vec2>;

// P0, then three points (two control points and the end) per bezier leg.
constexpr eng::Vec2 kPlanet[] = {{192, 242}, {381, 241}, {520, 242}, {725, 239}};
// The first path is one leg that starts inside the sky. This one has two legs and starts at x =
// -110, left of the sky's edge, so that each later round drifts in from outside. Points are in the
// sky node's own coordinates.
constexpr eng::Vec2 kPlanetRepeat[] = {{-110, 247}, {-4, 243},  {185, 239}, {336, 244},
                                       {523, 241},  {664, 243}, {767, 245}};
// The moon travels against the planet, from right to left: x falls from 339 to -47 here, and from
// 702 to -73 on the repeat path.
constexpr eng::Vec2 kMoon[] = {{339, 253}, {207, 307}, {101, 324}, {-47, 310}};
constexpr eng::Vec2 kMoonRepeat[] = {{702, 77},  {620, 145}, {500, 229}, {356, 275},
                                     {223, 311}, {65, 308},  {-73, 278}};
// The row is the variant given in the scene's part table. Rows here and in kCloudRepeat belong
// together, because a cloud passes from one table to the other with the same variant.
constexpr eng::Vec2 kCloud[][4] = {
    {{128, 322}, {324, 356}, {415, 306}, {731, 317}},
    {{385, 261}, {521, 240}, {571, 284}, {721, 249}},
    {{51, 202}, {201, 202}, {301, 207}, {371, 209}},
};
constexpr eng::Vec2 kCloudRepeat[][7] = {
    {{-106, 320}, {-6, 353}, {126, 293}, {302, 328}, {428, 350}, {576, 322}, {736, 324}},
    {{-109, 266}, {5, 243}, {150, 249}, {325, 272}, {481, 289}, {649, 263}, {753, 260}},
    {{-87, 259}, {62, 227}, {205, 213}, {381, 222}, {531, 246}, {682, 222}, {762, 192}},
};
// Ten points make three legs. There are five rows, one for each dust sprite of the day scene.
constexpr eng::Vec2 kDust[][10] = {
    {{52, 247},
     {167, 189},
     {146, 250},
     {259, 249},
     {346, 197},
     {402, 223},
     {490, 257},
     {590, 279},
     {570, 222},
     {679, 225}},
    {{266, 200},
     {302, 160},
     {357, 158},
     {386, 198},
     {455, 215},
     {458, 158},
     {517, 170},
     {554, 215},
     {587, 171},
     {676, 170}},
    {{166, 161},
     {278, 116},
     {339, 120},
     {327, 164},
     {434, 119},
     {483, 126},
     {486, 165},
     {608, 128},
     {567, 176},
     {666, 145}},
    {{171, 178},
     {284, 218},
     {276, 148},
     {340, 192},
     {423, 214},
     {458, 158},
     {513, 175},
     {567, 188},
     {601, 150},
     {676, 170}},
    {{138, 125},
     {224, 174},
     {318, 181},
     {334, 127},
     {433, 111},
     {475, 183},
     {500, 126},
     {598, 129},
     {555, 176},
     {666, 145}},
};
// Thirteen points make four legs, the most that RunPath takes; the legs of a longer row beyond
// that would be left out.
constexpr eng::Vec2 kDustRepeat[][13] = {
    {{-29, 260},
     {49, 213},
     {84, 236},
     {138, 277},
     {212, 290},
     {233, 225},
     {312, 240},
     {381, 286},
     {429, 260},
     {524, 251},
     {588, 254},
     {611, 314},
     {673, 268}},
    {{-31, 206},
     {38, 172},
     {104, 166},
     {145, 193},
     {207, 220},
     {239, 181},
     {311, 187},
     {394, 226},
     {422, 180},
     {493, 186},
     {540, 211},
     {595, 207},
     {673, 173}},
    {{-42, 136},
     {70, 131},
     {138, 122},
     {96, 174},
     {251, 121},
     {372, 116},
     {321, 180},
     {411, 123},
     {475, 143},
     {466, 197},
     {558, 139},
     {617, 146},
     {664, 199}},
    {{-23, 164},
     {23, 220},
     {108, 151},
     {154, 232},
     {207, 178},
     {300, 251},
     {337, 195},
     {408, 170},
     {462, 228},
     {511, 207},
     {554, 174},
     {591, 196},
     {668, 216}},
    {{-42, 136},
     {60, 114},
     {90, 150},
     {172, 112},
     {259, 119},
     {306, 184},
     {350, 140},
     {396, 105},
     {461, 121},
     {503, 143},
     {543, 195},
     {606, 138},
     {664, 199}},
};

// An index outside the table falls back to row 0 instead of reading past the end. The table type
// is a template parameter because row lengths differ, and each comes out as the same Points view.
template <class Table>
Points Variant(const Table& table, int variant) {
    const int n = static_cast<int>(std::size(table));
    return table[variant >= 0 && variant < n ? variant : 0];
}

// Puts the sprite on the path's first point, runs every leg in d seconds each, then calls next.
void RunPath(eng::Sprite* sprite, Points path, float d, eng::CallFunc::Function next) {
    constexpr size_t kMostLegs = 4;
    // Two slots more than the legs, for the opening Place and the closing callback. The loop
    // starts with n = 1, so testing n <= 4 lets in four legs and leaves the last slot for the
    // callback.
    std::array<eng::FiniteTimeAction*, kMostLegs + 2> steps{};
    size_t n = 0;
    // Each bezier starts from where the sprite is at that moment, so the sprite has to be put on
    // the path's start before the first leg.
    steps[n++] = eng::Place::create(path[0]);
    // With 7 points, p = 1 and p = 4 pass and p = 7 stops, which gives two legs; 4 points give
    // one. Points that do not fill a whole leg are ignored.
    for (size_t p = 1; p + 2 < path.size() && n <= kMostLegs; p += 3)
        steps[n++] = eng::BezierTo::create(d, {path[p], path[p + 1], path[p + 2]});
    // The sequence runs once and ends in this call. The repeat motions use it to start themselves
    // again, which gives an endless loop whose duration is drawn anew each round.
    steps[n++] = eng::CallFunc::create(std::move(next));
    sprite->runAction(eng::Sequence::createWithList({steps.data(), n}));
}

// The planet's and the clouds' slow breathing.
void Breathe(eng::Sprite* sprite) {
    // Only the height changes, and both values are drawn once per sprite. The two heights stay 0.1
    // apart: f = 0.1 gives 1.0 and 0.9, f = -0.1 gives 1.2 and 1.1. Each swell, shrink and rest
    // lasts e seconds.
    const float e = Scenery_Float(0.5f, 0.7f);
    const float f = Scenery_Float(-0.1f, 0.1f);
    sprite->runAction(eng::RepeatForever::create(eng::Sequence::create(eng::ScaleTo::create(e, 1.f, 1.1f - f),
                                                                       eng::ScaleTo::create(e, 1.f, 1.f - f),
                                                                       eng::DelayTime::create(e))));
}

}  // namespace

// Ends the old top bar first, so it can be called for every stage start without piling up sprites
// or effects. Day or night is settled before anything is built, because the scene and later the ad
// balloon pick their pictures and places by it.
void AWUIGame::Begin_DayNight() {
    End_DayNight();
    m_bNightSky = IsNightDraw(Scenery_Float(0.f, 100.f));
    // Where nothing is shown the sky alone carries the top bar: the rest of the scene only moves.
    if (!ShowsFrames())
        Build_Sky(m_bNightSky ? kNightSky : kDaySky);
    else if (m_bNightSky)
        Build_NightScene();
    else
        Build_DayScene();
    // Labels, goals and the light all hang on the sky, so nothing more is built when its frame
    // could not be had.
    if (!m_pTopNode) return;
    Build_TopLabels();
    Build_TargetMission();
    Create_AdsBalloon_LightEffect();
    if (AWAutoPlay::Instance()->m_bTools) Build_DebugButtons();
}

// Each part is listed in the order it was taken, which puts a parent ahead of its children.
// ReturnSceneParts depends on that order, so scene sprites should be taken through here and not
// straight from the pool.
eng::Sprite* AWUIGame::TakeScenePart(const char* frame, const char* folder, eng::Node* parent) {
    eng::Sprite* sprite = AWObjectPool::Instance()->GetSpriteHandle(frame, parent, folder);
    if (!sprite) return nullptr;
    // The pool resets place, order and colour; a part given back in mid-motion keeps its turn and size.
    sprite->setScale(1.f);
    sprite->setRotation(0.f);
    m_listSceneParts.push_back(sprite);
    return sprite;
}

// Returns null for a missing parent as well as for a missing frame, so callers test the result
// before they animate it or hang children on it.
eng::Sprite* AWUIGame::AddScenePart(const char* frame, eng::Node* parent, const eng::Vec2& anchor,
                                    const eng::Vec2& pos, int order) {
    if (!parent) return nullptr;
    eng::Sprite* sprite = TakeScenePart(frame, kPlay, parent);
    if (!sprite) {
        eng::log("top bar: no frame %s", frame);
        return nullptr;
    }
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(pos);
    // The parts share one global order with the rest of the scene, which leaves the local order to
    // sort siblings.
    sprite->setGlobalZOrder(static_cast<float>(m_nHudZOrder));
    sprite->setLocalZOrder(order);
    return sprite;
}

void AWUIGame::ReturnSceneParts() {
    // Children before the parts that hold them, the sky last.
    AWObjectPool* pool = AWObjectPool::Instance();
    // Counts from the last index down to 0, and the body is skipped for an empty list, where
    // size() - 1 would wrap around.
    for (size_t i = m_listSceneParts.size(); i-- > 0;) {
        eng::Sprite* part = m_listSceneParts[i];
        // The sky also holds children that are not in the list, such as the balloons. They must be
        // off it before it goes back to the pool, or they would turn up with its next user.
        if (part == m_pTopNode) part->removeAllChildrenWithCleanup(true);
        pool->RestoreSprite(part->getName(), part);
    }
    m_listSceneParts.clear();
}

// Has to run before anything else in a scene: it sets m_pTopNode, the parent of the other parts,
// and m_SkySize, from which their places are measured. On failure m_pTopNode is null and m_SkySize
// keeps its old value.
bool AWUIGame::Build_Sky(const char* frame) {
    m_pTopNode = AddScenePart(frame, this, {0.5f, 0.f}, {0.f, m_fSkyBaseY}, 1);
    if (!m_pTopNode) return false;
    m_SkySize = m_pTopNode->getContentSize();
    return true;
}

void AWUIGame::Build_PathParts(std::span<const stPathPart> parts) {
    for (const stPathPart& part : parts) {
        // The position can stay at the origin because the path motions in these tables begin by
        // placing the sprite. A missing frame costs only its own part.
        eng::Sprite* sprite = AddScenePart(part.frame, m_pTopNode, {0.5f, 0.5f}, {}, part.order);
        if (!sprite) continue;
        (this->*part.motion)(sprite, part.variant, part.a, part.b);
    }
}

void AWUIGame::Build_DayScene() {
    if (!Build_Sky(kDaySky)) return;
    // The number after the frame is the local order: bodies at 2 to 4 pass behind the ground at 5,
    // the monsters at 6 and 7 and the dust at 8 lie in front of it, and the score plate at 9
    // covers them. The last two numbers bound the seconds per leg.
    static constexpr stPathPart kBodies[] = {
        {"playbg_moon.png", 2, &AWUIGame::Animation_Moon, 0, 100.f, 110.f},
        {"playbg_planet.png", 3, &AWUIGame::Animation_Planet, 0, 120.f, 140.f},
        {"playbg_cloud.png", 4, &AWUIGame::Animation_Cloud, 0, 30.f, 50.f},
        {"playbg_cloud1.png", 4, &AWUIGame::Animation_Cloud, 1, 20.f, 30.f},
        {"playbg_cloud.png", 4, &AWUIGame::Animation_Cloud, 2, 30.f, 50.f},
    };
    // The first row draws 4 to 7.5 seconds per leg, so its opening path of three legs lasts 12 to
    // 22.5 seconds and each later round of four legs 16 to 30.
    static constexpr stPathPart kDust[] = {
        {"playbg_dust1.png", 8, &AWUIGame::Animation_Dust, 0, 4.f, 7.5f},
        {"playbg_dust2.png", 8, &AWUIGame::Animation_Dust, 1, 3.5f, 10.f},
        {"playbg_dust3.png", 8, &AWUIGame::Animation_Dust, 2, 5.f, 9.f},
        {"playbg_dust2.png", 8, &AWUIGame::Animation_Dust, 3, 4.5f, 12.f},
        {"playbg_dust3.png", 8, &AWUIGame::Animation_Dust, 4, 7.f, 11.f},
    };
    const eng::Vec2 standing{0.5f, 0.f};
    const float mid = m_SkySize.width / 2;
    eng::Node* top = m_pTopNode;
    Build_PathParts(kBodies);
    AddScenePart("playbg_ground.png", top, standing, {mid, 80.f}, 5);
    // Rotation turns about the anchor, so this monster rocks on a point of its bottom edge left of
    // the middle.
    if (eng::Sprite* monster = AddScenePart("playbg_monster1.png", top, {0.36f, 0.f}, {mid + 199.f, 84.f}, 6))
        Animation_Model(monster, 1.8f, 1.9f, 5.f, -5.f);
    if (eng::Sprite* monster = AddScenePart("playbg_monster2.png", top, standing, {mid + 96.3f, 90.f}, 7))
        Animation_Model(monster, 0.7f, 1.2f, 10.f, 0.f);
    Build_PathParts(kDust);
    AddScenePart("gameui_score.png", top, standing, {mid, 0.f}, 9);
}

void AWUIGame::Build_NightScene() {
    if (!Build_Sky(kNightSky)) return;
    // One order lower than by day from the ground on: clouds at 3, ground at 4, monsters at 5 and
    // 6, then the wood at 7.
    static constexpr stPathPart kBodies[] = {
        {"playbg_moon.png", 2, &AWUIGame::Animation_Moon, 0, 100.f, 110.f},
        {"playbg_cloud1_night.png", 3, &AWUIGame::Animation_Cloud, 0, 30.f, 50.f},
        {"playbg_cloud2_night.png", 3, &AWUIGame::Animation_Cloud, 1, 20.f, 30.f},
        {"playbg_cloud3_night.png", 3, &AWUIGame::Animation_Cloud, 2, 25.f, 45.f},
    };
    const eng::Vec2 middle{0.5f, 0.5f};
    const eng::Vec2 standing{0.5f, 0.f};
    const float mid = m_SkySize.width / 2;
    eng::Node* top = m_pTopNode;
    Build_PathParts(kBodies);
    AddScenePart("playbg_ground_night.png", top, standing, {mid, 80.f}, 4);
    if (eng::Sprite* monster = AddScenePart("playbg_monster3.png", top, standing, {mid + 133.f, 126.f}, 5)) {
        // Eye and muffler are children of the monster, so their places count from its lower left
        // corner, with w as its middle line.
        const float w = monster->getContentSize().width / 2;
        if (eng::Sprite* eye =
                AddScenePart("playbg_monster3_eye1.png", monster, middle, {w - 7.2f, 134.f}, 5))
            Animation_ModelEye(eye, 1.0f);
        if (eng::Sprite* muffler =
                AddScenePart("playbg_monster3_muffler.png", monster, {0.8f, 0.8f}, {w - 34.2f, 94.8f}, 5))
            Animation_ModelMuffler(muffler, 0.7f, 1.2f, 10.f);
    }
    if (eng::Sprite* monster = AddScenePart("playbg_monster4.png", top, standing, {mid + 203.f, 127.f}, 6))
        Animation_Model(monster, 0.7f, 1.2f, 5.f, 0.f);
    if (eng::Sprite* wood = AddScenePart("playbg_wood.png", top, middle, {mid + 160.f, 142.f}, 7)) {
        const eng::Size size = wood->getContentSize();
        // The fire is a child of the wood and burns 17 above its centre, so it moves along if the
        // wood is moved.
        AddSceneEffect(EffectKind::BonFire, wood, {size.width / 2, size.height / 2 + 17.f}, 8);
    }
    AddScenePart("playbg_fire3.png", top, middle, {mid + 250.f, 50.f}, 8);
    // The three rains start together, 80 above the sky's top edge, so that drops are already
    // falling when they come into view.
    for (EffectKind kind : kRainKinds)
        AddSceneEffect(kind, top, {mid, m_SkySize.height + 80.f}, 8);
    AddScenePart("gameui_score.png", top, standing, {mid, 0.f}, 9);
}

// An effect that could not be played is not listed, so Clear_Effect_DayNight can restore each
// entry without a null test.
void AWUIGame::AddSceneEffect(EffectKind kind, eng::Node* parent, const eng::Vec2& pos, int order) {
    AWParticleNormal* effect = AWParticleNormal::PlayAt(kind, parent, nullptr, {pos.x, pos.y, 0.f});
    if (!effect) return;
    effect->setLocalZOrder(order);
    effect->setGlobalZOrder(static_cast<float>(m_nHudZOrder));
    // The rain falls in the scene's draw order, longer than on the map, and gathers above the score plate.
    for (const stRainLook& look : kRainLooks) {
        if (look.kind != kind) continue;
        if (eng::ParticleSystem* rain = effect->GetEmitter()) {
            rain->setGlobalZOrder(static_cast<float>(m_nHudZOrder));
            rain->setLocalZOrder(kRainEmitterZ);
            rain->setFloor(true, kRainFloor);
            rain->setLife(look.life);
        }
    }
    m_listDayNightEffect.push_back({kind, effect});
}

void AWUIGame::Clear_Effect_DayNight() {
    // The endless kinds stop emitting and go back under their own kind.
    for (const stSceneEffect& scene : m_listDayNightEffect)
        scene.effect->Restore();
    m_listDayNightEffect.clear();
}

// The order matters: effects, star marks and sparkles go back while the nodes they hang on still
// exist, and the kept labels, gauge and goal holder are detached before ReturnSceneParts empties
// the sky. m_pTopNode is cleared only after its last use.
void AWUIGame::End_DayNight() {
    // A banner pause under way ends with the top bar.
    m_bBannerPause = false;
    Clear_Effect_DayNight();
    RemoveStarMarks();
    for (AWTargetMission* slot : m_listTargetMission)
        slot->SetActive(false);
    m_pGoals = nullptr;
    // A star's sparkle still playing goes back before its node leaves.
    AWParticle::RestoreChildren(m_pTopNode);
    // What every top bar has is kept for the next one; the scene's sprites go back to the pool.
    for (eng::Node* kept : {static_cast<eng::Node*>(m_pTargetHolder), static_cast<eng::Node*>(m_pScoreGauge),
                            static_cast<eng::Node*>(m_pMoveLabel), static_cast<eng::Node*>(m_pStageLabel),
                            static_cast<eng::Node*>(m_pScoreLabel)})
        if (kept && kept->getParent()) kept->removeFromParentAndCleanup(true);
    DetachDebugButtons();
    ReturnSceneParts();
    if (m_pTopNode && m_pTopNode->getParent()) {
        m_pTopNode->removeAllChildrenWithCleanup(true);
        m_pTopNode->removeFromParentAndCleanup(true);
    }
    m_pTopNode = nullptr;
    // The balloons left with the sky's children and the light went back to the pool, so the old
    // pointers must not be used by the next tick.
    ForgetAdsBalloonNodes();
}

// Motions ----------------------------------------------------------------------------------

void AWUIGame::Animation_Planet(eng::Sprite* sprite, int, float a, float b) {
    RunPath(sprite, kPlanet, Scenery_Float(a, b),
            [this, sprite, a, b] { Animation_Planet_Repeat(sprite, 0, a, b); });
    // Started once here and runs beside the path for good. In the repeat motion it would add
    // another endless action each round.
    Breathe(sprite);
}

// Calls itself again through RunPath when the path ends. With 120 to 140 seconds per leg and two
// legs, a round takes 240 to 280 seconds. The action belongs to the sprite, so stopping the
// sprite's actions ends the loop.
void AWUIGame::Animation_Planet_Repeat(eng::Sprite* sprite, int, float a, float b) {
    RunPath(sprite, kPlanetRepeat, Scenery_Float(a, b),
            [this, sprite, a, b] { Animation_Planet_Repeat(sprite, 0, a, b); });
}

void AWUIGame::Animation_Moon(eng::Sprite* sprite, int, float a, float b) {
    RunPath(sprite, kMoon, Scenery_Float(a, b),
            [this, sprite, a, b] { Animation_Moon_Repeat(sprite, 0, a, b); });
}

// Two legs of 100 to 110 seconds make a round of 200 to 220. The moon has no breathing motion
// beside it.
void AWUIGame::Animation_Moon_Repeat(eng::Sprite* sprite, int, float a, float b) {
    RunPath(sprite, kMoonRepeat, Scenery_Float(a, b),
            [this, sprite, a, b] { Animation_Moon_Repeat(sprite, 0, a, b); });
}

void AWUIGame::Animation_Cloud(eng::Sprite* sprite, int variant, float a, float b) {
    RunPath(sprite, Variant(kCloud, variant), Scenery_Float(a, b),
            [this, sprite, variant, a, b] { Animation_Cloud_Repeat(sprite, variant, a, b); });
    Breathe(sprite);
}

void AWUIGame::Animation_Cloud_Repeat(eng::Sprite* sprite, int variant, float a, float b) {
    RunPath(sprite, Variant(kCloudRepeat, variant), Scenery_Float(a, b),
            [this, sprite, variant, a, b] { Animation_Cloud_Repeat(sprite, variant, a, b); });
}

void AWUIGame::Animation_Dust(eng::Sprite* sprite, int variant, float a, float b) {
    RunPath(sprite, Variant(kDust, variant), Scenery_Float(a, b),
            [this, sprite, variant, a, b] { Animation_Dust_Repeat(sprite, variant, a, b); });
    // A pulse of 1.2 seconds through three sizes, which runs on its own while the path motions
    // replace one another.
    sprite->runAction(eng::RepeatForever::create(eng::Sequence::create(eng::ScaleTo::create(0.4f, 1.2f),
                                                                       eng::ScaleTo::create(0.4f, 1.8f),
                                                                       eng::ScaleTo::create(0.4f, 1.5f))));
}

void AWUIGame::Animation_Dust_Repeat(eng::Sprite* sprite, int variant, float a, float b) {
    RunPath(sprite, Variant(kDustRepeat, variant), Scenery_Float(a, b),
            [this, sprite, variant, a, b] { Animation_Dust_Repeat(sprite, variant, a, b); });
}

// Swings between d - c and c. With c = 10 and d = 0 that is -10 to 10, even on both sides; with c
// = 5 and d = -5 it is -10 to 5, so the monster leans more to one side.
void AWUIGame::Animation_Model(eng::Sprite* sprite, float a, float b, float c, float d) {
    const float t = Scenery_Float(a, b);
    sprite->runAction(eng::Sequence::create(
        eng::RotateTo::create(t, d - c), eng::RotateTo::create(t, c),
        eng::CallFunc::create([this, sprite, a, b, c, d] { Animation_Model_Repeat(sprite, a, b, c, d); })));
}

// Going back through Animation_Model instead of repeating one action draws a new t for each swing,
// so the rhythm varies.
void AWUIGame::Animation_Model_Repeat(eng::Sprite* sprite, float a, float b, float c, float d) {
    Animation_Model(sprite, a, b, c, d);
}

// Swings evenly from -c to c. With t between 0.7 and 1.2, there and back takes 1.4 to 2.4 seconds.
void AWUIGame::Animation_ModelMuffler(eng::Sprite* sprite, float a, float b, float c) {
    const float t = Scenery_Float(a, b);
    sprite->runAction(eng::Sequence::create(
        eng::RotateTo::create(t, -c), eng::RotateTo::create(t, c),
        eng::CallFunc::create([this, sprite, a, b, c] { Animation_ModelMuffler_Repeat(sprite, a, b, c); })));
}

void AWUIGame::Animation_ModelMuffler_Repeat(eng::Sprite* sprite, float a, float b, float c) {
    Animation_ModelMuffler(sprite, a, b, c);
}

void AWUIGame::Animation_ModelEye(eng::Sprite* sprite, float delay) {
    // The blink is built once and used again for later night scenes. create() hands back an
    // autoreleased object, so without the retain the member would soon point to a freed animation.
    if (!m_pEyeBlink) {
        m_pEyeBlink = eng::Animation::create();
        if (!m_pEyeBlink) return;
        m_pEyeBlink->retain();
        for (const char* frame : {"playbg_monster3_eye1.png", "playbg_monster3_eye2.png"})
            if (!m_pEyeBlink->addSpriteFrameWithName(frame)) eng::log("top bar: no frame %s", frame);
        // The pooled eye goes back open.
        m_pEyeBlink->setRestoreOriginalFrame(true);
    }
    // Set before the Animate is made, because that takes its duration from the animation. A delay
    // of 1.0 with two frames gives a cycle of two seconds.
    m_pEyeBlink->setDelayPerUnit(delay);
    sprite->runAction(eng::RepeatForever::create(eng::Animate::create(m_pEyeBlink)));
}
