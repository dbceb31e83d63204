// Rectangle packing into one power-of-two page (max-rects, best short
// side fit). Sizes include any padding the caller wants around each rect.
#pragma once

#include <vector>

namespace assetgen {

struct PackRect {
    int w = 0, h = 0;  // in
    int x = 0, y = 0;  // out
};

// Places every rect without overlap inside the smallest power-of-two page
// it finds (growing from the area estimate). False when they do not fit
// into maxSide x maxSide.
bool packRects(std::vector<PackRect>& rects, int maxSide, int& pageW, int& pageH);

}  // namespace assetgen
