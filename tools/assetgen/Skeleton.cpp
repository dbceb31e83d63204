/*
 * Draws the parts of an animated figure with Cairo, packs them into one page and writes three
 * outputs: the page as PNG, a text atlas with the frame rectangles, and a JSON skeleton with parts
 * and keyed animations. Each figure is a Rig, a table of constants that is built once and only
 * read afterwards. writeSkeleton finds the rig by the manifest kind, runs each image's draw
 * function on its own surface, and then writes page, atlas and JSON in that order. Frame names tie
 * the tables together: a part shows the image whose frame name it repeats.
 */
#include "tools/assetgen/Skeleton.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tools/assetgen/Image.h"
#include "tools/assetgen/Packer.h"
#include "tools/assetgen/Paint.h"

namespace assetgen {

namespace {

// Added on both sides of an image, so the 22 x 132 handle asks the packer for 26 x 136. It must
// stay larger than the 1 pixel passed to blitExtruded, or no clear pixel is left around a frame.
constexpr int kBorder = 2;  // one extruded pixel and one clear one, as in the sheets
constexpr int kMaxPage = 1024;

using DrawFn = void (*)(cairo_t* cr, double w, double h);

// The size is in pixels and is also what the draw function receives, so a drawing scales with its
// entry. The frame name goes into the atlas and must equal the one in PartDef.
struct PartImage {
    const char* frame;
    int w, h;
    DrawFn draw;
};

// The pivot is a fraction of the image and reaches the JSON only together with a frame. The
// handle's (0.5, 0) is the middle of its bottom edge, where the grip is, so y counts upwards here
// although Cairo's runs downwards.
struct PartDef {
    const char* name;
    const char* parent;  // "" for the skeleton's origin
    const char* frame;   // "" for a part that only carries others
    double pivotX, pivotY;
    double x, y, rotation, scale;
};

// Each key sets one channel of one part. The curve of a channel's last key has no segment to act
// on, but is written all the same.
struct KeyDef {
    const char* part;
    double time;
    const char* channel;  // "x", "y", "rotation", "scale", "scaleX", "scaleY"
    double value;
    const char* curve;  // of the segment to the next key of the channel
};

struct AnimationDef {
    const char* name;
    double duration;
    std::vector<KeyDef> keys;
};

struct Rig {
    const char* kind;
    std::vector<PartImage> images;
    std::vector<PartDef> parts;
    std::vector<AnimationDef> animations;
};

// The hammer -----------------------------------------------------------------

const Rgb kWood{0.62, 0.40, 0.22};
const Rgb kSteel{0.62, 0.66, 0.72};
const Rgb kSpark{1.00, 0.86, 0.30};

// With w = 22 the corner radius is 9, half the body's width, which makes both ends round.
void drawHandle(cairo_t* cr, double w, double h) {
    pathRoundedRect(cr, 2, 2, w - 4, h - 4, (w - 4) / 2);
    fillVertical(cr, 0, h, kWood.lighter(0.25), kWood.darker(0.15));
    // The grip: dark wraps near the bottom (the image's bottom rows).
    for (int i = 0; i < 4; ++i) {
        // For h = 132 the wraps start at y = 92, 101, 110 and 119, each 5 high with a gap of 4.
        // The last one ends at 124, inside the body, which ends at 130.
        pathRoundedRect(cr, 1, h - 40 + i * 9, w - 2, 5, 2);
        setColor(cr, kWood.darker(0.55));
        cairo_fill(cr);
    }
    // The outline is built again because cairo_fill clears the path, and it comes last so that the
    // wraps do not cover it.
    pathRoundedRect(cr, 2, 2, w - 4, h - 4, (w - 4) / 2);
    setColor(cr, kWood.darker(0.5));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void drawHead(cairo_t* cr, double w, double h) {
    pathRoundedRect(cr, 3, 3, w - 6, h - 6, 10);
    shadeFill(cr, kSteel, w / 2, h / 2, w / 2, 3);
    // Starts from an empty path, so that the head's outline cannot be filled a second time in the
    // colour of the faces.
    cairo_new_path(cr);
    // Striking faces at both ends and a band where the handle goes in.
    for (double x : {3.0, w - 15.0}) {
        pathRoundedRect(cr, x, 1, 12, h - 2, 5);
        setColor(cr, kSteel.darker(0.25));
        cairo_fill(cr);
    }
    pathRoundedRect(cr, w / 2 - 13, 2, 26, h - 4, 4);
    setColor(cr, paletteColor("gold"));
    cairo_fill(cr);
    gloss(cr, w / 2, h * 0.3, w * 0.35, h * 0.12, 0.5);
}

void drawSpark(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
    softGlow(cr, cx, cy, r, kSpark, 0.8);
    pathStar(cr, cx, cy, r * 0.95, r * 0.38, 8);
    setColor(cr, kSpark.lighter(0.35), 0.95);
    cairo_fill(cr);
    // The turn of pi/8 is half the 45-degree step between eight points, so the small white star's
    // points fall between those of the large one.
    pathStar(cr, cx, cy, r * 0.5, r * 0.22, 8, M_PI / 8);
    setColor(cr, {1, 1, 1}, 0.95);
    cairo_fill(cr);
}

// Paints a radial gradient of radius 1 in a scaled space, which turns the circle into an ellipse:
// 96 x 32 gives half axes of 48 and 16. Past the rim the last stop goes on, with alpha 0, so
// painting the whole surface leaves the corners clear. The context keeps its own reference to the
// pattern, hence the destroy right after use.
void drawShadow(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// The skeleton's origin is the struck cell. The hand holds the handle at
// (98, 65), up and to the right; the swing turns the hammer about it from
// raised above the hand (+35 degrees) down onto the cell (-124 degrees
// points the handle's 118 points from the hand at the origin). The head
// lands at 0.5 s, just before the booster bursts the cell (0.55 s); the game
// removes the skeleton at 0.7 s.
Rig hammerRig() {
    Rig rig;
    rig.kind = "hammer";
    rig.images = {
        {"handle", 22, 132, drawHandle},
        {"head", 100, 54, drawHead},
        {"spark", 120, 120, drawSpark},
        {"shadow", 96, 32, drawShadow},
    };
    // Each parent stands before its children, and the JSON keeps this order. The hand's offset
    // (98, 65) lies sqrt(98² + 65²) = 117.6 from the origin, which is why the head sits 118 up the
    // handle. The line from the hand to the origin is 123.6 degrees away from straight up, so the
    // -124 below fits only if positive angles turn clockwise.
    rig.parts = {
        {"shadow", "", "shadow", 0.5, 0.5, 0, -14, 0, 0},
        {"swing", "", "", 0.5, 0.5, 98, 65, 10, 1},
        {"handle", "swing", "handle", 0.5, 0.0, 0, 0, 0, 1},
        {"head", "handle", "head", 0.5, 0.5, 0, 118, 0, 1},
        {"spark", "", "spark", 0.5, 0.5, 0, 0, 0, 0},
    };
    // The hit at 0.5 s is shared by several channels: the swing reaches -124, the head starts to
    // squash, the shadow is at full size and the spark starts to grow. Moving the hit means moving
    // these keys together. The first swing rotation, 10, repeats the part's resting value.
    rig.animations = {{"hammer",
                       0.7,
                       {
                           {"swing", 0.0, "scale", 0.6, "easeOut"},
                           {"swing", 0.12, "scale", 1.0, "linear"},
                           {"swing", 0.0, "rotation", 10, "easeOut"},
                           {"swing", 0.25, "rotation", 35, "easeIn"},
                           {"swing", 0.5, "rotation", -124, "easeOut"},
                           {"swing", 0.57, "rotation", -112, "easeIn"},
                           {"swing", 0.64, "rotation", -124, "linear"},
                           {"head", 0.5, "scaleY", 1.0, "easeOut"},
                           {"head", 0.53, "scaleY", 0.82, "easeOut"},
                           {"head", 0.6, "scaleY", 1.0, "linear"},
                           {"shadow", 0.2, "scale", 0.0, "easeIn"},
                           {"shadow", 0.5, "scale", 1.0, "easeOut"},
                           {"shadow", 0.7, "scale", 0.6, "linear"},
                           {"spark", 0.5, "scale", 0.0, "easeOut"},
                           {"spark", 0.58, "scale", 1.3, "easeIn"},
                           {"spark", 0.7, "scale", 0.0, "linear"},
                           {"spark", 0.5, "rotation", 0, "linear"},
                           {"spark", 0.7, "rotation", 40, "linear"},
                       }}};
    return rig;
}

// Built on the first call; the language makes that initialisation safe when several skeleton jobs
// arrive at once. The list never changes afterwards, so pointers from findRig stay valid until the
// program ends.
const std::vector<Rig>& rigs() {
    static const std::vector<Rig> all = {hammerRig()};
    return all;
}

const Rig* findRig(const std::string& kind) {
    for (const Rig& r : rigs())
        if (kind == r.kind) return &r;
    return nullptr;
}

// Fixed notation, so that two runs write the same bytes.
std::string num(double v) {
    // Four significant digits: 117.63 becomes 117.6, and 12346 becomes 1.235e+04. Values within
    // 1e-9 of zero, negative zero included, print as 0, so no "-0" appears.
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", std::fabs(v) < 1e-9 ? 0.0 : v);
    return text;
}

// Nothing is escaped, so names in the rig tables must hold no quotes, backslashes or control
// characters.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string skeletonJson(const Rig& rig) {
    std::ostringstream j;
    j << "{\n  \"format\": \"vellora-skeleton\",\n  \"version\": 1,\n  \"parts\": [\n";
    for (size_t i = 0; i < rig.parts.size(); ++i) {
        const PartDef& p = rig.parts[i];
        j << "    {\"name\": " << quoted(p.name);
        // An empty parent or frame is left out of the object rather than written as "".
        if (*p.parent) j << ", \"parent\": " << quoted(p.parent);
        if (*p.frame)
            j << ", \"frame\": " << quoted(p.frame) << ", \"pivot\": [" << num(p.pivotX) << ", "
              << num(p.pivotY) << "]";
        j << ", \"x\": " << num(p.x) << ", \"y\": " << num(p.y) << ", \"rotation\": " << num(p.rotation)
          << ", \"scale\": " << num(p.scale) << "}" << (i + 1 < rig.parts.size() ? "," : "") << "\n";
    }
    j << "  ],\n  \"animations\": {\n";
    for (size_t a = 0; a < rig.animations.size(); ++a) {
        const AnimationDef& anim = rig.animations[a];
        j << "    " << quoted(anim.name) << ": {\n      \"duration\": " << num(anim.duration)
          << ",\n      \"keys\": {\n";
        // One list per part, keys in the order written (each channel's in time order).
        std::vector<std::string> partsKeyed;
        // Collects the part names in order of first appearance; for the hammer that is swing,
        // head, shadow, spark. The comparison is by text, since one side is a std::string.
        for (const KeyDef& k : anim.keys) {
            bool seen = false;
            for (const auto& p : partsKeyed)
                seen = seen || p == k.part;
            if (!seen) partsKeyed.push_back(k.part);
        }
        for (size_t p = 0; p < partsKeyed.size(); ++p) {
            j << "        " << quoted(partsKeyed[p]) << ": [\n";
            // Points into anim.keys, so sorting moves pointers and leaves the table as it is. The
            // strict comparison keeps equal times in written order: the swing comes out as scale
            // 0, rotation 0, scale 0.12, rotation 0.25 and so on.
            std::vector<const KeyDef*> keys;
            for (const KeyDef& k : anim.keys)
                if (partsKeyed[p] == k.part) keys.push_back(&k);
            // Stable by time: keys of different channels interleave.
            for (size_t i = 1; i < keys.size(); ++i)
                for (size_t m = i; m > 0 && keys[m - 1]->time > keys[m]->time; --m)
                    std::swap(keys[m - 1], keys[m]);
            for (size_t i = 0; i < keys.size(); ++i) {
                const KeyDef& k = *keys[i];
                j << "          {\"time\": " << num(k.time) << ", " << quoted(k.channel) << ": "
                  << num(k.value) << ", \"curve\": " << quoted(k.curve) << "}"
                  << (i + 1 < keys.size() ? "," : "") << "\n";
            }
            j << "        ]" << (p + 1 < partsKeyed.size() ? "," : "") << "\n";
        }
        j << "      }\n    }" << (a + 1 < rig.animations.size() ? "," : "") << "\n";
    }
    j << "  }\n}\n";
    return j.str();
}

// The directory error is dropped because a missing directory makes the stream fail to open, which
// the check below reports. Binary mode keeps line ends the same on every platform.
bool writeText(const std::filesystem::path& path, const std::string& text, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f) {
        error = path.string() + ": cannot write";
        return false;
    }
    return true;
}

}  // namespace

bool isSkeletonRig(const std::string& kind) { return findRig(kind) != nullptr; }

// A failure part way leaves the files written before it in place; the skeleton itself comes last.
bool writeSkeleton(const ManifestEntry& entry, const std::string& outRoot, std::string& error) {
    namespace fs = std::filesystem;
    const Rig* rig = findRig(entry.kind);
    if (!rig) {
        error = "unknown skeleton rig '" + entry.kind + "'";
        return false;
    }
    const std::string atlasName = entry.arg("atlas");
    if (atlasName.empty()) {
        error = "a skeleton needs atlas=FILE";
        return false;
    }

    // images, rects and rig->images share one index, and both the blit and the atlas text rely on
    // it.
    std::vector<Image> images(rig->images.size());
    std::vector<PackRect> rects;
    for (size_t i = 0; i < rig->images.size(); ++i) {
        const PartImage& part = rig->images[i];
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, part.w, part.h);
        cairo_t* cr = cairo_create(s);
        part.draw(cr, part.w, part.h);
        // The context goes first so that drawing is over before the pixels are read; the surface
        // lives until its own destroy below.
        cairo_destroy(cr);
        imageFromSurface(s, images[i]);
        cairo_surface_destroy(s);
        rects.push_back({part.w + 2 * kBorder, part.h + 2 * kBorder});
    }
    int pageW = 0, pageH = 0;
    if (!packRects(rects, kMaxPage, pageW, pageH)) {
        error = "the parts do not fit into one page";
        return false;
    }
    Image page;
    page.resize(pageW, pageH);
    // A rectangle at (0, 0) puts its picture at (2, 2): column 1 takes the extruded edge and
    // column 0 stays free.
    for (size_t i = 0; i < images.size(); ++i)
        blitExtruded(images[i], page, rects[i].x + kBorder, rects[i].y + kBorder, 1);

    const fs::path atlas = fs::path(outRoot) / atlasName;
    // The atlas names the page without a directory because both lie side by side: "fx/a.atlas"
    // gives "a.png".
    const std::string pageName = atlas.stem().string() + ".png";
    std::error_code ec;
    fs::create_directories(atlas.parent_path(), ec);
    if (!writePng((atlas.parent_path() / pageName).string(), page, error)) return false;

    // Frame lines give position and size without the border, so a handle packed at (0, 0) reads
    // "frame handle 2 2 22 132".
    std::ostringstream a;
    a << "# " << fs::path(entry.name).filename().string() << ": " << images.size() << " frames\n"
      << "vellora-atlas 1\npage " << pageName << "\n";
    for (size_t i = 0; i < images.size(); ++i)
        a << "frame " << rig->images[i].frame << " " << rects[i].x + kBorder << " " << rects[i].y + kBorder
          << " " << images[i].width << " " << images[i].height << "\n";
    return writeText(atlas, a.str(), error) &&
           writeText(fs::path(outRoot) / entry.name, skeletonJson(*rig), error);
}

}  // namespace assetgen
