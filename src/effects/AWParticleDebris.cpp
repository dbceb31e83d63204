// Debris: a few fragments of a broken piece or obstacle thrown up from the
// cell, spinning and falling away, all drawn in one command from the packed
// sheet "pack/pack_sprite.plist".
#include <span>
#include <string>

#include "effects/AWParticleAniSheet.h"
#include "effects/AWParticleNormal.h"
#include "eng/render/SpriteFrameCache.h"

namespace {

// Built once, so that a play looks its frames up without making a string.
using Frames4 = std::string[4];
// Row n holds the fragments for layer n, counted from 0 while the file names count from 1: layer 2
// throws the bottle_3 pieces. The largest layer with a row is 5.
const Frames4 kBottle[6] = {
    {"bottle_1_break_1.png", "bottle_1_break_2.png", "bottle_1_break_3.png", "bottle_1_break_4.png"},
    {"bottle_2_break_1.png", "bottle_2_break_2.png", "bottle_2_break_3.png", "bottle_2_break_4.png"},
    {"bottle_3_break_1.png", "bottle_3_break_2.png", "bottle_3_break_3.png", "bottle_3_break_4.png"},
    {"bottle_4_break_1.png", "bottle_4_break_2.png", "bottle_4_break_3.png", "bottle_4_break_4.png"},
    {"bottle_5_break_1.png", "bottle_5_break_2.png", "bottle_5_break_3.png", "bottle_5_break_4.png"},
    {"bottle_6_break_1.png", "bottle_6_break_2.png", "bottle_6_break_3.png", "bottle_6_break_4.png"},
};
// Looked up from 0 as well, but with five rows, so layer 4 is the last that has fragments and
// layer 5 gets an empty list.
const Frames4 kBread[5] = {
    {"rock_1_break_1.png", "rock_1_break_2.png", "rock_1_break_3.png", "rock_1_break_4.png"},
    {"rock_2_break_1.png", "rock_2_break_2.png", "rock_2_break_3.png", "rock_2_break_4.png"},
    {"rock_3_break_1.png", "rock_3_break_2.png", "rock_3_break_3.png", "rock_3_break_4.png"},
    {"rock_4_break_1.png", "rock_4_break_2.png", "rock_4_break_3.png", "rock_4_break_4.png"},
    {"rock_5_break_1.png", "rock_5_break_2.png", "rock_5_break_3.png", "rock_5_break_4.png"},
};
// By ColorType 1 to 6; ORANGE throws the white ones.
const Frames4 kCracker[6] = {
    {"colorblock_red_break_1.png", "colorblock_red_break_2.png", "colorblock_red_break_3.png",
     "colorblock_red_break_4.png"},
    {"colorblock_yellow_break_1.png", "colorblock_yellow_break_2.png", "colorblock_yellow_break_3.png",
     "colorblock_yellow_break_4.png"},
    {"colorblock_green_break_1.png", "colorblock_green_break_2.png", "colorblock_green_break_3.png",
     "colorblock_green_break_4.png"},
    {"colorblock_blue_break_1.png", "colorblock_blue_break_2.png", "colorblock_blue_break_3.png",
     "colorblock_blue_break_4.png"},
    {"colorblock_purple_break_1.png", "colorblock_purple_break_2.png", "colorblock_purple_break_3.png",
     "colorblock_purple_break_4.png"},
    {"colorblock_white_break_1.png", "colorblock_white_break_2.png", "colorblock_white_break_3.png",
     "colorblock_white_break_4.png"},
};
// The rows keep the colour order of kCracker and are also looked up from 1, so colour 4 reads row
// 3, the blue box. Reordering them would change which colour breaks into which pieces.
const Frames4 kMystery[6] = {
    {"box_red_break_1.png", "box_red_break_2.png", "box_red_break_3.png", "box_red_break_4.png"},
    {"box_yellow_break_1.png", "box_yellow_break_2.png", "box_yellow_break_3.png", "box_yellow_break_4.png"},
    {"box_green_break_1.png", "box_green_break_2.png", "box_green_break_3.png", "box_green_break_4.png"},
    {"box_blue_break_1.png", "box_blue_break_2.png", "box_blue_break_3.png", "box_blue_break_4.png"},
    {"box_purple_break_1.png", "box_purple_break_2.png", "box_purple_break_3.png", "box_purple_break_4.png"},
    {"box_white_break_1.png", "box_white_break_2.png", "box_white_break_3.png", "box_white_break_4.png"},
};
const Frames4 kKey[6] = {
    {"color_key_red_break_1.png", "color_key_red_break_2.png", "color_key_red_break_3.png",
     "color_key_red_break_4.png"},
    {"color_key_yellow_break_1.png", "color_key_yellow_break_2.png", "color_key_yellow_break_3.png",
     "color_key_yellow_break_4.png"},
    {"color_key_green_break_1.png", "color_key_green_break_2.png", "color_key_green_break_3.png",
     "color_key_green_break_4.png"},
    {"color_key_blue_break_1.png", "color_key_blue_break_2.png", "color_key_blue_break_3.png",
     "color_key_blue_break_4.png"},
    {"color_key_purple_break_1.png", "color_key_purple_break_2.png", "color_key_purple_break_3.png",
     "color_key_purple_break_4.png"},
    {"color_key_white_break_1.png", "color_key_white_break_2.png", "color_key_white_break_3.png",
     "color_key_white_break_4.png"},
};
const Frames4 kWafer[3] = {
    {"shade_1_break_1.png", "shade_1_break_2.png", "shade_1_break_3.png", "shade_1_break_4.png"},
    {"shade_2_break_1.png", "shade_2_break_2.png", "shade_2_break_3.png", "shade_2_break_4.png"},
    {"shade_3_break_1.png", "shade_3_break_2.png", "shade_3_break_3.png", "shade_3_break_4.png"},
};
// Three fragments a row instead of four, so it cannot use Frames4; Row deduces the width from the
// table, and the span it returns carries the count.
const std::string kIceCream[3][3] = {
    {"snow_1_break_1.png", "snow_1_break_2.png", "snow_1_break_3.png"},
    {"snow_2_break_1.png", "snow_2_break_2.png", "snow_2_break_3.png"},
    {"snow_3_break_1.png", "snow_3_break_2.png", "snow_3_break_3.png"},
};
const Frames4 kCake = {"cake_bg_break_1.png", "cake_bg_break_2.png", "cake_bg_break_3.png",
                       "cake_bg_break_4.png"};
const Frames4 kIceCage = {"ice_break_1.png", "ice_break_2.png", "ice_break_3.png", "ice_break_4.png"};
const Frames4 kDonut = {"cheese_break_1.png", "cheese_break_2.png", "cheese_break_3.png",
                        "cheese_break_4.png"};
const Frames4 kSpiral = {"shield_break_1.png", "shield_break_2.png", "shield_break_3.png",
                         "shield_break_4.png"};
const Frames4 kBigBombMid = {"piece_eff_mid_1.png", "piece_eff_mid_2.png", "piece_eff_mid_3.png",
                             "piece_eff_mid_4.png"};
const std::string kJam[1] = {"rock_5_break_1.png"};
const std::string kJewelTree[3] = {"s_tree_2_break_1.png", "s_tree_2_break_2.png", "s_tree_2_break_3.png"};
const std::string kTree[3] = {"s_tree_1_break_1.png", "s_tree_1_break_2.png", "s_tree_1_break_3.png"};
const std::string kLollyCage[2] = {"cage_break_1.png", "cage_break_2.png"};
const std::string kIndirectCage[2] = {"cage_special_break_1.png", "cage_special_break_2.png"};

// Row arg of a table, or nothing for an argument without frames.
template <size_t Rows, size_t N>
std::span<const std::string> Row(const std::string (&table)[Rows][N], int arg, int first = 0) {
    // first is the argument that belongs to row 0. With first 1, colour 1 gives row 0 and colour 6
    // gives row 5, while colour 0 gives -1 and fails the test below.
    const int row = arg - first;
    // Checked before the table is indexed, as a row outside it would read past the array.
    if (row < 0 || row >= static_cast<int>(Rows)) return {};
    // The span only points into the table. It stays valid after the return because the tables
    // passed here are constants that live as long as the program.
    return table[row];
}

// The same frames for every argument from 0 to last.
template <size_t N>
std::span<const std::string> Any(const std::string (&frames)[N], int arg, int last) {
    // last is itself accepted, so 3 admits the four arguments 0, 1, 2 and 3.
    if (arg < 0 || arg > last) return {};
    return frames;
}

// The fragments a kind throws for its argument; empty for an argument without frames.
std::span<const std::string> DebrisFrames(EffectKind kind, int arg) {
    // Donut and Spiral have no case and so come out empty; their frames are loaded once by
    // Init_DebrisEffect, and PlayDebris must not ask for them here.
    switch (kind) {
        case EffectKind::Bottle:
            return Row(kBottle, arg);
        case EffectKind::Bread:
            return Row(kBread, arg);
        case EffectKind::Cake:
            return Any(kCake, arg, 3);
        case EffectKind::Cracker:
            return Row(kCracker, arg, 1);
        case EffectKind::IceCage:
            return Any(kIceCage, arg, 3);
        case EffectKind::IceCream:
            return Row(kIceCream, arg);
        case EffectKind::Jam:
            return kJam;
        case EffectKind::JewelTree:
            return kJewelTree;
        case EffectKind::LollyCage:
            return Any(kLollyCage, arg, 3);
        case EffectKind::S_Tree:
            return kTree;
        case EffectKind::Wafer:
            return Row(kWafer, arg);
        case EffectKind::Mystery:
            return Row(kMystery, arg, 1);
        case EffectKind::BigBombMid:
            return kBigBombMid;
        case EffectKind::Key:
            return Row(kKey, arg, 1);
        case EffectKind::IndirectCage:
            return Any(kIndirectCage, arg, 3);
        // An empty list is not an error to the caller: SetSheetFrames then clears the sheet and
        // adds nothing.
        default:
            return {};
    }
}

// Added to the emitter's life to get the wait before the node is handed back: a life of 0.8 gives
// a wait of 0.9, so the return comes a little after that life has ended.
constexpr float kGiveBackPastLife = 0.1f;

}  // namespace

// Replaces the sheet's whole frame list rather than adding to it. A pooled node is played again
// with other arguments, and without the clearing step fragments of an earlier layer or colour
// would stay among the new ones. An empty list leaves the sheet with no frames.
void AWParticleNormal::SetSheetFrames(std::span<const std::string> frames) {
    AWParticleAniSheet* sheet = Sheet();
    if (!sheet) return;
    eng::SpriteFrameCache* cache = &eng::SpriteFrameCache::instance();
    sheet->ClearSpriteFrame();
    for (const std::string& name : frames)
        sheet->AddSpriteFrame(GetSpriteFrame(name, cache));
    sheet->UpdateAnimationSheetList();
}

// Sets up what does not depend on a play's argument, so it has to run before the first play. The
// rate, life and scale come from members, which must hold this kind's values by the time it is
// called.
void AWParticleNormal::Init_DebrisEffect(EffectKind kind) {
    AWParticleAniSheet* sheet = AddSheet("pieceParticle.plist", "pack_sprite.png", 1.f);
    if (!sheet) return;
    sheet->setTag(100);
    sheet->setEmissionRate(m_EmissionRate);
    sheet->setLife(m_ParticleLife);
    sheet->setScale(m_EffectScale);
    // Has to follow the general settings, since its scale of 1.5 replaces the m_EffectScale set
    // just above.
    if (kind == EffectKind::BigBombMid) {
        sheet->setGlobalZOrder(5.f);
        sheet->setGravity({0.f, -3000.f});
        sheet->setScale(1.5f);
    }
    // The donut and the spiral always throw the same fragments; the others choose at each play.
    if (kind == EffectKind::Donut) SetSheetFrames(kDonut);
    if (kind == EffectKind::Spiral) SetSheetFrames(kSpiral);
}

// The common path of the debris plays: place the node, load the fragments for the argument, start
// the emitter, then book the return to the pool. The frames go in before the start so that the
// first fragments thrown already come from the new list.
void AWParticleNormal::PlayDebris(const eng::Vec3& pos, int arg) {
    Place(pos.x, pos.y);
    // Needed because DebrisFrames returns nothing for these two, and passing that on would clear
    // the frames Init_DebrisEffect loaded.
    if (m_Kind != EffectKind::Donut && m_Kind != EffectKind::Spiral)
        SetSheetFrames(DebrisFrames(m_Kind, arg));
    StartEmitter(m_pEffect1, false);
    GiveBackAfter(LifeOf(m_pEffect1) + kGiveBackPastLife);
}

void AWParticleNormal::Play_DonutEffect(const eng::Vec3& pos) { PlayDebris(pos, 0); }
void AWParticleNormal::Play_SpiralEffect(const eng::Vec3& pos) { PlayDebris(pos, 0); }
// The colour's number is the argument, and Row counts it from 1. A colour outside 1 to 6 still
// places the node and books its return, but with no fragment frames loaded.
void AWParticleNormal::Play_MysteryEffect(const eng::Vec3& pos, ColorType color) {
    PlayDebris(pos, static_cast<int>(color));
}
void AWParticleNormal::Play_KeyEffect(const eng::Vec3& pos, ColorType color) {
    PlayDebris(pos, static_cast<int>(color));
}
void AWParticleNormal::Play_BigBombMidEffect(const eng::Vec3& pos) { PlayDebris(pos, 0); }
// Layers count from 0 here, unlike the colours above; passing 1 for the first bottle would throw
// the bottle_2 pieces.
void AWParticleNormal::Play_BottleEffect(const eng::Vec3& pos, int layer) { PlayDebris(pos, layer); }
void AWParticleNormal::Play_BreadEffect(const eng::Vec3& pos, int layer) { PlayDebris(pos, layer); }
void AWParticleNormal::Play_CakeEffect(const eng::Vec3& pos, int layer) { PlayDebris(pos, layer); }
void AWParticleNormal::Play_CrackerEffect(const eng::Vec3& pos, ColorType color) {
    PlayDebris(pos, static_cast<int>(color));
}
// The layer only decides whether there are fragments: 0 to 3 give the same four, any other value
// none.
void AWParticleNormal::Play_IceCageEffect(const eng::Vec3& pos, int layer) { PlayDebris(pos, layer); }
void AWParticleNormal::Play_IceCreamEffect(const eng::Vec3& pos, int layer) { PlayDebris(pos, layer); }
void AWParticleNormal::Play_JamEffect(const eng::Vec3& pos) { PlayDebris(pos, 0); }
void AWParticleNormal::Play_JewelTreeEffect(const eng::Vec3& pos) { PlayDebris(pos, 0); }
void AWParticleNormal::Play_LollyCageEffect(const eng::Vec3& pos, int layer) { PlayDebris(pos, layer); }
void AWParticleNormal::Play_S_TreeEffect(const eng::Vec3& pos) { PlayDebris(pos, 0); }
void AWParticleNormal::Play_WaferEffect(const eng::Vec3& pos, int layer) { PlayDebris(pos, layer); }
void AWParticleNormal::Play_IndirectCageEffect(const eng::Vec3& pos, int layer) { PlayDebris(pos, layer); }
