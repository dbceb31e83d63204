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

// The kinds with a node of this class; 12 and 17 have classes of their own.
bool IsKnownKind(int kind) {
    return kind == 5 || (kind >= 6 && kind <= 11) || kind == 13 || kind == 14 || kind == 18 ||
           (kind >= 20 && kind <= 29) || (kind >= 31 && kind <= 37) || (kind >= 39 && kind <= 50);
}

}  // namespace

AWParticleNormal* AWParticleNormal::Take(int kind, eng::Node* parent, AWBoard* board) {
    AWObjectPool* pool = AWObjectPool::Instance();
    eng::Node* node = pool->GetObjectHandle(ObjPropType::Particle, kind, parent, board);
    auto* effect = dynamic_cast<AWParticleNormal*>(node);
    // Another class under the key (the line blasts, the rainbow beam) is not played here.
    if (!effect && node) pool->Restore(ObjPropType::Particle, kind, node);
    return effect;
}

AWParticleNormal* AWParticleNormal::PlayAt(int kind, eng::Node* parent, AWBoard* board, const eng::Vec3& pos,
                                           int arg) {
    if (!parent || kind == 7) return nullptr;
    AWParticleNormal* effect = Take(kind, parent, board);
    if (effect) effect->Play(pos, arg, board);
    return effect;
}

AWParticleNormal::~AWParticleNormal() {
    if (m_pAction1) m_pAction1->release();
    if (m_pAction2) m_pAction2->release();
}

bool AWParticleNormal::init(int kind) {
    if (!AWParticle::init(kind)) return false;
    setTag(kTag);
    m_Kind = kind;
    m_EmissionRate = 2000.f;
    m_ParticleLife = 2.5f;
    m_EffectScale = 1.f;
    switch (kind) {
        case 5:
            Init_DefaultEffect();
            break;
        case 6:
            Init_ItemChangeEffect();
            break;
        case 8:
            Init_TimeBombBrustEffect();
            break;
        case 9:
        case 10:
            Init_BombBigEffect();
            break;
        case 13:
            Init_SmokeEffect();
            break;
        case 28:
            Init_MagicColorEffect();
            break;
        case 32:
            Init_RainbowPointEffect();
            break;
        case 37:
            Init_SwitchEffect();
            break;
        case 39:
            Init_BonusEffect();
            break;
        case 11:
        case 14:
        case 18:
        case 20:
        case 21:
        case 22:
        case 23:
        case 24:
        case 25:
        case 26:
        case 27:
        case 29:
        case 31:
        case 33:
        case 40:
        case 48:
        case 49:
            Init_DebrisEffect(kind);
            break;
        case 34:
        case 35:
        case 36:
        case 41:
        case 42:
            Init_ScreenEffect(kind);
            break;
        case 43:
            Init_RainEffect("rain_particle_fast.plist");
            break;
        case 44:
            Init_RainEffect("rain_particle_normal.plist");
            break;
        case 45:
            Init_RainEffect("rain_particle_slow.plist");
            break;
        case 50:
            Init_BonFireEffect();
            break;
        case 46:
            Init_FlashEffect("ItemChange_01_08.png", 1.2f, 0.f);
            break;
        case 47:
            Init_FlashEffect("flash.png", 1.56f, 2.f);
            break;
        default:
            // The highlight (7) builds what it shows at each play; unknown kinds build nothing.
            break;
    }
    return true;
}

void AWParticleNormal::Play(const eng::Vec3& pos, int arg, AWBoard* board) {
    const eng::Vec2 at{pos.x, pos.y};
    const auto color = static_cast<ColorType>(arg);
    switch (m_Kind) {
        case 5:
            return Play_DefaultEffect(pos);
        case 6:
            return Play_ItemChangeEffect(pos);
        case 8:
            return Play_TimeBombBrustEffect(at, color);
        case 9:
            return Play_BombBigEffect(board, pos);
        case 10:
            return Play_BombEffect(board, pos);
        case 11:
            return Play_DonutEffect(pos);
        case 13:
            return Play_SmokeEffect(pos);
        case 14:
            return Play_SpiralEffect(pos);
        case 18:
            return Play_BottleEffect(pos, arg);
        case 20:
            return Play_BreadEffect(pos, arg);
        case 21:
            return Play_CakeEffect(pos, arg);
        case 22:
            return Play_CrackerEffect(pos, color);
        case 23:
            return Play_IceCageEffect(pos, arg);
        case 24:
            return Play_IceCreamEffect(pos, arg);
        case 25:
            return Play_JamEffect(pos);
        case 26:
            return Play_JewelTreeEffect(pos);
        case 27:
            return Play_LollyCageEffect(pos, arg);
        case 28:
            return Play_MagicColorEffect(pos);
        case 29:
            return Play_S_TreeEffect(pos);
        case 31:
            return Play_WaferEffect(pos, arg);
        case 32:
            return Play_RainbowPointEffect(pos);
        case 33:
            return Play_MysteryEffect(pos, color);
        case 34:
            return Play_ScoreInEffect(at);
        case 35:
            return Play_ScoreResultEffect(at, nullptr);
        case 36:
            return Play_FireCrackerEffect(at);
        case 37:
            return Play_SwitchEffect(at);
        case 39:
            return Play_BonusEffect(at);
        case 40:
            return Play_BigBombMidEffect(pos);
        case 41:
        case 42:
            return Play_GoldEffect(pos);
        case 43:
            return Play_RainFastEffect(pos);
        case 44:
            return Play_RainNormalEffect(pos);
        case 45:
            return Play_RainSlowEffect(pos);
        case 46:
            return Play_FoodEffect(pos);
        case 47:
            return Play_AngelChangeEffect(pos);
        case 48:
            return Play_KeyEffect(pos, color);
        case 49:
            return Play_IndirectCageEffect(pos, arg);
        case 50:
            return Play_BonFireEffect(pos);
        default:
            // Nothing to show (the highlight needs its sprite): straight back.
            return GiveBack();
    }
}

// Emitters --------------------------------------------------------------------------

eng::ParticleSystem* AWParticleNormal::AddQuad(const char* plist, const char* frame, const char* folder,
                                               float globalZ) {
    eng::ParticleSystemQuad* quad = AWParticleManager::Instance()->create_ParticleSystemQuadExt(
        &eng::SpriteFrameCache::instance(), plist, frame, folder);
    if (!quad) return nullptr;
    // Definitions carry the designer's source position; the emitter sits at the node's centre.
    quad->setPosition(0.f, 0.f);
    quad->setAnchorPoint({0.5f, 0.5f});
    quad->setGlobalZOrder(globalZ);
    // Nothing shows before the first play starts it.
    quad->stopSystem();
    addChild(quad);
    return quad;
}

void AWParticleNormal::StartEmitter(eng::Node* emitter, bool zeroStep) {
    auto* system = dynamic_cast<eng::ParticleSystem*>(emitter);
    if (!system) return;
    system->resetSystem();
    if (zeroStep) system->update(0.f);
}

float AWParticleNormal::LifeOf(const eng::Node* emitter) const {
    const auto* system = dynamic_cast<const eng::ParticleSystem*>(emitter);
    return system ? system->getLife() : 0.f;
}

eng::ParticleSystem* AWParticleNormal::GetEmitter() const {
    return dynamic_cast<eng::ParticleSystem*>(m_pEffect1);
}

AWParticleAniSheet* AWParticleNormal::Sheet() const { return dynamic_cast<AWParticleAniSheet*>(m_pEffect1); }

eng::SpriteFrame* AWParticleNormal::GetSpriteFrame(const std::string& name, eng::SpriteFrameCache* cache) {
    return cache ? cache->getSpriteFrameByName(name) : nullptr;
}

// Plays and give-back --------------------------------------------------------------

void AWParticleNormal::Place(float x, float y) {
    setPosition(x, y);
    TracePlay(m_Kind);
}

void AWParticleNormal::GiveBackAfter(float seconds) {
    // Giving the node back early removes it with clean-up, which cancels this.
    runAction(eng::Sequence::create(eng::DelayTime::create(seconds),
                                    eng::CallFunc::create([this] { GiveBack(); })));
}

void AWParticleNormal::Quiet() {
    for (eng::Node* emitter : {m_pEffect1, m_pEffect2}) {
        if (auto* system = dynamic_cast<eng::ParticleSystem*>(emitter)) {
            system->resetSystem();
            system->stopSystem();
        }
    }
}

void AWParticleNormal::GiveBack() {
    Quiet();
    // Always under the key it was taken with, whichever play ran on it.
    AWObjectPool::Instance()->Restore(ObjPropType::Particle, m_Kind, this);
}

void AWParticleNormal::Restore() {
    switch (m_Kind) {
        case 6:
            if (m_pEffect1 && m_pAction1) m_pEffect1->stopAction(m_pAction1);
            if (m_pEffect2 && m_pRunAction2) m_pEffect2->stopAction(m_pRunAction2);
            m_pRunAction2 = nullptr;
            GiveBack();
            return;
        case 7:
            Release_SignEffect(0.f);
            return;
        default:
            // A node of a kind outside the table is nobody's to give back.
            if (IsKnownKind(m_Kind)) GiveBack();
            return;
    }
}

void AWParticleNormal::Clear() {
    AWObjectPool* pool = AWObjectPool::Instance();
    for (eng::Sprite* sprite : m_ListSprite)
        pool->RestoreSprite(sprite->getName(), sprite);
}
