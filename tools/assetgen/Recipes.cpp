/*
 * Turns manifest entries into pictures by looking up a drawing function for the entry's kind and
 * running it on a new surface. renderEntry starts at depth 0; a recipe may call
 * DrawContext::frame, which goes through the same drawing step one level deeper and paints the
 * result scaled. Recipes return nothing, so problems are recorded in the context, and the first
 * one makes the whole picture fail.
 */
#include "tools/assetgen/Recipes.h"

#include <algorithm>
#include <map>

namespace assetgen {

namespace {
// A function-local static is built on first use, so registrations that run during static
// initialisation of other files find a ready map.
std::map<std::string, RecipeFn>& registry() {
    static std::map<std::string, RecipeFn> r;
    return r;
}
}  // namespace

Rgb DrawContext::color(const std::string& key, const std::string& fallback) {
    Rgb c;
    const std::string v = entry.arg(key, fallback);
    if (!parseColor(v, c)) fail("bad colour '" + v + "' for " + key);
    return c;
}

int DrawContext::pieceColor(const std::string& key) {
    const std::string v = entry.arg(key);
    const int i = pieceColorIndex(v);
    if (i < 0) fail(key + " must be red, yellow, green, blue, purple or white, not '" + v + "'");
    // The index stays valid even after an error, since the recipe keeps running until it returns.
    return i < 0 ? 0 : i;
}

bool registerRecipe(const char* kind, RecipeFn fn) {
    // A kind registered twice keeps the later function.
    registry()[kind] = fn;
    return true;
}

RecipeFn findRecipe(const std::string& kind) {
    const auto it = registry().find(kind);
    return it == registry().end() ? nullptr : it->second;
}

std::vector<std::string> recipeKinds() {
    std::vector<std::string> out;
    for (const auto& [k, v] : registry())
        out.push_back(k);
    return out;
}

namespace {

// Runs the entry's recipe on a new surface of its own size; null with `error` set when it fails.
cairo_surface_t* drawSurface(const ManifestEntry& e, std::string& error, const FrameIndex* frames,
                             int depth) {
    const RecipeFn fn = findRecipe(e.kind);
    if (!fn) {
        error = "unknown kind '" + e.kind + "'";
        return nullptr;
    }
    if (e.width <= 0 || e.height <= 0) {
        error = "missing size WxH";
        return nullptr;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, e.width, e.height);
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    DrawContext dc{cr, e, static_cast<double>(e.width), static_cast<double>(e.height), {}, frames, depth};
    fn(dc);
    cairo_destroy(cr);
    // Errors are read after the recipe has finished. On success the caller owns the surface and
    // must destroy it.
    error = dc.error;
    if (error.empty()) return s;
    cairo_surface_destroy(s);
    return nullptr;
}

}  // namespace

void DrawContext::frame(const std::string& name, double cx, double cy, double size, double alpha) {
    const std::string full =
        name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0 ? name : name + ".png";
    // Without an index the iterator is a mere placeholder; the `!frames` test comes first so it is
    // never compared.
    const auto it = frames ? frames->find(full) : FrameIndex::const_iterator{};
    // Deep enough for a picture of pictures; a frame that draws itself stops here.
    if (!frames || it == frames->end() || depth >= 3) {
        fail("no frame '" + full + "' to draw");
        return;
    }
    std::string why;
    cairo_surface_t* s = drawSurface(*it->second, why, frames, depth + 1);
    if (!s) {
        // Each level puts its frame name in front, so the message shows the chain down to the
        // failing picture.
        fail(full + ": " + why);
        return;
    }
    const double fw = it->second->width, fh = it->second->height;
    // The longer side becomes `size`: a 200x100 frame in a box of 50 is scaled by 0.25 to 50x25
    // and starts at cx - 25, cy - 12.5.
    const double scale = size / std::max(fw, fh);
    cairo_save(cr);
    cairo_translate(cr, cx - fw * scale / 2, cy - fh * scale / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

bool renderEntry(const ManifestEntry& e, Image& out, std::string& error, const FrameIndex* frames) {
    cairo_surface_t* s = drawSurface(e, error, frames, 0);
    if (!s) return false;
    imageFromSurface(s, out);
    cairo_surface_destroy(s);
    return true;
}

FrameIndex indexFrames(const Manifest& m) {
    FrameIndex index;
    // The index points into the manifest, which must outlive it with its lists unchanged. emplace
    // keeps the first entry of a name, so a sheet frame wins over a single image.
    for (const auto& sheet : m.sheets)
        for (const auto& f : sheet.frames)
            index.emplace(f.name, &f);
    for (const auto& f : m.images)
        index.emplace(f.name, &f);
    return index;
}

}  // namespace assetgen
