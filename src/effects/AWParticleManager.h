#pragma once
#include <string>

namespace eng {
class Node;
class ParticleSystemQuad;
class SpriteFrameCache;
}  // namespace eng

class AWLineMesh;
class AWParticleAniSheet;
class CGLProgramWith;

// The effect manager: the factories of the pooled effect kinds, the particle
// systems built from the built-in definitions, the line shader, and the shared
// line mesh that draws every lightning bolt, hung under the playing board's
// field node.
class AWParticleManager {
public:
    static constexpr const char* kPackFolder = "pack/";

    static AWParticleManager* Instance();
    static void release();

    // Builds the line shader and the shared line mesh (room for 4,000 vertex
    // records); the mesh hangs under no node until the board manager links it.
    void Start();
    // The mesh's per-frame rebuild; the board manager calls it while a board is current.
    void Update(float dt);
    // The line shader: a program from source with its own attributes and the uniform "_lineRadius".
    void BuiidShader_Rainbow();
    // Makes the mesh a child of node (nothing when it already is).
    void SetLink_LineMesh(eng::Node* node);
    // Takes the mesh off its parent; the manager keeps it.
    void NullLink();
    // Takes the line mesh out of the scene and lets it go.
    void Clear();

    // Particle systems from the built-in definitions; each is autoreleased, or
    // null when no definition has the name or it does not initialise. They set
    // nothing beyond the definition and the texture: every caller sets what it
    // needs. The folder of the first is not used: definitions live in "pack/".
    eng::ParticleSystemQuad* create_ParticleSystemQuadExt(eng::SpriteFrameCache* cache,
                                                          const std::string& name, const std::string& frame,
                                                          const std::string& folder);
    // Every quad shows the frame's rectangle of its texture.
    eng::ParticleSystemQuad* create_ParticleSystemQuad(eng::SpriteFrameCache* cache, const std::string& path,
                                                       const std::string& frame);
    eng::ParticleSystemQuad* Create_ParticleSystemQuad(const std::string& name);
    AWParticleAniSheet* Create_ParticleAniSheet(const std::string& name);

    // The factories of the effect kinds, each a new autoreleased node of its
    // kind or null. Only the object pool's particle factory calls them. Kinds
    // 12 (RainbowEffect, drawing its rays with the shared mesh) and 17
    // (LineEffect) have node classes of their own.
    static eng::Node* DefaultEffect();
    static eng::Node* ItemChangeEffect();
    static eng::Node* SignEffect();
    static eng::Node* TimeBombBrustEffect();
    static eng::Node* BombBigEffect();
    static eng::Node* BombEffect();
    static eng::Node* DonutEffect();
    static eng::Node* RainbowEffect();
    static eng::Node* SmokeEffect();
    static eng::Node* SpiralEffect();
    static eng::Node* LineEffect();
    static eng::Node* BottleEffect();
    static eng::Node* BreadEffect();
    static eng::Node* CakeEffect();
    static eng::Node* CrackerEffect();
    static eng::Node* IceCageEffect();
    static eng::Node* IceCreamEffect();
    static eng::Node* JamEffect();
    static eng::Node* JewelTreeEffect();
    static eng::Node* LollyCageEffect();
    static eng::Node* MagicColorEffect();
    static eng::Node* S_TreeEffect();
    static eng::Node* WaferEffect();
    static eng::Node* RainbowPointEffect();
    static eng::Node* MysteryEffect();
    static eng::Node* ScoreInEffect();
    static eng::Node* ScoreResultEffect();
    static eng::Node* FireCrackerEffect();
    static eng::Node* SwitchEffect();
    static eng::Node* BonusEffect();
    static eng::Node* BigBombMidEffect();
    static eng::Node* GoldboxEffect();
    static eng::Node* FlyGoldShineEffect();
    static eng::Node* RainFastEffect();
    static eng::Node* RainNormalEffect();
    static eng::Node* RainSlowEffect();
    static eng::Node* FoodEffect();
    static eng::Node* AngelChangeEffect();
    static eng::Node* KeyEffect();
    static eng::Node* IndirectCageEffect();
    static eng::Node* BonFireEffect();
    // A bonus shot's trail (a motion streak): each point fades over a little more than a shot's flight.
    static eng::Node* BonusStreakEffect();

    // The shared line mesh (retained) and the node it hangs under now.
    AWLineMesh* m_pLineMesh = nullptr;
    eng::Node* m_pLinkNode = nullptr;

    CGLProgramWith* GetLineProgram() const { return m_pLineProgram; }

private:
    AWParticleManager() = default;
    ~AWParticleManager();
    // Retained; null when the shader did not build (the mesh then draws nothing).
    CGLProgramWith* m_pLineProgram = nullptr;
    static AWParticleManager* m_pInstance;
};
