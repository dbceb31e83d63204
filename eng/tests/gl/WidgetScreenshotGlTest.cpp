#include "GlTestSupport.h"
#include "eng/core/Layer.h"
#include "eng/examples/WidgetShowcase.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/SpriteFrameCache.h"
#include "eng/widgets/Button.h"
#include "eng/widgets/ScrollView.h"

using namespace eng;

namespace {

const Color4B kBlack{0, 0, 0, 255};
const Color4B kRim{255, 0, 0, 255};
const Color4B kFace{0, 0, 255, 255};
const Color4B kGreen{0, 255, 0, 255};

// A design point of a screenshot (its top row comes first); reading one
// screenshot is much cheaper than a read-back per pixel.
Color4B shotPixel(const Image& shot, int x, int y) { return shot.pixelAt(x, shot.getHeight() - 1 - y); }

class WidgetPixels : public gltest::OffscreenFrame {
protected:
    WidgetPixels() : OffscreenFrame(256.f, 256.f) {}

    // A 12 x 12 button face: a 4-pixel red rim (the nine-slice corners and
    // edges) round a blue middle.
    void addFaceFrame() {
        Image image;
        image.initFilled(12, 12, kRim);
        image.fillRect(4, 4, 4, 4, kFace);
        SpriteFrameCache::instance().addSpriteFrame(
            SpriteFrame::createWithTexture(cache(image), Rect{0, 0, 12, 12}), "wtest_face.png");
    }
    Sprite* greenBar(float height) {
        Sprite* s = Sprite::createWithTexture(solid(kGreen, 180, int(height)));
        s->setAnchorPoint(Vec2::ZERO);
        return s;
    }
    int countWhiteish(const Image& shot, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Color4B c = shotPixel(shot, x, y);
                n += c.r > 200 && c.g > 200 && c.b > 200;
            }
        return n;
    }
};

}  // namespace

TEST_F(WidgetPixels, NineSliceButtonWithTitleAndAClippedScrollView) {
    addFaceFrame();
    // The button: 160 x 60 centred at (128, 200), so x 48..208, y 170..230.
    Button* button = Button::create("wtest_face.png", "", "", Widget::TextureResType::PLIST);
    button->setScale9Enabled(true);
    button->setContentSize({160.f, 60.f});
    button->setPosition({128.f, 200.f});
    button->setTitleFontSize(30.f);
    button->setTitleText("OK");

    // The view: 200 x 100 at (28, 20), onto 400 points of content, top shown
    // (content y 300..400 on screen y 20..120). One bar crosses its bottom
    // edge, one its top edge.
    ScrollView* view = ScrollView::create();
    view->setContentSize({200.f, 100.f});
    view->setPosition({28.f, 20.f});
    view->setInnerContainerSize({200.f, 400.f});
    view->setScrollBarEnabled(false);
    Sprite* low = greenBar(40.f);  // content 280..320: screen 0..40
    low->setPosition({10.f, 280.f});
    view->addChild(low);
    Sprite* high = greenBar(50.f);  // content 380..430: screen 100..150
    high->setPosition({10.f, 380.f});
    view->addChild(high);
    scene->addChild(view);
    scene->addChild(button);  // drawn after the view: the clip must have ended
    harness.runFrames(1);

    EXPECT_TRUE(gltest::near(pixel(50.f, 200.f), kRim)) << "left edge";
    EXPECT_TRUE(gltest::near(pixel(128.f, 172.f), kRim)) << "bottom edge";
    // Far enough from the middle's ends that filtering does not mix in the rim.
    EXPECT_TRUE(gltest::near(pixel(80.f, 200.f), kFace, 8)) << "stretched middle";
    EXPECT_TRUE(gltest::near(pixel(176.f, 200.f), kFace, 8)) << "stretched middle";
    EXPECT_TRUE(gltest::near(pixel(30.f, 200.f), kBlack)) << "outside the button";
    const Image shot = capture.screenshot();
    EXPECT_GT(countWhiteish(shot, 100, 185, 156, 215), 40) << "the title shows";
    EXPECT_EQ(countWhiteish(shot, 60, 175, 90, 225), 0) << "and only in the middle";

    EXPECT_TRUE(gltest::near(pixel(128.f, 30.f), kGreen)) << "inside the view";
    EXPECT_TRUE(gltest::near(pixel(128.f, 110.f), kGreen)) << "inside the view";
    EXPECT_TRUE(gltest::near(pixel(128.f, 10.f), kBlack)) << "below the view: clipped";
    EXPECT_TRUE(gltest::near(pixel(128.f, 130.f), kBlack)) << "above the view: clipped";

    // Scrolled to the bottom the bars leave the view.
    view->jumpToBottom();
    harness.runFrames(1);
    EXPECT_TRUE(gltest::near(pixel(128.f, 30.f), kBlack));
    EXPECT_TRUE(gltest::near(pixel(128.f, 110.f), kBlack));

    ASSERT_TRUE(capture.screenshot(harness.writablePath() + "widgets.png"));
}

class WidgetShowcasePixels : public gltest::OffscreenFrame {
protected:
    WidgetShowcasePixels() : OffscreenFrame(640.f, 1136.f) {}
};

TEST_F(WidgetShowcasePixels, ShowsTheListTheButtonAndTheHammer) {
    scene->addChild(ColorLayer::create(Color4B{0, 0, 0, 255}, 640.f, 1136.f), -10);
    examples::addWidgetShowcase(scene);
    // The hammer is raised a quarter of a second into its swing.
    harness.advance(0.25);
    const Image shot = capture.screenshot();
    auto drawnIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2)
                n += !gltest::near(shotPixel(shot, x, y), kBlack, 8);
        return n;
    };
    const int top = 1136;
    EXPECT_GT(drawnIn(15, top - 706, 155, top - 566), 1500) << "the list";
    EXPECT_EQ(drawnIn(15, top - 740, 155, top - 712), 0) << "the list is clipped below";
    EXPECT_GT(drawnIn(505, top - 818, 625, top - 762), 1000) << "the button";
    EXPECT_GT(drawnIn(440, top - 660, 640, top - 520), 100) << "the raised hammer";
    ASSERT_TRUE(capture.screenshot(harness.writablePath() + "widget_showcase.png"));
}
