// Creation by kind, the plays' dispatch, and the give-back rules every kind shares.
#include "effects/AWParticleNormal.h"

#include "effects/AWParticleAniSheet.h"
#include "effects/AWParticleManager.h"
#include "eng/actions/Actions.h"
#include "eng/particles/ParticleSystemQuad.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrameCache.h"
#include "services/AWObjectPool.h"

namespace {

// The kinds with a node of this class; the rainbow's ray and the line blast have classes of their own.
bool IsKnownKind(EffectKind kind) {
    // The switch has no default, so a compiler that checks enum switches can point out a kind
    // added to the enum but not sorted here. A kind that falls through counts as unknown, and
    // Restore() then leaves its node where it is.
    switch (kind) {
        case EffectKind::Default:
        case EffectKind::ItemChange:
        case EffectKind::Sign:
        case EffectKind::TimeBombBrust:
        case EffectKind::BombBig:
        case EffectKind::Bomb:
        case EffectKind::Donut:
        case EffectKind::Smoke:
        case EffectKind::Spiral:
        case EffectKind::Bottle:
        case EffectKind::Bread:
        case EffectKind::Cake:
        case EffectKind::Cracker:
        case EffectKind::IceCage:
        case EffectKind::IceCream:
        case EffectKind::Jam:
        case EffectKind::JewelTree:
        case EffectKind::LollyCage:
        case EffectKind::MagicColor:
        case EffectKind::S_Tree:
        case EffectKind::Wafer:
        case EffectKind::RainbowPoint:
        case EffectKind::Mystery:
        case EffectKind::ScoreIn:
        case EffectKind::ScoreResult:
        case EffectKind::FireCracker:
        case EffectKind::Switch:
        case EffectKind::Bonus:
        case EffectKind::BigBombMid:
        case EffectKind::Goldbox:
        case EffectKind::FlyGoldShine:
        case EffectKind::RainFast:
        case EffectKind::RainNormal:
        case EffectKind::RainSlow:
        case EffectKind::Food:
        case EffectKind::AngelChange:
        case EffectKind::Key:
        case EffectKind::IndirectCage:
        case EffectKind::BonFire:
            return true;
        // TouchPowder is also the value m_Kind holds before init(kind) has run, so a node that was
        // never initialised counts as unknown too.
        case EffectKind::TouchPowder:
        case EffectKind::Rainbow:
        case EffectKind::Line:
            return false;
    }
    return false;  // a number outside the table
}

}  // namespace

// The pool hands out plain nodes, so the cast decides whether the node can be played here. A node
// of another class goes back under the same kind it was taken with, and the caller gets null, as
// it does when the pool has nothing.
AWParticleNormal* AWParticleNormal::Take(EffectKind kind, eng::Node* parent, AWBoard* board) {
    AWObjectPool* pool = AWObjectPool::Instance();
    eng::Node* node = pool->GetObjectHandle(kind, parent, board);
    auto* effect = dynamic_cast<AWParticleNormal*>(node);
    // Another class under the key (the line blasts, the rainbow beam) is not played here.
    if (!effect && node) pool->Restore(kind, node);
    return effect;
}

// The caller does not own the returned node. Most plays schedule their own give-back, after which
// the pool may hand the same node to someone else, so the pointer stands for this play only.
AWParticleNormal* AWParticleNormal::PlayAt(EffectKind kind, eng::Node* parent, AWBoard* board,
                                           const eng::Vec3& pos, int arg) {
    // Both cases are turned away before the pool is touched. A highlight taken here would only
    // reach the default case of Play() and go straight back, because it has no sprite to copy.
    if (!parent || kind == EffectKind::Sign) return nullptr;
    AWParticleNormal* effect = Take(kind, parent, board);
    if (effect) effect->Play(pos, arg, board);
    return effect;
}

// Only these two actions are released, so whoever sets them must leave a reference here for the
// destructor to drop. m_pRunAction2 is a borrowed pointer and must not be counted on to keep its
// action alive.
AWParticleNormal::~AWParticleNormal() {
    if (m_pAction1) m_pAction1->release();
    if (m_pAction2) m_pAction2->release();
}

// Runs once per node, not once per play: the kind fixed here decides what is built, which
// operation Play() picks and the key the node goes back under.
bool AWParticleNormal::init(int kind) {
    if (!AWParticle::init(kind)) return false;
    setTag(kTag);
    // Any int is accepted by the cast, so a number outside the enum gets as far as the switches,
    // which is why each of them has a way out for it.
    m_Kind = static_cast<EffectKind>(kind);
    // Set ahead of the switch so that the kind's creation step runs with these values already in
    // place.
    m_EmissionRate = 2000.f;
    m_ParticleLife = 2.5f;
    m_EffectScale = 1.f;
    switch (m_Kind) {
        case EffectKind::Default:
            Init_DefaultEffect();
            break;
        case EffectKind::ItemChange:
            Init_ItemChangeEffect();
            break;
        case EffectKind::TimeBombBrust:
            Init_TimeBombBrustEffect();
            break;
        // The two bombs are built alike and part ways only in Play(), which gives each its own
        // operation.
        case EffectKind::BombBig:
        case EffectKind::Bomb:
            Init_BombBigEffect();
            break;
        case EffectKind::Smoke:
            Init_SmokeEffect();
            break;
        case EffectKind::MagicColor:
            Init_MagicColorEffect();
            break;
        case EffectKind::RainbowPoint:
            Init_RainbowPointEffect();
            break;
        case EffectKind::Switch:
            Init_SwitchEffect();
            break;
        case EffectKind::Bonus:
            Init_BonusEffect();
            break;
        // All debris kinds share one creation step. The layer or colour is not known yet at this
        // point; it arrives as the argument of the play.
        case EffectKind::Donut:
        case EffectKind::Spiral:
        case EffectKind::Bottle:
        case EffectKind::Bread:
        case EffectKind::Cake:
        case EffectKind::Cracker:
        case EffectKind::IceCage:
        case EffectKind::IceCream:
        case EffectKind::Jam:
        case EffectKind::JewelTree:
        case EffectKind::LollyCage:
        case EffectKind::S_Tree:
        case EffectKind::Wafer:
        case EffectKind::Mystery:
        case EffectKind::BigBombMid:
        case EffectKind::Key:
        case EffectKind::IndirectCage:
            Init_DebrisEffect(m_Kind);
            break;
        // Each kind listed here needs a row in kScreenRecipes; without one nothing is built and
        // m_pEffect1 stays null.
        case EffectKind::ScoreIn:
        case EffectKind::ScoreResult:
        case EffectKind::FireCracker:
        case EffectKind::Goldbox:
        case EffectKind::FlyGoldShine:
            Init_ScreenEffect(m_Kind);
            break;
        // The three rains differ only in the definition loaded here; their plays run the same
        // code.
        case EffectKind::RainFast:
            Init_RainEffect("rain_particle_fast.plist");
            break;
        case EffectKind::RainNormal:
            Init_RainEffect("rain_particle_normal.plist");
            break;
        case EffectKind::RainSlow:
            Init_RainEffect("rain_particle_slow.plist");
            break;
        case EffectKind::BonFire:
            Init_BonFireEffect();
            break;
        // The numbers are the sprite's scale and its global z: Food shows at 1.2 on z 0,
        // AngelChange at 1.56 on z 2.
        case EffectKind::Food:
            Init_FlashEffect("ItemChange_01_08.png", 1.2f, 0.f);
            break;
        case EffectKind::AngelChange:
            Init_FlashEffect("flash.png", 1.56f, 2.f);
            break;
        default:
            // The highlight builds what it shows at each play; unknown kinds build nothing.
            break;
    }
    // A kind that builds nothing still succeeds. Its emitter pointers stay null, which
    // StartEmitter, LifeOf and Quiet all accept.
    return true;
}

void AWParticleNormal::Play(const eng::Vec3& pos, int arg, AWBoard* board) {
    const eng::Vec2 at{pos.x, pos.y};
    // The cast is made for every kind but read only by those whose argument is a colour. The layer
    // kinds get the raw arg, so a 2 is layer 2 for Cake and the ColorType numbered 2 for Cracker.
    const auto color = static_cast<ColorType>(arg);
    switch (m_Kind) {
        case EffectKind::Default:
            return Play_DefaultEffect(pos);
        case EffectKind::ItemChange:
            return Play_ItemChangeEffect(pos);
        case EffectKind::TimeBombBrust:
            return Play_TimeBombBrustEffect(at, color);
        case EffectKind::BombBig:
            return Play_BombBigEffect(board, pos);
        case EffectKind::Bomb:
            return Play_BombEffect(board, pos);
        case EffectKind::Donut:
            return Play_DonutEffect(pos);
        case EffectKind::Smoke:
            return Play_SmokeEffect(pos);
        case EffectKind::Spiral:
            return Play_SpiralEffect(pos);
        case EffectKind::Bottle:
            return Play_BottleEffect(pos, arg);
        case EffectKind::Bread:
            return Play_BreadEffect(pos, arg);
        case EffectKind::Cake:
            return Play_CakeEffect(pos, arg);
        case EffectKind::Cracker:
            return Play_CrackerEffect(pos, color);
        case EffectKind::IceCage:
            return Play_IceCageEffect(pos, arg);
        case EffectKind::IceCream:
            return Play_IceCreamEffect(pos, arg);
        case EffectKind::Jam:
            return Play_JamEffect(pos);
        case EffectKind::JewelTree:
            return Play_JewelTreeEffect(pos);
        case EffectKind::LollyCage:
            return Play_LollyCageEffect(pos, arg);
        case EffectKind::MagicColor:
            return Play_MagicColorEffect(pos);
        case EffectKind::S_Tree:
            return Play_S_TreeEffect(pos);
        case EffectKind::Wafer:
            return Play_WaferEffect(pos, arg);
        case EffectKind::RainbowPoint:
            return Play_RainbowPointEffect(pos);
        case EffectKind::Mystery:
            return Play_MysteryEffect(pos, color);
        case EffectKind::ScoreIn:
            return Play_ScoreInEffect(at);
        case EffectKind::ScoreResult:
            // No completion can be passed this way; a caller that needs to know when the stars are
            // done calls Play_ScoreResultEffect itself.
            return Play_ScoreResultEffect(at, nullptr);
        case EffectKind::FireCracker:
            return Play_FireCrackerEffect(at);
        case EffectKind::Switch:
            return Play_SwitchEffect(at);
        case EffectKind::Bonus:
            return Play_BonusEffect(at);
        case EffectKind::BigBombMid:
            return Play_BigBombMidEffect(pos);
        case EffectKind::Goldbox:
        case EffectKind::FlyGoldShine:
            return Play_GoldEffect(pos);
        case EffectKind::RainFast:
            return Play_RainFastEffect(pos);
        case EffectKind::RainNormal:
            return Play_RainNormalEffect(pos);
        case EffectKind::RainSlow:
            return Play_RainSlowEffect(pos);
        case EffectKind::Food:
            return Play_FoodEffect(pos);
        case EffectKind::AngelChange:
            return Play_AngelChangeEffect(pos);
        case EffectKind::Key:
            return Play_KeyEffect(pos, color);
        case EffectKind::IndirectCage:
            return Play_IndirectCageEffect(pos, arg);
        case EffectKind::BonFire:
            return Play_BonFireEffect(pos);
        default:
            // Nothing to show (the highlight needs its sprite): straight back.
            return GiveBack();
    }
}

// Emitters --------------------------------------------------------------------------

eng::ParticleSystem* AWParticleNormal::AddQuad(const char* plist, const char* frame, const char* folder,
                                               float globalZ) {
    // A null here is passed on to the creation step, which must check it before changing any
    // setting of the emitter.
    eng::ParticleSystemQuad* quad = AWParticleManager::Instance()->create_ParticleSystemQuadExt(
        &eng::SpriteFrameCache::instance(), plist, frame, folder);
    if (!quad) return nullptr;
    // Definitions carry the designer's source position; the emitter sits at the node's centre.
    quad->setPosition(0.f, 0.f);
    quad->setAnchorPoint({0.5f, 0.5f});
    // Global z is fixed at creation, and Place() takes only x and y, so a position's z has no say
    // in the draw order.
    quad->setGlobalZOrder(globalZ);
    // Nothing shows before the first play starts it.
    quad->stopSystem();
    // The emitter is not retained for the pointer handed back; being a child is what ties it to
    // this node.
    addChild(quad);
    return quad;
}

// Takes a plain node because m_pEffect1 and m_pEffect2 may hold a sprite or null. The cast turns
// both into a call that does nothing, so plays need no check of their own.
void AWParticleNormal::StartEmitter(eng::Node* emitter, bool zeroStep) {
    auto* system = dynamic_cast<eng::ParticleSystem*>(emitter);
    if (!system) return;
    system->resetSystem();
    if (zeroStep) system->update(0.f);
}

// Reads the particle life alone; the time the emitter spends emitting is not added. A null or
// non-emitter node gives 0, so a play that waits for this time still gives its node back, just
// without delay.
float AWParticleNormal::LifeOf(const eng::Node* emitter) const {
    const auto* system = dynamic_cast<const eng::ParticleSystem*>(emitter);
    return system ? system->getLife() : 0.f;
}

eng::ParticleSystem* AWParticleNormal::GetEmitter() const {
    return dynamic_cast<eng::ParticleSystem*>(m_pEffect1);
}

// The same m_pEffect1 that GetEmitter() returns, seen as its frame-sheet class; null when the
// first emitter is of another class.
AWParticleAniSheet* AWParticleNormal::Sheet() const { return dynamic_cast<AWParticleAniSheet*>(m_pEffect1); }

eng::SpriteFrame* AWParticleNormal::GetSpriteFrame(const std::string& name, eng::SpriteFrameCache* cache) {
    return cache ? cache->getSpriteFrameByName(name) : nullptr;
}

// Plays and give-back --------------------------------------------------------------

void AWParticleNormal::Place(float x, float y) {
    setPosition(x, y);
    TracePlay(m_Kind);
}

// Call it once per play. A second call does not replace the first: with 0.3 and 0.9 both pending,
// the node goes back after 0.3.
void AWParticleNormal::GiveBackAfter(float seconds) {
    // Giving the node back early removes it with clean-up, which cancels this.
    runAction(eng::Sequence::create(eng::DelayTime::create(seconds),
                                    eng::CallFunc::create([this] { GiveBack(); })));
}

// The order matters: resetSystem drops the particles but also sets the emitter going again, as
// StartEmitter relies on. With the stop first, the node would enter the pool still emitting.
void AWParticleNormal::Quiet() {
    for (eng::Node* emitter : {m_pEffect1, m_pEffect2}) {
        if (auto* system = dynamic_cast<eng::ParticleSystem*>(emitter)) {
            system->resetSystem();
            system->stopSystem();
        }
    }
}

// The last step of the timed plays and of Restore(). The Restore called below is the pool's, not
// this class's, so a timed give-back does not pass through the clean-up by kind. Once it returns,
// the node may be taken again, so nothing of the finished play should be touched afterwards.
void AWParticleNormal::GiveBack() {
    Quiet();
    // Always under the key it was taken with, whichever play ran on it.
    AWObjectPool::Instance()->Restore(m_Kind, this);
}

// For owners that end an effect before its time or that run an endless one. Clean-up by kind comes
// before the give-back, while the node still belongs to this play.
void AWParticleNormal::Restore() {
    switch (m_Kind) {
        case EffectKind::ItemChange:
            // m_pAction1 is stopped but not cleared: the node keeps its reference until the
            // destructor.
            if (m_pEffect1 && m_pAction1) m_pEffect1->stopAction(m_pAction1);
            if (m_pEffect2 && m_pRunAction2) m_pEffect2->stopAction(m_pRunAction2);
            // Forgotten once stopped, since the node holds no reference to it and a later
            // Restore() must not stop an action that may be gone.
            m_pRunAction2 = nullptr;
            GiveBack();
            return;
        case EffectKind::Sign:
            // With a delay of 0 this releases the copy and returns the node as well, so a
            // GiveBack() here would hand the node over twice.
            Release_SignEffect(0.f);
            return;
        default:
            // A node of a kind outside the table is nobody's to give back.
            if (IsKnownKind(m_Kind)) GiveBack();
            return;
    }
}

// Each sprite goes back under its own name, so that name must stay unchanged while the node holds
// the sprite. The list is not emptied, so every call hands over the same sprites.
void AWParticleNormal::Clear() {
    AWObjectPool* pool = AWObjectPool::Instance();
    for (eng::Sprite* sprite : m_ListSprite)
        pool->RestoreSprite(sprite->getName(), sprite);
}
