#include "tools/assetgen/Recipes.h"

#include <map>

namespace assetgen {

namespace {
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
    return i < 0 ? 0 : i;
}

bool registerRecipe(const char* kind, RecipeFn fn) {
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

bool renderEntry(const ManifestEntry& e, Image& out, std::string& error) {
    const RecipeFn fn = findRecipe(e.kind);
    if (!fn) {
        error = "unknown kind '" + e.kind + "'";
        return false;
    }
    if (e.width <= 0 || e.height <= 0) {
        error = "missing size WxH";
        return false;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, e.width, e.height);
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    DrawContext dc{cr, e, static_cast<double>(e.width), static_cast<double>(e.height), {}};
    fn(dc);
    cairo_destroy(cr);
    if (dc.error.empty()) imageFromSurface(s, out);
    cairo_surface_destroy(s);
    error = dc.error;
    return error.empty();
}

}  // namespace assetgen
