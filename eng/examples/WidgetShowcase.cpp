/*
 * Fills a scene with a scrolling list of stage buttons, a status label, an animated hammer and a
 * button that triggers it. The panel picture behind the buttons is drawn in memory and registered
 * under a frame name first, because the buttons refer to it by that name. The hammer comes from
 * the pack files when they load and otherwise from a small rig built here. Click callbacks hold
 * bare pointers to the label and the hammer, so both must live as long as the buttons.
 */
#include "eng/examples/WidgetShowcase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "eng/core/Engine.h"
#include "eng/core/Scene.h"
#include "eng/platform/FileUtils.h"
#include "eng/render/Image.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/SpriteFrameCache.h"
#include "eng/render/TextureCache.h"
#include "eng/text/Label.h"
#include "eng/widgets/Button.h"
#include "eng/widgets/ScrollView.h"
#include "eng/widgets/SkeletonAnimation.h"

namespace eng::examples {

namespace {

const char* const kPanelFrame = "widget_showcase_panel.png";
const char* const kStandInFolder = "<widget showcase rig>";

// A rounded panel with a light rim, 48 x 48, for nine-slice buttons.
void makePanelFrame() {
    SpriteFrameCache& frames = SpriteFrameCache::instance();
    if (frames.hasSpriteFrame(kPanelFrame)) return;
    constexpr int kSize = 48, kRadius = 12;
    Image image;
    image.initFilled(kSize, kSize, Color4B::TRANSPARENT_BLACK);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The nearest point of the inner square (12 to 35 on both axes) gives a distance that
            // rounds only the corners. Pixel (0, 0) is about 17 away and stays transparent; pixel
            // (0, 24) is exactly 12 away and belongs to the rim.
            const int cx = std::clamp(x, kRadius, kSize - 1 - kRadius);
            const int cy = std::clamp(y, kRadius, kSize - 1 - kRadius);
            const float d = std::hypot(float(x - cx), float(y - cy));
            if (d > float(kRadius)) continue;
            // The rim covers distances above 9 up to 12, so along a straight edge it is three
            // pixels wide: x = 0, 1 and 2.
            image.setPixel(x, y,
                           d > kRadius - 3.f ? Color4B{255, 236, 180, 255} : Color4B{200, 84, 120, 255});
        }
    }
    image.premultiplyAlpha();
    // Without a texture no frame is registered, so a later call passes the check at the top and
    // tries again.
    if (Texture2D* texture = TextureCache::instance().addImage(image, "<widget showcase panel>"))
        frames.addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect{0, 0, kSize, kSize}), kPanelFrame);
}

// PLIST makes the texture name a sprite frame name, not a file path, so makePanelFrame must have
// run before the first button is made.
Button* panelButton(const std::string& title, const Size& size, float fontSize) {
    Button* b = Button::create(kPanelFrame, "", "", Widget::TextureResType::PLIST);
    b->setScale9Enabled(true);
    b->setContentSize(size);
    b->setTitleFontName("fonts/PoetsenOne-Regular.ttf");
    b->setTitleFontSize(fontSize);
    b->setTitleText(title);
    return b;
}

// A stick and a block swinging down, for trees without the generated hammer.
std::shared_ptr<SkeletonData> standInHammer() {
    // The cache key is the folder handed to parse plus the page name written in the atlas, so the
    // two must change together.
    const std::string page = std::string(kStandInFolder) + "/page.png";
    if (!TextureCache::instance().getTextureForKey(page)) {
        Image image;
        image.initFilled(72, 90, Color4B::TRANSPARENT_BLACK);
        image.fillRect(0, 0, 14, 90, Color4B{150, 96, 52, 255});
        image.fillRect(16, 0, 56, 32, Color4B{170, 178, 190, 255});
        TextureCache::instance().addImage(image, page);
    }
    // The frame rectangles repeat the two fillRect calls above; moving one means moving the other.
    static const char* const kAtlas =
        "vellora-atlas 1\npage page.png\nframe handle 0 0 14 90\nframe head 16 0 56 32\n";
    // The swing part carries the handle and the handle carries the head, so turning swing alone
    // moves the whole hammer. It draws back from 10 to 35 degrees, strikes to -124 by 0.5 s and
    // has no further key up to 0.7 s.
    static const char* const kRig = R"({"format": "vellora-skeleton", "version": 1,
        "parts": [{"name": "swing", "x": 70, "y": 48, "rotation": 10},
                  {"name": "handle", "parent": "swing", "frame": "handle", "pivot": [0.5, 0]},
                  {"name": "head", "parent": "handle", "frame": "head", "y": 86}],
        "animations": {"hammer": {"duration": 0.7, "keys": {"swing": [
            {"time": 0, "rotation": 10}, {"time": 0.25, "rotation": 35, "curve": "easeIn"},
            {"time": 0.5, "rotation": -124}]}}}})";
    std::string error;
    return SkeletonData::parse(kRig, kAtlas, kStandInFolder, error);
}

SkeletonAnimation* makeHammer() {
    if (FileUtils::instance().isFileExist("pack/hammer.json")) {
        // A pack file that exists but does not load falls through to the rig made in memory.
        if (SkeletonAnimation* s =
                SkeletonAnimation::createWithJsonFile("pack/hammer.json", "pack/hammer.atlas"))
            return s;
    }
    return SkeletonAnimation::createWithData(standInHammer());
}

}  // namespace

void addWidgetShowcase(Scene* scene) {
    const Size visible = Engine::instance().getView().getVisibleSize();
    const float top = visible.height;
    makePanelFrame();

    // A list of stage buttons; a tap names the stage, a drag scrolls.
    ScrollView* list = ScrollView::create();
    // Beside the clipped window and clear of the row it slides (top - 720).
    list->setContentSize({140.f, 140.f});
    list->setPosition({15.f, top - 706.f});
    list->setBounceEnabled(true);
    list->setSwallowTouches(false);
    constexpr int kRows = 20;
    constexpr float kRowStep = 58.f;
    // 20 rows of 58 plus 6 give a height of 1166. The first row then sits at y = 1134 and the last
    // at 32, the same 32 from either end.
    list->setInnerContainerSize({140.f, kRows * kRowStep + 6.f});
    Label* status = Label::createWithTTF("tap a stage", "fonts/PoetsenOne-Regular.ttf", 24);
    if (!status) status = Label::createWithSystemFont("tap a stage", "Ariel", 24);
    for (int i = 0; i < kRows; ++i) {
        const std::string name = "Stage " + std::to_string(i + 1);
        Button* row = panelButton(name, {128.f, 50.f}, 22.f);
        row->setPosition({70.f, list->getInnerContainerSize().height - 32.f - kRowStep * float(i)});
        row->setSwallowTouches(false);
        // The name is copied into the callback because the loop variable is gone by the time of a
        // tap.
        row->addClickEventListener([status, name](Ref*) {
            if (status) status->setString(name);
        });
        list->addChild(row);
    }
    scene->addChild(list);

    // The hammer strikes, rests a moment and strikes again; the button swings it at once.
    SkeletonAnimation* hammer = makeHammer();
    if (hammer) {
        hammer->setPosition({575.f, top - 660.f});
        hammer->setScale(-0.55f, 0.55f);  // swinging in from the left
        // Each strike is played without looping and queues the next one with a delay, which is
        // where the pause comes from. The listener is set before the first strike starts.
        hammer->setCompleteListener(
            [hammer](int track, const std::string& name) { hammer->addAnimation(track, name, false, 0.8f); });
        hammer->setAnimation(0, "hammer", false);
        scene->addChild(hammer);
    }
    Button* swing = panelButton("Swing!", {120.f, 56.f}, 26.f);
    swing->setPosition({565.f, top - 790.f});
    swing->addClickEventListener([hammer](Ref*) {
        if (hammer) hammer->setAnimation(0, "hammer", false);
    });
    scene->addChild(swing);
    if (status) {
        status->setPosition({85.f, top - 770.f});
        scene->addChild(status);
    }
}

}  // namespace eng::examples
