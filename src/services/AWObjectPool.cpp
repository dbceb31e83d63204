/*
 * Lends out scene nodes and takes them back, so that play reuses objects instead of making new
 * ones. Objects are pooled by category and sub-type, sprites and mask sprites by frame name, and
 * plain nodes in one list. A getter takes the first free entry or makes another, attaches it to
 * the parent and marks it used; the matching restore call finds the entry by its node pointer,
 * marks it free and detaches it. The pool holds a reference to each node it made until Clear, so a
 * node without a parent stays alive for its next use.
 */
#include "services/AWObjectPool.h"

#include <algorithm>

#include "board/AWCell.h"
#include "board/AWStoneUnderLayer.h"
#include "effects/AWParticleManager.h"
#include "eng/core/Node.h"
#include "eng/particles/ParticleSystemQuad.h"
#include "eng/render/Sprite.h"
#include "eng/render/TextureCache.h"
#include "eng/text/Label.h"
#include "pieces/AWBlock.h"
#include "pieces/AWBonusBlocks.h"
#include "pieces/AWBreadPanel.h"
#include "pieces/AWCagePanels.h"
#include "pieces/AWCakePanel.h"
#include "pieces/AWChameleonBlock.h"
#include "pieces/AWColorPanels.h"
#include "pieces/AWConveyerBeltPanel.h"
#include "pieces/AWCrackerPanel.h"
#include "pieces/AWCreatorPanel.h"
#include "pieces/AWDefaultPanel.h"
#include "pieces/AWDonutBlock.h"
#include "pieces/AWEmptyPanel.h"
#include "pieces/AWFixedPanel.h"
#include "pieces/AWFoodArvPanel.h"
#include "pieces/AWFoodBlock.h"
#include "pieces/AWGhostBlock.h"
#include "pieces/AWIceCreamPanel.h"
#include "pieces/AWJellyBearBlock.h"
#include "pieces/AWJellyMonBlock.h"
#include "pieces/AWJewelTreePanel.h"
#include "pieces/AWKeyBlock.h"
#include "pieces/AWMysteryBlock.h"
#include "pieces/AWNormalBlock.h"
#include "pieces/AWPoolMake.h"
#include "pieces/AWS_TreePanel.h"
#include "pieces/AWSpecialBlocks.h"
#include "pieces/AWTimeBombBlock.h"
#include "pieces/AWWaferPanel.h"
#include "pieces/AWWarpPanel.h"
#include "services/AWFontSystem.h"
#include "services/AWSpriteSystem.h"

AWObjectPool* AWObjectPool::m_pInstance = nullptr;

namespace {

// Bitmap-font labels of category 3000 by sub-type; sub-type 4 is an
// outline-font label.
const char* EtcLabelFont(int subType) {
    // A sub-type without a font gives null, and MakeEtcLabel then makes no label.
    switch (subType) {
        case 2:
            return "fonts/PoetsenOne_number_2.fnt";
        case 3:
            return "fonts/ScoreFont_Blue.fnt";
        case 5:
            return "fonts/nanum_number_font.fnt";
        case 6:
            return "fonts/PoetsenOne_number.fnt";
        case 7:
            return "fonts/font_item_number.fnt";
        default:
            return nullptr;
    }
}

// Numbers of up to this many glyphs change without allocating.
constexpr size_t kEtcLabelGlyphs = 12;

// The number comes from the variant column of kEtcRows, which is why rows 2 to 7 there repeat
// their sub-type. Null passes through to the caller when no label could be made.
eng::Node* MakeEtcLabel(int subType) {
    eng::Label* label = nullptr;
    if (subType == 4) {
        label = AWFontSystem::Instance()->GetText_Number_noComma(
            "", 0.f, 0.f, 3, eng::Color3B::WHITE, 24, 0.5f, eng::Size::ZERO, eng::TextHAlignment::LEFT,
            eng::TextVAlignment::TOP);
    } else if (const char* font = EtcLabelFont(subType)) {
        label = eng::Label::createWithBMFont(font, "0", eng::TextHAlignment::LEFT, 0, eng::Vec2::ZERO);
    }
    if (label) label->reserveGlyphs(kEtcLabelGlyphs);
    return label;
}

// The touch powder: one quad particle system held by a plain node. Without its
// particle system the node is not made at all, so no empty effect is pooled.
eng::Node* MakeTouchPowder(int) {
    // The unnamed int is there only to fit the signature of a factory row.
    eng::ParticleSystemQuad* particles =
        AWParticleManager::Instance()->Create_ParticleSystemQuad("powder.plist");
    if (!particles) return nullptr;
    // The image goes by its bare name when the sprites are packed and by its folder path when they
    // are loose files.
    const char* texture = AWSpriteSystem::Instance()->IsPacked() ? "eft_touch.png" : "particle/eft_touch.png";
    if (eng::Texture2D* image = eng::TextureCache::instance().addImage(texture)) particles->setTexture(image);
    particles->setAnchorPoint({0.5f, 0.5f});
    particles->setPosition(200.f, 200.f);
    particles->setAutoRemoveOnFinish(true);
    eng::Node* holder = eng::Node::create();
    if (!holder) return nullptr;
    holder->addChild(particles);
    return holder;
}

// Every row of the piece and panel factories. A kind without a row is one no
// class makes (a marker of the vocabulary such as CondItem_Last): the pool
// makes nothing for it and a stage that places one is refused by name
// (AWStageRefusal).
constexpr AWPoolFactoryRow kBlockRows[] = {
    {BlockType::Normal, &AWPoolMake<AWNormalBlock>, 0},
    {BlockType::Line_X, &AWPoolMake<AWLineXBlock>, 0},
    {BlockType::Line_Y, &AWPoolMake<AWLineYBlock>, 0},
    {BlockType::Line_C, &AWPoolMake<AWLineCBlock>, 0},
    {BlockType::Bomb, &AWPoolMake<AWBombBlock>, 0},
    {BlockType::Rainbow, &AWPoolMake<AWRainbowBlock>, 0},
    {BlockType::Donut, &AWPoolMake<AWDonutBlock>, 0},
    {BlockType::Spiral, &AWPoolMake<AWSpiralBlock>, 0},
    {BlockType::JellyBear, &AWPoolMake<AWJellyBearBlock>, 0},
    {BlockType::TimeBomb, &AWPoolMake<AWTimeBombBlock>, 0},
    {BlockType::Mystery, &AWPoolMake<AWMysteryBlock>, 0},
    {BlockType::Chameleon, &AWPoolMake<AWChameleonBlock>, 0},
    {BlockType::JellyMon, &AWPoolMake<AWJellyMonBlock>, 0},
    {BlockType::Ghost, &AWPoolMake<AWGhostBlock>, 0},
    {BlockType::Key, &AWPoolMake<AWKeyBlock>, 0},
    {BlockType::BonusCross, &AWPoolMake<AWBonusCrossBlock>, 0},
    {BlockType::BonusBom, &AWPoolMake<AWBonusBombBlock>, 0},
    {BlockType::Misson_Food1, &AWPoolMake<AWFoodBlock>, 1},
    {BlockType::Misson_Food2, &AWPoolMake<AWFoodBlock>, 2},
    {BlockType::Misson_Food3, &AWPoolMake<AWFoodBlock>, 3},
    {BlockType::Misson_Food4, &AWPoolMake<AWFoodBlock>, 4},
    {BlockType::Misson_Food5, &AWPoolMake<AWFoodBlock>, 5},
    {BlockType::Misson_Food6, &AWPoolMake<AWFoodBlock>, 6},
};
// The third column is the variant handed to the maker, which lets one class serve several kinds:
// Cake_A to Cake_D give AWCakePanel 0 to 3, and nine creator kinds give AWCreatorPanel 0 to 8. The
// look-up stops at the first row that matches, so a sub-type belongs in a table once.
constexpr AWPoolFactoryRow kPanelRows[] = {
    {PanelType::JellyBearStart, &AWPoolMake<AWBreadPanel>, 1},
    {PanelType::FoodArrive, &AWPoolMake<AWFoodArvPanel>, 0},
    {PanelType::Warp_Out, &AWPoolMake<AWWarpOutPanel>, 0},
    {PanelType::Warp_In, &AWPoolMake<AWWarpInPanel>, 0},
    {PanelType::Creator_Food, &AWPoolMake<AWCreatorPanel>, 0},
    {PanelType::Creator_Sprial, &AWPoolMake<AWCreatorPanel>, 6},
    {PanelType::Creator_TimeBomb, &AWPoolMake<AWCreatorPanel>, 8},
    {PanelType::Creator_Food_Sprial, &AWPoolMake<AWCreatorPanel>, 1},
    {PanelType::Creator_Food_TimeBomb, &AWPoolMake<AWCreatorPanel>, 2},
    {PanelType::Creator_Sprial_TimeBomb, &AWPoolMake<AWCreatorPanel>, 7},
    {PanelType::Creator_Key, &AWPoolMake<AWCreatorPanel>, 3},
    {PanelType::Creator_Key_Food, &AWPoolMake<AWCreatorPanel>, 4},
    {PanelType::Creator_Key_TimeBomb, &AWPoolMake<AWCreatorPanel>, 5},
    {PanelType::Indirect_Cage, &AWPoolMake<AWIndirectCagePanel>, 0},
    {PanelType::Bottle_Cage, &AWPoolMake<AWBottleCagePanel>, 0},
    {PanelType::Ice_Cage, &AWPoolMake<AWIceCagePanel>, 0},
    {PanelType::Lolly_Cage, &AWPoolMake<AWLollyCagePanel>, 0},
    {PanelType::Fixed_Block, &AWPoolMake<AWFixedPanel>, 0},
    {PanelType::Bread_Block, &AWPoolMake<AWBreadPanel>, 0},
    {PanelType::IceCream_Creator, &AWPoolMake<AWIceCreamCreatePanel>, 0},
    {PanelType::IceCream_Block, &AWPoolMake<AWIceCreamPanel>, 0},
    {PanelType::ConveyerBelt, &AWPoolMake<AWConveyerBeltPanel>, 0},
    {PanelType::Cake_A, &AWPoolMake<AWCakePanel>, 0},
    {PanelType::Cake_B, &AWPoolMake<AWCakePanel>, 1},
    {PanelType::Cake_C, &AWPoolMake<AWCakePanel>, 2},
    {PanelType::Cake_D, &AWPoolMake<AWCakePanel>, 3},
    {PanelType::Cracker, &AWPoolMake<AWCrackerPanel>, 0},
    {PanelType::S_Tree, &AWPoolMake<AWS_TreePanel>, 0},
    {PanelType::MagicColor, &AWPoolMake<AWMagicColorPanel>, 0},
    {PanelType::Ring, &AWPoolMake<AWRingPanel>, 0},
    {PanelType::JewelTree_A, &AWPoolMake<AWJewelTreePanel>, 0},
    // The other three quarters are made and handed back at once: their cells carry the tree of the first.
    {PanelType::JewelTree_B, &AWPoolMake<AWJewelTreePanel>, 0},
    {PanelType::JewelTree_C, &AWPoolMake<AWJewelTreePanel>, 0},
    {PanelType::JewelTree_D, &AWPoolMake<AWJewelTreePanel>, 0},
    {PanelType::Wafer_floor, &AWPoolMake<AWWaferPanel>, 0},
    {PanelType::Jam, &AWPoolMake<AWJamPanel>, 0},
    {PanelType::Creator_Empty, &AWPoolMake<AWCreatorEmptyPanel>, 0},
    {PanelType::Default_Full, &AWPoolMake<AWDefaultPanel>, 0},
    {PanelType::Default_Empty, &AWPoolMake<AWEmptyPanel>, 0},
};
// A new row in one of these tables is all that HasClass and the makers need to know another kind.
constexpr AWPoolFactoryRow kUnderLayerRows[] = {
    {1, &AWPoolMakePlain<AWStoneUnderLayer>, 0},
};
// The effect kinds by their manager's factories.
template <eng::Node* (*Make)()>
eng::Node* Effect(int) {
    // Rows want a function taking an int, while the manager's factories take nothing. With the
    // factory as a template argument, each gets a plain function of its own that fits a constexpr
    // table; the variant is dropped.
    return Make();
}
// Only the label rows use their variant. It must equal the sub-type, because MakeEtcLabel chooses
// the font by it.
constexpr AWPoolFactoryRow kEtcRows[] = {
    {1, &AWPoolMakePlain<AWCell>, 0},
    {2, &MakeEtcLabel, 2},
    {3, &MakeEtcLabel, 3},
    {4, &MakeEtcLabel, 4},
    {5, &MakeEtcLabel, 5},
    {6, &MakeEtcLabel, 6},
    {7, &MakeEtcLabel, 7},
    {kEtcBonusStreak, &Effect<&AWParticleManager::BonusStreakEffect>, 0},
};
// Sub-types here are EffectKind values. TouchPowder is put together above; the other rows pass
// straight to the particle manager.
constexpr AWPoolFactoryRow kParticleRows[] = {
    {EffectKind::TouchPowder, &MakeTouchPowder, 0},
    {EffectKind::Default, &Effect<&AWParticleManager::DefaultEffect>, 0},
    {EffectKind::ItemChange, &Effect<&AWParticleManager::ItemChangeEffect>, 0},
    {EffectKind::Sign, &Effect<&AWParticleManager::SignEffect>, 0},
    {EffectKind::TimeBombBrust, &Effect<&AWParticleManager::TimeBombBrustEffect>, 0},
    {EffectKind::BombBig, &Effect<&AWParticleManager::BombBigEffect>, 0},
    {EffectKind::Bomb, &Effect<&AWParticleManager::BombEffect>, 0},
    {EffectKind::Donut, &Effect<&AWParticleManager::DonutEffect>, 0},
    {EffectKind::Rainbow, &Effect<&AWParticleManager::RainbowEffect>, 0},
    {EffectKind::Smoke, &Effect<&AWParticleManager::SmokeEffect>, 0},
    {EffectKind::Spiral, &Effect<&AWParticleManager::SpiralEffect>, 0},
    {EffectKind::Line, &Effect<&AWParticleManager::LineEffect>, 0},
    {EffectKind::Bottle, &Effect<&AWParticleManager::BottleEffect>, 0},
    {EffectKind::Bread, &Effect<&AWParticleManager::BreadEffect>, 0},
    {EffectKind::Cake, &Effect<&AWParticleManager::CakeEffect>, 0},
    {EffectKind::Cracker, &Effect<&AWParticleManager::CrackerEffect>, 0},
    {EffectKind::IceCage, &Effect<&AWParticleManager::IceCageEffect>, 0},
    {EffectKind::IceCream, &Effect<&AWParticleManager::IceCreamEffect>, 0},
    {EffectKind::Jam, &Effect<&AWParticleManager::JamEffect>, 0},
    {EffectKind::JewelTree, &Effect<&AWParticleManager::JewelTreeEffect>, 0},
    {EffectKind::LollyCage, &Effect<&AWParticleManager::LollyCageEffect>, 0},
    {EffectKind::MagicColor, &Effect<&AWParticleManager::MagicColorEffect>, 0},
    {EffectKind::S_Tree, &Effect<&AWParticleManager::S_TreeEffect>, 0},
    {EffectKind::Wafer, &Effect<&AWParticleManager::WaferEffect>, 0},
    {EffectKind::RainbowPoint, &Effect<&AWParticleManager::RainbowPointEffect>, 0},
    {EffectKind::Mystery, &Effect<&AWParticleManager::MysteryEffect>, 0},
    {EffectKind::ScoreIn, &Effect<&AWParticleManager::ScoreInEffect>, 0},
    {EffectKind::ScoreResult, &Effect<&AWParticleManager::ScoreResultEffect>, 0},
    {EffectKind::FireCracker, &Effect<&AWParticleManager::FireCrackerEffect>, 0},
    {EffectKind::Switch, &Effect<&AWParticleManager::SwitchEffect>, 0},
    {EffectKind::Bonus, &Effect<&AWParticleManager::BonusEffect>, 0},
    {EffectKind::BigBombMid, &Effect<&AWParticleManager::BigBombMidEffect>, 0},
    {EffectKind::Goldbox, &Effect<&AWParticleManager::GoldboxEffect>, 0},
    {EffectKind::FlyGoldShine, &Effect<&AWParticleManager::FlyGoldShineEffect>, 0},
    {EffectKind::RainFast, &Effect<&AWParticleManager::RainFastEffect>, 0},
    {EffectKind::RainNormal, &Effect<&AWParticleManager::RainNormalEffect>, 0},
    {EffectKind::RainSlow, &Effect<&AWParticleManager::RainSlowEffect>, 0},
    {EffectKind::Food, &Effect<&AWParticleManager::FoodEffect>, 0},
    {EffectKind::AngelChange, &Effect<&AWParticleManager::AngelChangeEffect>, 0},
    {EffectKind::Key, &Effect<&AWParticleManager::KeyEffect>, 0},
    {EffectKind::IndirectCage, &Effect<&AWParticleManager::IndirectCageEffect>, 0},
    {EffectKind::BonFire, &Effect<&AWParticleManager::BonFireEffect>, 0},
};

// Must be taken before the first user gets the node, since what it records is what later users
// will receive. Scale and rotation are left out because ApplyDefaults sets them to fixed values,
// and visibility because Attach and Detach control it.
AWObjectPool::stDefaults Snapshot(eng::Node* node) {
    AWObjectPool::stDefaults d;
    d.position = node->getPosition();
    d.anchor = node->getAnchorPoint();
    d.nLocalZ = node->getLocalZOrder();
    d.fGlobalZ = node->getGlobalZOrder();
    d.nOpacity = node->getOpacity();
    d.color = node->getColor();
    d.nTag = node->getTag();
    d.strName = node->getName();
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
        d.bFlippedX = sprite->isFlippedX();
        d.bFlippedY = sprite->isFlippedY();
    }
    return d;
}

// Hands a node out as it was made, whatever its last user did to it.
void ApplyDefaults(eng::Node* node, const AWObjectPool::stDefaults& d) {
    node->setPosition(d.position);
    node->setAnchorPoint(d.anchor);
    node->setLocalZOrder(d.nLocalZ);
    node->setGlobalZOrder(d.fGlobalZ);
    node->setOpacity(d.nOpacity);
    node->setColor(d.color);
    node->setTag(d.nTag);
    node->setName(d.strName);
    // Scale 1 and rotation 0 apply to each pooled object, so a class that sets another scale while
    // being made will not be handed out with it. Blend function, children and the object's own
    // game state are not reset here either.
    node->setScale(1.f);
    node->setRotation(0.f);
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
        sprite->setFlippedX(d.bFlippedX);
        sprite->setFlippedY(d.bFlippedY);
    }
}

// A null parent is allowed: the node comes out visible but unattached, and the caller adds it to
// the scene. Leaving the old parent does not destroy the node, because the pool still holds its
// reference.
void Attach(eng::Node* node, eng::Node* parent) {
    // An entry freed by Restore_Obj is still attached to its old parent.
    if (node->getParent()) node->removeFromParentAndCleanup(true);
    if (parent) parent->addChild(node);
    node->setVisible(true);
}

// Entries are scanned from the first, so the oldest free object is reused first.
template <class Entry>
Entry* FirstFree(const List<Entry*>& list) {
    // The scan passes over used entries one by one, so its cost grows with the number of objects
    // out. Null means that all are in use and the caller has to make another.
    auto it = std::find_if(list.begin(), list.end(), [](const Entry* entry) { return !entry->bUse; });
    return it == list.end() ? nullptr : *it;
}

void Detach(eng::Node* node) {
    node->setVisible(false);
    if (node->getParent()) node->removeFromParentAndCleanup(true);
}

}  // namespace

// Made on first use and empty until Start or a getter fills it. After release() the next call
// begins with a new pool.
AWObjectPool* AWObjectPool::Instance() {
    if (!m_pInstance) m_pInstance = new AWObjectPool();
    return m_pInstance;
}

void AWObjectPool::release() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

AWObjectPool::~AWObjectPool() { Clear(); }

// Makes up to 400 objects ahead of play. It has to run before the first request for these kinds: a
// request creates the pool with one object, and CreatePool then leaves that pool as it is instead
// of filling it. The particle manager must be able to work by now, since the makers call it. A
// second call changes nothing.
void AWObjectPool::Start() {
    CreatePool(ObjPropType::Block, 0, 200);
    CreatePool(ObjPropType::Particle, static_cast<int>(EffectKind::Default), 60);
    CreatePool(ObjPropType::ETC, 3, 60);
    CreatePool(ObjPropType::ETC, 5, 50);
    CreatePool(ObjPropType::Particle, static_cast<int>(EffectKind::RainbowPoint), 30);
}

// Asks the same rows the makers use, so the answer cannot drift from what can be made.
bool AWObjectPool::HasClass(ObjPropType category, int subType) {
    const auto rows = FactoryRows(category);
    return std::any_of(rows.begin(), rows.end(),
                       [subType](const AWPoolFactoryRow& r) { return r.nSubType == subType; });
}

// The spans point at tables that last for the whole run, so they may be kept. An unlisted category
// gives an empty span, in which nothing is found.
std::span<const AWPoolFactoryRow> AWObjectPool::FactoryRows(ObjPropType category) {
    switch (category) {
        case ObjPropType::Block:
            return kBlockRows;
        case ObjPropType::Panel:
            return kPanelRows;
        case ObjPropType::UnderLayer:
            return kUnderLayerRows;
        case ObjPropType::ETC:
            return kEtcRows;
        case ObjPropType::Particle:
            return kParticleRows;
        default:
            return {};
    }
}

namespace {
eng::Node* MakeFromRows(ObjPropType category, int subType) {
    const auto rows = AWObjectPool::FactoryRows(category);
    auto row = std::find_if(rows.begin(), rows.end(),
                            [subType](const AWPoolFactoryRow& r) { return r.nSubType == subType; });
    // A request for Cake_C, for example, finds its row and calls AWPoolMake<AWCakePanel> with 2. A
    // sub-type without a row gives null.
    return row == rows.end() ? nullptr : row->make(row->nVariant);
}
}  // namespace

// The node returned does not belong to the pool yet. AddObject has to follow for it to be
// retained, found again on return and released by Clear.
eng::Node* AWObjectPool::CreateObj(ObjPropType category, int subType) {
    switch (category) {
        case ObjPropType::Block:
            return CreateObj_Block(subType);
        case ObjPropType::Panel:
            return CreateObj_Panel(subType);
        case ObjPropType::UnderLayer:
            return CreateObj_UnderLayer(subType);
        case ObjPropType::ETC:
            return CreateObj_ETC(subType);
        case ObjPropType::Particle:
            return CreateObj_Particle(subType);
        default:
            return nullptr;
    }
}

eng::Node* AWObjectPool::CreateObj_Block(int subType) { return MakeFromRows(ObjPropType::Block, subType); }

eng::Node* AWObjectPool::CreateObj_Panel(int subType) { return MakeFromRows(ObjPropType::Panel, subType); }

eng::Node* AWObjectPool::CreateObj_UnderLayer(int subType) {
    return MakeFromRows(ObjPropType::UnderLayer, subType);
}

eng::Node* AWObjectPool::CreateObj_ETC(int subType) {
    eng::Node* node = MakeFromRows(ObjPropType::ETC, subType);
    // The tag is set before AddObject takes its snapshot, so it counts as a default and comes back
    // each time the object is handed out.
    if (node) node->setTag(Key(ObjPropType::ETC, subType));
    return node;
}

eng::Node* AWObjectPool::CreateObj_Particle(int subType) {
    return MakeFromRows(ObjPropType::Particle, subType);
}

AWObjectPool::stObject* AWObjectPool::AddObject(int key, eng::Node* node, bool inUse) {
    // The entry keeps the address of its pool's count, so m_mapUsage must not move its elements
    // while entries exist. `inUse` sets only the flag and counts nothing; callers here pass false
    // and GetObjectHandle calls MarkUsed itself.
    auto* entry = new stObject{inUse, node, key, Snapshot(node), &m_mapUsage[key]};
    // This reference keeps the node alive between users. Clear gives it back.
    node->retain();
    m_mapObject[key].Add(entry);
    m_mapObjectIndex[node] = entry;
    return entry;
}

void AWObjectPool::MarkUsed(stUsage& usage) {
    // The high-water mark only rises: three taken, one returned and one taken again leaves 3 in
    // use and a mark of 3. It shows how many objects a pool needs at its busiest.
    ++usage.nInUse;
    usage.nHighWater = std::max(usage.nHighWater, usage.nInUse);
}

void AWObjectPool::MarkFree(stUsage& usage) {
    // The test keeps the count from dropping below zero.
    if (usage.nInUse > 0) --usage.nInUse;
}

// Returns false for a pool that already exists and ignores the count; Reserve is the call that
// enlarges one.
bool AWObjectPool::CreatePool(ObjPropType category, int subType, int count) {
    const int key = Key(category, subType);
    if (m_mapObject.contains(key)) return false;
    // Both entries are created even for a count of 0 or when each make fails, so that later calls
    // find the pool.
    m_mapObject[key];
    m_mapUsage[key];
    for (int i = 0; i < count; ++i) {
        eng::Node* node = CreateObj(category, subType);
        if (!node) continue;
        node->setVisible(false);
        AddObject(key, node, false);
    }
    return true;
}

// The count is a total, used objects included: a pool of 60 stays at 60 for a count of 50 and
// gains 20 for a count of 80. The return value is the size reached, which is lower than asked if
// making fails.
int AWObjectPool::Reserve(ObjPropType category, int subType, int count) {
    const int key = Key(category, subType);
    if (!m_mapObject.contains(key)) CreatePool(category, subType, 0);
    List<stObject*>& list = m_mapObject[key];
    while (static_cast<int>(list.size()) < count) {
        eng::Node* node = CreateObj(category, subType);
        // The list does not grow when making fails, so going on would loop forever.
        if (!node) break;
        node->setVisible(false);
        AddObject(key, node, false);
    }
    return static_cast<int>(list.size());
}

int AWObjectPool::ReserveSprites(std::string_view frameName, int count, const std::string& folder) {
    auto pool = m_mapSprite.find(frameName);
    if (pool == m_mapSprite.end()) {
        // Created empty, so that the loop below does all the making and works alike for new and
        // existing pools.
        CreateSpritePool(std::string(frameName), 0, folder);
        pool = m_mapSprite.find(frameName);
    }
    List<stSprite*>& list = *pool->second;
    if (static_cast<int>(list.size()) >= count) return static_cast<int>(list.size());
    // The pool's own key serves as the name, so no string is built from the view when the pool
    // exists.
    const std::string& name = pool->first;
    stUsage* usage = &m_mapSpriteUsage[name];
    while (static_cast<int>(list.size()) < count) {
        eng::Sprite* sprite = MakeSprite(name, folder);
        if (!sprite) break;
        sprite->setVisible(false);
        AddSprite(list, m_mapSpriteIndex, usage, sprite, name, false);
    }
    return static_cast<int>(list.size());
}

eng::Node* AWObjectPool::GetObjectHandle(ObjPropType category, int subType, eng::Node* parent,
                                         AWBoard* board) {
    const int key = Key(category, subType);
    auto pool = m_mapObject.find(key);
    if (pool == m_mapObject.end()) {
        // A kind whose class has not arrived yet gets no pool: asking for it allocates nothing.
        if (!HasClass(category, subType)) return nullptr;
        // Creates one object, which the search below then finds free. If it could not be made, the
        // pool is empty, one more attempt follows, and the call returns null.
        CreatePool(category, subType, 1);
        pool = m_mapObject.find(key);
    }
    stObject* found = FirstFree(pool->second);
    if (!found) {
        eng::Node* node = CreateObj(category, subType);
        if (!node) return nullptr;
        found = AddObject(key, node, false);
    }
    // The board is set first and the defaults after it, so a position or colour changed by
    // SetHandle does not survive into the handed-out node. Attach comes last and makes the node
    // visible once it is back in its first state.
    SetHandle(category, found->pNode, board);
    ApplyDefaults(found->pNode, found->defaults);
    Attach(found->pNode, parent);
    // New and reused entries both pass here, so each hand-out is counted once.
    found->bUse = true;
    MarkUsed(*found->pUsage);
    return found->pNode;
}

// Only blocks and panels know a board. Without one the call changes nothing, so a reused piece
// keeps the board it had.
void AWObjectPool::SetHandle(ObjPropType category, eng::Node* node, AWBoard* board) {
    if (!board) return;
    if (category == ObjPropType::Block) {
        if (auto* block = dynamic_cast<AWBlock*>(node)) block->SetHandle(board);
    } else if (category == ObjPropType::Panel) {
        if (auto* panel = dynamic_cast<AWPanel*>(node)) panel->SetHandle(board);
    }
}

// Category and sub-type only have to name an existing pool. The node itself decides where it
// returns, since RestoreTaken looks it up by pointer.
void AWObjectPool::Restore(ObjPropType category, int subType, eng::Node* node) {
    if (!node || !m_mapObject.contains(Key(category, subType))) return;
    RestoreTaken(node);
}

// Nodes the pool does not know are ignored, and returning one twice in a row lowers the count
// once. The caller must drop its pointer afterwards: the next request may give the node to someone
// else, and a late return would take it from them.
void AWObjectPool::RestoreTaken(eng::Node* node) {
    auto it = m_mapObjectIndex.find(node);
    if (it == m_mapObjectIndex.end()) return;
    stObject* entry = it->second;
    if (entry->bUse) MarkFree(*entry->pUsage);
    entry->bUse = false;
    Detach(node);
}

// Frees the whole pool of this kind, whichever node is passed. The nodes are hidden but stay with
// their parents until Attach moves them to the next one.
void AWObjectPool::Restore_Obj(ObjPropType category, int subType, eng::Node*) {
    const int key = Key(category, subType);
    auto it = m_mapObject.find(key);
    if (it == m_mapObject.end()) return;
    for (stObject* entry : it->second) {
        entry->bUse = false;
        entry->pNode->setVisible(false);
    }
    // Set directly, since each entry was freed above without MarkFree.
    m_mapUsage[key].nInUse = 0;
}

// Loose files are opened by folder and frame name joined as they stand, so the folder must end
// with its separator.
eng::Sprite* AWObjectPool::MakeSprite(const std::string& frameName, const std::string& folder) const {
    AWSpriteSystem* sprites = AWSpriteSystem::Instance();
    return sprites->IsPacked() ? sprites->CreateSprite(frameName, folder)
                               : eng::Sprite::create(folder + frameName);
}

// Serves both the normal and the mask pools: the caller supplies the list and index to enter, and
// a null usage for masks, which are not counted.
AWObjectPool::stSprite* AWObjectPool::AddSprite(List<stSprite*>& list, SpriteIndex& index, stUsage* usage,
                                                eng::Sprite* sprite, const std::string& frameName,
                                                bool inUse) {
    // Name and anchor are set before the snapshot so that they become defaults. RestoreSprite
    // relies on this when it compares the given name with strName.
    sprite->setName(frameName);
    sprite->setAnchorPoint({0.5f, 0.5f});
    // The blend function is kept beside the snapshot because only the mask pools put it back, in
    // RestoreSprite_Mask.
    auto* entry = new stSprite{inUse, sprite, sprite->getBlendFunc(), Snapshot(sprite), usage};
    sprite->retain();
    list.Add(entry);
    index[sprite] = entry;
    return entry;
}

bool AWObjectPool::CreateSpritePool(const std::string& frameName, int count, const std::string& folder) {
    if (m_mapSprite.contains(frameName)) return false;
    // The map holds a pointer to this list and owns it; ClearSprites deletes it.
    auto* list = new List<stSprite*>();
    stUsage* usage = &m_mapSpriteUsage[frameName];
    for (int i = 0; i < count; ++i) {
        eng::Sprite* sprite = MakeSprite(frameName, folder);
        if (!sprite) continue;
        sprite->setVisible(false);
        AddSprite(*list, m_mapSpriteIndex, usage, sprite, frameName, false);
    }
    // Added even if no sprite could be made. GetSpriteHandle and ReserveSprites look the pool up
    // again straight after this call and use it without a check.
    m_mapSprite.Add(frameName, list);
    return true;
}

// The pool is found by frame name alone and the folder matters only when a sprite is made. The
// same name asked for from two folders therefore shares one pool and may return a sprite of
// either.
eng::Sprite* AWObjectPool::GetSpriteHandle(std::string_view frameName, eng::Node* parent,
                                           const std::string& folder) {
    auto pool = m_mapSprite.find(frameName);
    if (pool == m_mapSprite.end()) {
        CreateSpritePool(std::string(frameName), 1, folder);
        pool = m_mapSprite.find(frameName);
    }
    List<stSprite*>& list = *pool->second;
    stSprite* found = FirstFree(list);
    if (!found) {
        const std::string& name = pool->first;
        eng::Sprite* sprite = AWSpriteSystem::Instance()->CreateSprite(name, folder);
        if (!sprite) return nullptr;
        found = AddSprite(list, m_mapSpriteIndex, &m_mapSpriteUsage[name], sprite, name, false);
    }
    ApplyDefaults(found->pSprite, found->defaults);
    Attach(found->pSprite, parent);
    // Marked only after every step that can fail, so a null return leaves the counts unchanged.
    found->bUse = true;
    MarkUsed(*found->pUsage);
    return found->pSprite;
}

// The sprite goes back to the pool it came from even when another known frame name is given. With
// an unknown name it is left as it is and stays in use.
void AWObjectPool::RestoreSprite(std::string_view frameName, eng::Sprite* sprite) {
    if (!sprite) return;
    auto it = m_mapSpriteIndex.find(sprite);
    if (it == m_mapSpriteIndex.end()) return;
    stSprite* entry = it->second;
    // The entry's own frame always names a pool; only another name needs the look-up.
    if (frameName != entry->defaults.strName && !m_mapSprite.contains(frameName)) return;
    // Actions stop before the defaults are applied, or one still running could move or fade the
    // sprite again.
    sprite->stopAllActions();
    ApplyDefaults(sprite, entry->defaults);
    if (entry->bUse) MarkFree(*entry->pUsage);
    entry->bUse = false;
    Detach(sprite);
}

// Masks have their own pools and index, so a mask passed to RestoreSprite is not found and nothing
// happens to it, and the same holds the other way round.
bool AWObjectPool::CreateSpritePool_Mask(const std::string& frameName, int count, const std::string& folder) {
    if (m_mapSpriteMask.contains(frameName)) return false;
    auto* list = new List<stSprite*>();
    for (int i = 0; i < count; ++i) {
        eng::Sprite* sprite = AWSpriteSystem::Instance()->CreateSprite(frameName, folder);
        if (!sprite) continue;
        sprite->setVisible(false);
        AddSprite(*list, m_mapSpriteMaskIndex, nullptr, sprite, frameName, false);
    }
    m_mapSpriteMask.Add(frameName, list);
    return true;
}

eng::Sprite* AWObjectPool::GetSpriteHandle_Mask(std::string_view frameName, eng::Node* parent,
                                                const std::string& folder) {
    auto pool = m_mapSpriteMask.find(frameName);
    if (pool == m_mapSpriteMask.end()) {
        CreateSpritePool_Mask(std::string(frameName), 1, folder);
        pool = m_mapSpriteMask.find(frameName);
    }
    List<stSprite*>& list = *pool->second;
    for (stSprite* entry : list) {
        if (entry->bUse) continue;
        // Unlike GetSpriteHandle, this applies no defaults. Position, scale, colour and opacity
        // are as the last user left them, so the caller sets what it needs.
        Attach(entry->pSprite, parent);
        entry->bUse = true;
        return entry->pSprite;
    }
    eng::Sprite* sprite = AWSpriteSystem::Instance()->CreateSprite(pool->first, folder);
    if (!sprite) return nullptr;
    // Entered as used at once. No MarkUsed follows, since mask entries carry no count.
    stSprite* entry = AddSprite(list, m_mapSpriteMaskIndex, nullptr, sprite, pool->first, true);
    Attach(entry->pSprite, parent);
    return sprite;
}

void AWObjectPool::RestoreSprite_Mask(std::string_view frameName, eng::Sprite* sprite) {
    if (!sprite || !m_mapSpriteMask.contains(frameName)) return;
    auto it = m_mapSpriteMaskIndex.find(sprite);
    if (it == m_mapSpriteMaskIndex.end()) return;
    it->second->bUse = false;
    // A mask's user may change how it blends, so the function recorded when it was made is put
    // back before the sprite waits for its next use.
    sprite->setBlendFunc(it->second->blend);
    Detach(sprite);
}

eng::Node* AWObjectPool::GetNodeHandle(eng::Node* parent) {
    stObject* found = FirstFree(m_listNode);
    if (!found) {
        eng::Node* node = eng::Node::create();
        if (!node) return nullptr;
        // Set before the snapshot, so the centred anchor is what each later user gets.
        node->setAnchorPoint({0.5f, 0.5f});
        // Plain nodes have no kind, so the key is 0 and their use is counted in m_NodeUsage rather
        // than through the entry.
        found = new stObject{false, node, 0, Snapshot(node)};
        node->retain();
        m_listNode.Add(found);
        m_mapNodeIndex[node] = found;
    }
    ApplyDefaults(found->pNode, found->defaults);
    Attach(found->pNode, parent);
    found->bUse = true;
    MarkUsed(m_NodeUsage);
    return found->pNode;
}

// Null is ignored like any unknown node, since only real nodes enter the index.
void AWObjectPool::RestoreNode(eng::Node* node) {
    auto it = m_mapNodeIndex.find(node);
    if (it == m_mapNodeIndex.end()) return;
    node->stopAllActions();
    ApplyDefaults(node, it->second->defaults);
    if (it->second->bUse) MarkFree(m_NodeUsage);
    it->second->bUse = false;
    Detach(node);
}

void AWObjectPool::ClearSprites(SpritePools& pools, SpriteIndex& index) {
    for (auto& [name, list] : pools) {
        for (stSprite* entry : *list) {
            // Gives back the reference taken in AddSprite. A sprite still lent out is no longer
            // known to the pool, and returning it later has no effect.
            entry->pSprite->release();
            delete entry;
        }
        delete list;
    }
    pools.clear();
    index.clear();
}

// Entries go before the usage maps they point into, so none is left with the address of a cleared
// count. Afterwards the pool can be used again, but it is empty: the objects made by Start are
// gone until Start runs again.
void AWObjectPool::Clear() {
    ClearSprites(m_mapSprite, m_mapSpriteIndex);
    m_mapSpriteUsage.clear();
    ClearMask();
    for (stObject* entry : m_listNode) {
        entry->pNode->release();
        delete entry;
    }
    m_listNode.clear();
    m_mapNodeIndex.clear();
    m_NodeUsage = {};
    for (auto& [key, list] : m_mapObject) {
        for (stObject* entry : list) {
            entry->pNode->release();
            delete entry;
        }
    }
    m_mapObject.clear();
    m_mapObjectIndex.clear();
    m_mapUsage.clear();
}

// Can be called alone to drop the masks while the other pools stay filled.
void AWObjectPool::ClearMask() { ClearSprites(m_mapSpriteMask, m_mapSpriteMaskIndex); }

// Counts free and used objects together; GetUsage tells how many are out. The key is the one Key()
// builds from category and sub-type.
int AWObjectPool::GetPoolSize(int key) const {
    auto it = m_mapObject.find(key);
    return it == m_mapObject.end() ? 0 : static_cast<int>(it->second.size());
}

// Returns a copy, so it does not follow later changes. The look-up uses find because operator[]
// would add a count for a pool that does not exist.
AWObjectPool::stUsage AWObjectPool::GetUsage(int key) const {
    auto it = m_mapUsage.find(key);
    return it == m_mapUsage.end() ? stUsage{} : it->second;
}

int AWObjectPool::GetSpritePoolSize(const std::string& frameName) const {
    auto it = m_mapSprite.find(frameName);
    return it == m_mapSprite.end() ? 0 : static_cast<int>(it->second->size());
}

// A frame name without a pool gives zeros, and so does each name after Clear. Masks are kept apart
// and do not show up here.
AWObjectPool::stUsage AWObjectPool::GetSpriteUsage(const std::string& frameName) const {
    auto it = m_mapSpriteUsage.find(frameName);
    return it == m_mapSpriteUsage.end() ? stUsage{} : it->second;
}
