// Drawing recipes by manifest kind. Each recipe file registers its kinds
// with ASSETGEN_RECIPE; the generator looks them up by the kind word.
#pragma once

#include <cairo.h>

#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/Image.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Paint.h"

namespace assetgen {

// Every frame and image of the manifest by name, for recipes that draw
// pictures of other frames (the help pictures draw the pieces they describe).
using FrameIndex = std::map<std::string, const ManifestEntry*>;

struct DrawContext {
    cairo_t* cr;
    const ManifestEntry& entry;
    double w, h;
    std::string error;
    const FrameIndex* frames = nullptr;
    int depth = 0;  // frames drawn inside frames

    // The colour argument `key`, or `fallback` when absent; a bad value
    // records an error and gives black.
    Rgb color(const std::string& key, const std::string& fallback);
    // The piece colour word of `key` as 0..5; records an error when it is not one.
    int pieceColor(const std::string& key = "color");
    int integer(const std::string& key, int fallback) const {
        return static_cast<int>(entry.num(key, fallback));
    }
    void fail(const std::string& message) {
        if (error.empty()) error = message;
    }
    double minSide() const { return w < h ? w : h; }
    // Draws the frame `name` (".png" added when missing) as its own recipe
    // draws it, scaled to fit a box of `size` centred at (cx, cy); records an
    // error for a frame the manifest does not have.
    void frame(const std::string& name, double cx, double cy, double size, double alpha = 1.0);
};

using RecipeFn = void (*)(DrawContext&);

bool registerRecipe(const char* kind, RecipeFn fn);
RecipeFn findRecipe(const std::string& kind);
std::vector<std::string> recipeKinds();

// Draws one manifest entry of its own size into `out`. False, with a
// message, for an unknown kind, a missing size or bad arguments. `frames`
// lets its recipe draw other frames.
bool renderEntry(const ManifestEntry& e, Image& out, std::string& error, const FrameIndex* frames = nullptr);

// The frames of every sheet and the single images, by name.
FrameIndex indexFrames(const Manifest& m);

}  // namespace assetgen

#define ASSETGEN_CONCAT2(a, b) a##b
#define ASSETGEN_CONCAT(a, b) ASSETGEN_CONCAT2(a, b)
#define ASSETGEN_RECIPE(kind, fn)                                            \
    [[maybe_unused]] static const bool ASSETGEN_CONCAT(kRecipe_, __LINE__) = \
        ::assetgen::registerRecipe(kind, fn)
