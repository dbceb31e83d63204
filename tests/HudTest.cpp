/*
 * Exercises the in-game screen's top bar and its floating texts: moves, stars, gauge, counted
 * score, goal slots, icons flying to them, and banners. The fixture brings the game to the map,
 * builds a plain board and lays a fresh screen over it. Start then writes star scores, moves and
 * goals and starts the screen, after which a test calls the screen directly and steps frames. The
 * goals belong to the fixture and reach the screen through a hook, so a test can watch a landing
 * lower them. The last test opens a stage through the game and looks at what was drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWMissionSystem.h"
#include "board/AWTargetMission.h"
#include "effects/AWParticleNormal.h"
#include "eng/actions/Action.h"
#include "eng/core/Engine.h"
#include "eng/core/Scene.h"
#include "eng/render/ProgressTimer.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "fixtures/board/BoardWorld.h"
#include "pieces/AWPanel.h"
#include "services/AWObjectPool.h"
#include "tables/AWTableStage.h"
#include "ui/AWNodeFactory.h"
#include "ui/AWUIGame.h"
#include "ui/AWUISystem.h"

namespace {

// A plain board under the given head lines.
std::string Grid(const std::string& head = "") {
    // The head is joined straight to "cells", so each head line has to bring its own line break.
    // Nine rows of nine plain cells follow.
    std::string text = head + "cells\n";
    for (int i = 0; i < 9; ++i)
        text += "o o o o o o o o o\n";
    return text;
}

// A floor panel of the pool standing in for the burst one; only its frame name is read.
constexpr int kPlainPanel = 100;

// The scores at which the three stars light. All zero stands for a stage without stars.
struct Stars {
    int64_t s1, s2, s3;
};

// The real game up to the map, one board, and a fresh in-game screen over it.
class HudTest : public ::testing::Test {
protected:
    BoardWorld world;
    AWBoard* board = nullptr;
    AWUIGame* ui = nullptr;
    // Owns the goals, while the list below holds pointers into it. The vector must not grow or be
    // refilled while the list is still in use.
    std::vector<MissionInfo> store;
    List<MissionInfo*> goals;

    void SetUp() override {
        ASSERT_TRUE(world.Ready()) << world.harness.lastFailure();
        board = world.Build(Grid());
        ASSERT_NE(board, nullptr);
        ui = AWCreateNode<AWUIGame>(0);
        ASSERT_NE(ui, nullptr);
        world.harness.scene()->addChild(ui, 5);
        // The map stays shown under it; hidden, its buttons take no tap meant for this screen.
        if (AWUIBase* map = AWUISystem::GetPtr()->GetHandle(UIState::MainMenu)) map->setVisible(false);
        // No stage was opened through the board manager, so the screen is given its first and
        // current board by hand.
        ui->m_pFirstBoard = ui->m_pCurBoard = board;
        // Returns the fixture's own list, so the counts the screen lowers are the ones the tests
        // read in store.
        ui->m_GoalHooks.goals = [this] { return &goals; };
    }
    void TearDown() override {
        // SetUp may have stopped before the screen was made. Close comes first, while the screen
        // is still in the scene.
        if (ui) {
            ui->Close();
            ui->removeFromParentAndCleanup(true);
        }
    }

    // Starts the stage on the screen with these star scores, moves and goals ({kind, count}).
    void Start(Stars stars, int moves = 20, const std::vector<std::pair<MissionKind, int>>& list = {}) {
        // Written into the board's stage before ui->Start, which places the stars and sets the
        // counters from them. A test may call this again to start the same screen over with other
        // values.
        board->m_TableStage->scoreStar1 = stars.s1;
        board->m_TableStage->scoreStar2 = stars.s2;
        board->m_TableStage->scoreStar3 = stars.s3;
        board->m_TableStage->limit_Move = moves;
        store.clear();
        goals.clear();
        // With the room reserved, and the pointers taken in a second loop once the vector is full,
        // no later push can move a goal that the list points to.
        store.reserve(list.size());
        for (const auto& [kind, count] : list)
            store.push_back({0, static_cast<int>(kind), count, 0});
        for (MissionInfo& info : store)
            goals.Add(&info);
        ui->Start();
    }

    // Counts over the whole log since the harness began, so most tests note the number first and
    // compare the difference. The rfind with position 0 accepts a line just when it begins with
    // "play ".
    int Plays(const std::string& effect) const {
        int n = 0;
        for (const std::string& line : world.harness.audioLog())
            if (line.rfind("play ", 0) == 0 && line.find("Sound/" + effect + ".ogg") != std::string::npos)
                ++n;
        return n;
    }
    // The star sounds in the order they were played, again over the whole log.
    std::vector<std::string> StarSounds() const {
        std::vector<std::string> out;
        for (const std::string& line : world.harness.audioLog())
            for (const char* name : {"star1", "star2", "star3"})
                if (line.rfind("play ", 0) == 0 &&
                    line.find(std::string("Sound/") + name + ".ogg") != std::string::npos)
                    out.push_back(name);
        return out;
    }
    // One frame with the screen's update, which the screen manager forwards while it is shown.
    void Frame() {
        // The screen was added to the scene directly, so nobody forwards updates to it and the
        // test calls Update itself. The score counts up there, which is why the score tests use
        // this and not runFrames alone.
        world.harness.runFrames(1);
        ui->Update(1.f / 60.f);
    }
    // A plain node standing for a burst piece on the board's field.
    eng::Node* Piece(float x, float y) {
        // The position is in the coordinates of the game field, as it is for real pieces.
        eng::Node* node = eng::Node::create();
        node->setPosition(x, y);
        board->m_GameField->addChild(node);
        return node;
    }
};

TEST_F(HudTest, MovesBlinkAtFiveOrFewerButNeverInBonusTime) {
    Start({100, 200, 300}, 6);
    world.harness.runFrames(10);
    EXPECT_EQ(ui->m_pMoveLabel->getString(), "6");
    EXPECT_FALSE(ui->IsMoveBlinking());

    // The rows run one after another on the same screen, so each starts from the state the last
    // one left. 8 moves stop the blink, 3 start it again, bonus time stops it although 3 are left,
    // and 0 ends it.
    struct Case {
        bool bonus;
        int moves;
        bool blinking;
    };
    const Case cases[] = {
        {false, 5, true}, {false, 4, true}, {false, 1, true}, {false, 8, false}, {false, 3, true},
        {true, 3, false}, {true, 2, false}, {false, 2, true}, {false, 0, false},
    };
    const eng::Action* blink = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE((c.bonus ? "bonus " : "moves ") + std::to_string(c.moves));
        // Read before the moves change, to know whether a blink was already running.
        const bool wasBlinking = ui->IsMoveBlinking();
        if (c.bonus)
            ui->MoveLimitSetting_Bonus(c.moves);
        else
            ui->MoveLimitSetting(c.moves);
        world.harness.runFrames(10);
        EXPECT_EQ(ui->m_pMoveLabel->getString(), std::to_string(c.moves));
        EXPECT_EQ(ui->IsMoveBlinking(), c.blinking);
        // The blink is found by its tag and compared by address with the one of the previous row.
        // A restarted blink would be another action, and the label would jump in its rhythm.
        const eng::Action* now = ui->m_pMoveLabel->getActionByTag(AWUIGame::kMoveBlinkTag);
        // A blink that runs on is the same one, never a second.
        if (wasBlinking && c.blinking) {
            EXPECT_EQ(now, blink);
        }
        blink = now;
        if (!c.blinking) {
            // Stopping a blink could catch the label in its hidden half, so the stop also has to
            // show it again.
            EXPECT_TRUE(ui->m_pMoveLabel->isVisible());
        }
    }
}

TEST_F(HudTest, StarsLightByScoreThresholds) {
    // The totals are whole scores passed one after another, not gains. The star is the highest one
    // lit, and it is not used when no sound is expected.
    struct Case {
        const char* name;
        Stars stars;
        std::vector<int> totals;
        std::vector<std::string> sounds;
        int star;
    };
    const Case cases[] = {
        {"nothing below star 1", {100, 200, 300}, {99}, {}, 1},
        {"exactly star 2 lights it", {100, 200, 300}, {200}, {"star1", "star2"}, 2},
        {"one gain lights all three in order", {100, 200, 300}, {900}, {"star1", "star2", "star3"}, 3},
        {"a star lights once", {100, 200, 300}, {150, 160, 199}, {"star1"}, 1},
        {"star 1 at start when its threshold is 0", {0, 200, 300}, {}, {"star1"}, 1},
        {"gains one after another", {100, 200, 300}, {120, 250, 300}, {"star1", "star2", "star3"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log keeps the sounds of earlier rows, so this row's part begins at the count noted
        // here.
        const size_t before = StarSounds().size();
        // The star count lives in the shared board manager and would carry over from the row
        // before.
        AWBoardManager::Instance()->SetStar(0);
        Start(c.stars);
        for (int total : c.totals)
            ui->ScoreUpdate(total);
        const std::vector<std::string> all = StarSounds();
        // A threshold counts as reached when the score equals it: a total of 200 with stars at 100
        // and 200 lights two, while 99 lights none.
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.sounds);
        EXPECT_EQ(AWBoardManager::Instance()->GetStar(), c.sounds.empty() ? 0 : c.star);
        for (int star = 1; star <= 3; ++star)
            EXPECT_EQ(ui->IsStarReached(star), static_cast<int>(c.sounds.size()) >= star);
        // Each lit star sparkles where it stands on the gauge.
        size_t sparkles = 0;
        // The sparkles are children of the bar. Their number has to match this row alone, so those
        // of earlier rows must be gone after Start.
        for (const eng::Node* child : ui->m_pTopNode->getChildren()) {
            const auto* effect = dynamic_cast<const AWParticleNormal*>(child);
            sparkles += effect && effect->GetKind() == EffectKind::ScoreIn;
        }
        EXPECT_EQ(sparkles, c.sounds.size());
    }
}

TEST_F(HudTest, GaugeFollowsScoreUncappedAndAStageWithoutStarsShowsNothing) {
    Start({100, 200, 400});
    ASSERT_EQ(ui->m_listStarInfo.size(), 3u);
    // The stars stand where their score lies on a gauge 204 wide that ends at star 3. Star 1 is at
    // 100 of 400, a quarter, so it is 153 to the left of star 3.
    EXPECT_FLOAT_EQ(ui->m_listStarInfo[0]->pos.x - ui->m_listStarInfo[2]->pos.x, (0.25f - 1.f) * 204.f);
    ui->ScoreUpdate(100);
    // The percentage is measured against star 3: 100 of 400 is 25, and 800 below gives 200, since
    // it is not cut at 100.
    EXPECT_FLOAT_EQ(ui->GetGaugePercent(), 25.f);
    ui->ScoreUpdate(800);
    EXPECT_FLOAT_EQ(ui->GetGaugePercent(), 200.f);

    Start({0, 0, 0});
    EXPECT_TRUE(ui->m_listStarInfo.empty());
    ui->ScoreUpdate(500);
    // Without star scores the update is ignored altogether: the target stays 0, so even a second
    // of frames leaves the label at "0".
    EXPECT_EQ(ui->m_nScoreTarget, 0);
    EXPECT_FALSE(ui->IsStarReached(1));
    for (int frame = 0; frame < 60; ++frame)
        Frame();
    EXPECT_EQ(ui->m_pScoreLabel->getString(), "0");
}

TEST_F(HudTest, ScoreCountsUpToTheTotalWithCommas) {
    Start({100000, 200000, 300000});
    ui->ScoreUpdate(12345);
    int last = 0;
    bool reached = false;
    // While it counts, the shown score may neither fall nor pass the total. The limit of 60 frames
    // keeps a count that never arrives from hanging the test.
    for (int frame = 0; frame < 60 && !reached; ++frame) {
        Frame();
        EXPECT_GE(ui->m_nScoreShown, last);
        EXPECT_LE(ui->m_nScoreShown, 12345);
        last = ui->m_nScoreShown;
        reached = last == 12345;
    }
    ASSERT_TRUE(reached);
    EXPECT_EQ(ui->m_pScoreLabel->getString(), "12,345");
    // The next gain counts on from what is shown, the timer started again.
    EXPECT_EQ(ui->m_fScoreCountTime, 0.f);
    ui->ScoreUpdate(20000);
    Frame();
    Frame();
    // Two frames are too few to finish, so the value has to lie between the old total and the new
    // one. Had the count begun again from 0, it could be lower than 12,345.
    EXPECT_GE(ui->m_nScoreShown, 12345);
    EXPECT_LT(ui->m_nScoreShown, 20000);
    for (int frame = 0; frame < 60; ++frame)
        Frame();
    EXPECT_EQ(ui->m_pScoreLabel->getString(), "20,000");
}

TEST_F(HudTest, StageLabelShowsSideSetStagesFromOne) {
    struct Case {
        int stage, mode, shown;
    };
    // In these rows the stage of a side set is 10000 + (mode - 1) * 100 + its own number: 10205 in
    // mode 3 is 10000 + 200 + 5 and shows 5, and 10415 in mode 5 shows 15. Mode 0 shows the stage
    // as it is.
    for (const Case& c : {Case{5, 0, 5}, Case{10205, 3, 5}, Case{10001, 1, 1}, Case{10415, 5, 15}})
        EXPECT_EQ(AWUIGame::ShownStageNumber(c.stage, c.mode), c.shown) << c.stage;
}

TEST_F(HudTest, GoalSlotsArePlacedByTheNumberOfGoals) {
    // The first slot stays at -182.8. Up to three goals stand 110 apart, and from four on the step
    // shrinks to 96, so that the fifth ends at 201.2.
    const std::vector<std::vector<float>> rows = {
        {-182.8f},
        {-182.8f, -72.8f},
        {-182.8f, -72.8f, 37.2f},
        {-182.8f, -86.8f, 9.2f, 105.2f},
        {-182.8f, -86.8f, 9.2f, 105.2f, 201.2f},
    };
    for (const std::vector<float>& xs : rows) {
        SCOPED_TRACE(xs.size());
        std::vector<std::pair<MissionKind, int>> list;
        // Kinds are taken from 1 upward, a different one for each slot.
        for (size_t i = 0; i < xs.size(); ++i)
            list.emplace_back(static_cast<MissionKind>(i + 1), 5);
        Start({100, 200, 300}, 20, list);
        // The screen keeps ten slots however many goals there are, so the slot after the last goal
        // exists too. It must have no icon, even after an earlier row with other goals.
        ASSERT_EQ(ui->m_listTargetMission.size(), 10u);
        for (size_t i = 0; i < xs.size(); ++i) {
            EXPECT_NEAR(ui->GetGoalSlot(static_cast<int>(i))->getPositionX(), xs[i], 1e-3f);
            EXPECT_TRUE(ui->GetGoalSlot(static_cast<int>(i))->GetLabel()->isVisible());
            EXPECT_NE(ui->GetGoalSlot(static_cast<int>(i))->GetIcon(), nullptr);
        }
        EXPECT_EQ(ui->GetGoalSlot(static_cast<int>(xs.size()))->GetIcon(), nullptr);
    }
}

TEST_F(HudTest, ShownGoalFallsOnlyWhenItsIconLandsAndNeverBelowZero) {
    Start({100, 200, 300}, 20, {{MissionKind::Blue, 3}, {MissionKind::Red, 1}});
    const int landingsBefore = Plays("goal");
    // Taken after Start, so the icon in the red goal's own slot is already counted and just the
    // flying ones are measured.
    const int redInUse = AWObjectPool::Instance()->GetSpriteUsage("n_red.png").nInUse;
    // The third argument is the slot: red is goal 1 and blue goal 0. Two red icons fly for a goal
    // that needs one, to see what the surplus landing does.
    ui->GetMissionItemAnim(ObjPropType::Block, Piece(100, 100), 1, MissionKind::Red, false);
    ui->GetMissionItemAnim(ObjPropType::Block, Piece(500, 300), 1, MissionKind::Red, false);
    ui->GetMissionItemAnim(ObjPropType::Block, Piece(300, 50), 0, MissionKind::Blue, false);
    EXPECT_EQ(ui->GetFlightCount(), 3);
    world.harness.runFrames(30);
    // Half a second on, the icons are still in the air and nothing has been counted yet.
    EXPECT_EQ(store[0].count, 3);
    EXPECT_EQ(store[1].count, 1);
    EXPECT_EQ(ui->GetGoalSlot(1)->GetLabel()->getString(), "1");

    ASSERT_TRUE(world.harness.runUntil([this] { return ui->GetFlightCount() == 0; }, 90));
    EXPECT_EQ(store[0].count, 2);
    // The first red landing took the count from 1 to 0 and the second left it there. The sound
    // still plays for all three landings.
    EXPECT_EQ(store[1].count, 0);
    EXPECT_EQ(Plays("goal") - landingsBefore, 3);
    EXPECT_EQ(ui->GetGoalSlot(0)->GetLabel()->getString(), "2");
    // A goal at zero trades its number for the tick.
    EXPECT_FALSE(ui->GetGoalSlot(1)->GetLabel()->isVisible());
    EXPECT_TRUE(ui->GetGoalSlot(1)->GetTick()->isVisible());
    EXPECT_EQ(AWObjectPool::Instance()->GetSpriteUsage("n_red.png").nInUse, redInUse);
}

TEST_F(HudTest, BoardHookTakesTheLandingWithTheBoardInPlay) {
    Start({100, 200, 300}, 20, {{MissionKind::Green, 2}});
    std::vector<std::pair<AWBoard*, int>> landed;
    ui->m_GoalHooks.landed = [&](AWBoard* b, int slot) { landed.emplace_back(b, slot); };
    ui->GetMissionItemAnim(ObjPropType::Block, Piece(200, 200), 0, MissionKind::Green, false);
    ASSERT_TRUE(world.harness.runUntil([this] { return ui->GetFlightCount() == 0; }, 90));
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(landed[0].first, board);
    EXPECT_EQ(landed[0].second, 0);
    // With this hook set, the screen reports the landing and leaves the count alone. In the test
    // before, where no hook was set, it lowered the count itself.
    EXPECT_EQ(store[0].count, 2);
}

TEST_F(HudTest, IconsInFlightNeverLandOnALaterAttempt) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing and get
        // the screen as their argument.
        void (*end)(AWUIGame*);
    };
    const Case cases[] = {
        {"retry", [](AWUIGame* game) { game->Start(); }},
        {"leaving the stage", [](AWUIGame* game) { game->Close(); }},
        {"board cleared", [](AWUIGame* game) { game->CancelGoalFlights(); }},
        {"no board in play", [](AWUIGame* game) { game->m_pCurBoard = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({100, 200, 300}, 20, {{MissionKind::Yellow, 4}});
        int landings = 0;
        // Read while the slot has its icon and nothing flies, so it includes the slot's one.
        const int inUse = AWObjectPool::Instance()->GetSpriteUsage("n_yellow.png").nInUse;
        ui->m_GoalHooks.landed = [&](AWBoard*, int) { ++landings; };
        ui->GetMissionItemAnim(ObjPropType::Block, Piece(200, 200), 0, MissionKind::Yellow, false);
        // Long enough to be under way and too short to land, so the row's ending meets an icon in
        // the air. The 90 frames after it would cover the rest of the flight.
        world.harness.runFrames(20);
        c.end(ui);
        world.harness.runFrames(90);
        EXPECT_EQ(ui->GetFlightCount(), 0);
        EXPECT_EQ(landings, 0);
        EXPECT_EQ(store[0].count, 4);
        // Leaving the stage also gives the slot's own icon back (the slots stay for the next stage).
        const AWTargetMission* slot = ui->GetGoalSlot(0);
        EXPECT_EQ(AWObjectPool::Instance()->GetSpriteUsage("n_yellow.png").nInUse,
                  inUse - (slot && slot->GetIcon() ? 0 : 1));
        // The hook refers to this pass's landings variable, which ends with the pass, so it must
        // not stay set.
        ui->m_GoalHooks.landed = nullptr;
        // The last row sets the current board to null; this puts it back.
        ui->m_pCurBoard = board;
    }
}

TEST_F(HudTest, LayeredBlockerFliesAsItsFirstLayer) {
    Start({100, 200, 300}, 20, {{MissionKind::Wafer, 2}});
    AWObjectPool* pool = AWObjectPool::Instance();
    // Includes the icon in the goal's slot, which shows the first layer too.
    const int before = pool->GetSpriteUsage("shade_1.png").nInUse;
    std::vector<eng::Node*> panels;
    for (const char* frame : {"shade_3.png", "shade_2.png"}) {
        eng::Node* panel = pool->GetObjectHandle(ObjPropType::Panel, kPlainPanel, board->m_GameField, board);
        auto* p = dynamic_cast<AWPanel*>(panel);
        ASSERT_NE(p, nullptr);
        // The frame name tells which layer the panel shows. Whether it is at layer 3 or 2, the
        // icon that flies is shade_1.png, so it matches the picture in the slot.
        p->m_SpriteName = frame;
        ui->GetMissionItemAnim(ObjPropType::Panel, panel, 0, MissionKind::Wafer, false);
        panels.push_back(panel);
    }
    EXPECT_EQ(pool->GetSpriteUsage("shade_1.png").nInUse, before + 2);
    ASSERT_TRUE(world.harness.runUntil([this] { return ui->GetFlightCount() == 0; }, 90));
    EXPECT_EQ(pool->GetSpriteUsage("shade_1.png").nInUse, before);
    EXPECT_EQ(store[0].count, 0);
    // The flight takes its look from the panel and leaves the panel itself alone, so the test
    // gives back what it took from the pool.
    for (eng::Node* panel : panels)
        pool->Restore(ObjPropType::Panel, kPlainPanel, panel);
}

// A damaged piece sheet has no goal icons: the clear waits for the shown goals, which only
// landings lowered, so every stage froze. Without its icon a goal counts at once.
TEST_F(HudTest, AGoalWhoseIconCannotBeMadeCountsDownWithoutItsFlight) {
    AWObjectPool* pool = AWObjectPool::Instance();
    const struct {
        const char* name;
        ObjPropType prop;
        const char* frame;  // the panel's; null for a stone that draws nothing
    } cases[] = {
        {"a panel whose frame no sheet holds", ObjPropType::Panel, "no_such_frame.png"},
        {"a stone without a sprite", ObjPropType::UnderLayer, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start({100, 200, 300}, 20, {{MissionKind::Wafer, 2}});
        const int landings = Plays("goal");
        eng::Node* piece =
            c.frame ? pool->GetObjectHandle(ObjPropType::Panel, kPlainPanel, board->m_GameField, board)
                    : Piece(200, 200);
        if (c.frame) dynamic_cast<AWPanel*>(piece)->m_SpriteName = c.frame;
        ui->GetMissionItemAnim(c.prop, piece, 0, MissionKind::Wafer, false);
        // No frame runs between the call and these checks: the count has fallen from 2 to 1 and
        // the sound has played before the call returns.
        EXPECT_EQ(ui->GetFlightCount(), 0);
        EXPECT_EQ(store[0].count, 1);
        EXPECT_EQ(Plays("goal") - landings, 1);
        if (c.frame) pool->Restore(ObjPropType::Panel, kPlainPanel, piece);
    }
}

TEST_F(HudTest, PauseButtonTakesTouchesOnlyWhileEnabled) {
    Start({100, 200, 300});
    ASSERT_NE(ui->m_pPauseButton, nullptr);
    // The click sound serves as the sign that the button took the tap.
    const int before = Plays("button_click");
    ui->setTouchEnabled_Buttons(false);
    world.harness.tapNode(ui->m_pPauseButton);
    world.harness.runFrames(2);
    EXPECT_EQ(Plays("button_click"), before);
    EXPECT_FALSE(ui->IsTouchEnabled_Buttons());
    ui->setTouchEnabled_Buttons(true);
    world.harness.tapNode(ui->m_pPauseButton);
    world.harness.runFrames(2);
    EXPECT_EQ(Plays("button_click"), before + 1);
}

TEST(GoalSlotTest, JamPercentAndIconTable) {
    struct Jam {
        int base, left, percent;
    };
    // The share already done, rounded down: with 5 of 7 left it is 200 / 7, so 28. A base of 0
    // gives 0 instead of a division by zero.
    for (const Jam& j : {Jam{0, 0, 0}, Jam{10, 10, 0}, Jam{10, 5, 50}, Jam{3, 0, 100}, Jam{7, 5, 28}})
        EXPECT_EQ(AWTargetMission::JamPercent(j.base, j.left), j.percent) << j.base << " " << j.left;

    struct Icon {
        MissionKind kind;
        const char* frame;
        const char* folder;
    };
    // The frame cannot be built from the name of the kind, as Orange with n_white.png shows. The
    // last two rows have no icon: one is a named kind, the other a number beyond the list.
    const Icon icons[] = {
        {MissionKind::Red, "n_red.png", "piece/"},
        {MissionKind::Orange, "n_white.png", "piece/"},
        {MissionKind::IceCage, "ice cage_1.png", "panel/"},
        {MissionKind::Cross, "m_special_9.png", "play/"},
        {MissionKind::Wafer, "shade_1.png", "panel/"},
        {MissionKind::Hamburger, "food_6.png", "piece/"},
        {MissionKind::Jam, "paint.png", "panel/"},
        {MissionKind::Cake, "m_cake.png", "play/"},
        {MissionKind::OrderN, "", "kept"},
        {static_cast<MissionKind>(42), "", "kept"},
    };
    for (const Icon& icon : icons) {
        // The folder is written just when the kind has an icon. Otherwise the caller's text stays,
        // which the word "kept" makes visible.
        std::string folder = "kept";
        EXPECT_EQ(AWTargetMission::GetMissionSprite(icon.kind, folder), icon.frame);
        EXPECT_EQ(folder, icon.folder);
    }
}

TEST_F(HudTest, JamGoalShowsPercentAndNeverTheTick) {
    // The base is the whole amount to cover and has to be known before Start writes the label:
    // with 20 of 20 left it shows 0%.
    AWMissionSystem::Instance()->m_JamBase = 20;
    Start({100, 200, 300}, 20, {{MissionKind::Jam, 20}});
    EXPECT_EQ(ui->GetGoalSlot(0)->GetLabel()->getString(), "0%");
    store[0].count = 0;
    // The count was changed by hand, so the slot has to be told. Where other goals would now show
    // the tick, this one keeps its label at 100%.
    ui->MissionUpdate(0, &store[0]);
    EXPECT_EQ(ui->GetGoalSlot(0)->GetLabel()->getString(), "100%");
    EXPECT_FALSE(ui->GetGoalSlot(0)->GetTick()->isVisible());
}

TEST_F(HudTest, ScoreTextsTakeTheirColourRiseAndGoBack) {
    struct Case {
        ColorType color;
        eng::Color3B rgb;
    };
    const Case cases[] = {
        {ColorType::RED, {255, 40, 40}},    {ColorType::YELLOW, {255, 255, 0}},
        {ColorType::GREEN, {16, 228, 16}},  {ColorType::BLUE, {41, 137, 255}},
        {ColorType::PURPLE, {255, 0, 255}}, {ColorType::ORANGE, {255, 255, 255}},
        {ColorType::None, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        const eng::Color3B got = AWUIGame::ScoreTextColor(c.color);
        EXPECT_TRUE(got.r == c.rgb.r && got.g == c.rgb.g && got.b == c.rgb.b) << static_cast<int>(c.color);
    }

    Start({100, 200, 300});
    // The pool entry the floating score labels come from. Its use count shows whether one was
    // taken and given back.
    const int key = AWObjectPool::Key(ObjPropType::ETC, 3);
    const int before = AWObjectPool::Instance()->GetUsage(key).nInUse;
    ui->ScoreText(board, 60, {200.f, 300.f, 0.f}, ColorType::BLUE);
    eng::Label* label = nullptr;
    // ScoreText does not return its label, so it is looked up among the field's children by its
    // text. Hidden ones are passed over, as they are not on show.
    for (eng::Node* child : board->m_GameField->getChildren())
        if (auto* l = dynamic_cast<eng::Label*>(child); l && l->isVisible() && l->getString() == "60")
            label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getColor().b, 255);
    EXPECT_EQ(label->getLocalZOrder(), 300);
    world.harness.advance(1.0);
    // After one second it has risen by 0.7 * 70, which is 49, from 300 to 349.
    EXPECT_NEAR(label->getPositionY(), 300.f + 0.7f * 70.f, 0.5f);
    world.harness.advance(1.1);
    // After 2.1 s in all the label is back in the pool.
    EXPECT_EQ(AWObjectPool::Instance()->GetUsage(key).nInUse, before);
}

// Where nothing can be seen (the bot skips its visits) the top bar is the sky with what play
// reads, without the scenery that only moves, and a score gain floats no label.
TEST_F(HudTest, WhereNothingIsShownNeitherSceneryNorFloatingScoresAreMade) {
    // Set before Start, because the top bar is made there and the choice of what to leave out
    // falls at that moment.
    world.harness.engine().setSkipHeadlessVisit(true);
    Start({100, 200, 300}, 20, {{MissionKind::Red, 10}});
    ASSERT_NE(ui->m_pTopNode, nullptr);
    // rfind with position 0 returns 0 just for a name that begins with the prefix.
    for (const eng::Node* child : ui->m_pTopNode->getChildren())
        EXPECT_NE(child->getName().rfind("playbg_", 0), 0u) << child->getName();
    EXPECT_EQ(ui->m_pTopNode->getNumberOfRunningActions(), 0u);
    // The moves label and the goal slots are still made, since play works with them even when
    // nobody looks.
    ASSERT_NE(ui->m_pMoveLabel, nullptr);
    EXPECT_FALSE(ui->m_listTargetMission.empty());
    const int key = AWObjectPool::Key(ObjPropType::ETC, 3);
    const int before = AWObjectPool::Instance()->GetUsage(key).nInUse;
    ui->ScoreText(board, 60, {200.f, 300.f, 0.f}, ColorType::BLUE);
    EXPECT_EQ(AWObjectPool::Instance()->GetUsage(key).nInUse, before);
}

TEST_F(HudTest, BannersFlashAndMoveWarningRemoveThemselves) {
    Start({100, 200, 300});
    const size_t children = ui->getChildrenCount();
    ui->ShufflingText();
    world.harness.runFrames(5);
    ui->ShufflingText();
    // The two calls, five frames apart, have added two children between them, and both are gone
    // two seconds later.
    EXPECT_EQ(ui->getChildrenCount(), children + 2);
    world.harness.advance(2.0);
    EXPECT_EQ(ui->getChildrenCount(), children);

    ui->BonusTimeText();
    EXPECT_EQ(AWObjectPool::Instance()->GetSpriteUsage("bonus_text.png").nInUse, 1);
    // It pops beside the moves counter, not over it, even at its full size.
    const eng::Node* flash = nullptr;
    for (const eng::Node* child : ui->m_pTopNode->getChildren())
        if (child->getName() == "bonus_text.png" && child->isVisible()) flash = child;
    ASSERT_NE(flash, nullptr);
    const eng::Size size = flash->getContentSize();
    // Built from the content size around the middle of the sprite, not from its bounding box. The
    // scale of the moment plays no part, so the check holds for the full size while the text is
    // still popping up.
    const eng::Rect full{flash->getPositionX() - size.width / 2, flash->getPositionY() - size.height / 2,
                         size.width, size.height};
    EXPECT_FALSE(full.intersectsRect(ui->m_pMoveLabel->getBoundingBox()));
    world.harness.advance(0.3);
    EXPECT_EQ(AWObjectPool::Instance()->GetSpriteUsage("bonus_text.png").nInUse, 0);

    // The low-moves banner slides in to the left edge, holds and goes back to the pool.
    AWObjectPool* pool = AWObjectPool::Instance();
    ui->MoveWarning();
    EXPECT_EQ(pool->GetSpriteUsage("move_warn.png").nInUse, 1);
    world.harness.advance(0.5);
    const eng::Sprite* warn = nullptr;
    // The sprite comes from the pool and is found by its frame name, and just a visible one
    // counts.
    for (eng::Node* child : ui->getChildren())
        if (child->getName() == "move_warn.png" && child->isVisible())
            warn = dynamic_cast<eng::Sprite*>(child);
    ASSERT_NE(warn, nullptr);
    const float w = eng::Engine::instance().getView().getVisibleSize().width;
    // The screen's x runs from its middle, so the left edge of the view is at -w / 2. The banner's
    // own left edge is its position less half its width.
    EXPECT_NEAR(warn->getPositionX() - warn->getContentSize().width / 2, -w / 2, 0.5f);
    world.harness.advance(1.6);
    EXPECT_EQ(pool->GetSpriteUsage("move_warn.png").nInUse, 0);

    bool called = false;
    // With null as the first argument there is nothing to wait for: the callback runs before the
    // call returns, so whoever waits for it can go on.
    ui->Co_BonusTimeEffect(nullptr, false, [&] { called = true; });
    EXPECT_TRUE(called);
}

// A stage opened through the game with the in-game screen started over it;
// what the frame drew shows the top bar.
TEST(HudScreenTest, TopBarDrawsMovesScoreGaugeAndGoalsOverTheBoard) {
    BoardWorld world(true);
    ASSERT_TRUE(world.Ready()) << world.harness.lastFailure();
    // The 17 moves and the 12 red pieces are numbers that can be told apart in the draws checked
    // below.
    world.Provide(1, {Grid("moves 17 0 0\ngoal Red 12\n")});
    AWBoardManager* boards = world.Play(1);
    // Waits for the fade to end as well as for the state, so the frame looked at later is not
    // drawn during the change of screens.
    ASSERT_TRUE(world.harness.runUntil([] {
        return AWUISystem::GetPtr()->GetCurState() == UIState::Game && !AWUISystem::GetPtr()->IsFading();
    }));
    ASSERT_NE(boards->m_FirstBoard, nullptr);
    auto* ui = dynamic_cast<AWUIGame*>(AWUISystem::GetPtr()->GetHandle(UIState::Game));
    ASSERT_NE(ui, nullptr);

    // The list and its goal are locals that the screen reaches through the hook, so they have to
    // last until the screen is closed.
    List<MissionInfo*> goals;
    MissionInfo red{0, static_cast<int>(MissionKind::Red), 12, 0};
    goals.Add(&red);
    ui->m_GoalHooks.goals = [&goals] { return &goals; };
    boards->m_FirstBoard->m_TableStage->scoreStar1 = 100;
    boards->m_FirstBoard->m_TableStage->scoreStar2 = 200;
    boards->m_FirstBoard->m_TableStage->scoreStar3 = 300;
    ui->m_pCurBoard = boards->m_CurBoard;
    ui->Start();
    // 1,500 is beyond all three star scores, and the second that follows lets the shown score
    // count up to it. Here the screen manager forwards the updates, so no hand-made Frame is
    // needed.
    ui->ScoreUpdate(1500);
    world.harness.advance(1.0);

    const auto& draws = world.capture->lastFrameDraws();
    const eng::Size visible = eng::Engine::instance().getView().getVisibleSize();
    // The board is a square as wide as the view and centred in it, so its top lies half a width
    // above the middle, less 70. A view of 720 by 1280 would give 640 + 360 - 70 = 930.
    const float boardTop = visible.height / 2 + visible.width / 2 - 70.f;
    // Pieces on the board draw the same frames as goal icons, so only the bar counts.
    auto drawnOverBoard = [&](const std::string& name) {
        return std::any_of(draws.begin(), draws.end(), [&](const eng::DrawRecord& d) {
            return d.name == name && d.bounds.getMidY() >= boardTop - 1.f;
        });
    };
    // Sky (of the variant drawn), plate, moves, stage, score, gauge, a lit star and the goal's icon and
    // count.
    const char* sky = ui->IsNightSky() ? "playbg_sky_night.png" : "playbg_sky.png";
    for (const std::string name :
         {sky, "gameui_score.png", "17", "1", "1,500", "gauge.png", "score_star.png", "n_red.png", "12"})
        EXPECT_TRUE(drawnOverBoard(name)) << name;
    EXPECT_EQ(boards->GetStar(), 3);
    // The slot holds the test's own goal and not a copy, so a change of its count is seen on both
    // sides.
    EXPECT_EQ(ui->GetGoalSlot(0)->GetInfo(), &red);
    // The goals are destroyed before the world, which was declared first. Closing here ends the
    // screen's use of them while they still exist.
    ui->Close();
}

}  // namespace
