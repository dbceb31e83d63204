#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "eng/core/Engine.h"
#include "eng/render/NineSliceSprite.h"
#include "eng/render/Sprite.h"
#include "fixtures/startup/StartedGame.h"
#include "ui/AWPopupBase.h"

namespace {

// A node's box on the screen, in design points.
eng::Rect ScreenBox(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    const eng::Vec2 a = node->convertToWorldSpace({0.f, 0.f});
    const eng::Vec2 b = node->convertToWorldSpace({size.width, size.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The popup's panel: the largest picture among its own children that is no wider than the
// visible area (a sunburst behind a panel is wider).
const eng::Node* Panel(const eng::Node* popup, float visibleWidth) {
    const eng::Node* best = nullptr;
    float bestArea = 0.f;
    for (const eng::Node* child : popup->getChildren()) {
        if (!child->isVisible()) continue;
        if (!dynamic_cast<const eng::Sprite*>(child) && !dynamic_cast<const eng::NineSliceSprite*>(child))
            continue;
        const eng::Rect box = ScreenBox(child);
        const float area = box.size.width * box.size.height;
        if (box.size.width <= visibleWidth + 1.f && area > bestArea) {
            best = child;
            bestArea = area;
        }
    }
    return best;
}

// Each popup's panel is centred across the visible area once it has opened (the goals
// popup's panel once it has slid in): none sits off to one side.
TEST(PopupCentring, EveryPopupsPanelIsCentredAcrossTheVisibleArea) {
    for (const UIState screen : {UIState::MainMenu, UIState::Game}) {
        StartedGame game;
        ASSERT_TRUE(game.LaunchToMap());
        if (screen == UIState::Game) {
            game.Manager()->SetStage(1, false, eCurrentStage_Mode::Main);
            game.Manager()->Force_Change(1);
            ASSERT_TRUE(game.RunTo(UIState::Game));
        }
        const eng::View& view = game.harness.engine().getView();
        const float middle = view.getVisibleOrigin().x + view.getVisibleSize().width / 2;
        for (int n = kPopupTypeFirst; n <= kPopupTypeLast; ++n) {
            const auto type = static_cast<PopupType>(n);
            AWPopupBase* popup = game.Popups()->Get(type);
            // In-game popups are looked at in a stage, the others on the map.
            const bool inGame = std::string(popup ? popup->typeName() : "").rfind("AWPopupIn", 0) == 0;
            if (!popup || inGame != (screen == UIState::Game)) continue;
            // Two have no panel: the tutorial's guide stands beside the cells of the step, and the
            // flying gold's coins fly from the screen centre to a counter.
            if (type == PopupType::InTutorial || type == PopupType::FlyGold) continue;
            SCOPED_TRACE(popup->typeName());
            game.Popups()->CloseAll();
            game.harness.runFrames(5);
            game.Popups()->Open(type, 0);
            // Past the pop-in (0.3 s) and the goals panel's slide (0.2 s), before it slides out (3 s).
            game.harness.runFrames(45);
            if (!game.Popups()->IsOpen(type) || !popup->isVisible()) continue;
            const eng::Node* panel = Panel(popup, view.getVisibleSize().width);
            if (!panel) continue;
            const eng::Rect box = ScreenBox(panel);
            EXPECT_NEAR(box.getMidX(), middle, 1.0f)
                << "panel " << panel->getName() << " " << box.size.width << " wide";
        }
        game.Popups()->CloseAll();
    }
}

}  // namespace
