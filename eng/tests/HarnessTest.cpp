/*
 * Checks the test harness itself: a fresh engine state per instance, node lookup, the tree dump,
 * running frames until a condition holds, taps, and advancing by time. Tests create a Harness,
 * usually start an empty scene, build a few nodes under it, then drive frames or input and read
 * the result back through the harness. The harness is a local object, and its lifetime bounds the
 * temporary folder and the scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "eng/actions/Actions.h"
#include "eng/base/Random.h"
#include "eng/core/Engine.h"
#include "eng/core/Scene.h"
#include "eng/input/EventDispatcher.h"
#include "eng/input/Touch.h"
#include "eng/platform/FileUtils.h"
#include "eng/testkit/Harness.h"

using namespace eng;

// The first harness lives in an inner scope, so it is fully destroyed before the second is made.
// It leaves a scheduled job, five run frames and a used random generator behind, and none of these
// may show in the second.
TEST(Harness, EachInstanceStartsFresh) {
    std::string firstFolder;
    uint32_t firstDraw = 0;
    {
        testkit::Harness h;
        Scene* scene = h.runEmptyScene();
        scene->schedule([](float) {}, "leftover");
        h.runFrames(5);
        firstFolder = h.writablePath();
        EXPECT_EQ(FileUtils::instance().getWritablePath(), firstFolder);
        EXPECT_TRUE(std::filesystem::is_directory(firstFolder));
        // Drawn after five frames, while the second harness draws before running any. The two
        // values match because the generator is seeded anew and frames of this empty scene take
        // nothing from it.
        firstDraw = sharedRandom()();
    }
    EXPECT_FALSE(std::filesystem::exists(firstFolder)) << "the temporary folder goes with the harness";
    testkit::Harness h;
    EXPECT_EQ(h.frameCount(), 0u);
    EXPECT_EQ(h.scene(), nullptr);
    EXPECT_EQ(h.engine().getScheduler().jobCount(), 0u);
    EXPECT_NE(h.writablePath(), firstFolder);
    EXPECT_EQ(sharedRandom()(), firstDraw) << "the fixed seed replays";
}

TEST(Harness, FindsNodesByTagNamePathAndPredicate) {
    testkit::Harness h;
    Scene* scene = h.runEmptyScene();
    Node* menu = Node::create();
    Node* row = Node::create();
    Node* button = Node::create();
    scene->addChild(menu, 0, "menu");
    menu->addChild(row, 0, 3);
    row->addChild(button, 0, "ok");
    button->setTag(42);
    // A path step is a node's name, or # and its tag. A tag nobody has and a # without a number
    // both give null, not an error.
    EXPECT_EQ(h.findByPath("menu/#3/ok"), button);
    EXPECT_EQ(h.findByPath("menu/#4/ok"), nullptr);
    EXPECT_EQ(h.findByPath("menu/#x"), nullptr);
    EXPECT_EQ(h.findByName("ok"), button);
    EXPECT_EQ(h.findByTag(42), button);
    // The second argument is the node to search under, instead of the whole scene.
    EXPECT_EQ(h.findByTag(3, menu), row);
    const auto tagged = h.findAll([](const Node* n) { return n->getTag() != kInvalidTag; });
    // Parents come before their children. The scene and menu are absent because neither was given
    // a tag.
    EXPECT_EQ(tagged, (std::vector<Node*>{row, button}));
}

TEST(Harness, TreeDumpIsOneDeterministicLinePerNode) {
    testkit::Harness h;
    Scene* scene = h.runEmptyScene();
    Node* hero = Node::create();
    hero->setName("hero");
    hero->setTag(7);
    hero->setPosition(10.f, 20.5f);
    hero->setContentSize({30.f, 40.f});
    hero->setGlobalZOrder(2.f);
    hero->setOpacity(128);
    // No frame runs between starting this action and the dump, so the position is still the one
    // set above.
    auto* move = MoveBy::create(1.f, Vec2{1.f, 0.f});
    move->setTag(9);
    hero->runAction(move);
    hero->schedule([](float) {}, "sch_mission_step_12");
    Node* hidden = Node::create();
    hidden->setVisible(false);
    scene->addChild(hero, 3);
    hero->addChild(hidden, -1);
    const std::string dump = h.dumpTree();
    EXPECT_EQ(dump, h.dumpTree());
    // Indentation is two spaces per level below the scene, and the leading line break ties the
    // match to the start of a line. Here z is the order given to addChild.
    EXPECT_NE(dump.find("\n  Node \"hero\" tag=7 z=3 gz=2 pos=(10,20.5) size=(30,40) visible opacity=128 "
                        "actions=[MoveBy#9] jobs=[sch_mission_step_12]\n"),
              std::string::npos)
        << dump;
    // A node without name, actions or jobs drops those parts altogether. Opacity is the node's
    // own, 255, not multiplied by its parent's 128.
    EXPECT_NE(dump.find("\n    Node tag=-1 z=-1 gz=0 pos=(0,0) size=(0,0) hidden opacity=255\n"),
              std::string::npos)
        << dump;
}

TEST(Harness, RunUntilReportsTheTreeWhenTheConditionNeverHolds) {
    testkit::Harness h;
    Scene* scene = h.runEmptyScene();
    Node* marker = Node::create();
    marker->setName("marker");
    scene->addChild(marker);
    int frames = 0;
    scene->schedule([&](float) { ++frames; }, "count");
    // Stops as soon as the condition holds, after 3 of the 10 frames allowed.
    EXPECT_TRUE(h.runUntil([&] { return frames == 3; }, 10));
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(h.runUntil([] { return false; }, 5));
    // A condition that never holds uses up its whole limit: 3 + 5 = 8 frames.
    EXPECT_EQ(frames, 8);
    EXPECT_NE(h.lastFailure().find("within 5 frames"), std::string::npos);
    EXPECT_NE(h.lastFailure().find("Node \"marker\""), std::string::npos);
}

TEST(Harness, TapNodeHitsItsCentreThroughTheDispatcher) {
    testkit::Harness h;
    Scene* scene = h.runEmptyScene();
    Node* button = Node::create();
    button->setContentSize({100.f, 40.f});
    // With the anchor in the middle, the position is also the centre, so the expected touch point
    // is (320,200) rather than a corner.
    button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    button->setPosition(320.f, 200.f);
    scene->addChild(button);
    Vec2 began, ended;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        began = t->getLocation();
        // Claims the touch, so that its end is reported to this listener too.
        return true;
    };
    l->onTouchEnded = [&](Touch* t, Event*) { ended = t->getLocation(); };
    h.engine().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, button);
    h.runFrames(1);
    EXPECT_TRUE(h.tapNode(button));
    EXPECT_EQ(began, (Vec2{320.f, 200.f}));
    EXPECT_EQ(ended, (Vec2{320.f, 200.f}));
    button->removeFromParent();
    EXPECT_FALSE(h.tapNode(nullptr));
}

TEST(Harness, AdvanceRunsWholeFramesOfTheInterval) {
    testkit::Harness h;
    h.runEmptyScene();
    // A frame lasts a sixtieth of a second, so 0.1 s is 6 frames and 1 s is 60.
    EXPECT_EQ(h.advance(0.1), 6);
    EXPECT_EQ(h.advance(1.0), 60);
    EXPECT_EQ(h.advance(0.0), 0);
    // 6 + 60 + 0: starting the empty scene adds no frame to the count.
    EXPECT_EQ(h.frameCount(), 66u);
}
