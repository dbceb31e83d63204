// Any text as a sprite sheet's property list: the frames it names are
// registered on a small page, and each one makes a sprite whose quad and box
// are finite numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "eng/base/AutoreleasePool.h"
#include "eng/platform/Plist.h"
#include "eng/render/Image.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/SpriteFrameCache.h"
#include "eng/render/TextureCache.h"

namespace {

// The texture is made on the first call and shared by all later inputs, so only the frames change
// between runs.
eng::Texture2D* page() {
    static eng::Texture2D* texture = [] {
        eng::Image image;
        image.initFilled(64, 64, eng::Color4B::WHITE);
        return eng::TextureCache::instance().addImage(image, "fuzz/sheet.png");
    }();
    return texture;
}

// One NaN or infinite component is enough to fail the rectangle.
bool finite(const eng::Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const eng::ValueMap sheet =
        eng::plist::parseDictionary(std::string_view(reinterpret_cast<const char*>(data), size));
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    // Declared before any sprite is made, so objects autoreleased during this input are let go
    // when the function returns.
    eng::AutoreleasePool pool;
    // A count above 0 means the sheet has a "frames" entry, which is why the find below is used
    // without comparing it to end().
    if (cache.addSpriteFramesWithDictionary(sheet, page()) > 0) {
        const auto frames = sheet.find("frames");
        for (const auto& [name, value] : frames->second.asValueMap()) {
            eng::SpriteFrame* frame = cache.getSpriteFrameByName(name);
            // A name in the sheet may have no registered frame, so a missing one is skipped rather
            // than trapped.
            if (!frame) continue;
            if (!finite(frame->getRect())) __builtin_trap();
            eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frame);
            if (sprite && !finite(sprite->getBoundingBox())) __builtin_trap();
        }
    }
    // Runs even when nothing was added, so the next input cannot find frames left by this one.
    cache.removeSpriteFrames();
    return 0;
}
