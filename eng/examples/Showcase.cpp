/*
 * Builds a demonstration scene with a candy grid, a clipped moving row, two gauges, a particle
 * fountain and touch and key input, then lets addWidgetShowcase add to it. makeOwnSheet has to run
 * before the sprites are made: it registers the disc and panel frames they ask for by name, and
 * the candies that candyFrames falls back to. Positions are design points from the bottom left;
 * the upper part hangs from the visible height, so it follows a taller screen. The input callbacks
 * share two nodes, the pointer and the status label, which are children of the same scene the
 * listeners are registered with.
 */
#include "eng/examples/Showcase.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "eng/actions/Actions.h"
#include "eng/base/Value.h"
#include "eng/core/Engine.h"
#include "eng/core/Layer.h"
#include "eng/core/Scene.h"
#include "eng/examples/WidgetShowcase.h"
#include "eng/input/EventDispatcher.h"
#include "eng/input/EventListener.h"
#include "eng/input/Touch.h"
#include "eng/particles/ParticleSystemQuad.h"
#include "eng/render/Animate.h"
#include "eng/render/Animation.h"
#include "eng/render/ClippingNode.h"
#include "eng/render/Image.h"
#include "eng/render/NineSliceSprite.h"
#include "eng/render/ProgressTimer.h"
#include "eng/render/ProgressTo.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/SpriteFrameCache.h"
#include "eng/render/Texture2D.h"
#include "eng/render/TextureCache.h"
#include "eng/text/Label.h"

namespace eng::examples {

namespace {

// Same colour order as kPackCandies, so index i means the same candy whether its frame comes from
// the pack or from the own sheet.
const Color3B kCandyColours[6] = {{235, 64, 72},  {250, 204, 60}, {92, 196, 96},
                                  {70, 140, 235}, {168, 92, 220}, {240, 240, 240}};
const char* const kPackCandies[6] = {"n_red.png",  "n_yellow.png", "n_green.png",
                                     "n_blue.png", "n_purple.png", "n_white.png"};

// A soft-edged disc of `size` pixels: opaque inside, fading over the rim.
void paintDisc(Image& image, int x0, int y0, int size, const Color3B& colour) {
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measured from pixel centres: with size 64, column 0 lies at 0.5 - 32 = -31.5 and
            // column 63 at +31.5, so the disc is symmetric.
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Alpha falls from 1 to 0 over the last two pixels: 0.5 at one pixel inside the
            // radius, 0 from the radius outwards.
            const float a = std::clamp((r - d) / 2.f, 0.f, 1.f);
            // A little light from the top left.
            const float shade = std::clamp(1.1f - 0.35f * (dx + dy) / r * 0.5f - 0.2f * d / r, 0.6f, 1.2f);
            auto channel = [&](uint8_t c) {
                // The shade is 1.1 near the centre, which lifts 240 to 264; the clamp keeps the
                // value within a byte before the cast.
                return static_cast<uint8_t>(std::clamp(c * shade, 0.f, 255.f) * a);
            };
            image.setPixel(x0 + x, y0 + y,
                           Color4B{channel(colour.r), channel(colour.g), channel(colour.b), unitToByte(a)});
        }
    }
}

// The showcase's own sheet: six candies, a disc and a rounded panel, registered
// as frames. Cells keep a transparent gutter so that filtering never pulls in
// a neighbour's edge.
void makeOwnSheet() {
    SpriteFrameCache& frames = SpriteFrameCache::instance();
    // One registered frame stands for the whole sheet, so building the scene again does not paint
    // it twice.
    if (frames.hasSpriteFrame("showcase_disc.png")) return;
    // A cell is 64 + 2 * 4 = 72 pixels, which makes the eight-cell image 576 by 72.
    constexpr int kFrame = 64, kGutter = 4, kCell = kFrame + 2 * kGutter;
    Image image;
    image.initFilled(kCell * 8, kCell, Color4B::TRANSPARENT_BLACK);
    // Left edge of a cell's frame, past its gutter: cell 6 starts at 6 * 72 + 4 = 436.
    auto origin = [&](int cell) { return cell * kCell + kGutter; };
    // Candies are 60 pixels wide, inset by 2 in their frame, while the white disc in cell 6 fills
    // all 64.
    for (int i = 0; i < 6; ++i)
        paintDisc(image, origin(i) + 2, kGutter + 2, kFrame - 4, kCandyColours[i]);
    paintDisc(image, origin(6), kGutter, kFrame, Color3B::WHITE);
    // Panel: a rounded rectangle with a light rim, for the nine-slice.
    for (int y = 0; y < kFrame; ++y) {
        for (int x = 0; x < kFrame; ++x) {
            // Nearest point of the inner square 12..51; the distance to it rounds the corners with
            // radius 12. Pixel (0, 0) is about 17 away and stays empty, while (0, 30) is exactly
            // 12 away and belongs to the rim.
            const int cx = std::clamp(x, 12, kFrame - 13), cy = std::clamp(y, 12, kFrame - 13);
            const float d = std::hypot(float(x - cx), float(y - cy));
            if (d > 12.f) continue;
            // Along a straight side the distances are 12, 11, 10, 9, so the rim is three pixels
            // wide.
            const bool rim = d > 9.f;
            image.setPixel(origin(7) + x, kGutter + y,
                           rim ? Color4B{230, 230, 255, 255} : Color4B{40, 50, 96, 230});
        }
    }
    image.premultiplyAlpha();
    Texture2D* texture = TextureCache::instance().addImage(image, "<showcase sheet>");
    if (!texture) return;
    auto add = [&](int cell, const std::string& name) {
        // Covers the frame without its gutter.
        const Rect rect{float(origin(cell)), float(kGutter), float(kFrame), float(kFrame)};
        frames.addSpriteFrame(SpriteFrame::createWithTexture(texture, rect), name);
    };
    for (int i = 0; i < 6; ++i)
        add(i, "showcase_" + std::to_string(i) + ".png");
    add(6, "showcase_disc.png");
    add(7, "showcase_panel.png");
}

std::vector<std::string> candyFrames() {
    SpriteFrameCache& frames = SpriteFrameCache::instance();
    frames.addSpriteFramesWithFile("pack/pack_play.plist");
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
        // Chosen for each candy on its own, so a pack that has only some of the names still gives
        // six usable entries.
        names.push_back(frames.hasSpriteFrame(kPackCandies[i]) ? kPackCandies[i]
                                                               : "showcase_" + std::to_string(i) + ".png");
    }
    return names;
}

Label* makeLabel(const std::string& text, float size, const Color4B& outline) {
    // Falls back to a system font when the font file gives no label. If that fails too the result
    // is null, which is why callers test it.
    Label* label = Label::createWithTTF(text, "fonts/PoetsenOne-Regular.ttf", size);
    if (!label) label = Label::createWithSystemFont(text, "Ariel", size);
    if (label) label->enableOutline(outline, 3);
    return label;
}

ValueMap fountainDefinition() {
    // An emissionRate of 80 with a particleLifespan of 1.3 means about 104 particles alive on
    // average, below the 120 in maxParticles.
    ValueMap d;
    auto set = [&d](const char* key, double v) { d[key] = Value(v); };
    set("maxParticles", 120);
    set("duration", -1);
    set("emitterType", 0);
    set("angle", 90);
    set("angleVariance", 18);
    set("speed", 260);
    set("speedVariance", 50);
    set("gravityx", 0);
    set("gravityy", -320);
    set("particleLifespan", 1.3);
    set("particleLifespanVariance", 0.3);
    set("emissionRate", 80);
    set("startParticleSize", 26);
    set("startParticleSizeVariance", 8);
    set("finishParticleSize", 6);
    set("sourcePositionVariancex", 14);
    set("startColorRed", 1.0);
    set("startColorGreen", 0.75);
    set("startColorBlue", 0.3);
    set("startColorAlpha", 1.0);
    set("finishColorRed", 1.0);
    set("finishColorGreen", 0.2);
    set("finishColorBlue", 0.5);
    set("finishColorAlpha", 0.0);
    set("blendFuncSource", 770);
    set("blendFuncDestination", 1);
    return d;
}

}  // namespace

// The scene comes back autoreleased from Scene::create, so the caller has to run or retain it to
// keep it.
Scene* createShowcaseScene() {
    View& view = Engine::instance().getView();
    // A resolution the application has already chosen is kept. This must come before
    // getVisibleSize and Scene::create, which both read the result.
    if (!view.hasDesignResolution())
        view.setDesignResolutionSize(640.f, 1136.f, ResolutionPolicy::FIXED_WIDTH);
    const Size visible = view.getVisibleSize();
    const float top = visible.height;

    makeOwnSheet();
    const std::vector<std::string> candies = candyFrames();
    Scene* scene = Scene::create();
    scene->setName("showcase");
    // The low z order puts the backdrop behind the children added with the default order.
    scene->addChild(ColorLayer::create(Color4B{24, 34, 70, 255}, visible.width, visible.height), -10);

    if (Label* title = makeLabel("Vellora engine", 64, Color4B{30, 20, 90, 255})) {
        title->setPosition(visible.width / 2, top - 90);
        title->setTextColor(Color4B{255, 220, 120, 255});
        scene->addChild(title);
    }

    // A grid of candies from the sheet, gently pulsing, one row animating through the colours.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 6; ++col) {
            // Each row starts one colour further on, so equal colours line up along diagonals.
            Sprite* candy = Sprite::createWithSpriteFrameName(candies[static_cast<size_t>((row + col) % 6)]);
            if (!candy) continue;
            // Columns run from 95 to 545, centred on the 640-point width; rows run from 250 to 520
            // below the top.
            candy->setPosition(95.f + col * 90.f, top - 250.f - row * 90.f);
            // Brings a frame of any width to 64 points across; the lower bound of 1 avoids
            // dividing by zero for an empty one.
            candy->setScale(64.f / std::max(candy->getContentSize().width, 1.f));
            // ScaleTo takes absolute scales, so the pulse needs this base value to swell from and
            // return to.
            const float s = candy->getScale();
            // The two delays add up to 1.2 seconds for each candy, so all loops last 2 seconds and
            // the wave across the grid keeps its shape. The last candy, number 23, waits 1.15
            // before its pulse and 0.05 after it.
            candy->runAction(RepeatForever::create(Sequence::create(
                DelayTime::create(0.05f * float(row * 6 + col)), ScaleTo::create(0.4f, s * 1.12f),
                ScaleTo::create(0.4f, s), DelayTime::create(1.2f - 0.05f * float(row * 6 + col)))));
            if (row == 3) {
                std::vector<SpriteFrame*> cycle;
                // Column 2 runs through colours 2, 3, 4, 5, 0, 1, so neighbouring columns stay one
                // colour apart.
                for (int i = 0; i < 6; ++i)
                    cycle.push_back(
                        SpriteFrameCache::instance().getSpriteFrameByName(candies[size_t((col + i) % 6)]));
                candy->runAction(
                    RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(cycle, 0.25f))));
            }
            scene->addChild(candy);
        }
    }

    // A row of candies sliding behind a round window.
    const Vec2 windowAt{visible.width / 2, top - 720.f};
    if (Sprite* pane = Sprite::createWithSpriteFrameName("showcase_disc.png")) {
        // The disc frame is 64 points wide, so this pane is 316 across and shows 8 points all
        // round the 300-point window.
        pane->setScale(316.f / 64.f);
        pane->setColor(Color3B{12, 16, 36});
        pane->setPosition(windowAt);
        scene->addChild(pane);
    }
    // Serves as the clip's stencil and is not added to the scene as a child.
    Sprite* window = Sprite::createWithSpriteFrameName("showcase_disc.png");
    ClippingNode* clip = ClippingNode::create(window);
    clip->setAlphaThreshold(0.5f);
    clip->setPosition(windowAt);
    window->setScale(300.f / 64.f);
    // The candies are placed relative to this node, so one action on it moves them all together.
    Node* row = Node::create();
    for (int i = 0; i < 12; ++i) {
        if (Sprite* candy = Sprite::createWithSpriteFrameName(candies[size_t(i % 6)])) {
            candy->setPosition(-540.f + i * 90.f, 0.f);
            candy->setScale(80.f / std::max(candy->getContentSize().width, 1.f));
            row->addChild(candy);
        }
    }
    row->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(3.f, Vec2{540.f, 0.f}), Place::create(Vec2::ZERO))));
    clip->addChild(row);
    // Only the middle 32 of the panel's 64 pixels stretches. The 16-pixel borders contain the
    // corners of radius 12, which therefore keep their shape.
    if (NineSliceSprite* ring =
            NineSliceSprite::createWithSpriteFrameName("showcase_panel.png", Rect{16, 16, 32, 32})) {
        ring->setContentSize(Size{340.f, 80.f});
        ring->setPosition(clip->getPosition() + Vec2{0.f, -190.f});
        scene->addChild(ring);
        if (Label* caption = makeLabel("clipped", 36, Color4B{0, 0, 0, 255})) {
            caption->setPosition(ring->getPosition());
            scene->addChild(caption);
        }
    }
    scene->addChild(clip);

    // Progress: a radial wipe and a bar, filling again and again.
    if (Sprite* dial = Sprite::createWithSpriteFrameName(candies[3])) {
        ProgressTimer* radial = ProgressTimer::create(dial);
        radial->setScale(120.f / std::max(dial->getContentSize().width, 1.f));
        radial->setPosition(90.f, 120.f);
        // The second ProgressTo has no duration: it empties the dial at once, so that the next
        // round fills from 0 again.
        radial->runAction(RepeatForever::create(
            Sequence::create(ProgressTo::create(2.f, 100.f), ProgressTo::create(0.f, 0.f))));
        scene->addChild(radial);
    }
    if (Sprite* bar = Sprite::createWithSpriteFrameName("showcase_panel.png")) {
        ProgressTimer* gauge = ProgressTimer::create(bar);
        gauge->setType(ProgressTimer::Type::Bar);
        // With the midpoint on the left edge and change along x only, the bar fills from left to
        // right.
        gauge->setMidpoint(Vec2{0.f, 0.5f});
        gauge->setBarChangeRate(Vec2{1.f, 0.f});
        // Stretches the 64-point panel frame to 256 by 38.4.
        gauge->setScale(4.f, 0.6f);
        gauge->setPosition(visible.width - 170.f, 120.f);
        gauge->runAction(RepeatForever::create(Sequence::create(
            ProgressTo::create(2.5f, 100.f), DelayTime::create(0.5f), ProgressTo::create(0.f, 0.f))));
        scene->addChild(gauge);
    }

    // A fountain of sparks.
    if (ParticleSystemQuad* sparks = ParticleSystemQuad::create(fountainDefinition())) {
        // The definition names no image, so the particles take the white disc, which leaves their
        // colours to the definition.
        if (SpriteFrame* disc = SpriteFrameCache::instance().getSpriteFrameByName("showcase_disc.png"))
            sparks->setDisplayFrame(disc);
        sparks->setPosition(215.f, 50.f);
        scene->addChild(sparks);
    }

    // Input: the pointer follows touches; the back key is shown.
    Sprite* pointer = Sprite::createWithSpriteFrameName("showcase_disc.png");
    // Either node may be null, so both the code below and the callbacks test before use.
    Label* status = makeLabel("tap anywhere", 30, Color4B{0, 0, 0, 255});
    if (pointer) {
        pointer->setColor(Color3B{255, 255, 160});
        pointer->setOpacity(160);
        // Also tells onTouchBegan that no touch has come yet.
        pointer->setVisible(false);  // until the first touch
        pointer->setGlobalZOrder(5.f);
        scene->addChild(pointer);
    }
    if (status) {
        status->setPosition(visible.width / 2, top - 160.f);
        scene->addChild(status);
    }
    auto touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [pointer, status](Touch* touch, Event*) {
        const Vec2 at = touch->getLocation();
        if (pointer) {
            // A glide from an earlier touch would otherwise go on pulling the pointer towards its
            // old goal.
            pointer->stopAllActions();
            // The first touch places the pointer directly, and later ones glide from where it is.
            // This has to be tested before setVisible below makes it true.
            if (!pointer->isVisible()) pointer->setPosition(at);
            pointer->setVisible(true);
            pointer->runAction(MoveTo::create(0.15f, at));
        }
        if (status) {
            char text[64];
            // snprintf cuts the text to the buffer and ends it with a null, however large the
            // coordinates are.
            std::snprintf(text, sizeof text, "touch %.0f, %.0f", at.x, at.y);
            status->setString(text);
        }
        // Claims the touch, so that its moves reach onTouchMoved.
        return true;
    };
    touches->onTouchMoved = [pointer](Touch* touch, Event*) {
        if (pointer) pointer->setPosition(touch->getLocation());
    };
    // Tied to the scene, which also holds the two captured nodes as children.
    Engine::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, scene);
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [status](KeyCode key, Event*) {
        if (key == KeyCode::BACK && status) status->setString("back key");
    };
    Engine::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene);
    addWidgetShowcase(scene);
    return scene;
}

}  // namespace eng::examples
