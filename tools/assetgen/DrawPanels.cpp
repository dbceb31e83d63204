// Floor panels and blockers. Layered blockers carry their layer digit so a
// player (and a screenshot) can tell how many hits remain.
#include <cmath>

#include "tools/assetgen/Recipes.h"

namespace assetgen {
namespace {

// Paints floor tiles, blockers and board fixtures with cairo, one recipe function per kind of
// sprite. A recipe takes a DrawContext, reads whatever options it needs from the entry's
// arguments, and paints back to front in sizes taken mostly from the cell, so later shapes cover
// earlier ones. Between shapes the code often clears the path with cairo_new_path, so that the
// next outline does not join what a shading helper may have left behind. Layered blockers and cake
// quarters finish with the same digit badge, which has to come last to stay on top.
const Rgb kWhite{1, 1, 1};
const Rgb kInk{0.18, 0.12, 0.10};

// Puts the badge in the bottom right corner, sized from the shorter side and kept 2 units off both
// edges. A 50 x 50 cell gives r = 8 and a centre at (40, 40). A count of zero or less draws no
// badge, which is how a recipe opts out.
void layerDigit(cairo_t* cr, int layers, double w, double h) {
    if (layers <= 0) return;
    const double r = std::min(w, h) * 0.16;
    const double cx = w - r - 2, cy = h - r - 2;
    pathCircle(cr, cx, cy, r);
    setColor(cr, kInk, 0.85);
    cairo_fill(cr);
    drawLabel(cr, std::to_string(layers), cx, cy, r * 1.5, r * 1.6, kWhite);
}

// Floor tile: fully opaque, since the board masks use it as a stencil.
void tile(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const int shade = dc.integer("shade", 1);
    // Only shade 2 picks the darker base; every other number falls back to the light one.
    const Rgb base = shade == 2 ? Rgb{0.78, 0.84, 0.94} : Rgb{0.87, 0.91, 0.97};
    cairo_rectangle(cr, 0, 0, dc.w, dc.h);
    setColor(cr, base);
    cairo_fill(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, dc.w, dc.h);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0.2, 0.08);
    // The fill above consumed its rectangle, so the path is built again for the gradient. The
    // translucent stops blend over the opaque base and leave its alpha at full.
    cairo_rectangle(cr, 0, 0, dc.w, dc.h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern once it is the source, so this releases
    // just the one taken at creation.
    cairo_pattern_destroy(g);
}
ASSETGEN_RECIPE("tile", tile);

// Spreads n vertical bars evenly between x0 and x1, alternating colours and starting with `b`.
// Round caps reach half a line width beyond y0 and y1. With n at zero or below nothing is drawn.
void bars(cairo_t* cr, double x0, double x1, double y0, double y1, int n, const Rgb& a, const Rgb& b,
          double width) {
    for (int i = 0; i < n; ++i) {
        // The half step centres each bar in its own slot: from 0 to 60 with three bars, x is 10,
        // 30 and 50.
        const double x = x0 + (x1 - x0) * (i + 0.5) / n;
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, (i % 2) ? a : b);
        cairo_move_to(cr, x, y0);
        cairo_line_to(cr, x, y1);
        cairo_stroke(cr);
    }
}

// Layered blockers by style; `layers` is the digit shown.
void layer(DrawContext& dc) {
    // Each style branch paints its own body, then control falls through to the shared badge at the
    // end. A new style has to leave its path empty, because the badge fills whatever path is
    // current.
    cairo_t* cr = dc.cr;
    const std::string style = dc.entry.arg("style");
    const int layers = dc.integer("layers", 0);
    const double w = dc.w, h = dc.h, m = dc.minSide() * 0.06;
    if (style == "rock") {
        // Each layer darkens the rock by another 0.06, so three layers pass 0.18.
        const Rgb base = Rgb{0.78, 0.58, 0.38}.darker(0.06 * layers);
        pathRoundedRect(cr, m, m, w - 2 * m, h - 2 * m, w * 0.22);
        shadeFill(cr, base, w / 2, h / 2, w / 2, 2);
        cairo_new_path(cr);
        setColor(cr, base.lighter(0.4), 0.7);
        for (int i = 0; i < 4; ++i)
            pathCircle(cr, w * (0.28 + 0.15 * i), h * (0.3 + 0.1 * (i % 2)), w * 0.05);
        cairo_fill(cr);
    } else if (style == "cage") {
        pathRoundedRect(cr, m, m, w - 2 * m, h - 2 * m, w * 0.12);
        cairo_set_line_width(cr, 5);
        setColor(cr, paletteColor("pink"));
        cairo_stroke(cr);
        // The bar count follows the layers, two more than the digit: one layer gives three bars in
        // pink, white, pink.
        bars(cr, m, w - m, m, h - m, 2 + layers, kWhite, paletteColor("pink"), 4);
    } else if (style == "ice") {
        pathRoundedRect(cr, m, m, w - 2 * m, h - 2 * m, w * 0.12);
        // Opacity carries the layer count too: 0.6 for one layer, 0.75 for two, 0.9 for three.
        setColor(cr, {0.75, 0.9, 1.0}, 0.45 + 0.15 * layers);
        // Preserving the path lets the white stroke below trace the same rounded rectangle without
        // building it again.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2.5);
        setColor(cr, kWhite, 0.9);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 1.2);
        cairo_move_to(cr, w * 0.25, h * 0.2);
        cairo_line_to(cr, w * 0.45, h * 0.45);
        cairo_line_to(cr, w * 0.4, h * 0.7);
        // A second subpath starts at the bend of the first crack, so the branch meets it there and
        // one stroke paints both.
        cairo_move_to(cr, w * 0.45, h * 0.45);
        cairo_line_to(cr, w * 0.75, h * 0.5);
        cairo_stroke(cr);
    } else if (style == "bottle") {
        pathRoundedRect(cr, w * 0.18, h * 0.18, w * 0.64, h * 0.72, w * 0.16);
        setColor(cr, {0.7, 0.95, 0.85}, 0.35 + 0.08 * layers);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2.5);
        setColor(cr, paletteColor("green").darker(0.2), 0.9);
        cairo_stroke(cr);
        // The neck runs from 0.06 to 0.20 of the height while the body starts at 0.18, so the two
        // overlap and no gap opens between them. It is drawn second to cover the body's top
        // outline.
        pathRoundedRect(cr, w * 0.3, h * 0.06, w * 0.4, h * 0.14, 3);
        shadeFill(cr, paletteColor("choco"), w / 2, h * 0.13, w * 0.2, 1);
        cairo_new_path(cr);
        gloss(cr, w * 0.35, h * 0.4, w * 0.06, h * 0.18, 0.6);
    } else if (style == "net") {
        pathRoundedRect(cr, m, m, w - 2 * m, h - 2 * m, w * 0.12);
        cairo_set_line_width(cr, 4);
        setColor(cr, paletteColor("gray").darker(0.2));
        cairo_stroke(cr);
        cairo_set_line_width(cr, 2);
        // Starting at 1 and stopping before 4 gives three inner lines each way, making a 4 x 4
        // mesh; the rounded outline already supplies the outer edges.
        for (int i = 1; i < 4; ++i) {
            cairo_move_to(cr, m, m + i * (h - 2 * m) / 4);
            cairo_line_to(cr, w - m, m + i * (h - 2 * m) / 4);
            cairo_move_to(cr, m + i * (w - 2 * m) / 4, m);
            cairo_line_to(cr, m + i * (w - 2 * m) / 4, h - m);
        }
        cairo_stroke(cr);
    } else if (style == "shade") {
        // wafer floor under the pieces: a biscuit grid, darker with more layers
        const Rgb base = Rgb{0.95, 0.8, 0.55}.darker(0.08 * (layers - 1));
        cairo_rectangle(cr, 1, 1, w - 2, h - 2);
        setColor(cr, base, 0.92);
        cairo_fill(cr);
        cairo_set_line_width(cr, 2);
        setColor(cr, base.darker(0.3), 0.8);
        // The first pair of points covers the top left half of the cell and the second pair the
        // bottom right half, all sloping the same way. At i = 4 both give the same
        // corner-to-corner diagonal, and at i = 0 both shrink to a point. Stroking everything at
        // once keeps the translucent line from doubling up there.
        for (int i = 0; i <= 4; ++i) {
            cairo_move_to(cr, i * w / 4, 0);
            cairo_line_to(cr, 0, i * h / 4);
            cairo_move_to(cr, w - i * w / 4, h);
            cairo_line_to(cr, w, h - i * h / 4);
        }
        cairo_stroke(cr);
    } else if (style == "snow") {
        // The heap swells with its layers: 0.34 of the shorter side for one, 0.42 for three.
        const double r = dc.minSide() * (0.3 + 0.04 * layers);
        for (int i = 0; i < 3; ++i) {
            // Angles start at the top because y grows downwards, then step by 120 degrees to the
            // lower right and lower left.
            const double a = -M_PI / 2 + i * 2 * M_PI / 3;
            pathCircle(cr, w / 2 + std::cos(a) * r * 0.35, h / 2 + 3 + std::sin(a) * r * 0.35, r * 0.75);
        }
        shadeFillMerged(cr, {0.96, 0.98, 1.0}, w / 2, h / 2, r, 2);
        cairo_new_path(cr);
    } else if (style == "colorblock") {
        const Rgb base = dc.color("color", "red");
        pathRoundedRect(cr, m, m, w - 2 * m, h - 2 * m, w * 0.16);
        shadeFill(cr, base.lighter(0.1), w / 2, h / 2, w / 2, 2);
        cairo_new_path(cr);
        setColor(cr, kWhite, 0.6);
        // The nine studs sit at 0.3, 0.5 and 0.7 of the width and height, and are gathered into
        // one path for a single fill.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                pathCircle(cr, w * (0.3 + 0.2 * x), h * (0.3 + 0.2 * y), w * 0.035);
        cairo_fill(cr);
    } else if (style == "jam") {
        // a splat out to the cell's edges, so it shows around the piece that stands on it
        setColor(cr, paletteColor("red").darker(0.1), 0.6);
        // Eight lobes sit 0.3 of the cell from its centre with radius 0.17 of the width, so in a
        // square cell they reach 0.47, just short of the edge. Lobes and central disc share one
        // fill, so their overlaps do not come out darker than the rest at 0.6 opacity.
        for (int i = 0; i < 8; ++i) {
            const double a = 0.4 + i * M_PI / 4;
            pathCircle(cr, w / 2 + std::cos(a) * w * 0.3, h / 2 + std::sin(a) * h * 0.3, w * 0.17);
        }
        pathCircle(cr, w / 2, h / 2, w * 0.36);
        cairo_fill(cr);
        gloss(cr, w * 0.4, h * 0.38, w * 0.12, h * 0.07, 0.5);
    } else if (style == "fixed") {
        pathRoundedRect(cr, m, m, w - 2 * m, h - 2 * m, w * 0.1);
        shadeFill(cr, paletteColor("gray"), w / 2, h / 2, w / 2, 2.5);
        cairo_new_path(cr);
        setColor(cr, paletteColor("gray").darker(0.4));
        // The low bit of i picks left or right and i / 2 picks top or bottom, which visits the
        // four corners in reading order.
        for (int i = 0; i < 4; ++i)
            pathCircle(cr, (i % 2) ? w - 4 * m : 4 * m, (i / 2) ? h - 4 * m : 4 * m, w * 0.04);
        cairo_fill(cr);
    } else {
        dc.fail("unknown layer style '" + style + "'");
        // Leaving here skips the badge, so an unrecognised style does not end up as a lone digit.
        return;
    }
    layerDigit(cr, layers, w, h);
}
ASSETGEN_RECIPE("layer", layer);

void arrow(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const std::string dir = dc.entry.arg("dir", "up");
    const Rgb c = dc.color("color", "pure");
    // Positive angles turn clockwise on screen because y points down, so a quarter turn aims the
    // arrow right. "up" and any unlisted word give 0.
    const double angle = dir == "right" ? M_PI / 2 : dir == "down" ? M_PI : dir == "left" ? -M_PI / 2 : 0;
    const double s = dc.minSide();
    // Moving the origin before rotating makes the arrow turn about the cell's centre. The
    // transform stays in force to the end of the function, so a shape added later would also be
    // turned.
    cairo_translate(cr, dc.w / 2, dc.h / 2);
    cairo_rotate(cr, angle);
    cairo_new_path(cr);
    // Outline of an upward arrow around the origin: the tip, the right side of head and shaft,
    // then the left side mirrored. With s = 100 it spans 84 units, from -42 to 42.
    cairo_move_to(cr, 0, -s * 0.42);
    cairo_line_to(cr, s * 0.4, s * 0.05);
    cairo_line_to(cr, s * 0.16, s * 0.05);
    cairo_line_to(cr, s * 0.16, s * 0.42);
    cairo_line_to(cr, -s * 0.16, s * 0.42);
    cairo_line_to(cr, -s * 0.16, s * 0.05);
    cairo_line_to(cr, -s * 0.4, s * 0.05);
    cairo_close_path(cr);
    shadeFill(cr, c, 0, 0, s / 2, 1.5);
}
ASSETGEN_RECIPE("arrow", arrow);

void conveyor(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const bool corner = dc.entry.arg("shape", "straight") == "corner";
    const bool on = dc.integer("on", 0) != 0;
    const double w = dc.w, h = dc.h;
    const Rgb belt = on ? Rgb{0.45, 0.5, 0.6} : Rgb{0.38, 0.4, 0.46};
    cairo_set_line_width(cr, w * 0.7);
    setColor(cr, belt);
    if (corner) {
        // The arc is centred on the bottom left corner, so in a square cell the belt joins the
        // middle of the left edge to the middle of the bottom edge and meets straight belts there.
        cairo_arc(cr, 0, h, w / 2, -M_PI / 2, 0);
    } else {
        cairo_move_to(cr, 0, h / 2);
        cairo_line_to(cr, w, h / 2);
    }
    cairo_stroke(cr);
    // chevrons show the running direction
    setColor(cr, paletteColor("gold"), on ? 1.0 : 0.55);
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < 3; ++i) {
        // Used by the straight belt alone. The marks sit at 0.22, 0.5 and 0.78 of the width, and
        // the running frame moves them 0.08 to the right.
        const double x = w * (0.22 + 0.28 * i) + (on ? w * 0.08 : 0);
        if (corner) {
            // Corner marks are radial bars at -75, -45 and -15 degrees. They run from 0.35 to 0.65
            // of the width, inside the belt's own band of 0.15 to 0.85.
            const double a = -M_PI / 2 + (i + 0.5) * M_PI / 6;
            cairo_move_to(cr, std::cos(a) * w * 0.35, h + std::sin(a) * w * 0.35);
            cairo_line_to(cr, std::cos(a) * w * 0.65, h + std::sin(a) * w * 0.65);
        } else {
            cairo_move_to(cr, x - 5, h * 0.32);
            cairo_line_to(cr, x + 5, h / 2);
            cairo_line_to(cr, x - 5, h * 0.68);
        }
    }
    cairo_stroke(cr);
}
ASSETGEN_RECIPE("conveyor", conveyor);

// Warp mouth: a glowing strip at the top or bottom edge of the cell.
void warp(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const bool top = dc.entry.arg("side", "top") == "top";
    const Rgb c = dc.color("color", "purple");
    const double y = top ? dc.h * 0.15 : dc.h * 0.85;
    cairo_save(cr);
    cairo_translate(cr, dc.w / 2, y);
    cairo_scale(cr, dc.w * 0.46, dc.h * 0.13);
    pathCircle(cr, 0, 0, 1);
    // Cairo stores path points already transformed, so the ellipse survives the restore. Undoing
    // the scale first means the shading works in ordinary cell units.
    cairo_restore(cr);
    shadeFill(cr, c, dc.w / 2, y, dc.w * 0.46, 2);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, dc.w / 2, y);
    // The darker, smaller ellipse shares the strip's centre and leaves a coloured rim around the
    // opening.
    cairo_scale(cr, dc.w * 0.32, dc.h * 0.07);
    pathCircle(cr, 0, 0, 1);
    cairo_restore(cr);
    setColor(cr, c.darker(0.6));
    cairo_fill(cr);
}
ASSETGEN_RECIPE("warp", warp);

void portal(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb c = dc.color("color", "purple");
    const double cx = dc.w / 2, cy = dc.h / 2, r = dc.minSide() * 0.45;
    softGlow(cr, cx, cy, r, c.lighter(0.3), 0.9);
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < 3; ++i) {
        // cairo_arc draws a line from the current point to its start, so each arc needs an empty
        // path. Radii are 0.3, 0.52 and 0.74 of r, and every arc starts 1.2 radians after the
        // previous one.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r * (0.3 + 0.22 * i), i * 1.2, i * 1.2 + 4.0);
        setColor(cr, kWhite, 0.8);
        cairo_stroke(cr);
    }
}
ASSETGEN_RECIPE("portal", portal);

// Dispenser on a spawn square; `makes` lists what it drops (food, shield,
// bomb, key) and shows as small icons.
void creator(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const double w = dc.w, h = dc.h;
    pathRoundedRect(cr, w * 0.08, h * 0.06, w * 0.84, h * 0.6, w * 0.14);
    shadeFill(cr, paletteColor("sky"), w / 2, h * 0.35, w * 0.45, 2);
    cairo_new_path(cr);
    // The chute starts at 0.62 of the height, above the body's lower edge at 0.66, so they
    // overlap.
    cairo_rectangle(cr, w * 0.32, h * 0.62, w * 0.36, h * 0.3);
    shadeFill(cr, paletteColor("gray"), w / 2, h * 0.8, w * 0.2, 1.5);
    cairo_new_path(cr);
    const std::string makes = dc.entry.arg("makes", "food");
    std::vector<std::string> parts;
    size_t start = 0;
    // Splits the list at commas. The test is <= so that a trailing comma yields an empty last
    // part, which is then reported as unknown rather than dropped.
    while (start <= makes.size()) {
        const auto comma = makes.find(',', start);
        parts.push_back(makes.substr(start, comma - start));
        // This must come before the increment: npos + 1 wraps to 0 and the loop would start over
        // without end. In the substr above, the oversized length is simply cut at the end of the
        // string.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    const double r = w * 0.12;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Centres the row for any number of icons, 2.4 radii apart: with w = 100, three icons land
        // at 21.2, 50 and 78.8. The loop above adds at least one part, so size() - 1 cannot wrap.
        const double x = w / 2 + (static_cast<double>(i) - (parts.size() - 1) / 2.0) * r * 2.4;
        const double y = h * 0.3;
        const std::string& p = parts[i];
        if (p == "food") {
            cairo_move_to(cr, x - r, y + r * 0.8);
            cairo_line_to(cr, x + r, y + r * 0.8);
            cairo_line_to(cr, x, y - r);
            cairo_close_path(cr);
            shadeFill(cr, paletteColor("pink"), x, y, r, 1);
        } else if (p == "shield") {
            pathCircle(cr, x, y, r);
            shadeFill(cr, paletteColor("mint"), x, y, r, 1);
        } else if (p == "bomb") {
            pathCircle(cr, x, y, r);
            shadeFill(cr, {0.25, 0.25, 0.3}, x, y, r, 1);
        } else if (p == "key") {
            pathCircle(cr, x, y, r * 0.8);
            shadeFill(cr, paletteColor("gold"), x, y, r, 1);
        } else {
            dc.fail("unknown creator item '" + p + "'");
        }
        cairo_new_path(cr);
    }
}
ASSETGEN_RECIPE("creator", creator);

void handle(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const double cx = dc.w / 2, cy = dc.h / 2, s = dc.minSide();
    cairo_set_line_width(cr, s * 0.18);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, paletteColor("choco"));
    cairo_move_to(cr, cx - s * 0.35, cy);
    cairo_line_to(cr, cx + s * 0.35, cy);
    cairo_stroke(cr);
    pathCircle(cr, cx, cy, s * 0.18);
    shadeFill(cr, paletteColor("gold"), cx, cy, s * 0.18, 1.5);
}
ASSETGEN_RECIPE("handle", handle);

// A quarter of the 2 x 2 cake: `quarter` a (top left) to d, `layers` 1..3.
void cake(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const std::string q = dc.entry.arg("quarter", "a");
    const int layers = dc.integer("layers", 1);
    const double w = dc.w, h = dc.h;
    // The circles are centred on the corner where the four quarters meet: bottom right for a,
    // bottom left for b, top right for c, top left for d. Any other value is treated as d.
    const double cx = (q == "a" || q == "c") ? w : 0;
    const double cy = (q == "a" || q == "b") ? h : 0;
    const double R = w * 0.95;
    // The widest ring goes first, or it would hide the smaller ones. With w = 100 the radii for 3,
    // 2 and 1 are 94.05, 76.95 and 59.85. Odd rings are cream and even ones pink.
    for (int i = layers; i >= 1; --i) {
        const double r = R * (0.45 + 0.18 * i);
        pathCircle(cr, cx, cy, r);
        shadeFill(cr, i % 2 ? Rgb{1.0, 0.9, 0.78} : paletteColor("pink").lighter(0.3), cx, cy, r, 2);
        cairo_new_path(cr);
    }
    pathCircle(cr, cx, cy, R * 0.3);
    shadeFill(cr, paletteColor("red"), cx, cy, R * 0.3, 1.5);
    cairo_new_path(cr);
    layerDigit(cr, layers, w, h);
}
ASSETGEN_RECIPE("cake", cake);

void tree(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const double w = dc.w, h = dc.h;
    cairo_rectangle(cr, w * 0.43, h * 0.55, w * 0.14, h * 0.38);
    shadeFill(cr, paletteColor("choco"), w / 2, h * 0.75, w * 0.1, 1.5);
    cairo_new_path(cr);
    const Rgb leaf = dc.color("color", "green");
    // Each row holds x as a fraction of the width, y of the height, and a radius as a fraction of
    // the shorter side. The foliage is painted after the trunk and hides its top.
    const double pts[][3] = {{0.5, 0.3, 0.26}, {0.3, 0.45, 0.2}, {0.7, 0.45, 0.2}, {0.5, 0.5, 0.22}};
    for (const auto& p : pts)
        pathCircle(cr, w * p[0], h * p[1], dc.minSide() * p[2]);
    shadeFillMerged(cr, leaf, w / 2, h * 0.4, dc.minSide() * 0.4, 2);
}
ASSETGEN_RECIPE("tree", tree);

void gem(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb c = dc.color("color", "blue");
    const double cx = dc.w / 2, cy = dc.h / 2, r = dc.minSide() * 0.45;
    pathPolygon(cr, cx, cy, r, 6, M_PI / 6);
    shadeFill(cr, c, cx, cy, r, 1.5);
    cairo_new_path(cr);
    gloss(cr, cx - r * 0.3, cy - r * 0.35, r * 0.3, r * 0.18, 0.8);
}
ASSETGEN_RECIPE("gem", gem);

// Coloured floor ring around the piece of its cell.
void ring(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb c = dc.color("color", "red");
    const double cx = dc.w / 2, cy = dc.h / 2, r = dc.minSide() * 0.43;
    pathCircle(cr, cx, cy, r);
    cairo_set_line_width(cr, dc.minSide() * 0.09);
    setColor(cr, c);
    // Keeps the circle so the thin dark line can run along the middle of the coloured band.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, c.darker(0.4));
    cairo_stroke(cr);
}
ASSETGEN_RECIPE("ring", ring);

void magic(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    static const char* order[] = {"red", "yellow", "green", "blue", "purple", "white"};
    const double cx = dc.w / 2, cy = dc.h / 2, r = dc.minSide() * 0.46;
    // Six sectors of 60 degrees, one per name in `order`; the loop bound and the angle step must
    // change together with that list.
    for (int i = 0; i < 6; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, i * M_PI / 3, (i + 1) * M_PI / 3);
        cairo_close_path(cr);
        setColor(cr, paletteColor(order[i]), 0.55);
        cairo_fill(cr);
    }
    softGlow(cr, cx, cy, r * 0.6, kWhite, 0.8);
}
ASSETGEN_RECIPE("magic", magic);

// Hidden stone under the floor: a carved tablet.
void stone(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const double m = 3;
    pathRoundedRect(cr, m, m, dc.w - 2 * m, dc.h - 2 * m, 14);
    // Half the longer side is used so the shading radius spans oblong stones: 128 x 64 gives 64.
    shadeFill(cr, {0.62, 0.6, 0.66}, dc.w / 2, dc.h / 2, std::max(dc.w, dc.h) / 2, 2.5);
    cairo_new_path(cr);
    pathStar(cr, dc.w / 2, dc.h / 2, dc.minSide() * 0.25, dc.minSide() * 0.12, 5);
    setColor(cr, paletteColor("gold"), 0.85);
    cairo_fill(cr);
}
ASSETGEN_RECIPE("stone", stone);

}  // namespace
}  // namespace assetgen
