// Pieces: candies with one silhouette per colour, their special overlays,
// and the collectable and creature pieces.
#include <cmath>

#include "tools/assetgen/Recipes.h"

namespace assetgen {
namespace {

// Paints the movable pieces of the board with cairo: candies and their special marks,
// collectables, foods and creatures. A recipe reads its colour, mark, frame or index from the
// DrawContext, derives a centre and a size from the cell, and layers shapes from back to front,
// usually ending with a gloss highlight. The candy recipe splits its work among small helpers that
// must receive the same colour index, centre and size, so that marks line up with the silhouette
// below them. Shapes that need scaling or turning build their path inside a save and restore pair.
const Rgb kWhite{1, 1, 1};
const Rgb kInk{0.18, 0.12, 0.10};

// Stripes read on every colour: white ones, darker ones on the white candy.
Rgb stripeColor(int ci, const Rgb& base) { return ci == 5 ? base.darker(0.38) : kWhite; }

// Fills the silhouette chosen by `ci`, then empties the path for whatever mark follows. The last
// shading argument grows with the candy but stops shrinking at 1.5: s = 60 gives 2, while s = 30
// gives 1.5 instead of 1.
void candyBody(cairo_t* cr, int ci, const Rgb& base, double cx, double cy, double s) {
    pathCandy(cr, ci, cx, cy, s);
    shadeFill(cr, base, cx, cy, s / 2, std::max(1.5, s / 30));
    cairo_new_path(cr);
}

// Clips to the candy's own silhouette and then paints oversized bands, so their ends follow the
// outline exactly. It has to get the same `ci`, centre and `s` as candyBody, or the marks would be
// cut to a different shape.
void stripes(cairo_t* cr, int ci, const Rgb& base, double cx, double cy, double s, const std::string& mark) {
    cairo_save(cr);
    pathCandy(cr, ci, cx, cy, s);
    cairo_clip(cr);
    setColor(cr, stripeColor(ci, base), 0.85);
    const double band = s * 0.1;
    if (mark == "row" || mark == "col") {
        // Three bands centred at -0.24, 0 and 0.24 of s: for s = 50 that is -12, 0 and 12, each 5
        // thick.
        for (int i = -1; i <= 1; ++i) {
            const double o = i * s * 0.24;
            if (mark == "row")
                cairo_rectangle(cr, cx - s, cy + o - band / 2, 2 * s, band);
            else
                cairo_rectangle(cr, cx + o - band / 2, cy - s, band, 2 * s);
        }
        cairo_fill(cr);
    } else {
        // Every mark other than row and col lands here; candy calls this with cross as the only
        // other value.
        cairo_set_line_width(cr, band * 1.3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, cx - s, cy - s);
        cairo_line_to(cr, cx + s, cy + s);
        cairo_move_to(cr, cx + s, cy - s);
        cairo_line_to(cr, cx - s, cy + s);
        cairo_stroke(cr);
    }
    // Drops the clip along with the colour and pen settings; without it the gloss drawn later
    // would still be confined to the silhouette.
    cairo_restore(cr);
}

// Twisted wrapper ends left and right of the candy: the bomb wrap.
void wrapperEnds(cairo_t* cr, const Rgb& base, double cx, double cy, double s) {
    // One pass with side = -1 and one with 1 mirrors the same wrapper end across the centre.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        // The inner tip lies 0.18 of s from the centre, where the shrunken candy drawn afterwards
        // covers it.
        cairo_move_to(cr, cx + side * s * 0.18, cy);
        cairo_line_to(cr, cx + side * s * 0.5, cy - s * 0.26);
        // The control points at 0.58 pull the outer edge to 0.56 of s. With candy's size of 0.86
        // of the shorter side that is about 0.48 of it, still within the cell.
        cairo_curve_to(cr, cx + side * s * 0.58, cy - s * 0.1, cx + side * s * 0.58, cy + s * 0.1,
                       cx + side * s * 0.5, cy + s * 0.26);
        cairo_close_path(cr);
        shadeFill(cr, base.lighter(0.15), cx + side * s * 0.4, cy, s * 0.2, 1.5);
        cairo_new_path(cr);
    }
}

void candy(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    // The index selects the silhouette and the stripe colour, while the fill colour comes from the
    // `color` argument.
    const int ci = dc.pieceColor();
    const Rgb base = paletteColor(dc.entry.arg("color"));
    const std::string mark = dc.entry.arg("mark", "none");
    const double cx = dc.w / 2, cy = dc.h / 2;
    // Full candy size, reduced below for marks that need room around the body. In a 100-unit cell
    // a plain candy gets 86, a glowing one 61.92 and a wrapped one 56.76.
    double s = dc.minSide() * 0.86;
    if (mark == "glow") {
        softGlow(cr, cx, cy, dc.minSide() / 2, base.lighter(0.35), 0.95);
        s *= 0.72;
    }
    if (mark == "bomb") {
        // Called before s shrinks, so the wrapper keeps the full width, and before candyBody, so
        // the sweet lies over the inner tips.
        wrapperEnds(cr, base, cx, cy, s);
        s *= 0.66;
    }
    candyBody(cr, ci, base, cx, cy, s);
    if (mark == "row" || mark == "col" || mark == "cross") {
        stripes(cr, ci, base, cx, cy, s, mark);
    } else if (mark == "bomb") {
        // sparkle dots on the wrapped sweet
        setColor(cr, stripeColor(ci, base), 0.9);
        // Five dots 72 degrees apart, sized from the reduced s so they stay on the wrapped sweet.
        for (int i = 0; i < 5; ++i) {
            const double a = i * 2 * M_PI / 5 + 0.3;
            pathCircle(cr, cx + std::cos(a) * s * 0.22, cy + std::sin(a) * s * 0.22, s * 0.06);
        }
        cairo_fill(cr);
    } else if (mark != "none" && mark != "glow") {
        // The glow was already painted behind the body and none needs nothing more, so only
        // unrecognised marks arrive here.
        dc.fail("unknown mark '" + mark + "'");
    }
    gloss(cr, cx - s * 0.15, cy - s * 0.2, s * 0.2, s * 0.12);
}
ASSETGEN_RECIPE("candy", candy);

void rainbow(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const double cx = dc.w / 2, cy = dc.h / 2, r = dc.minSide() * 0.42;
    static const char* order[] = {"red", "yellow", "green", "blue", "purple", "orange"};
    for (int i = 0; i < 6; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy);
        // Subtracting a quarter turn starts the first wedge at the top, and the rest follow
        // clockwise. Because the path already holds the centre, the arc call adds the straight
        // edge out to the rim.
        cairo_arc(cr, cx, cy, r, i * M_PI / 3 - M_PI / 2, (i + 1) * M_PI / 3 - M_PI / 2);
        cairo_close_path(cr);
        setColor(cr, paletteColor(order[i]));
        cairo_fill(cr);
    }
    // shade over the wedges so the ball reads round
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.35);
    pathCircle(cr, cx, cy, r);
    cairo_set_source(cr, g);
    // The circle is kept for the outline stroke below. Destroying the pattern in between is
    // harmless to the context, which holds its own reference until another source is set.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 2);
    setColor(cr, {0.25, 0.2, 0.3}, 0.8);
    cairo_stroke(cr);
    setColor(cr, kWhite, 0.9);
    for (int i = 0; i < 7; ++i) {
        // A step of 2.4 radians, about 137.5 degrees, scatters the seven dots instead of lining
        // them up, and i % 3 cycles their distance through 0.3, 0.38 and 0.46 of r.
        const double a = i * 2.4, d = r * (0.3 + 0.08 * (i % 3));
        pathCircle(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, r * 0.07);
    }
    cairo_fill(cr);
    gloss(cr, cx - r * 0.3, cy - r * 0.4, r * 0.35, r * 0.2);
}
ASSETGEN_RECIPE("rainbow", rainbow);

// Gift box with a question mark: the mystery piece.
void mystery(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb base = dc.color("color", "red");
    // The box is only 0.9 of s high, so the extra 0.05 centres it vertically. In a 100 x 100 cell,
    // s = 80 and the box runs from y = 14 to 86.
    const double s = dc.minSide() * 0.8, x = (dc.w - s) / 2, y = (dc.h - s) / 2 + s * 0.05;
    pathRoundedRect(cr, x, y, s, s * 0.9, s * 0.14);
    shadeFill(cr, base, dc.w / 2, dc.h / 2, s / 2, 2);
    cairo_new_path(cr);
    setColor(cr, paletteColor("gold"), 0.95);
    cairo_rectangle(cr, dc.w / 2 - s * 0.08, y, s * 0.16, s * 0.9);
    cairo_fill(cr);
    const Rgb ink = kInk;
    drawLabel(cr, "?", dc.w / 2, y + s * 0.47, s * 0.62, s, kWhite, &ink, s * 0.05);
}
ASSETGEN_RECIPE("mystery", mystery);

void key(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb base = dc.color("color", "gold");
    const double s = dc.minSide();
    cairo_save(cr);
    cairo_translate(cr, dc.w / 2, dc.h / 2);
    // An eighth of a turn anticlockwise: the key is laid out along the x axis with its bow on the
    // left, and ends up pointing to the upper right.
    cairo_rotate(cr, -M_PI / 4);
    cairo_new_path(cr);
    // With the even-odd rule the small circle inside the larger one becomes the hole of the bow.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    pathCircle(cr, -s * 0.2, 0, s * 0.2);
    pathCircle(cr, -s * 0.2, 0, s * 0.08);
    cairo_rectangle(cr, -s * 0.02, -s * 0.06, s * 0.42, s * 0.12);
    cairo_rectangle(cr, s * 0.22, s * 0.04, s * 0.07, s * 0.12);
    cairo_rectangle(cr, s * 0.32, s * 0.04, s * 0.07, s * 0.16);
    shadeFill(cr, base, 0, 0, s * 0.4, 1.8);
    // Brings back both the unrotated axes and the earlier fill rule, so the gloss below is placed
    // in plain cell coordinates.
    cairo_restore(cr);
    gloss(cr, dc.w * 0.36, dc.h * 0.4, s * 0.1, s * 0.06);
}
ASSETGEN_RECIPE("key", key);

// Coloured time bomb: a round body, a fuse, and a clear face for the counter.
void timer(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb base = dc.color("color", "red");
    // The body sits 5% of the height below the middle to leave space for the fuse, whose end rises
    // 1.25 radii above the body's centre.
    const double cx = dc.w / 2, cy = dc.h / 2 + dc.h * 0.05, r = dc.minSide() * 0.38;
    cairo_set_line_width(cr, 3);
    setColor(cr, paletteColor("choco"));
    // The fuse starts about 0.94 r from the centre, just inside the body, and is stroked first so
    // the body hides that end.
    cairo_move_to(cr, cx + r * 0.5, cy - r * 0.8);
    cairo_curve_to(cr, cx + r * 0.7, cy - r * 1.3, cx + r * 1.0, cy - r * 1.1, cx + r * 1.05, cy - r * 1.25);
    cairo_stroke(cr);
    softGlow(cr, cx + r * 1.05, cy - r * 1.25, r * 0.3, paletteColor("gold"), 1.0);
    pathCircle(cr, cx, cy, r);
    shadeFill(cr, base, cx, cy, r, 2);
    cairo_new_path(cr);
    pathCircle(cr, cx, cy, r * 0.58);
    setColor(cr, kWhite, 0.92);
    cairo_fill(cr);
    gloss(cr, cx - r * 0.45, cy - r * 0.5, r * 0.25, r * 0.15);
}
ASSETGEN_RECIPE("timer", timer);

// Draws a bear's head of radius r from back to front: ears, head, muzzle, then eyes and nose. All
// offsets scale with r, so a caller needs to choose just centre and size.
void bearFace(cairo_t* cr, const Rgb& base, double cx, double cy, double r) {
    for (int side = -1; side <= 1; side += 2) {
        // Ear centres lie almost exactly on the rim of the head, which is painted later and hides
        // their inner parts.
        pathCircle(cr, cx + side * r * 0.72, cy - r * 0.7, r * 0.34);
        shadeFill(cr, base, cx + side * r * 0.72, cy - r * 0.7, r * 0.34, 1.5);
        cairo_new_path(cr);
    }
    pathCircle(cr, cx, cy, r);
    shadeFill(cr, base, cx, cy, r, 2);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy + r * 0.35);
    // A unit circle under this scale becomes the muzzle ellipse, 0.42 r by 0.3 r in half-widths.
    cairo_scale(cr, r * 0.42, r * 0.3);
    pathCircle(cr, 0, 0, 1);
    cairo_restore(cr);
    setColor(cr, base.lighter(0.6));
    cairo_fill(cr);
    setColor(cr, kInk);
    pathCircle(cr, cx - r * 0.36, cy - r * 0.12, r * 0.11);
    pathCircle(cr, cx + r * 0.36, cy - r * 0.12, r * 0.11);
    pathCircle(cr, cx, cy + r * 0.27, r * 0.1);
    cairo_fill(cr);
}

void bear(DrawContext& dc) {
    const Rgb base = dc.color("color", "orange");
    // The head is lowered by 7% of the height because the ears rise to 1.04 r above its centre.
    bearFace(dc.cr, base, dc.w / 2, dc.h / 2 + dc.h * 0.07, dc.minSide() * 0.33);
    gloss(dc.cr, dc.w * 0.38, dc.h * 0.42, dc.w * 0.1, dc.h * 0.06);
}
ASSETGEN_RECIPE("bear", bear);

// The hungry angel blob; frames 1..10 chew, frame 99 is the full one.
void angel(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb base = dc.color("color", "red");
    const int frame = dc.integer("frame", 1);
    // Any frame from 99 up counts as full, which selects a larger body, a thicker halo, closed
    // eyes and a fixed mouth.
    const bool full = frame >= 99;
    const double cx = dc.w / 2, cy = dc.h / 2 + dc.h * 0.06;
    const double r = dc.minSide() * (full ? 0.36 : 0.31);
    // Set before the loop's save, so each restore comes back to this white and both wings are
    // filled with it.
    setColor(cr, kWhite, 0.95);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx + side * r * 1.0, cy - r * 0.2);
        cairo_rotate(cr, side * 0.5);
        cairo_scale(cr, r * 0.45, r * 0.28);
        pathCircle(cr, 0, 0, 1);
        cairo_restore(cr);
        cairo_fill(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1.0, 0.92);
    pathCircle(cr, 0, 0, r);
    cairo_restore(cr);
    shadeFill(cr, base, cx, cy, r, 2);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy - r * 1.08);
    cairo_scale(cr, r * 0.55, r * 0.16);
    pathCircle(cr, 0, 0, 1);
    // The scale is undone before stroking; otherwise the pen would be stretched too and the halo's
    // line would vary in thickness.
    cairo_restore(cr);
    cairo_set_line_width(cr, full ? 3 : 2);
    setColor(cr, paletteColor("gold"));
    cairo_stroke(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 2);
    if (full) {
        for (int side = -1; side <= 1; side += 2) {
            // From pi to 2 pi the arc passes over the top, which gives arched, closed eyes. Each
            // eye is stroked separately, since a second arc on the same path would be joined to
            // the first by a line.
            cairo_arc(cr, cx + side * r * 0.35, cy - r * 0.1, r * 0.14, M_PI, 2 * M_PI);
            cairo_stroke(cr);
        }
        setColor(cr, paletteColor("pink"), 0.7);
        pathCircle(cr, cx - r * 0.55, cy + r * 0.2, r * 0.12);
        pathCircle(cr, cx + r * 0.55, cy + r * 0.2, r * 0.12);
        cairo_fill(cr);
    } else {
        pathCircle(cr, cx - r * 0.33, cy - r * 0.15, r * 0.11);
        pathCircle(cr, cx + r * 0.33, cy - r * 0.15, r * 0.11);
        cairo_fill(cr);
    }
    // mouth: opens and closes over the chewing frames
    const double open = full ? 0.15 : 0.1 + 0.35 * std::fabs(std::sin(frame * M_PI / 5.0));
    cairo_save(cr);
    cairo_translate(cr, cx, cy + r * 0.38);
    cairo_scale(cr, r * 0.3, r * open);
    pathCircle(cr, 0, 0, 1);
    cairo_restore(cr);
    setColor(cr, base.darker(0.6));
    cairo_fill(cr);
    gloss(cr, cx - r * 0.4, cy - r * 0.45, r * 0.25, r * 0.14);
}
ASSETGEN_RECIPE("angel", angel);

void donut(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const double cx = dc.w / 2, cy = dc.h / 2, r = dc.minSide() * 0.42;
    // Even-odd filling cuts the inner circles out of both the dough and the icing. The rule is not
    // reset here, so it applies to every later fill in this function.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    pathCircle(cr, cx, cy, r);
    pathCircle(cr, cx, cy, r * 0.36);
    shadeFill(cr, {0.86, 0.62, 0.36}, cx, cy, r, 2);
    cairo_new_path(cr);
    // The icing sits slightly higher and has a larger hole than the dough, 0.42 against 0.36 of r,
    // so dough shows around both of its edges.
    pathCircle(cr, cx, cy - r * 0.05, r * 0.86);
    pathCircle(cr, cx, cy - r * 0.05, r * 0.42);
    shadeFill(cr, paletteColor("pink"), cx, cy, r, 0);
    cairo_new_path(cr);
    static const char* sprinkle[] = {"yellow", "blue", "green", "white", "purple"};
    for (int i = 0; i < 10; ++i) {
        // Ten steps of 0.63 radians go almost exactly once around. The distance alternates between
        // 0.6 and 0.7 of r, which stays on the icing.
        const double a = i * 0.63, d = r * (0.6 + 0.1 * (i % 2));
        cairo_save(cr);
        cairo_translate(cr, cx + std::cos(a) * d, cy - r * 0.05 + std::sin(a) * d);
        cairo_rotate(cr, a * 3);
        cairo_rectangle(cr, -r * 0.08, -r * 0.025, r * 0.16, r * 0.05);
        setColor(cr, paletteColor(sprinkle[i % 5]));
        cairo_fill(cr);
        cairo_restore(cr);
    }
}
ASSETGEN_RECIPE("donut", donut);

void spiral(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const double cx = dc.w / 2, cy = dc.h / 2, r = dc.minSide() * 0.42;
    const Rgb base = dc.color("color", "mint");
    pathCircle(cr, cx, cy, r);
    shadeFill(cr, kWhite.mix(base, 0.15), cx, cy, r, 2);
    cairo_new_path(cr);
    // Three full turns approximated by short straight steps, with the distance growing evenly to
    // 0.92 r. On the emptied path the first line_to acts as a move_to, so no stray line leads in.
    for (double t = 0; t < 6 * M_PI; t += 0.1) {
        const double d = r * 0.92 * t / (6 * M_PI);
        cairo_line_to(cr, cx + std::cos(t) * d, cy + std::sin(t) * d);
    }
    // Successive turns are about 0.31 r apart, so a pen of 0.16 r leaves a visible gap between
    // them.
    cairo_set_line_width(cr, r * 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, base);
    cairo_stroke(cr);
    gloss(cr, cx - r * 0.35, cy - r * 0.4, r * 0.3, r * 0.18);
}
ASSETGEN_RECIPE("spiral", spiral);

// The six foods: cake slices, a chocolate bar, a parfait, a burger.
void food(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const int n = dc.integer("index", 1);
    const double s = dc.minSide() * 0.84, cx = dc.w / 2, cy = dc.h / 2;
    // Shared slice shape for foods 1, 3 and 5, which differ in colours alone. It takes the size
    // and centre from the enclosing function and paints sponge, then the band, then the fruit on
    // top.
    auto slice = [&](const Rgb& sponge, const Rgb& top, const Rgb& fruit) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - s * 0.45, cy + s * 0.3);
        cairo_line_to(cr, cx + s * 0.45, cy + s * 0.3);
        cairo_line_to(cr, cx + s * 0.3, cy - s * 0.2);
        cairo_line_to(cr, cx - s * 0.1, cy - s * 0.32);
        cairo_close_path(cr);
        shadeFill(cr, sponge, cx, cy, s / 2, 2);
        cairo_new_path(cr);
        setColor(cr, top);
        cairo_rectangle(cr, cx - s * 0.42, cy - s * 0.02, s * 0.84, s * 0.08);
        cairo_fill(cr);
        pathCircle(cr, cx + s * 0.05, cy - s * 0.33, s * 0.13);
        shadeFill(cr, fruit, cx + s * 0.05, cy - s * 0.33, s * 0.13, 1.2);
        cairo_new_path(cr);
    };
    switch (n) {
        case 1:
            slice({1.0, 0.92, 0.8}, paletteColor("pink"), paletteColor("red"));
            break;
        case 2: {
            pathRoundedRect(cr, cx - s * 0.4, cy - s * 0.3, s * 0.8, s * 0.6, s * 0.08);
            shadeFill(cr, {0.42, 0.24, 0.14}, cx, cy, s / 2, 2);
            cairo_new_path(cr);
            setColor(cr, {0.3, 0.16, 0.08});
            cairo_set_line_width(cr, 2);
            // Two vertical lines and one horizontal one divide the bar into six pieces. With s =
            // 60 the verticals fall 8 units either side of the centre.
            for (int i = 1; i < 3; ++i) {
                cairo_move_to(cr, cx - s * 0.4 + i * s * 0.8 / 3, cy - s * 0.3);
                cairo_rel_line_to(cr, 0, s * 0.6);
            }
            cairo_move_to(cr, cx - s * 0.4, cy);
            cairo_rel_line_to(cr, s * 0.8, 0);
            cairo_stroke(cr);
            break;
        }
        case 3:
            slice({0.72, 0.93, 0.82}, {0.36, 0.24, 0.16}, paletteColor("green"));
            break;
        case 4: {
            cairo_new_path(cr);
            cairo_move_to(cr, cx - s * 0.34, cy - s * 0.25);
            cairo_line_to(cr, cx + s * 0.34, cy - s * 0.25);
            cairo_line_to(cr, cx + s * 0.16, cy + s * 0.3);
            cairo_line_to(cr, cx - s * 0.16, cy + s * 0.3);
            cairo_close_path(cr);
            shadeFill(cr, paletteColor("sky").lighter(0.5), cx, cy, s / 2, 2);
            cairo_new_path(cr);
            setColor(cr, paletteColor("pink"));
            cairo_rectangle(cr, cx - s * 0.27, cy - s * 0.05, s * 0.54, s * 0.1);
            cairo_fill(cr);
            // The cream goes over the glass rim and the cherry over the cream, so this order must
            // be kept.
            setColor(cr, paletteColor("cream"));
            pathCircle(cr, cx, cy - s * 0.28, s * 0.2);
            cairo_fill(cr);
            pathCircle(cr, cx, cy - s * 0.44, s * 0.08);
            shadeFill(cr, paletteColor("red"), cx, cy - s * 0.44, s * 0.08, 1);
            break;
        }
        case 5:
            slice({1.0, 0.98, 0.94}, {1, 1, 1}, paletteColor("yellow"));
            break;
        // Draws the burger for index 6 and equally for any number outside 1 to 5.
        default: {
            const Rgb bun{0.9, 0.62, 0.3};
            pathRoundedRect(cr, cx - s * 0.42, cy - s * 0.36, s * 0.84, s * 0.3, s * 0.15);
            shadeFill(cr, bun, cx, cy - s * 0.2, s * 0.4, 2);
            cairo_new_path(cr);
            setColor(cr, paletteColor("green"));
            // Layers are painted from the top bun down. Lettuce overlaps the bun by 0.02 of s, and
            // the patty overlaps the lettuce by the same amount, which hides the seams.
            cairo_rectangle(cr, cx - s * 0.44, cy - s * 0.08, s * 0.88, s * 0.08);
            cairo_fill(cr);
            pathRoundedRect(cr, cx - s * 0.42, cy - s * 0.02, s * 0.84, s * 0.16, s * 0.06);
            shadeFill(cr, {0.45, 0.25, 0.14}, cx, cy, s * 0.4, 1.5);
            cairo_new_path(cr);
            pathRoundedRect(cr, cx - s * 0.42, cy + s * 0.15, s * 0.84, s * 0.18, s * 0.08);
            shadeFill(cr, bun, cx, cy + s * 0.24, s * 0.4, 2);
            cairo_new_path(cr);
            break;
        }
    }
    gloss(cr, cx - s * 0.2, cy - s * 0.18, s * 0.16, s * 0.08, 0.4);
}
ASSETGEN_RECIPE("food", food);

// The ghost's flying saucer; attack frames add a beam of growing length.
void ufo(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const int atk = dc.integer("attack", 0);
    const double cx = dc.w / 2, cy = dc.h * 0.42, s = dc.minSide();
    if (atk > 0) {
        cairo_new_path(cr);
        // Measured from the saucer's centre, not from the beam's top edge: attack 1 reaches 0.32
        // of s and attack 3 reaches 0.56. The beam is painted before the saucer so the hull covers
        // its upper end.
        const double len = s * (0.2 + 0.12 * atk);
        cairo_move_to(cr, cx - s * 0.12, cy + s * 0.1);
        cairo_line_to(cr, cx + s * 0.12, cy + s * 0.1);
        cairo_line_to(cr, cx + s * 0.3, cy + len);
        cairo_line_to(cr, cx - s * 0.3, cy + len);
        cairo_close_path(cr);
        setColor(cr, paletteColor("gold").lighter(0.4), 0.6);
        cairo_fill(cr);
    }
    pathCircle(cr, cx, cy - s * 0.1, s * 0.18);
    shadeFill(cr, paletteColor("sky").lighter(0.4), cx, cy - s * 0.1, s * 0.18, 1.5);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy + s * 0.04);
    cairo_scale(cr, s * 0.44, s * 0.15);
    pathCircle(cr, 0, 0, 1);
    cairo_restore(cr);
    shadeFill(cr, paletteColor("gray"), cx, cy, s * 0.44, 2);
    cairo_new_path(cr);
    for (int i = -2; i <= 2; ++i) {
        pathCircle(cr, cx + i * s * 0.16, cy + s * 0.06, s * 0.035);
        // The red lamp moves one place right per attack step: attack 0 lights the leftmost, attack
        // 2 the middle, attack 4 the rightmost. Beyond 4 all lamps are gold. The colour changes
        // per lamp, so each needs its own fill.
        setColor(cr, i == atk - 2 ? paletteColor("red") : paletteColor("gold"));
        cairo_fill(cr);
    }
}
ASSETGEN_RECIPE("ufo", ufo);

// Bonus specials of bonus time: a golden medal with a cross or a bomb.
void bonus(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const std::string style = dc.entry.arg("style", "cross");
    const double cx = dc.w / 2, cy = dc.h / 2, r = dc.minSide() * 0.4;
    // The medal is laid down first, and the cross or bomb is painted over it.
    pathStar(cr, cx, cy, r * 1.1, r * 0.85, 12);
    shadeFill(cr, paletteColor("gold"), cx, cy, r, 2);
    cairo_new_path(cr);
    if (style == "cross") {
        setColor(cr, kWhite, 0.95);
        cairo_set_line_width(cr, r * 0.25);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, cx - r * 0.5, cy - r * 0.5);
        cairo_line_to(cr, cx + r * 0.5, cy + r * 0.5);
        cairo_move_to(cr, cx + r * 0.5, cy - r * 0.5);
        cairo_line_to(cr, cx - r * 0.5, cy + r * 0.5);
        cairo_stroke(cr);
    } else if (style == "bomb") {
        pathCircle(cr, cx, cy + r * 0.08, r * 0.5);
        shadeFill(cr, {0.2, 0.2, 0.25}, cx, cy, r * 0.5, 1.5);
        cairo_new_path(cr);
        softGlow(cr, cx + r * 0.4, cy - r * 0.45, r * 0.3, {1, 0.6, 0.2}, 1.0);
    } else {
        dc.fail("style must be cross or bomb");
    }
    gloss(cr, cx - r * 0.35, cy - r * 0.4, r * 0.3, r * 0.16);
}
ASSETGEN_RECIPE("bonus", bonus);

// Six-colour ring: the chameleon's badge over its colour sprite.
void ring6(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    static const char* order[] = {"red", "yellow", "green", "blue", "purple", "white"};
    const double cx = dc.w / 2, cy = dc.h / 2, r = dc.minSide() * 0.45;
    // A pen of 0.08 around a radius of 0.45 covers 0.41 to 0.49 of the shorter side, so the ring
    // stays inside the cell.
    cairo_set_line_width(cr, dc.minSide() * 0.08);
    for (int i = 0; i < 6; ++i) {
        // Without a fresh path a leftover current point would be joined to the start of the arc by
        // a straight line.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, i * M_PI / 3, (i + 1) * M_PI / 3);
        setColor(cr, paletteColor(order[i]), 0.95);
        cairo_stroke(cr);
    }
}
ASSETGEN_RECIPE("ring6", ring6);

}  // namespace
}  // namespace assetgen
