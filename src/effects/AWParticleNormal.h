#pragma once
#include <span>
#include <string>

#include "base/List.h"
#include "effects/AWParticle.h"
#include "eng/actions/SmallFunction.h"
#include "eng/base/Math.h"
#include "eng/render/Types.h"
#include "services/AWEffectKind.h"
#include "tables/AWCommon.h"

namespace eng {
class Action;
class ActionInterval;
class ParticleSystem;
class Sprite;
class SpriteFrame;
class SpriteFrameCache;
}  // namespace eng

class AWBoard;
class AWParticleAniSheet;

// The node class of every pooled effect kind but the line blasts and the
// rainbow beam: particle bursts, frame-sheet debris, flashes drawn with
// sprites, the highlight, and the screens' sparkles, gold, rain and bonfire.
// Everything a kind shows is built once by init(kind); a play only places the
// node, restarts what it shows and schedules its give-back.
class AWParticleNormal : public AWParticle {
public:
    // The score result's completion, called with the node after it went back.
    using ResultCallback = eng::SmallFunction<void(AWParticleNormal*), 32>;

    // A node of kind from the object pool under parent; null when the pool has
    // no node of this class for the kind. board is the field's board or null.
    static AWParticleNormal* Take(EffectKind kind, eng::Node* parent, AWBoard* board);
    // The one call for pieces, panels, abilities and screens: takes a node of
    // kind and plays it at pos (in parent's space) with the kind's own
    // operation. arg is the layer of the obstacle kinds (Bottle, Bread, Cake,
    // IceCage, IceCream, LollyCage, Wafer, IndirectCage) and the ColorType of
    // TimeBombBrust, Cracker, Mystery and Key; other kinds ignore it. The
    // highlight (Sign) needs a sprite: use Take and Play_SignEffect.
    static AWParticleNormal* PlayAt(EffectKind kind, eng::Node* parent, AWBoard* board, const eng::Vec3& pos,
                                    int arg = 0);

    ~AWParticleNormal() override;
    using AWParticle::init;
    bool init(int kind) override;

    // Plays with the kind's operation, as PlayAt does after taking the node.
    void Play(const eng::Vec3& pos, int arg, AWBoard* board);

    // Piece bursts.
    void Play_DefaultEffect(const eng::Vec3& pos);
    void Play_TimeBombBrustEffect(const eng::Vec2& pos, ColorType color);
    // Its smoke goes on board's field node; without a board there is no smoke.
    void Play_BombBigEffect(AWBoard* board, const eng::Vec3& pos);
    void Play_BombEffect(AWBoard* board, const eng::Vec3& pos);
    void Play_DonutEffect(const eng::Vec3& pos);
    void Play_SmokeEffect(const eng::Vec3& pos);
    void Play_SpiralEffect(const eng::Vec3& pos);
    void Play_MagicColorEffect(const eng::Vec3& pos);
    void Play_RainbowPointEffect(const eng::Vec3& pos);
    void Play_MysteryEffect(const eng::Vec3& pos, ColorType color);
    void Play_SwitchEffect(const eng::Vec2& pos);
    void Play_BonusEffect(const eng::Vec2& pos);
    void Play_BigBombMidEffect(const eng::Vec3& pos);
    void Play_KeyEffect(const eng::Vec3& pos, ColorType color);

    // Obstacle breaks; each argument must be one with frames (see the frame tables).
    void Play_BottleEffect(const eng::Vec3& pos, int layer);
    void Play_BreadEffect(const eng::Vec3& pos, int layer);
    void Play_CakeEffect(const eng::Vec3& pos, int layer);
    void Play_CrackerEffect(const eng::Vec3& pos, ColorType color);
    void Play_IceCageEffect(const eng::Vec3& pos, int layer);
    void Play_IceCreamEffect(const eng::Vec3& pos, int layer);
    void Play_JamEffect(const eng::Vec3& pos);
    void Play_JewelTreeEffect(const eng::Vec3& pos);
    void Play_LollyCageEffect(const eng::Vec3& pos, int layer);
    void Play_S_TreeEffect(const eng::Vec3& pos);
    void Play_WaferEffect(const eng::Vec3& pos, int layer);
    void Play_IndirectCageEffect(const eng::Vec3& pos, int layer);

    // Screens. The rain and the bonfire emit until their owner calls Restore().
    void Play_ScoreInEffect(const eng::Vec2& pos);
    void Play_ScoreResultEffect(const eng::Vec2& pos, ResultCallback done);
    void Play_FireCrackerEffect(const eng::Vec2& pos);
    void Play_GoldEffect(const eng::Vec3& pos);
    void Play_FlyGoldShineEffect(const eng::Vec3& pos) { Play_GoldEffect(pos); }
    void Play_RainFastEffect(const eng::Vec3& pos);
    void Play_RainNormalEffect(const eng::Vec3& pos);
    void Play_RainSlowEffect(const eng::Vec3& pos);
    void Play_BonFireEffect(const eng::Vec3& pos);

    // Flashes drawn with sprites.
    void Play_ItemChangeEffect(const eng::Vec3& pos);
    void Play_FoodEffect(const eng::Vec3& pos);
    void Play_AngelChangeEffect(const eng::Vec3& pos);

    // The highlight: a black copy of source, laid over it under parent with
    // additive blending and tinted to full colour and back every 2 x tint
    // seconds, until released. A null source or no pooled copy lays nothing.
    void Play_SignEffect(eng::Node* parent, eng::Sprite* source, bool autoRelease, float releaseDelay,
                         float tintTime);
    // Ends the highlight now (0) or after delay: the copy gets its colour,
    // blending and opacity back and returns to the sprite pool, then the node.
    void Release_SignEffect(float delay);
    void Update_GlobalZorder_SignEffect(bool raised);
    // True while this node's highlight copy lies under parent: a holder asks
    // before releasing, since a highlight that released itself may serve
    // another piece by now.
    bool IsSignOn(const eng::Node* parent) const;

    // Gives the node back to the pool now, under its own kind, with the kind's clean-up (an
    // item change stops its animations, the highlight releases its copy).
    void Restore();

    // Gives the sprites the node took at creation back to the sprite pool (the list keeps them).
    void Clear();
    static eng::SpriteFrame* GetSpriteFrame(const std::string& name, eng::SpriteFrameCache* cache);

    EffectKind GetKind() const { return m_Kind; }
    // The first emitter, for owners that adjust it after the play (the night
    // decoration's rain); null for the sprite kinds.
    eng::ParticleSystem* GetEmitter() const;

    const char* typeName() const override { return "AWParticleNormal"; }

private:
    friend struct AWParticleNormalTestAccess;

    // Creation steps (AWParticleNormal*.cpp by family).
    void Init_DefaultEffect();
    void Init_TimeBombBrustEffect();
    void Init_BombBigEffect();
    void Init_SmokeEffect();
    void Init_MagicColorEffect();
    void Init_RainbowPointEffect();
    void Init_SwitchEffect();
    void Init_BonusEffect();
    // The fragment emitter of every debris kind.
    void Init_DebrisEffect(EffectKind kind);
    void Init_ScreenEffect(EffectKind kind);
    void Init_RainEffect(const char* plist);
    void Init_BonFireEffect();
    void Init_ItemChangeEffect();
    void Init_FlashEffect(const char* frame, float scale, float globalZ);
    // A pooled sprite held at the node's centre with additive blending.
    eng::Sprite* AddFlashSprite(const char* frame, float scale, float globalZ);

    // A quad emitter from the built-in definition with the frame's rectangle, at
    // the node's centre; null when the definition is unknown.
    eng::ParticleSystem* AddQuad(const char* plist, const char* frame, const char* folder, float globalZ);
    // The first emitter: a frame-sheet emitter on the texture of the packed sheet whose file name
    // contains sheet ("pack_sprite.png" or "pack_play3.png").
    AWParticleAniSheet* AddSheet(const char* plist, const char* sheet, float globalZ);
    // Empties the sheet's list, adds the named frames and writes them into its slots.
    void SetSheetFrames(std::span<const std::string> frames);
    AWParticleAniSheet* Sheet() const;

    // The common start of every play: position and trace.
    void Place(float x, float y);
    // Fragments of kind and argument from the frame tables, then started.
    void PlayDebris(const eng::Vec3& pos, int arg);
    // Restarts an emitter; with zeroStep also steps it by no time.
    static void StartEmitter(eng::Node* emitter, bool zeroStep);
    // The node goes back under its own kind after seconds (its timed give-back).
    void GiveBackAfter(float seconds);
    float LifeOf(const eng::Node* emitter) const;
    // Stops every emitter with its particles, so a node in the pool holds none.
    void Quiet();
    void GiveBack();
    void ReleaseSignNow();

    EffectKind m_Kind = EffectKind::TouchPowder;
    eng::Node* m_pEffect1 = nullptr;
    eng::Node* m_pEffect2 = nullptr;
    float m_EmissionRate = 2000.f;
    float m_ParticleLife = 2.5f;
    float m_EffectScale = 1.f;
    eng::Action* m_pAction1 = nullptr;
    eng::ActionInterval* m_pAction2 = nullptr;
    eng::Action* m_pRunAction2 = nullptr;
    List<eng::Sprite*> m_ListSprite;
    eng::BlendFunc m_SignBlend;
    eng::Color3B m_SignColor;
    eng::Sprite* m_pSignSprite = nullptr;
};
