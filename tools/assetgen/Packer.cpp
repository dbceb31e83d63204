/*
 * Finds a position for each rectangle by trying power-of-two page sizes from small to large until
 * a whole layout succeeds. packRects settles the placing order and the starting size once; tryPack
 * then replays that order on each size with a fresh list of free space. Positions go straight into
 * the caller's rectangles, so a failed attempt leaves values that the next one overwrites, and
 * after a false return x and y mean nothing.
 */
#include "tools/assetgen/Packer.h"

#include <algorithm>
#include <numeric>

namespace assetgen {

namespace {

// Unused space, with right and bottom edges exclusive. Entries of the free list may overlap each
// other.
struct Free {
    int x, y, w, h;
};

bool contains(const Free& a, const Free& b) {
    return b.x >= a.x && b.y >= a.y && b.x + b.w <= a.x + a.w && b.y + b.h <= a.y + a.h;
}

bool tryPack(std::vector<PackRect>& rects, const std::vector<size_t>& order, int W, int H) {
    std::vector<Free> free{{0, 0, W, H}};
    for (size_t idx : order) {
        PackRect& r = rects[idx];
        int best = -1, bestShort = 1 << 30, bestLong = 1 << 30;
        for (size_t i = 0; i < free.size(); ++i) {
            const Free& f = free[i];
            if (r.w > f.w || r.h > f.h) continue;
            const int dw = f.w - r.w, dh = f.h - r.h;
            const int s = std::min(dw, dh), l = std::max(dw, dh);
            // Least leftover on the tighter side wins, then least on the other: 30x20 in a 64x32
            // space leaves 34 and 12, so it scores 12, then 34.
            if (s < bestShort || (s == bestShort && l < bestLong)) {
                best = static_cast<int>(i);
                bestShort = s;
                bestLong = l;
            }
        }
        if (best < 0) return false;
        r.x = free[best].x;
        r.y = free[best].y;
        const Free used{r.x, r.y, r.w, r.h};
        std::vector<Free> next;
        for (const Free& f : free) {
            if (used.x >= f.x + f.w || used.x + used.w <= f.x || used.y >= f.y + f.h ||
                used.y + used.h <= f.y) {
                next.push_back(f);
                continue;
            }
            // Each strip keeps the full height or width of f, so strips overlap: 20x10 placed at
            // the corner of 64x64 leaves 44x64 on the right and 64x54 below.
            if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.h});
            if (used.x + used.w < f.x + f.w)
                next.push_back({used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
            if (used.y > f.y) next.push_back({f.x, f.y, f.w, used.y - f.y});
            if (used.y + used.h < f.y + f.h)
                next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
        }
        free.clear();
        for (size_t i = 0; i < next.size(); ++i) {
            bool redundant = false;
            // Equal rectangles contain each other; the j < i test keeps the first one, where
            // dropping both would lose free space.
            for (size_t j = 0; j < next.size() && !redundant; ++j)
                if (i != j && contains(next[j], next[i]) && (!contains(next[i], next[j]) || j < i))
                    redundant = true;
            if (!redundant) free.push_back(next[i]);
        }
    }
    return true;
}

int pow2AtLeast(int v) {
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

}  // namespace

bool packRects(std::vector<PackRect>& rects, int maxSide, int& pageW, int& pageH) {
    std::vector<size_t> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    // Big, then tall first; ties keep the caller's order, so the result is stable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int ma = std::max(rects[a].w, rects[a].h), mb = std::max(rects[b].w, rects[b].h);
        if (ma != mb) return ma > mb;
        return rects[a].h > rects[b].h;
    });
    long long area = 0;
    int maxW = 1, maxH = 1;
    for (const auto& r : rects) {
        area += static_cast<long long>(r.w) * r.h;
        maxW = std::max(maxW, r.w);
        maxH = std::max(maxH, r.h);
    }
    int W = pow2AtLeast(maxW), H = pow2AtLeast(maxH);
    // The area is a lower bound, so smaller pages are skipped: three 64x64 rectangles need 12288,
    // and 64x64 grows to 128x64, then 128x128.
    while (static_cast<long long>(W) * H < area)
        (W <= H ? W : H) <<= 1;
    while (W <= maxSide && H <= maxSide) {
        if (tryPack(rects, order, W, H)) {
            pageW = W;
            pageH = H;
            return true;
        }
        (W <= H ? W : H) <<= 1;
    }
    return false;
}

}  // namespace assetgen
