/*
 * Holds the one effect manager: it builds the shader and the mesh shared by the lightning bolts,
 * lends that mesh to one parent node at a time, and makes particle systems and effect nodes on
 * request. Start has to run before the mesh can be linked, updated or given to a rainbow node;
 * until then those calls do nothing or pass on null. Clear drops the mesh but keeps the shader
 * program, so a later Start reuses it, and the program goes with the manager in release.
 */
#include "effects/AWParticleManager.h"

#include "effects/AWLineEffect.h"
#include "effects/AWLineMesh.h"
#include "effects/AWParticleAniSheet.h"
#include "effects/AWParticleNormal.h"
#include "effects/AWRainbowEffect.h"
#include "effects/CGLProgramWith.h"
#include "eng/core/Node.h"
#include "eng/particles/ParticleSystemQuad.h"
#include "eng/render/SpriteFrameCache.h"
#include "eng/widgets/MotionStreak.h"
#include "pieces/AWPoolMake.h"
#include "services/AWResPlist.h"
#include "services/AWSpriteSystem.h"

// Null before the first Instance() and again after release(); a manager made after that starts
// with no mesh and no program, so Start has to run again.
AWParticleManager* AWParticleManager::m_pInstance = nullptr;

namespace {

// The bolts' strips are widened here, towards each vertex's neighbour point:
// half a width of 0.75 x 0.1 clip units per unit of clip w, kept within
// [0.25, 100]. Coincident points have no direction and get no offset, so a
// strip's empty first element and a bolt whose ends meet cover nothing.
constexpr const char* kLineVertexShader = R"(
attribute vec4 a_position;
attribute vec4 a_texCoord;
attribute vec4 a_texCoord1;
attribute vec4 a_texCoord2;
attribute vec2 a_texCoord3;
uniform mat4 u_MVPMatrix;
uniform vec3 _lineRadius;
varying vec2 o_texture;
void main() {
    vec4 p = u_MVPMatrix * a_position;
    vec4 q = u_MVPMatrix * a_texCoord;
    float e = clamp(_lineRadius.x * p.w * 0.1, _lineRadius.y, _lineRadius.z);
    vec2 d = q.xy - p.xy;
    float l = length(d);
    vec2 n = l > 1e-6 ? d / l : vec2(0.0);
    vec2 v = vec2(n.y, -n.x);
    float s = (2.0 * (a_texCoord1.x - 0.5)) * (2.0 * (a_texCoord1.y - 0.5));
    p.xy += v * s * e;
    gl_Position = p;
    o_texture = a_texCoord3.xy * a_texCoord2.xy + a_texCoord2.zw;
}
)";
// Takes the colour from the texture alone; no vertex colour or tint reaches it.
constexpr const char* kLineFragmentShader = R"(
precision mediump float;
varying vec2 o_texture;
uniform sampler2D u_texture;
void main() { gl_FragColor = texture2D(u_texture, o_texture); }
)";
constexpr CGLProgramWith::stAttribute kLineAttributes[] = {
    {"a_position", 0}, {"a_texCoord", 2}, {"a_texCoord1", 3}, {"a_texCoord2", 4}, {"a_texCoord3", 5},
};

}  // namespace

AWParticleManager* AWParticleManager::Instance() {
    if (!m_pInstance) m_pInstance = new AWParticleManager();
    return m_pInstance;
}

// The destructor gives up only the shader program, so Clear comes first to drop the hold on the
// mesh. With no manager this does nothing, as deleting null has no effect.
void AWParticleManager::release() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

AWParticleManager::~AWParticleManager() {
    if (m_pLineProgram) m_pLineProgram->release();
}

void AWParticleManager::Start() {
    // Stands before the early return, so a repeated Start forgets the old field node even when the
    // mesh exists. The next SetLink_LineMesh then attaches the mesh afresh.
    m_pLinkNode = nullptr;
    if (m_pLineMesh) return;
    // The mesh is created with the program, so the program has to be built first. If that fails,
    // m_pLineProgram is still null when it is passed on.
    BuiidShader_Rainbow();
    AWLineMesh* mesh = AWLineMesh::create(m_pLineProgram);
    if (!mesh) return;
    mesh->setPosition(0.f, 0.f);
    mesh->ensureCapacity(AWLineMesh::kStartCapacity);
    // The manager's own hold, which keeps the mesh alive while it has no parent; Clear gives it
    // up.
    mesh->retain();
    m_pLineMesh = mesh;
}

void AWParticleManager::BuiidShader_Rainbow() {
    if (m_pLineProgram) return;
    CGLProgramWith* program = CGLProgramWith::create(kLineVertexShader, kLineFragmentShader, kLineAttributes);
    // The engine has logged why; the bolts are then not drawn.
    if (!program) return;
    // In the shader x scales the half width, and y and z bound it. With 0.75, 0.25 and 100, a w of
    // 10 gives 0.75, while a w of 2 gives 0.15 and is raised to 0.25.
    program->AddUniform("_lineRadius");
    program->retain();
    m_pLineProgram = program;
}

void AWParticleManager::Update(float dt) {
    if (m_pLineMesh) m_pLineMesh->update(dt);
}

void AWParticleManager::SetLink_LineMesh(eng::Node* node) {
    // By the parent too: a field node torn down without an unlink may give its address to the next one.
    if (!m_pLineMesh || !node || (m_pLinkNode == node && m_pLineMesh->getParent() == node)) return;
    // A node can have only one parent, so the mesh leaves the old one before the new one takes it.
    // The manager's retain keeps it alive in between.
    m_pLineMesh->removeFromParentAndCleanup(true);
    node->addChild(m_pLineMesh);
    m_pLinkNode = node;
}

void AWParticleManager::NullLink() {
    if (!m_pLinkNode) return;
    if (m_pLineMesh) m_pLineMesh->removeFromParentAndCleanup(true);
    m_pLinkNode = nullptr;
}

// Takes the mesh off its parent, then drops the manager's hold, then nulls the pointers so that
// Update and SetLink_LineMesh do nothing until Start builds a new mesh. A second call returns at
// once.
void AWParticleManager::Clear() {
    if (!m_pLineMesh) return;
    if (m_pLineMesh->getParent()) m_pLineMesh->removeFromParentAndCleanup(true);
    m_pLineMesh->release();
    m_pLineMesh = nullptr;
    m_pLinkNode = nullptr;
}

// Particle systems --------------------------------------------------------------------

eng::ParticleSystemQuad* AWParticleManager::create_ParticleSystemQuadExt(eng::SpriteFrameCache* cache,
                                                                         const std::string& name,
                                                                         const std::string& frame,
                                                                         const std::string&) {
    // Puts the folder in front, so name is the bare file name. create_ParticleSystemQuad takes the
    // full path instead, and a path that already starts with the folder must go there.
    return create_ParticleSystemQuad(cache, kPackFolder + name, frame);
}

eng::ParticleSystemQuad* AWParticleManager::create_ParticleSystemQuad(eng::SpriteFrameCache* cache,
                                                                      const std::string& path,
                                                                      const std::string& frame) {
    if (!cache) return nullptr;
    const eng::ValueMap* definition = AWResPlist::Instance()->GetDictionary(path);
    if (!definition) return nullptr;
    eng::ParticleSystemQuad* system = eng::ParticleSystemQuad::create(*definition);
    // A frame the sheets lack is reported by the cache; the system then draws nothing.
    if (system) system->setDisplayFrame(cache->getSpriteFrameByName(frame));
    return system;
}

// Sets no display frame, so the texture is left to the definition or to the caller.
eng::ParticleSystemQuad* AWParticleManager::Create_ParticleSystemQuad(const std::string& name) {
    const eng::ValueMap* definition = AWResPlist::Instance()->GetDictionary(kPackFolder + name);
    if (!definition) return nullptr;
    return eng::ParticleSystemQuad::create(*definition);
}

AWParticleAniSheet* AWParticleManager::Create_ParticleAniSheet(const std::string& name) {
    return AWParticleAniSheet::create(kPackFolder + name);
}

// Factories -------------------------------------------------------------------------

namespace {
// The pool's hold is the node's lasting owner.
eng::Node* MakeNormal(int kind) { return AWPoolMake<AWParticleNormal>(kind); }
}  // namespace

// The number is the kind handed to the pool's maker. The sequence has gaps (BottleEffect is 18,
// BreadEffect 20), so a new factory cannot just count on from its neighbour.
eng::Node* AWParticleManager::DefaultEffect() { return MakeNormal(5); }
eng::Node* AWParticleManager::ItemChangeEffect() { return MakeNormal(6); }
eng::Node* AWParticleManager::SignEffect() { return MakeNormal(7); }
eng::Node* AWParticleManager::TimeBombBrustEffect() { return MakeNormal(8); }
eng::Node* AWParticleManager::BombBigEffect() { return MakeNormal(9); }
eng::Node* AWParticleManager::BombEffect() { return MakeNormal(10); }
eng::Node* AWParticleManager::DonutEffect() { return MakeNormal(11); }
eng::Node* AWParticleManager::RainbowEffect() {
    // Reads m_pInstance directly, so asking for this node does not create a manager here. Before
    // Start or after Clear the node is given a null mesh.
    return AWRainbowEffect::create(m_pInstance ? m_pInstance->m_pLineMesh : nullptr);
}
eng::Node* AWParticleManager::SmokeEffect() { return MakeNormal(13); }
eng::Node* AWParticleManager::SpiralEffect() { return MakeNormal(14); }
eng::Node* AWParticleManager::LineEffect() { return AWPoolMakePlain<AWLineEffect>(0); }
eng::Node* AWParticleManager::BottleEffect() { return MakeNormal(18); }
eng::Node* AWParticleManager::BreadEffect() { return MakeNormal(20); }
eng::Node* AWParticleManager::CakeEffect() { return MakeNormal(21); }
eng::Node* AWParticleManager::CrackerEffect() { return MakeNormal(22); }
eng::Node* AWParticleManager::IceCageEffect() { return MakeNormal(23); }
eng::Node* AWParticleManager::IceCreamEffect() { return MakeNormal(24); }
eng::Node* AWParticleManager::JamEffect() { return MakeNormal(25); }
eng::Node* AWParticleManager::JewelTreeEffect() { return MakeNormal(26); }
eng::Node* AWParticleManager::LollyCageEffect() { return MakeNormal(27); }
eng::Node* AWParticleManager::MagicColorEffect() { return MakeNormal(28); }
eng::Node* AWParticleManager::S_TreeEffect() { return MakeNormal(29); }
eng::Node* AWParticleManager::WaferEffect() { return MakeNormal(31); }
eng::Node* AWParticleManager::RainbowPointEffect() { return MakeNormal(32); }
eng::Node* AWParticleManager::MysteryEffect() { return MakeNormal(33); }
eng::Node* AWParticleManager::ScoreInEffect() { return MakeNormal(34); }
eng::Node* AWParticleManager::ScoreResultEffect() { return MakeNormal(35); }
eng::Node* AWParticleManager::FireCrackerEffect() { return MakeNormal(36); }
eng::Node* AWParticleManager::SwitchEffect() { return MakeNormal(37); }
eng::Node* AWParticleManager::BonusEffect() { return MakeNormal(39); }
eng::Node* AWParticleManager::BigBombMidEffect() { return MakeNormal(40); }
eng::Node* AWParticleManager::GoldboxEffect() { return MakeNormal(41); }
eng::Node* AWParticleManager::FlyGoldShineEffect() { return MakeNormal(42); }
eng::Node* AWParticleManager::RainFastEffect() { return MakeNormal(43); }
eng::Node* AWParticleManager::RainNormalEffect() { return MakeNormal(44); }
eng::Node* AWParticleManager::RainSlowEffect() { return MakeNormal(45); }
eng::Node* AWParticleManager::FoodEffect() { return MakeNormal(46); }
eng::Node* AWParticleManager::AngelChangeEffect() { return MakeNormal(47); }
eng::Node* AWParticleManager::KeyEffect() { return MakeNormal(48); }
eng::Node* AWParticleManager::IndirectCageEffect() { return MakeNormal(49); }
eng::Node* AWParticleManager::BonFireEffect() { return MakeNormal(50); }
eng::Node* AWParticleManager::BonusStreakEffect() {
    constexpr float kFade = 0.22f, kMinSegment = 1.f, kWidth = 25.f;
    const AWSpriteSystem* sprites = AWSpriteSystem::Instance();
    // Without a sprite system, or with one that is not packed, the texture under play/ is used.
    const char* texture = sprites && sprites->IsPacked() ? "pack/tail.png" : "play/tail.png";
    return eng::MotionStreak::create(kFade, kMinSegment, kWidth, {255, 255, 255}, texture);
}
