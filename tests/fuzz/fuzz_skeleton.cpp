// Any text as a skeleton (and, before a "\n---\n" line, as its atlas): the
// reader accepts or refuses with a reason, and what it accepts samples to
// finite values at any time.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "eng/base/AutoreleasePool.h"
#include "eng/render/Image.h"
#include "eng/render/TextureCache.h"
#include "eng/widgets/SkeletonData.h"

namespace {

// Used when the input brings no atlas. Both frames fit the 32 by 32 page: b spans x 16 to 32 and y
// 0 to 24.
constexpr std::string_view kAtlas = "vellora-atlas 1\npage page.png\nframe a 0 0 16 16\nframe b 16 0 16 24\n";

// Registers the page once per process, under the "fuzz" folder given to parse joined with the
// atlas's page name.
void addPage() {
    static const bool added = [] {
        eng::Image page;
        page.initFilled(32, 32, eng::Color4B::WHITE);
        eng::TextureCache::instance().addImage(page, "fuzz/page.png");
        return true;
    }();
    (void)added;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    addPage();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find("\n---\n");
    const std::string_view atlas = cut == std::string_view::npos ? kAtlas : input.substr(0, cut);
    // The separator is 5 characters long, so the skeleton starts right after its last newline.
    const std::string_view skeleton = cut == std::string_view::npos ? input : input.substr(cut + 5);

    eng::AutoreleasePool pool;
    std::string error;
    const auto read = eng::SkeletonData::parse(skeleton, atlas, "fuzz", error);
    if (!read) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    // Only an index past the last part traps; a negative parent is let through.
    for (const eng::SkeletonData::Part& part : read->parts())
        if (part.parent >= static_cast<int>(read->parts().size())) __builtin_trap();
    for (const eng::SkeletonData::Animation& animation : read->animations()) {
        // Written as a negated comparison so that a NaN duration traps too, which a plain "< 0"
        // would miss.
        if (!(animation.duration >= 0.f)) __builtin_trap();
        // The times lie before the start, at it, inside, at the end and far beyond it.
        for (const eng::SkeletonData::Timeline& line : animation.timelines)
            for (float t : {-1.f, 0.f, 0.37f * animation.duration, animation.duration, 1e9f})
                if (!std::isfinite(eng::SkeletonData::sample(line, t))) __builtin_trap();
    }
    return 0;
}
