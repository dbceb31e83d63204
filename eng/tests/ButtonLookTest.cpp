/*
 * Checks what a Button shows and how large it is: which of its normal, pressed and disabled images
 * is up, how it scales, fades and is drawn. The fixture registers plain frames of known size under
 * fixed names, and threeFaces() builds a button from them in an empty scene. Tests then change the
 * button or touch it through the harness, and read the result from its image node or, for drawing
 * order, from a RenderCapture.
 */
#include "WidgetTestSupport.h"
#include "eng/render/NineSliceSprite.h"
#include "eng/render/Sprite.h"
#include "eng/testkit/RenderCapture.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"

using namespace eng;

namespace {

struct ButtonLook : ::testing::Test {
    testkit::Harness harness;
    Scene* scene = nullptr;

    void SetUp() override {
        scene = harness.runEmptyScene();
        addFrames();
    }
    // Kept apart from SetUp because a test that empties the frame cache has to register the frames
    // again.
    static void addFrames() {
        // The three sizes differ, so a content size alone tells which image it was taken from.
        widgettest::solidFrame("wtest_normal.png", 40, 20);
        widgettest::solidFrame("wtest_pressed.png", 44, 22);
        widgettest::solidFrame("wtest_disabled.png", 30, 10);
    }
    // The scene holds the button as its child, so the returned pointer is good until the button is
    // removed from it.
    Button* threeFaces() {
        Button* b = Button::create("wtest_normal.png", "wtest_pressed.png", "wtest_disabled.png",
                                   Widget::TextureResType::PLIST);
        b->setPosition({100.f, 100.f});
        scene->addChild(b);
        return b;
    }
};

}  // namespace

TEST_F(ButtonLook, SizeFollowsTheNormalImageUntilSetExplicitly) {
    Button* b = threeFaces();
    EXPECT_EQ(b->getContentSize(), (Size{40.f, 20.f}));
    b->loadTextureNormal("wtest_disabled.png", Widget::TextureResType::PLIST);
    EXPECT_EQ(b->getContentSize(), (Size{30.f, 10.f}));

    // Stretched without nine-slice, cut into nine with it; the size stays either way.
    b->loadTextureNormal("wtest_normal.png", Widget::TextureResType::PLIST);
    // An explicit size ends the following of the image. The 40 x 20 image is stretched to fill it:
    // 200 / 40 = 5 across and 60 / 20 = 3 up.
    b->setContentSize({200.f, 60.f});
    auto* sprite = dynamic_cast<Sprite*>(b->getImageNode());
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 5.f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 3.f);
    b->setScale9Enabled(true);
    // Switching the mode changes the kind of node that shows the image, so it is fetched again and
    // `sprite` is not used from here on.
    auto* slice = dynamic_cast<NineSliceSprite*>(b->getImageNode());
    ASSERT_NE(slice, nullptr);
    EXPECT_EQ(slice->getContentSize(), (Size{200.f, 60.f}));
    // The image sits in the middle of the 200 x 60 content, at (100, 30).
    EXPECT_EQ(slice->getPosition(), (Vec2{100.f, 30.f}));
    // This image is 44 x 22, yet the button keeps 200 x 60, unlike the load at the start of the
    // test.
    b->loadTextureNormal("wtest_pressed.png", Widget::TextureResType::PLIST);
    EXPECT_EQ(b->getContentSize(), (Size{200.f, 60.f}));
}

TEST_F(ButtonLook, PressedAndDisabledShowTheirImagesAndThePressZooms) {
    struct Case {
        const char* name;
        const char* pressed;  // "" = no pressed image
        float zoom;
        const char* shownWhilePressed;
        float scaleWhilePressed;
    };
    // The scale while pressed is 1 + zoom: 0.1 gives 1.1 and 0 leaves 1. The zoom applies to the
    // normal image as well when there is no pressed one.
    const Case cases[] = {
        {"own pressed image", "wtest_pressed.png", 0.1f, "wtest_pressed.png", 1.1f},
        {"no pressed image", "", 0.1f, "wtest_normal.png", 1.1f},
        {"zoom off", "wtest_pressed.png", 0.f, "wtest_pressed.png", 1.f},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        Button* b = Button::create("wtest_normal.png", c.pressed, "", Widget::TextureResType::PLIST);
        b->setZoomScale(c.zoom);
        b->setPosition({100.f, 100.f});
        scene->addChild(b);
        // A frame has to be drawn before the touch, so that the new button's listener has its
        // place in the dispatch order.
        harness.runFrames(1);
        harness.touchDown({100.f, 100.f});
        EXPECT_EQ(b->getShownImageName(), c.shownWhilePressed) << c.name;
        EXPECT_FLOAT_EQ(b->getImageNode()->getScaleX(), c.scaleWhilePressed) << c.name;
        harness.touchUp({100.f, 100.f});
        EXPECT_EQ(b->getShownImageName(), "wtest_normal.png") << c.name;
        EXPECT_FLOAT_EQ(b->getImageNode()->getScaleX(), 1.f) << c.name;
    }

    Button* b = threeFaces();
    b->setEnabled(false);
    EXPECT_EQ(b->getShownImageName(), "wtest_disabled.png");
    b->setEnabled(true);
    EXPECT_EQ(b->getShownImageName(), "wtest_normal.png");
    // An empty name takes the disabled image away, and a disabled button then falls back to the
    // normal one.
    b->loadTextureDisabled("", Widget::TextureResType::PLIST);
    b->setEnabled(false);
    EXPECT_EQ(b->getShownImageName(), "wtest_normal.png");
}

TEST_F(ButtonLook, OpacityHidesItsOwnImageButNotItsChildren) {
    Button* b = threeFaces();
    b->setTitleText("OK");
    Node* badge = Sprite::create();
    b->addChild(badge);
    b->setOpacity(0);
    EXPECT_EQ(b->getImageNode()->getDisplayedOpacity(), 0);
    EXPECT_EQ(b->getTitleLabel()->getDisplayedOpacity(), 0);
    // The button passes its opacity on to its own image and title only; a child added from outside
    // stays at full opacity.
    EXPECT_EQ(badge->getDisplayedOpacity(), 255);
    // A new face keeps the opacity.
    b->loadTextureNormal("wtest_pressed.png", Widget::TextureResType::PLIST);
    EXPECT_EQ(b->getImageNode()->getDisplayedOpacity(), 0);
}

TEST_F(ButtonLook, DrawsImageThenTitleUnderItsChildrenAtItsGlobalZ) {
    testkit::RenderCapture capture(harness);  // it empties the frame cache
    // Must come after the capture is made, or threeFaces() would find no frames.
    addFrames();
    widgettest::solidFrame("wtest_badge.png", 8, 8);
    Button* b = threeFaces();
    b->setTitleText("Play");
    Node* badge = Sprite::createWithSpriteFrameName("wtest_badge.png");
    badge->setGlobalZOrder(11.f);
    b->addChild(badge);
    // Badge and button share global Z 11, so Z does not decide between them and the order of the
    // tree does: image, title, then child. The check on each record also shows that image and
    // title take over the button's value.
    b->setGlobalZOrder(11.f);
    harness.runFrames(1);
    std::vector<std::string> names;
    for (const DrawRecord& r : capture.lastFrameDraws()) {
        names.push_back(r.name);
        EXPECT_EQ(r.globalZOrder, 11.f) << r.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"wtest_normal.png", "Play", "wtest_badge.png"}));
    // The image covers the content rectangle around the anchor.
    EXPECT_EQ(capture.lastFrameDraws()[0].bounds, (Rect{80.f, 90.f, 40.f, 20.f}));
}

TEST_F(ButtonLook, ReadsImagesFromFiles) {
    Image image;
    image.initFilled(24, 12, Color4B::WHITE);
    const std::string path = harness.writablePath() + "wtest_file_button.png";
    ASSERT_TRUE(image.saveToPng(path));
    // With no resource type given, the name is read as a file path, and that same path is what
    // getShownImageName() returns.
    Button* b = Button::create(path);
    EXPECT_EQ(b->getContentSize(), (Size{24.f, 12.f}));
    EXPECT_EQ(b->getShownImageName(), path);
}

TEST_F(ButtonLook, MissingImagesLeaveAnEmptyButtonThatStillWorks) {
    Button* b = Button::create("wtest_no_such.png", "", "", Widget::TextureResType::PLIST);
    ASSERT_NE(b, nullptr);
    // A missing image makes no node at all, so code that uses getImageNode() has to allow for
    // null.
    EXPECT_EQ(b->getImageNode(), nullptr);
    EXPECT_EQ(b->getContentSize(), Size::ZERO);
    // Without an image the size is zero and there is nothing to hit. The explicit 50 x 50 gives
    // the button an area around (100, 100) for the tap.
    b->setContentSize({50.f, 50.f});
    b->setPosition({100.f, 100.f});
    scene->addChild(b);
    int clicks = 0;
    b->addClickEventListener([&](Ref*) { ++clicks; });
    harness.runFrames(1);
    harness.tap({100.f, 100.f});
    EXPECT_EQ(clicks, 1);
}
