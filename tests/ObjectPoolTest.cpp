/*
 * Exercises a pool singleton that hands out engine nodes by category and sub number, sprites by
 * frame name, and plain nodes, and takes them back for reuse. A handle call takes a free entry or
 * makes a new one and attaches it to the given parent, if there is one. Giving it back frees the
 * entry, and a later handle call must return the same node with its state reset. The tests follow
 * this cycle through pool sizes, in-use counts and high-water marks, so the order of the calls
 * inside a test matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "eng/actions/Actions.h"
#include "eng/core/Node.h"
#include "eng/core/Scene.h"
#include "eng/particles/ParticleSystemQuad.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrameCache.h"
#include "eng/testkit/Harness.h"
#include "eng/text/Label.h"
#include "services/AWObjectPool.h"
#include "services/AWResPlist.h"

namespace {

class ObjectPoolTest : public ::testing::Test {
protected:
    eng::testkit::Harness harness{{.assetRoot = VELLORA_TEST_ASSET_ROOT}};
    // Members are initialised in declaration order, so the harness has to stay above this line,
    // which already calls it.
    eng::Scene* scene = harness.runEmptyScene();
    AWObjectPool* pool = nullptr;

    // Drops whatever pool an earlier test left in the singleton and builds the resource list
    // before fetching a new one, so the counts in each test start from an empty pool.
    ObjectPoolTest() {
        AWObjectPool::release();
        AWResPlist::Instance()->Build();
        pool = AWObjectPool::Instance();
    }
    // The destructor body runs before the members are destroyed, so the pool lets go of its nodes
    // while the harness still exists.
    ~ObjectPoolTest() override {
        AWObjectPool::release();
        AWResPlist::release();
    }
    static int Key(ObjPropType category, int sub) { return AWObjectPool::Key(category, sub); }
};

TEST_F(ObjectPoolTest, StartPreCreatesTheStockItCanBuildAndRunsOnlyOnce) {
    struct Stock {
        ObjPropType category;
        int sub;
        int count;
    };
    const Stock stock[] = {
        {ObjPropType::Block, 0, 200}, {ObjPropType::Particle, 5, 60},  {ObjPropType::ETC, 3, 60},
        {ObjPropType::ETC, 5, 50},    {ObjPropType::Particle, 32, 30},
    };
    pool->Start();
    for (const Stock& s : stock) {
        const int key = Key(s.category, s.sub);
        EXPECT_EQ(pool->GetPoolSize(key), s.count) << key;
        EXPECT_EQ(pool->GetUsage(key).nInUse, 0) << key;
        // The key already has a pool here, so CreatePool must refuse and return false.
        EXPECT_FALSE(pool->CreatePool(s.category, s.sub, 1)) << key;
    }
    // The refused calls each asked for one more object; 60 and 50 show that none was added.
    EXPECT_EQ(pool->GetPoolSize(Key(ObjPropType::ETC, 3)), 60);
    EXPECT_EQ(pool->GetPoolSize(Key(ObjPropType::ETC, 5)), 50);
    // A second Start that filled the pools again would bring this one from 60 to 120.
    pool->Start();
    EXPECT_EQ(pool->GetPoolSize(Key(ObjPropType::ETC, 3)), 60);
    // Pre-created objects are hidden, unattached and free.
    eng::Node* first = pool->m_mapObject[Key(ObjPropType::ETC, 3)].get(0)->pNode;
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(ObjectPoolTest, FactoryTablesMakeTheLabelsAndTheTouchPowder) {
    struct Case {
        int sub;
        const char* font;
    };
    const Case labels[] = {
        {2, "fonts/PoetsenOne_number_2.fnt"}, {3, "fonts/ScoreFont_Blue.fnt"},
        {5, "fonts/nanum_number_font.fnt"},   {6, "fonts/PoetsenOne_number.fnt"},
        {7, "fonts/font_item_number.fnt"},
    };
    for (const Case& c : labels) {
        // The cast gives null both for a missing object and for one of another class, so the
        // single assert below covers both.
        auto* label = dynamic_cast<eng::Label*>(pool->CreateObj(ObjPropType::ETC, c.sub));
        ASSERT_NE(label, nullptr) << c.sub;
        EXPECT_EQ(label->getLabelType(), eng::Label::Type::BMFONT) << c.sub;
        EXPECT_EQ(label->getFontName(), c.font);
        EXPECT_EQ(label->getString(), "0");
        // The expected tag is 3000 plus the sub number, so sub 7 carries 3007; the TTF counter
        // below keeps the same rule with 3004.
        EXPECT_EQ(label->getTag(), 3000 + c.sub);
    }
    auto* counter = dynamic_cast<eng::Label*>(pool->CreateObj(ObjPropType::ETC, 4));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getLabelType(), eng::Label::Type::TTF);
    EXPECT_EQ(counter->getString(), "");
    EXPECT_EQ(counter->getTag(), 3004);

    // The powder comes as a plain node wrapped around its particle system, so the particles have
    // to be looked up as its child.
    eng::Node* powder = pool->CreateObj(ObjPropType::Particle, 0);
    ASSERT_NE(powder, nullptr);
    // This is an assert because the next line reads child 0, which must exist.
    ASSERT_EQ(powder->getChildrenCount(), 1u);
    auto* particles = dynamic_cast<eng::ParticleSystemQuad*>(powder->getChildren()[0]);
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getPosition(), eng::Vec2(200.f, 200.f));

    // Values that never have a row.
    const std::pair<ObjPropType, int> none[] = {
        {ObjPropType::Block, -1},   {ObjPropType::Block, 6},      {ObjPropType::Panel, 82},
        {ObjPropType::Panel, -34},  {ObjPropType::UnderLayer, 2}, {ObjPropType::ETC, 9},
        {ObjPropType::Particle, 1}, {ObjPropType::Particle, 51},  {static_cast<ObjPropType>(5000), 0},
    };
    for (auto [category, sub] : none)
        EXPECT_EQ(pool->CreateObj(category, sub), nullptr) << static_cast<int>(category) << "+" << sub;
}

// A request that cannot be met must leave no trace: the pool for the key still counts 0 and
// nothing is attached to the scene. The handle is null, so callers have to check it.
TEST_F(ObjectPoolTest, AKeyWithoutARowHandsOutNothingAndKeepsNoEntry) {
    EXPECT_EQ(pool->GetObjectHandle(ObjPropType::ETC, 9, scene, nullptr), nullptr);
    EXPECT_EQ(pool->GetPoolSize(Key(ObjPropType::ETC, 9)), 0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ObjectPoolTest, ReuseGrowthAndHighWaterMark) {
    const int key = Key(ObjPropType::ETC, 2);
    eng::Node* a = pool->GetObjectHandle(ObjPropType::ETC, 2, scene, nullptr);
    eng::Node* b = pool->GetObjectHandle(ObjPropType::ETC, 2, scene, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getParent(), scene);
    // Neither call found a free entry, so each made one: two in the pool and both in use.
    EXPECT_EQ(pool->GetPoolSize(key), 2);
    EXPECT_EQ(pool->GetUsage(key).nInUse, 2);

    pool->Restore(ObjPropType::ETC, 2, a);
    pool->Restore(ObjPropType::ETC, 2, b);
    harness.runFrames(1);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(pool->GetUsage(key).nInUse, 0);
    // The pool keeps them alive after the scene let go.
    EXPECT_EQ(a->getReferenceCount(), 1u);

    // Free objects are handed out in order, a before b. With both taken, the third request finds
    // nothing free and grows the pool to 3.
    EXPECT_EQ(pool->GetObjectHandle(ObjPropType::ETC, 2, scene, nullptr), a);
    EXPECT_EQ(pool->GetObjectHandle(ObjPropType::ETC, 2, scene, nullptr), b);
    eng::Node* c = pool->GetObjectHandle(ObjPropType::ETC, 2, scene, nullptr);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(pool->GetPoolSize(key), 3);
    pool->Restore(ObjPropType::ETC, 2, c);
    pool->Restore(ObjPropType::ETC, 2, c);  // a second give-back counts once
    EXPECT_EQ(pool->GetUsage(key).nInUse, 2);
    // The first return of c brings the in-use count from 3 to 2, and the second must not bring it
    // to 1. The high-water mark stays at 3, the most that were out at the same time.
    EXPECT_EQ(pool->GetUsage(key).nHighWater, 3);
}

TEST_F(ObjectPoolTest, ReserveMakesHiddenStockOnceThatHandlesTakeWithoutGrowing) {
    ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("pack/pack_sprite.plist"));
    const int key = Key(ObjPropType::ETC, 2);
    const std::string frame = "bg_vignette.png";
    // Both reserve calls return the size of the stock after the call, not the number added, which
    // is why asking for 2 further down still gives 4 and 3.
    EXPECT_EQ(pool->Reserve(ObjPropType::ETC, 2, 4), 4);
    EXPECT_EQ(pool->ReserveSprites(frame, 3, "bg/"), 3);
    // Never shrinks, never adds past what is asked.
    EXPECT_EQ(pool->Reserve(ObjPropType::ETC, 2, 2), 4);
    EXPECT_EQ(pool->ReserveSprites(frame, 2, "bg/"), 3);
    // Reserved objects belong to the pool alone and are not attached to anything yet.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(pool->GetObjectHandle(ObjPropType::ETC, 2, scene, nullptr), nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(pool->GetSpriteHandle(frame, scene, "bg/"), nullptr);
    // Four labels and three sprites use up exactly what was reserved, so neither pool has grown
    // and the scene has 4 + 3 = 7 children.
    EXPECT_EQ(pool->GetPoolSize(key), 4);
    EXPECT_EQ(pool->GetSpritePoolSize(frame), 3);
    EXPECT_EQ(scene->getChildrenCount(), 7u);
    // A kind without a class reserves nothing.
    EXPECT_EQ(pool->Reserve(ObjPropType::ETC, 9, 5), 0);
}

TEST_F(ObjectPoolTest, AnObjectComesBackAsItWasMade) {
    eng::Node* label = pool->GetObjectHandle(ObjPropType::ETC, 3, scene, nullptr);
    ASSERT_NE(label, nullptr);
    // The anchor is read before it is changed, because the test compares with the value the object
    // was made with and not with a constant.
    const eng::Vec2 anchor = label->getAnchorPoint();
    // Each property gets a value unlike the one checked after reuse, so a reset that skips one of
    // them shows up.
    label->setPosition(40.f, 50.f);
    label->setAnchorPoint({0.f, 1.f});
    label->setOpacity(10);
    label->setColor({1, 2, 3});
    label->setTag(77);
    label->setName("used");
    label->setScale(3.f);
    label->setRotation(45.f);
    label->setGlobalZOrder(11.f);
    label->setLocalZOrder(9);
    pool->Restore(ObjPropType::ETC, 3, label);

    // The label is the only free object under this key, so it must come back; on another node the
    // checks below would prove nothing.
    ASSERT_EQ(pool->GetObjectHandle(ObjPropType::ETC, 3, scene, nullptr), label);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->getPosition(), eng::Vec2::ZERO);
    EXPECT_EQ(label->getAnchorPoint(), anchor);
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_EQ(label->getColor(), eng::Color3B::WHITE);
    // The tag returns to the value the factory gave it, 3000 + 3, and the 77 set above is gone.
    EXPECT_EQ(label->getTag(), 3003);
    EXPECT_EQ(label->getName(), "");
    EXPECT_EQ(label->getScaleX(), 1.f);
    EXPECT_EQ(label->getScaleY(), 1.f);
    EXPECT_EQ(label->getRotation(), 0.f);
    EXPECT_EQ(label->getGlobalZOrder(), 0.f);
    EXPECT_EQ(label->getLocalZOrder(), 0);
}

TEST_F(ObjectPoolTest, RestoreFindsTheNodeWhateverExistingKeyIsNamed) {
    eng::Node* label = pool->GetObjectHandle(ObjPropType::ETC, 7, scene, nullptr);
    // This object is taken only so that a pool exists under ETC 2, the wrong key that the label is
    // given back under later.
    pool->GetObjectHandle(ObjPropType::ETC, 2, scene, nullptr);
    // No pool under this key: nothing happens.
    pool->Restore(ObjPropType::ETC, 6, label);
    EXPECT_EQ(label->getParent(), scene);
    // ETC 2 has a pool, so the call goes through although the label came from ETC 7. The label is
    // freed where it belongs, 1 down to 0, and the count of ETC 2 stays at 1.
    pool->Restore(ObjPropType::ETC, 2, label);
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_EQ(pool->GetUsage(Key(ObjPropType::ETC, 7)).nInUse, 0);
    EXPECT_EQ(pool->GetUsage(Key(ObjPropType::ETC, 2)).nInUse, 1);
    // A node the pool never made is ignored.
    eng::Node* stranger = eng::Node::create();
    scene->addChild(stranger);
    pool->Restore(ObjPropType::ETC, 2, stranger);
    EXPECT_EQ(stranger->getParent(), scene);
}

TEST_F(ObjectPoolTest, RestoreObjFreesAttachedObjectsThatAreHandedOutCleanly) {
    eng::Node* label = pool->GetObjectHandle(ObjPropType::ETC, 7, scene, nullptr);
    // With a null node the call frees the object under the key but only hides it, and it stays a
    // child of its old parent.
    pool->Restore_Obj(ObjPropType::ETC, 7, nullptr);
    EXPECT_EQ(label->getParent(), scene);
    EXPECT_FALSE(label->isVisible());
    eng::Node* other = eng::Node::create();
    scene->addChild(other);
    // The free label still hangs in the scene, so the handle call has to take it from there before
    // the new parent can have it.
    ASSERT_EQ(pool->GetObjectHandle(ObjPropType::ETC, 7, other, nullptr), label);
    EXPECT_EQ(label->getParent(), other);
}

TEST_F(ObjectPoolTest, SpritesByFrameNameAreReusedAndReset) {
    ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("pack/pack_sprite.plist"));
    const std::string frame = "bg_vignette.png";
    eng::Sprite* a = pool->GetSpriteHandle(frame, scene, "bg/");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getName(), frame);
    EXPECT_EQ(a->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    // A null parent gives a sprite that is attached nowhere but still counts as one of the pool.
    eng::Sprite* b = pool->GetSpriteHandle(frame, nullptr, "bg/");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(pool->GetSpritePoolSize(frame), 2);

    a->setPosition(5.f, 6.f);
    a->setGlobalZOrder(3.f);
    a->setScale(2.f);
    a->setRotation(30.f);
    a->setOpacity(0);
    a->setFlippedY(true);
    a->setAnchorPoint({0.f, 0.f});
    // The action would go on turning the sprite after its return, so giving it back has to stop
    // it.
    a->runAction(eng::RotateBy::create(1.f, 90.f));
    // A pooled sprite carries its frame name as its node name, so it can name its own key when it
    // is given back.
    pool->RestoreSprite(a->getName(), a);
    pool->RestoreSprite(frame, b);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);

    ASSERT_EQ(pool->GetSpriteHandle(frame, scene, "bg/"), a);
    EXPECT_EQ(a->getPosition(), eng::Vec2::ZERO);
    EXPECT_EQ(a->getGlobalZOrder(), 0.f);
    EXPECT_EQ(a->getScaleX(), 1.f);
    EXPECT_EQ(a->getRotation(), 0.f);
    EXPECT_EQ(a->getOpacity(), 255);
    EXPECT_FALSE(a->isFlippedY());
    EXPECT_EQ(a->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    // Only a is out now, while the mark still holds the two that were out together earlier.
    EXPECT_EQ(pool->GetSpriteUsage(frame).nInUse, 1);
    EXPECT_EQ(pool->GetSpriteUsage(frame).nHighWater, 2);

    // Unknown frame names are ignored.
    pool->RestoreSprite("nothing.png", a);
    EXPECT_EQ(a->getParent(), scene);
}

TEST_F(ObjectPoolTest, PlainNodes) {
    eng::Node* a = pool->GetNodeHandle(scene);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    a->setPosition(1.f, 2.f);
    pool->RestoreNode(a);
    EXPECT_EQ(a->getParent(), nullptr);
    // A plain node is reset when it is given back: its position is already zero before the next
    // handle call.
    EXPECT_EQ(a->getPosition(), eng::Vec2::ZERO);
    EXPECT_EQ(pool->GetNodeHandle(nullptr), a);
    // The node went out twice, yet the pool holds one entry, as the second request reused it.
    EXPECT_EQ(pool->GetNodePoolSize(), 1);
    eng::Node* stranger = eng::Node::create();
    scene->addChild(stranger);
    pool->RestoreNode(stranger);
    EXPECT_EQ(stranger->getParent(), scene);
}

TEST_F(ObjectPoolTest, ClearDropsEveryReferenceAndLeavesAUsablePool) {
    eng::Node* held = pool->GetObjectHandle(ObjPropType::ETC, 2, scene, nullptr);
    eng::Node* node = pool->GetNodeHandle(scene);
    // The test's own references keep both nodes alive through Clear, so their counts can be read
    // afterwards. The scene and the test make 2; a reference left in the pool would make 3.
    held->retain();
    node->retain();
    harness.runFrames(1);
    pool->Clear();
    // The scene and the test hold them now; the pool's references are gone.
    EXPECT_EQ(held->getReferenceCount(), 2u);
    EXPECT_EQ(node->getReferenceCount(), 2u);
    EXPECT_TRUE(pool->m_mapObject.empty());
    EXPECT_TRUE(pool->m_mapObjectIndex.empty());
    EXPECT_TRUE(pool->m_listNode.empty());
    EXPECT_EQ(pool->GetUsage(Key(ObjPropType::ETC, 2)).nHighWater, 0);
    // The held label is still alive, so a new object cannot have the same address, and the
    // comparison proves that the pool has forgotten the old one.
    EXPECT_NE(pool->GetObjectHandle(ObjPropType::ETC, 2, scene, nullptr), held);
    // These calls balance the two retains above.
    held->release();
    node->release();
}

}  // namespace
