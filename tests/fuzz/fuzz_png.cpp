// Any bytes as an image file through the image loader: it decodes or refuses
// with a reason, and the size it reads from the header alone agrees with the
// decoded image. Headers of big images are only sized, not decoded: a fuzzer
// finds the decoders' faults in small ones, and the loader's own bound is
// tested beside the texture cache.
#include <cstddef>
#include <cstdint>
#include <string>

#include "eng/render/Image.h"

namespace {
constexpr int64_t kMostPixels = 32 * 32;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int width = 0, height = 0;
    std::string error;
    const bool sized = eng::Image::readSize(data, size, width, height, error);
    if (sized && static_cast<int64_t>(width) * height > kMostPixels) return 0;
    eng::Image image;
    if (!image.initWithEncodedData(data, size)) {
        if (image.error().empty()) __builtin_trap();
        return 0;
    }
    if (!sized || image.getWidth() != width || image.getHeight() != height) __builtin_trap();
    (void)image.pixelAt(width - 1, height - 1);
    return 0;
}
