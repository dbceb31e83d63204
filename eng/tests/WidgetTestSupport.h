/*
 * Supplies widget tests with one-colour sprite frames and a readable log of widget events. Frames
 * go into the shared caches, while events go into a vector that the caller owns.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/core/Scene.h"
#include "eng/render/Image.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/SpriteFrameCache.h"
#include "eng/render/TextureCache.h"
#include "eng/testkit/Harness.h"
#include "eng/widgets/Widget.h"

namespace widgettest {

// A sheet frame of one colour, registered once under `name`.
inline void solidFrame(const std::string& name, int width, int height,
                       const eng::Color4B& color = eng::Color4B::WHITE) {
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    // The first registration wins: a later call with the same name but another size or colour
    // changes nothing.
    if (frames.hasSpriteFrame(name)) return;
    eng::Image image;
    image.initFilled(width, height, color);
    eng::Texture2D* texture = eng::TextureCache::instance().addImage(image, "<widgettest " + name + ">");
    // A failure returns from this helper only; the calling test runs on without the frame.
    ASSERT_NE(texture, nullptr);
    frames.addSpriteFrame(
        eng::SpriteFrame::createWithTexture(texture, eng::Rect{0.f, 0.f, float(width), float(height)}), name);
}

inline const char* eventName(eng::Widget::TouchEventType type) {
    switch (type) {
        case eng::Widget::TouchEventType::BEGAN:
            return "began";
        case eng::Widget::TouchEventType::MOVED:
            return "moved";
        case eng::Widget::TouchEventType::ENDED:
            return "ended";
        case eng::Widget::TouchEventType::CANCELLED:
            return "cancelled";
    }
    // Reached only by a value outside the enumerators above.
    return "?";
}

// Writes every touch event and click of a widget into `log` as "<prefix><event>".
inline void record(eng::Widget* widget, std::vector<std::string>& log, const std::string& prefix = "") {
    // The log is captured by reference and must outlive the widget's use of these listeners; the
    // prefix is copied, so a temporary will do.
    widget->addTouchEventListener([&log, prefix](eng::Ref*, eng::Widget::TouchEventType type) {
        log.push_back(prefix + eventName(type));
    });
    widget->addClickEventListener([&log, prefix](eng::Ref*) { log.push_back(prefix + "click"); });
}

using Log = std::vector<std::string>;

}  // namespace widgettest
