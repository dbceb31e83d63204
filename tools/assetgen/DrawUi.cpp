// Interface pictures: buttons and popup frames (nine-slice friendly: flat
// middles, even rims), icons, words, scenery and labelled placeholders.
#include <cmath>
#include <cstdint>

#include "tools/assetgen/Glyphs.h"
#include "tools/assetgen/Recipes.h"

namespace assetgen {
namespace {

// Paints interface pictures with cairo, one function per kind of picture, each tied to a recipe
// name by ASSETGEN_RECIPE. A recipe gets a DrawContext, reads its options from the entry with a
// default for those left out, and derives most of its sizes from the picture's width and height.
// Painting goes from back to front: build a path, fill or stroke it, clear it, then build the
// next. The cairo context keeps its path, colour, line width and transform between these steps, so
// their order matters. The recipes share only the two constant colours here, and an unknown glyph
// is reported through dc.fail.
const Rgb kWhite{1, 1, 1};
const Rgb kInk{0.29, 0.20, 0.15};

// A tidy labelled stand-in: rounded rectangle with the frame's short name.
void placeholder(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb c = dc.color("color", "sky");
    // The margin is 4% of the short side but at least 1, so a tiny picture still has room for its
    // rim; a short side of 50 gives 2.
    const double m = std::max(1.0, dc.minSide() * 0.04);
    pathRoundedRect(cr, m, m, dc.w - 2 * m, dc.h - 2 * m, dc.minSide() * 0.18);
    shadeFill(cr, c, dc.w / 2, dc.h / 2, std::max(dc.w, dc.h) / 2, std::max(1.5, m));
    // Drops any path left by the shading, so that it can't be painted again together with the next
    // shape. The same call follows shadeFill throughout.
    cairo_new_path(cr);
    const std::string text = dc.entry.arg("label", shortName(dc.entry.name));
    // The text size grows with the height up to 22, reached at a height of 55. The width limit of
    // w - 4m keeps a long name a further margin inside the rectangle on both sides.
    drawLabel(cr, text, dc.w / 2, dc.h / 2, std::min(dc.h * 0.4, 22.0), dc.w - 4 * m, kWhite, &kInk, 1.2);
}
ASSETGEN_RECIPE("placeholder", placeholder);

// Fills the whole picture edge to edge with one colour; alpha defaults to opaque.
void solid(DrawContext& dc) {
    const Rgb c = dc.color("color", "black");
    cairo_rectangle(dc.cr, 0, 0, dc.w, dc.h);
    setColor(dc.cr, c, dc.entry.num("alpha", 1.0));
    cairo_fill(dc.cr);
}
ASSETGEN_RECIPE("solid", solid);

// Paints in three layers: an optional disc, the glyph, then an optional slash over both.
void icon(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const std::string g = dc.entry.arg("glyph");
    const Rgb c = dc.color("color", "pure");
    const double s = dc.minSide();
    if (dc.entry.has("bg")) {
        const Rgb bg = dc.color("bg", "sky");
        pathCircle(cr, dc.w / 2, dc.h / 2, s * 0.46);
        shadeFill(cr, bg, dc.w / 2, dc.h / 2, s * 0.46, 2);
        cairo_new_path(cr);
    }
    // The glyph shrinks when there is a disc behind it. A square of side 0.62 s has a diagonal of
    // about 0.88 s, which fits in the disc's diameter of 0.92 s.
    if (!glyph(cr, g, dc.w / 2, dc.h / 2, s * (dc.entry.has("bg") ? 0.62 : 0.9), c))
        dc.fail("unknown glyph '" + g + "'");
    if (dc.integer("slash", 0)) {
        // the "off" look of a switch icon
        cairo_set_line_width(cr, s * 0.09);
        // Round caps add half the line width beyond each end: on a 100 by 100 picture the line
        // runs from 22 to 78, is 9 wide and reaches 4.5 further.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, paletteColor("red"));
        cairo_move_to(cr, dc.w * 0.22, dc.h * 0.22);
        cairo_line_to(cr, dc.w * 0.78, dc.h * 0.78);
        cairo_stroke(cr);
    }
}
ASSETGEN_RECIPE("icon", icon);

// Button face: flat middle and an even rim so it slices into nine.
void button(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb c = dc.color("color", "green");
    // The corner radius follows the height up to 26, reached at a height of about 62, so tall
    // buttons keep a fixed corner size.
    const double m = 2, r = std::min(dc.h * 0.42, 26.0);
    // The dark base goes first and lower than the face, so that its bottom edge shows as a lip. At
    // a height of 60 the base spans 4 to 58 and the face 2 to 54; the face's rim reaches 56,
    // leaving 2 of the lip in view.
    pathRoundedRect(cr, m, m + 2, dc.w - 2 * m, dc.h - 2 * m - 2, r);
    setColor(cr, c.darker(0.35));
    cairo_fill(cr);
    pathRoundedRect(cr, m, m, dc.w - 2 * m, dc.h - 2 * m - 4, r);
    cairo_set_line_width(cr, 4);
    setColor(cr, c.darker(0.4));
    // The path is kept because the face is filled from it next. That fill covers the inner half of
    // the 4 wide stroke, so a rim of 2 remains outside the face.
    cairo_stroke_preserve(cr);
    fillVertical(cr, m, dc.h - m - 4, c.lighter(0.3), c.darker(0.08));
    // A translucent highlight over the top third of the face, inset by 5 at the sides to stay
    // clear of the rim.
    pathRoundedRect(cr, m + 5, m + 4, dc.w - 2 * m - 10, (dc.h - 2 * m) * 0.32, r * 0.7);
    setColor(cr, kWhite, 0.28);
    cairo_fill(cr);
    const std::string g2 = dc.entry.arg("glyph");
    // h / 2 - 2 is the middle of the raised face, which spans 2 to h - 6, not the middle of the
    // picture. Glyph and text share this centre, so an entry that gives both gets the text on top
    // of the glyph.
    if (!g2.empty() && !glyph(cr, g2, dc.w / 2, dc.h / 2 - 2, std::min(dc.w, dc.h) * 0.5, kWhite))
        dc.fail("unknown glyph '" + g2 + "'");
    const std::string text = dc.entry.arg("text");
    // The width limit of w - 2r holds the text between the rounded corners.
    if (!text.empty())
        drawLabel(cr, text, dc.w / 2, dc.h / 2 - 2, dc.h * 0.38, dc.w - 2 * r, kWhite, &kInk, 1.5);
}
ASSETGEN_RECIPE("button", button);

// Popup frame: cream body, chocolate rim, even insets.
void panel(DrawContext& dc) {
    paintPanel(dc.cr, dc.w, dc.h, dc.color("color", "cream"), dc.color("rim", "choco"),
               dc.entry.num("alpha", 1.0));
    // A badge in the left part (deco=GLYPH, centred decox points from the left edge), for a
    // panel whose content sits right of centre to leave it room.
    const std::string deco = dc.entry.arg("deco");
    // Without a deco the frame is complete, and the badge options below are not read.
    if (deco.empty()) return;
    cairo_t* cr = dc.cr;
    const double cx = dc.entry.num("decox", dc.w * 0.11), cy = dc.h / 2;
    // The badge radius is 22% of the height, capped at 52: a panel 200 high gets 44, and the cap
    // applies from about 237 up.
    const double radius = std::min(dc.h * 0.22, 52.0);
    pathCircle(cr, cx, cy, radius);
    shadeFill(cr, dc.color("decocolor", "gold"), cx, cy, radius, 2);
    cairo_new_path(cr);
    if (!glyph(cr, deco, cx, cy, radius * 1.2, kWhite)) dc.fail("unknown glyph '" + deco + "'");
}
ASSETGEN_RECIPE("panel", panel);

// Gauge or strip: a rounded pill with a top highlight.
void bar(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb c = dc.color("color", "pink");
    // A radius of half the picture's height turns the short ends into round caps.
    pathRoundedRect(cr, 1, 1, dc.w - 2, dc.h - 2, dc.h / 2);
    fillVertical(cr, 0, dc.h, c.lighter(0.35), c.darker(0.15));
    // The highlight starts 0.3 h in from each end to stay off the round caps, so the bar must be
    // wider than 0.6 h. At 200 by 40 it spans 12 to 188 across and 2 to 14 down.
    pathRoundedRect(cr, dc.h * 0.3, 2, dc.w - dc.h * 0.6, dc.h * 0.3, dc.h * 0.15);
    setColor(cr, kWhite, 0.35);
    cairo_fill(cr);
}
ASSETGEN_RECIPE("bar", bar);

// Draws a shaded star with a gloss spot, or with empty=1 a flat translucent one with an outline
// for a star not yet earned.
void star(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb c = dc.color("color", "gold");
    // The centre sits 3% low because a star standing on two points reaches r above its centre but
    // only about 0.81 r below. In a 100 by 100 picture that means from 6 to about 91.
    const double cx = dc.w / 2, cy = dc.h / 2 + dc.h * 0.03, r = dc.minSide() * 0.47;
    pathStar(cr, cx, cy, r, r * 0.46, 5);
    if (dc.integer("empty", 0)) {
        setColor(cr, c, 0.55);
        // The path is kept so that the same star can be outlined by the stroke below.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        setColor(cr, c.darker(0.4));
        cairo_stroke(cr);
        return;
    }
    // The join is part of the context's state, so it has to be set before the shading for an
    // outline drawn there to get rounded tips.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    shadeFill(cr, c, cx, cy, r, std::max(1.5, r / 12));
    cairo_new_path(cr);
    gloss(cr, cx - r * 0.2, cy - r * 0.25, r * 0.25, r * 0.14);
}
ASSETGEN_RECIPE("star", star);

// Draws a coin from the outside in: shaded disc, engraved ring, star, gloss. Its colours come from
// the palette's gold alone; the entry has no colour option here.
void coin(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const double cx = dc.w / 2, cy = dc.h / 2, r = dc.minSide() * 0.46;
    pathCircle(cr, cx, cy, r);
    shadeFill(cr, paletteColor("gold"), cx, cy, r, 2);
    cairo_new_path(cr);
    pathCircle(cr, cx, cy, r * 0.7);
    cairo_set_line_width(cr, std::max(1.0, r * 0.1));
    setColor(cr, paletteColor("gold").darker(0.3), 0.8);
    cairo_stroke(cr);
    // The star's points end at 0.42 r, well inside the ring at 0.7 r, so the two never touch.
    pathStar(cr, cx, cy, r * 0.42, r * 0.2, 5);
    setColor(cr, paletteColor("gold").darker(0.25));
    cairo_fill(cr);
    gloss(cr, cx - r * 0.35, cy - r * 0.4, r * 0.3, r * 0.16);
}
ASSETGEN_RECIPE("coin", coin);

// Builds three puffs and a rounded base as one path and fills it once. Separate fills would show
// darker, denser patches where the shapes overlap, since the colour is slightly transparent.
void cloud(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb c = dc.color("color", "pure");
    const double w = dc.w, h = dc.h;
    cairo_new_path(cr);
    pathCircle(cr, w * 0.3, h * 0.6, h * 0.3);
    pathCircle(cr, w * 0.5, h * 0.42, h * 0.38);
    pathCircle(cr, w * 0.72, h * 0.58, h * 0.3);
    // The base reaches down to 0.93 h, below the lowest puff at 0.9 h, and so gives the cloud an
    // even underside.
    pathRoundedRect(cr, w * 0.12, h * 0.55, w * 0.76, h * 0.38, h * 0.19);
    setColor(cr, c, dc.entry.num("alpha", 0.95));
    cairo_fill(cr);
}
ASSETGEN_RECIPE("cloud", cloud);

// Sky of the in-game top bar and of the map; night adds stars.
void sky(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const bool night = dc.integer("night", 0) != 0;
    const Rgb top = night ? Rgb{0.07, 0.08, 0.25} : Rgb{0.42, 0.7, 0.96};
    const Rgb bottom = night ? Rgb{0.3, 0.22, 0.5} : Rgb{0.84, 0.93, 1.0};
    cairo_rectangle(cr, 0, 0, dc.w, dc.h);
    fillVertical(cr, 0, dc.h, top, bottom);
    if (night) {
        // A fixed seed puts the stars in the same places on every run, so the picture can be
        // reproduced. The unsigned arithmetic wraps around by design.
        uint32_t s = 77;
        for (int i = 0; i < 60; ++i) {
            s = s * 1664525u + 1013904223u;
            // The low 8 bits are dropped because they repeat in short cycles in a generator of
            // this kind. The remainder keeps x within the width, which must be at least 1 after
            // the cast.
            const double x = (s >> 8) % static_cast<uint32_t>(dc.w);
            s = s * 1664525u + 1013904223u;
            // Stars stay in the upper 80% of the sky. The height times 0.8 must be at least 1
            // after the cast, or the remainder would divide by zero.
            const double y = (s >> 8) % static_cast<uint32_t>(dc.h * 0.8);
            // The star radius cycles through 2, 3 and 4.
            softGlow(cr, x, y, 2 + (i % 3), kWhite, 0.9);
        }
    }
}
ASSETGEN_RECIPE("sky", sky);

// Rolling ground strip (hills) along the bottom of the picture.
void ground(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb c = dc.color("color", "green");
    cairo_new_path(cr);
    cairo_move_to(cr, 0, dc.h);
    cairo_line_to(cr, 0, dc.h * 0.4);
    for (int i = 0; i <= 8; ++i) {
        const double x = dc.w * i / 8.0;
        // Nine points joined by straight lines form the hills. Their y stays between 0.15 h and
        // 0.45 h, and a larger y is lower on the picture: i = 0 gives 0.3 h, i = 1 about 0.44 h.
        cairo_line_to(cr, x, dc.h * (0.3 + 0.15 * std::sin(i * 1.3)));
    }
    cairo_line_to(cr, dc.w, dc.h);
    cairo_close_path(cr);
    // The gradient runs over the whole picture height, so the hilltops already start some way into
    // it.
    fillVertical(cr, 0, dc.h, c.lighter(0.2), c.darker(0.25));
}
ASSETGEN_RECIPE("ground", ground);

// Large backdrop behind the board or the map: a soft two-tone pattern.
void backdrop(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb a = dc.color("color", "#f6d9e8"), b = dc.color("color2", "#d8e6fb");
    cairo_rectangle(cr, 0, 0, dc.w, dc.h);
    fillVertical(cr, 0, dc.h, a, b);
    setColor(cr, kWhite, 0.18);
    // Dots lie 40 apart, and every second row is shifted by 20: the row at y = 0 starts at x = 0,
    // the row at y = 40 at x = 20. All of them gather in one path for the single fill after the
    // loops.
    for (int y = 0; y < dc.h; y += 40)
        for (int x = (y / 40) % 2 * 20; x < dc.w; x += 40)
            pathCircle(cr, x, y, 6);
    cairo_fill(cr);
}
ASSETGEN_RECIPE("backdrop", backdrop);

// A round critter of the top-bar scenery, or one of its parts.
void critter(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb c = dc.color("color", "purple");
    const std::string part = dc.entry.arg("part", "body");
    const double w = dc.w, h = dc.h;
    // The eye parts are pictures of their own and return early. A part name that matches none of
    // the tests falls through to the whole body.
    if (part == "eye" || part == "eye-closed") {
        pathCircle(cr, w / 2, h / 2, dc.minSide() * 0.45);
        setColor(cr, kWhite);
        cairo_fill(cr);
        if (part == "eye") {
            pathCircle(cr, w / 2, h / 2, dc.minSide() * 0.22);
            setColor(cr, kInk);
            cairo_fill(cr);
        } else {
            cairo_set_line_width(cr, 2);
            setColor(cr, kInk);
            // The lid line ends at 15% and 85% of the width, inside the white disc of a square
            // picture, which spans 5% to 95%.
            cairo_move_to(cr, w * 0.15, h / 2);
            cairo_line_to(cr, w * 0.85, h / 2);
            cairo_stroke(cr);
        }
        return;
    }
    if (part == "scarf") {
        // A scarf's loose end, knotted near the top right (where the sprite hangs from) and
        // blowing out to the left, striped, with a fringe.
        const double kx = w * 0.8, ky = h * 0.2;
        cairo_new_path(cr);
        // The cloth's edge starts 0.14 h above the knot's centre and comes back 0.16 h below it.
        // Both ends lie within the knot's radius of 0.17 h, so the knot hides the cut edge.
        cairo_move_to(cr, kx, ky - h * 0.14);
        cairo_curve_to(cr, w * 0.55, ky - h * 0.05, w * 0.3, h * 0.35, w * 0.06, h * 0.42);
        cairo_line_to(cr, w * 0.1, h * 0.9);
        cairo_curve_to(cr, w * 0.35, h * 0.75, w * 0.6, ky + h * 0.35, kx, ky + h * 0.16);
        cairo_close_path(cr);
        shadeFill(cr, c, w / 2, h / 2, w / 2, 1.5);
        cairo_new_path(cr);
        setColor(cr, kWhite, 0.55);
        cairo_set_line_width(cr, std::max(2.0, h * 0.08));
        for (double t : {0.35, 0.55}) {
            cairo_new_path(cr);
            // Each stripe's ends follow the slope of the cloth: t = 0.35 runs from about 0.42 h to
            // 0.69 h, t = 0.55 from about 0.36 h to 0.64 h.
            cairo_move_to(cr, w * t, h * (0.28 + 0.3 * (0.8 - t)));
            cairo_line_to(cr, w * t + w * 0.02, h * (0.78 - 0.25 * t));
            cairo_stroke(cr);
        }
        setColor(cr, c.darker(0.2));
        cairo_set_line_width(cr, 1.5);
        // Four threads start just inside the cloth's left end, at 0.46, 0.58, 0.70 and 0.82 h, and
        // drop slightly on their way to the picture's edge.
        for (int i = 0; i < 4; ++i) {
            const double y = h * (0.46 + i * 0.12);
            cairo_new_path(cr);
            cairo_move_to(cr, w * 0.08, y);
            cairo_line_to(cr, 0, y + h * 0.04);
            cairo_stroke(cr);
        }
        // The knot comes last because it has to cover the right ends of the cloth.
        pathCircle(cr, kx, ky, h * 0.17);
        shadeFill(cr, c.darker(0.1), kx, ky, h * 0.17, 1.5);
        return;
    }
    // A tall critter is a rounded column standing on the picture's bottom; a short one a ball.
    const bool tall = h > w * 1.2;
    if (tall) {
        // The radius is half the column's width, which makes top and bottom round: at 100 by 200
        // the column is 84 wide with a radius of 42.
        pathRoundedRect(cr, w * 0.08, h * 0.06, w * 0.84, h * 0.92, w * 0.42);
    } else {
        // A unit circle under a scale gives an ellipse. Cairo keeps the path's shape when the
        // transform is restored, so the shading afterwards works in picture coordinates and its
        // rim is not stretched. Feet and belly are made the same way.
        cairo_save(cr);
        cairo_translate(cr, w / 2, h * 0.55);
        cairo_scale(cr, w * 0.45, h * 0.43);
        pathCircle(cr, 0, 0, 1);
        cairo_restore(cr);
    }
    shadeFill(cr, c, w / 2, h * 0.55, std::max(w, h) * 0.45, 2);
    cairo_new_path(cr);
    // Feet, and a belly patch.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, w / 2 + side * w * 0.22, h * 0.95);
        cairo_scale(cr, w * 0.14, h * 0.04);
        pathCircle(cr, 0, 0, 1);
        cairo_restore(cr);
        setColor(cr, c.darker(0.3));
        cairo_fill(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, w / 2, tall ? h * 0.72 : h * 0.74);
    cairo_scale(cr, w * 0.26, tall ? h * 0.16 : h * 0.14);
    pathCircle(cr, 0, 0, 1);
    cairo_restore(cr);
    setColor(cr, c.lighter(0.45), 0.8);
    cairo_fill(cr);
    // eyes=0 leaves the eyes to sprites of their own.
    const int eyes = dc.integer("eyes", 2);
    const double eyeY = tall ? h * 0.22 : h * 0.45;
    for (int i = 0; i < eyes; ++i) {
        // A single eye sits in the middle; otherwise the first goes left and any later one right.
        // At a width of 100 two eyes land at 34 and 66.
        const double x = eyes == 1 ? w / 2 : w / 2 + (i == 0 ? -1 : 1) * w * 0.16;
        pathCircle(cr, x, eyeY, dc.minSide() * 0.1);
        setColor(cr, kWhite);
        cairo_fill(cr);
        pathCircle(cr, x, eyeY + dc.minSide() * 0.01, dc.minSide() * 0.05);
        setColor(cr, kInk);
        cairo_fill(cr);
    }
    setColor(cr, kInk);
    // Cairo's angles grow clockwise on screen because y points down, so this arc is the lower
    // half, a smile. cairo_arc would add a line from a leftover current point, but the fill before
    // it has cleared the path.
    cairo_arc(cr, w / 2, tall ? h * 0.36 : h * 0.6, w * 0.1, 0.2, M_PI - 0.2);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}
ASSETGEN_RECIPE("critter", critter);

// The tutorial's guide: a round candy creature with wrapper ears, waving.
void mascot(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb c = dc.color("color", "pink");
    const Rgb wrap = dc.color("wrap", "gold");
    const double w = dc.w, h = dc.h;
    // The radius is set by the wrapper, whose tips reach 1.38 r to each side: 0.36 w times 1.38 is
    // just under half the width. At 200 by 200, r is 68 and the tips are about 94 from the centre.
    const double cx = w * 0.5, cy = h * 0.56, r = std::min(w * 0.36, h * 0.34);
    // The candy wrapper's twists on both sides.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + side * r * 0.85, cy - r * 0.2);
        cairo_line_to(cr, cx + side * r * 1.38, cy - r * 0.62);
        cairo_line_to(cr, cx + side * r * 1.3, cy + r * 0.42);
        cairo_close_path(cr);
        shadeFill(cr, wrap, cx + side * r * 1.15, cy - r * 0.1, r * 0.5, 1.5);
        cairo_new_path(cr);
    }
    // A waving arm, then the body over its shoulder.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, r * 0.22);
    setColor(cr, c.darker(0.15));
    // The arm starts about 0.71 r from the centre, inside the body, so the body must be painted
    // after it to hide the shoulder end.
    cairo_move_to(cr, cx + r * 0.7, cy + r * 0.1);
    cairo_curve_to(cr, cx + r * 1.05, cy - r * 0.2, cx + r * 1.1, cy - r * 0.6, cx + r * 0.95, cy - r * 0.95);
    cairo_stroke(cr);
    // The hand's disc is wide enough to cover the arm's round end.
    pathCircle(cr, cx + r * 0.95, cy - r * 0.98, r * 0.16);
    setColor(cr, c);
    cairo_fill(cr);
    pathCircle(cr, cx, cy, r);
    shadeFill(cr, c, cx, cy, r, 2.5);
    cairo_new_path(cr);
    // Swirl stripes of a candy.
    cairo_set_line_width(cr, r * 0.08);
    setColor(cr, kWhite, 0.35);
    for (int i = 0; i < 3; ++i) {
        // A fresh path for each arc keeps cairo from joining it to the last one by a line. The
        // arcs lie in the upper left of the body, at 0.45, 0.63 and 0.81 r.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r * (0.45 + 0.18 * i), M_PI * 0.95, M_PI * 1.45);
        cairo_stroke(cr);
    }
    for (int side = -1; side <= 1; side += 2) {
        const double ex = cx + side * r * 0.34, ey = cy - r * 0.12;
        pathCircle(cr, ex, ey, r * 0.2);
        setColor(cr, kWhite);
        cairo_fill(cr);
        // The offsets of pupil and glint are not multiplied by side, so both eyes look the same
        // way instead of mirroring each other.
        pathCircle(cr, ex + r * 0.03, ey + r * 0.03, r * 0.11);
        setColor(cr, kInk);
        cairo_fill(cr);
        pathCircle(cr, ex + r * 0.07, ey - r * 0.03, r * 0.04);
        setColor(cr, kWhite);
        cairo_fill(cr);
        pathCircle(cr, cx + side * r * 0.55, cy + r * 0.2, r * 0.11);
        setColor(cr, paletteColor("red"), 0.35);
        cairo_fill(cr);
    }
    setColor(cr, kInk);
    cairo_set_line_width(cr, std::max(2.0, r * 0.05));
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy + r * 0.12, r * 0.26, 0.25, M_PI - 0.25);
    cairo_stroke(cr);
}
ASSETGEN_RECIPE("mascot", mascot);

// A pointing hand whose fingertip is the picture's top-left corner (the sprite's anchor).
void finger(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb skin = dc.color("color", "#ffd9b8");
    const Rgb cuff = dc.color("cuff", "sky");
    const double w = dc.w, h = dc.h, s = std::min(w, h);
    cairo_save(cr);
    // Drawn upright, then tilted so the finger points up and to the left.
    cairo_translate(cr, w * 0.55, h * 0.55);
    // A negative angle turns counterclockwise on screen. The transform stays in force until the
    // restore at the end, so all the coordinates below are those of the upright hand.
    cairo_rotate(cr, -0.55);
    const double fw = s * 0.22;
    // The finger ends at -0.08 h and the palm starts at -0.16 h. They overlap and are shaded
    // together, so that they read as one shape.
    pathRoundedRect(cr, -fw / 2, -h * 0.58, fw, h * 0.5, fw / 2);
    pathRoundedRect(cr, -s * 0.3, -h * 0.16, s * 0.6, h * 0.38, s * 0.16);
    shadeFillMerged(cr, skin, 0, -h * 0.1, h * 0.5, 2);
    cairo_new_path(cr);
    // Knuckles of the folded fingers.
    setColor(cr, skin.darker(0.25));
    cairo_set_line_width(cr, 1.5);
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, -s * 0.05 + i * s * 0.11, -h * 0.1);
        cairo_line_to(cr, -s * 0.05 + i * s * 0.11, h * 0.02);
        cairo_stroke(cr);
    }
    // The cuff starts at 0.2 h, just above the palm's lower end at 0.22 h, and is painted later to
    // cover the wrist.
    pathRoundedRect(cr, -s * 0.28, h * 0.2, s * 0.56, h * 0.14, s * 0.05);
    shadeFill(cr, cuff, 0, h * 0.27, s * 0.3, 1.5);
    cairo_new_path(cr);
    cairo_restore(cr);
}
ASSETGEN_RECIPE("finger", finger);

// Moon, planet or other round body.
void orb(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb c = dc.color("color", "#fff1b0");
    const double cx = dc.w / 2, cy = dc.h / 2, r = dc.minSide() * 0.36;
    // The glow goes under the body and reaches half the short side against the body's 0.36, so a
    // soft halo shows around it.
    softGlow(cr, cx, cy, dc.minSide() / 2, c, 0.5);
    pathCircle(cr, cx, cy, r);
    shadeFill(cr, c, cx, cy, r, 0);
    cairo_new_path(cr);
    if (dc.integer("rings", 0)) {
        // The ring is a circle squashed to 28% and tilted. The transform is undone before the
        // stroke, since otherwise the line would be thinned along with the circle instead of
        // staying 3 wide all round.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -0.35);
        cairo_scale(cr, 1.0, 0.28);
        pathCircle(cr, 0, 0, r * 1.45);
        cairo_restore(cr);
        cairo_set_line_width(cr, 3);
        setColor(cr, c.darker(0.3), 0.9);
        cairo_stroke(cr);
    } else {
        setColor(cr, c.darker(0.15), 0.6);
        pathCircle(cr, cx - r * 0.3, cy + r * 0.2, r * 0.18);
        pathCircle(cr, cx + r * 0.35, cy - r * 0.1, r * 0.12);
        cairo_fill(cr);
    }
}
ASSETGEN_RECIPE("orb", orb);

void wood(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, dc.w / 2, dc.h * 0.7);
        cairo_rotate(cr, (i - 1) * 0.5);
        pathRoundedRect(cr, -dc.w * 0.4, -dc.h * 0.09, dc.w * 0.8, dc.h * 0.18, dc.h * 0.09);
        // Restoring before the shading leaves the log's path turned but puts the shading centre in
        // picture coordinates, so all three logs are lit from the same place.
        cairo_restore(cr);
        shadeFill(cr, paletteColor("choco"), dc.w / 2, dc.h * 0.7, dc.w * 0.4, 1.5);
        cairo_new_path(cr);
    }
}
ASSETGEN_RECIPE("wood", wood);

// A picture of a word or a number ("x4", "+5"): outlined, shaded text, after
// the glyphs of `glyphs` and before the frame `after` when given, all in one
// centred row. A picture that carries no words is made of glyphs alone.
void word(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb c = dc.color("color", "gold");
    const Rgb rim = dc.color("rim", "choco");
    const std::string glyphs = dc.entry.arg("glyphs");
    // The short name stands in for missing text only when there are no glyphs; with glyphs,
    // missing text means none.
    const std::string text = dc.entry.arg("text", glyphs.empty() ? shortName(dc.entry.name) : "");
    const std::string after = dc.entry.arg("after");
    const double outline = std::max(2.0, dc.h * 0.06), g = dc.h * 0.72, gap = dc.h * 0.1;
    const double n = glyphCount(glyphs);
    // The row's width includes the gaps between its glyphs: at a height of 50, g is 36 and gap is
    // 5, so two glyphs take 77.
    const double row = n * g + std::max(0.0, n - 1) * gap;
    const double icons = row + (after.empty() ? 0 : g);
    // Text is held to what the pictures leave of 92% of the width; a longer word is given this
    // smaller width when it is drawn.
    const double textW = std::min(labelWidth(cr, text, dc.h * 0.7), dc.w * 0.92 - icons);
    // The glyph row counts as one part because its inner gaps are already in row. What remains is
    // one gap between neighbouring parts.
    const double parts = (n > 0 ? 1 : 0) + (text.empty() ? 0 : 1) + (after.empty() ? 0 : 1);
    // Half the free space goes to the left. At 200 by 50, with one glyph and text 60 wide, x is
    // (200 - 36 - 60 - 5) / 2 = 49.5; the text then runs from 90.5 to 150.5, leaving 49.5 on the
    // right. From here x is the left edge of the next part.
    double x = (dc.w - icons - textW - gap * std::max(0.0, parts - 1)) / 2;
    if (n > 0) {
        if (!glyphRow(cr, glyphs, x, x + row, dc.h / 2, g, gap, c, rim))
            dc.fail("unknown glyph in '" + glyphs + "'");
        x += row + gap;
    }
    if (!text.empty()) {
        drawLabel(cr, text, x + textW / 2, dc.h / 2, dc.h * 0.7, textW, c, &rim, outline);
        x += textW + gap;
    }
    // The other frame is centred in a square of side g, the same room that icons set aside for it.
    if (!after.empty()) dc.frame(after, x + g / 2, dc.h / 2, g);
}
ASSETGEN_RECIPE("word", word);

// The hammer booster: a steel head on a wooden handle, tilted to strike.
void hammer(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const double s = dc.minSide();
    const Rgb wood = paletteColor("choco").lighter(0.35), steel = dc.color("color", "#9aa6b8");
    cairo_save(cr);
    cairo_translate(cr, dc.w / 2, dc.h / 2);
    // Everything up to the restore is drawn upright around the picture's centre, gradients
    // included; the quarter-pi turn tips the head to the upper left.
    cairo_rotate(cr, -M_PI / 4);
    const double handleW = s * 0.16, handleL = s * 0.78;
    pathRoundedRect(cr, -handleW / 2, -s * 0.12, handleW, handleL * 0.72, handleW / 2);
    fillVertical(cr, -s * 0.12, handleL * 0.6, wood.lighter(0.2), wood.darker(0.25));
    // The outline builds its path anew instead of relying on the gradient fill to keep it; the
    // head below does the same.
    pathRoundedRect(cr, -handleW / 2, -s * 0.12, handleW, handleL * 0.72, handleW / 2);
    cairo_set_line_width(cr, std::max(1.5, s * 0.03));
    setColor(cr, wood.darker(0.55));
    cairo_stroke(cr);
    const double headW = s * 0.62, headH = s * 0.3, headY = -s * 0.34;
    pathRoundedRect(cr, -headW / 2, headY - headH / 2, headW, headH, headH * 0.22);
    fillVertical(cr, headY - headH / 2, headY + headH / 2, steel.lighter(0.45), steel.darker(0.3));
    pathRoundedRect(cr, -headW / 2, headY - headH / 2, headW, headH, headH * 0.22);
    setColor(cr, steel.darker(0.6));
    // The line width is still the one set for the handle, so both outlines match.
    cairo_stroke(cr);
    // The striking faces, a shade darker.
    for (int side = -1; side <= 1; side += 2) {
        // The right strip is moved back by its own width so that both lie inside the head: at s =
        // 100 they span -31 to -25 and 25 to 31. Trimming 2 at top and bottom leaves the outline
        // there visible.
        cairo_rectangle(cr, side * headW / 2 - (side > 0 ? s * 0.06 : 0), headY - headH / 2 + 2, s * 0.06,
                        headH - 4);
        setColor(cr, steel.darker(0.2));
        cairo_fill(cr);
    }
    gloss(cr, -headW * 0.15, headY - headH * 0.2, headW * 0.25, headH * 0.14);
    cairo_restore(cr);
}
ASSETGEN_RECIPE("hammer", hammer);

}  // namespace
}  // namespace assetgen
