// Any text as a bitmap-font description: the reader refuses what it cannot
// use, and a font it accepts lays out a text with finite, sane extents.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "eng/base/AutoreleasePool.h"
#include "eng/platform/FileUtils.h"
#include "eng/text/BMFontConfig.h"
#include "eng/text/Font.h"
#include "eng/text/Label.h"

namespace {

// The font's file, rewritten for every input: the font cache reads assets by
// name. In memory where there is a memory file system, which keeps it fast.
const std::string& folder() {
    static const std::string path = [] {
        std::string pattern = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/vellora-fuzz-bmfont-XXXXXX"
                                                              : "/tmp/vellora-fuzz-bmfont-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        if (!made) std::abort();
        eng::FileUtils::instance().addSearchPath(made);
        return std::string(made) + "/";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto config = eng::BMFontConfig::parse(text, &why);
    if (!config) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    for (const auto& [cp, c] : config->chars)
        if (c.width < 0 || c.height < 0 || std::abs(c.yOffset) > eng::BMFontConfig::kMaxPixels)
            __builtin_trap();

    std::ofstream(folder() + "f.fnt", std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(size));
    eng::BMFont::clearCache();
    eng::AutoreleasePool pool;
    eng::Label* label = eng::Label::createWithBMFont("f.fnt", "0 1\nAB\tx", eng::TextHAlignment::CENTER, 40);
    if (!label) __builtin_trap();
    const eng::Size box = label->getContentSize();
    if (!std::isfinite(box.width) || !std::isfinite(box.height) || box.width < 0.f || box.height < 0.f)
        __builtin_trap();
    return 0;
}
