// The stage map's pictures: stage discs in their three looks, the bars with
// their scalloped edges, the ribbon under the title, the treasure chest and
// the picture cards of banners and game lists.
#include <cmath>

#include "tools/assetgen/Glyphs.h"
#include "tools/assetgen/Recipes.h"

namespace assetgen {
namespace {

const Rgb kWhite{1, 1, 1};

// A candy disc: soft shadow, a white rim, a lit body and a gloss.
void disc(cairo_t* cr, double cx, double cy, double r, const Rgb& body) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy + r * 0.1);
    cairo_scale(cr, 1.0, 0.92);
    pathCircle(cr, 0, 0, r * 1.02);
    cairo_restore(cr);
    setColor(cr, body.darker(0.6), 0.35);
    cairo_fill(cr);

    pathCircle(cr, cx, cy, r);
    setColor(cr, body.darker(0.35));
    cairo_fill(cr);
    pathCircle(cr, cx, cy, r * 0.94);
    setColor(cr, kWhite);
    cairo_fill(cr);
    pathCircle(cr, cx, cy, r * 0.82);
    cairo_pattern_t* lit =
        cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r * 0.85);
    cairo_pattern_add_color_stop_rgb(lit, 0, body.lighter(0.45).r, body.lighter(0.45).g,
                                     body.lighter(0.45).b);
    cairo_pattern_add_color_stop_rgb(lit, 0.7, body.r, body.g, body.b);
    cairo_pattern_add_color_stop_rgb(lit, 1, body.darker(0.18).r, body.darker(0.18).g, body.darker(0.18).b);
    cairo_set_source(cr, lit);
    cairo_fill(cr);
    cairo_pattern_destroy(lit);
    gloss(cr, cx - r * 0.28, cy - r * 0.42, r * 0.38, r * 0.18, 0.5);
}

// A padlock with its shackle, centred at (cx, cy), s wide.
void padlock(cairo_t* cr, double cx, double cy, double s, const Rgb& c) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, s * 0.16);
    setColor(cr, c.darker(0.25));
    cairo_arc(cr, cx, cy - s * 0.12, s * 0.28, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + s * 0.28, cy + s * 0.05);
    cairo_move_to(cr, cx - s * 0.28, cy + s * 0.05);
    cairo_line_to(cr, cx - s * 0.28, cy - s * 0.12);
    cairo_stroke(cr);
    pathRoundedRect(cr, cx - s * 0.45, cy - s * 0.05, s * 0.9, s * 0.62, s * 0.12);
    fillVertical(cr, cy - s * 0.05, cy + s * 0.57, c.lighter(0.35), c.darker(0.1));
    pathCircle(cr, cx, cy + s * 0.22, s * 0.08);
    setColor(cr, c.darker(0.55));
    cairo_fill(cr);
    cairo_restore(cr);
}

// Stage disc: open (the stage can be played), current (a golden halo laid
// over the open disc) or locked (grey, with a padlock below the number).
void mapnode(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const std::string state = dc.entry.arg("state", "open");
    const double cx = dc.w / 2, cy = dc.h / 2, s = dc.minSide();
    if (state == "current") {
        // The halo sits outside a disc of 0.45 of the open frame's side.
        const double r = dc.entry.num("ring", 0.42) * s;
        softGlow(cr, cx, cy, s * 0.5, paletteColor("gold").lighter(0.3), 0.85);
        pathCircle(cr, cx, cy, r);
        cairo_set_line_width(cr, s * 0.05);
        setColor(cr, paletteColor("gold"));
        cairo_stroke(cr);
        pathCircle(cr, cx, cy, r - s * 0.035);
        cairo_set_line_width(cr, s * 0.015);
        setColor(cr, kWhite, 0.9);
        cairo_stroke(cr);
        for (int i = 0; i < 4; ++i) {
            const double a = M_PI / 4 + i * M_PI / 2;
            const double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
            pathStar(cr, x, y, s * 0.06, s * 0.022, 4, a);
            setColor(cr, kWhite);
            cairo_fill(cr);
        }
        return;
    }
    const bool locked = state == "locked";
    const Rgb body = locked ? dc.color("color", "#9aa3b8") : dc.color("color", "pink");
    disc(cr, cx, cy, s * 0.45, body);
    if (locked) padlock(cr, cx, cy + s * 0.2, s * 0.26, dc.color("lock", "#f3f0e6"));
    if (state != "locked" && state != "open")
        dc.fail("state is open, current or locked, not '" + state + "'");
}
ASSETGEN_RECIPE("mapnode", mapnode);

// One scallop: half an ellipse appended to the current path.
void bump(cairo_t* cr, double cx, double cy, double rx, double ry, double from, double to) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, from, to);
    cairo_restore(cr);
}

// The scalloped edge of a bar: `edge` bottom (the top bar) or top (the bottom bar).
void mapbar(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb a = dc.color("color", "pink"), b = dc.color("color2", "pink");
    const bool bottom = dc.entry.arg("edge", "bottom") == "bottom";
    const double depth = dc.entry.num("scallop", 14), bumps = std::max(2.0, std::round(dc.w / 64.0));
    const double step = dc.w / bumps;
    cairo_new_path(cr);
    const double flat = bottom ? dc.h - depth : depth;
    if (bottom) {
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, dc.w, 0);
        cairo_line_to(cr, dc.w, flat);
        for (int i = static_cast<int>(bumps) - 1; i >= 0; --i)
            bump(cr, step * (i + 0.5), flat, step / 2, depth, 0, M_PI);
    } else {
        cairo_move_to(cr, 0, dc.h);
        cairo_line_to(cr, 0, flat);
        for (int i = 0; i < static_cast<int>(bumps); ++i)
            bump(cr, step * (i + 0.5), flat, step / 2, depth, M_PI, 2 * M_PI);
        cairo_line_to(cr, dc.w, dc.h);
    }
    cairo_close_path(cr);
    cairo_path_t* outline = cairo_copy_path(cr);
    fillVertical(cr, 0, dc.h, a, b);
    // A white dot pattern and a rim along the edge.
    cairo_append_path(cr, outline);
    cairo_save(cr);
    cairo_clip(cr);
    setColor(cr, kWhite, 0.16);
    for (int y = 10; y < dc.h; y += 32)
        for (int x = (y / 32) % 2 * 16 + 8; x < dc.w; x += 32)
            pathCircle(cr, x, y, 4.5);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_append_path(cr, outline);
    cairo_set_line_width(cr, 4);
    setColor(cr, b.darker(0.25), 0.8);
    cairo_stroke(cr);
    cairo_path_destroy(outline);
}
ASSETGEN_RECIPE("mapbar", mapbar);

// A ribbon with folded tails, for a title to stand on.
void ribbon(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb c = dc.color("color", "pink");
    const double w = dc.w, h = dc.h, tail = h * 0.9, fold = h * 0.18;
    for (int side = 0; side < 2; ++side) {
        const double x0 = side == 0 ? 0 : w, d = side == 0 ? 1 : -1;
        cairo_move_to(cr, x0, h * 0.25);
        cairo_line_to(cr, x0 + d * tail, h * 0.25);
        cairo_line_to(cr, x0 + d * tail, h);
        cairo_line_to(cr, x0, h);
        cairo_line_to(cr, x0 + d * tail * 0.35, h * 0.62);
        cairo_close_path(cr);
        setColor(cr, c.darker(0.25));
        cairo_fill(cr);
        cairo_move_to(cr, x0 + d * tail, h - fold);
        cairo_line_to(cr, x0 + d * (tail + fold), h - fold);
        cairo_line_to(cr, x0 + d * tail, h);
        cairo_close_path(cr);
        setColor(cr, c.darker(0.5));
        cairo_fill(cr);
    }
    pathRoundedRect(cr, tail * 0.8, 0, w - tail * 1.6, h - fold, h * 0.2);
    fillVertical(cr, 0, h - fold, c.lighter(0.25), c.darker(0.05));
    pathRoundedRect(cr, tail * 0.8 + 6, 3, w - tail * 1.6 - 12, (h - fold) * 0.35, h * 0.12);
    setColor(cr, kWhite, 0.3);
    cairo_fill(cr);
    const std::string text = dc.entry.arg("text");
    const Rgb ink = dc.color("ink", "white");
    const Rgb rim = c.darker(0.55);
    if (!text.empty())
        drawLabel(cr, text, w / 2, (h - fold) / 2, (h - fold) * 0.6, w - tail * 1.8, ink, &rim, 2.5);
    const std::string glyphs = dc.entry.arg("glyphs");
    const double s = (h - fold) * 0.58;
    if (!glyphs.empty() && !glyphRow(cr, glyphs, tail, w - tail, (h - fold) / 2, s, s * 0.35, ink, rim))
        dc.fail("unknown glyph in '" + glyphs + "'");
}
ASSETGEN_RECIPE("ribbon", ribbon);

// A treasure chest in one corner of the frame (`at` tr, tl, br, bl or centre),
// `size` of the frame's side, so that a frame placed over a node's centre
// shows its chest off to the side. `open=1` tips the lid back over a glow of gold.
void openChest(cairo_t* cr, double cx, double top, double bw, double bh, double s, const Rgb& wood,
               const Rgb& gold) {
    // The lid stands up behind the body, its inside dark.
    pathRoundedRect(cr, cx - bw / 2, top - s * 0.42, bw, s * 0.36, s * 0.06);
    fillVertical(cr, top - s * 0.42, top - s * 0.06, wood.darker(0.45), wood.darker(0.25));
    cairo_set_line_width(cr, std::max(1.5, s * 0.035));
    pathRoundedRect(cr, cx - bw / 2, top - s * 0.42, bw, s * 0.36, s * 0.06);
    setColor(cr, wood.darker(0.6));
    cairo_stroke(cr);
    softGlow(cr, cx, top, s * 0.42, gold.lighter(0.5), 0.85);
    // Coins heaped in the open body.
    for (int i = 0; i < 5; ++i) {
        const double x = cx + (i - 2) * bw * 0.17, y = top - s * 0.02 - (i % 2) * s * 0.05;
        pathCircle(cr, x, y, s * 0.085);
        shadeFill(cr, gold, x, y, s * 0.085, 1);
        cairo_new_path(cr);
    }
    pathRoundedRect(cr, cx - bw / 2, top, bw, bh, s * 0.06);
    fillVertical(cr, top, top + bh, wood, wood.darker(0.3));
    setColor(cr, gold.darker(0.1));
    cairo_rectangle(cr, cx - bw / 2, top, bw, s * 0.07);
    cairo_rectangle(cr, cx - bw * 0.32, top, s * 0.08, bh);
    cairo_rectangle(cr, cx + bw * 0.32 - s * 0.08, top, s * 0.08, bh);
    cairo_fill(cr);
    pathRoundedRect(cr, cx - bw / 2, top, bw, bh, s * 0.06);
    cairo_set_line_width(cr, std::max(1.5, s * 0.035));
    setColor(cr, wood.darker(0.55));
    cairo_stroke(cr);
    softGlow(cr, cx - bw * 0.25, top - s * 0.1, s * 0.1, kWhite, 0.9);
}

void chest(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const std::string at = dc.entry.arg("at", "centre");
    const double s = dc.minSide() * dc.entry.num("size", 0.9);
    double cx = dc.w / 2, cy = dc.h / 2;
    if (at != "centre") {
        cx = at[1] == 'l' ? s / 2 + 2 : dc.w - s / 2 - 2;
        cy = at[0] == 't' ? s / 2 + 2 : dc.h - s / 2 - 2;
    }
    const Rgb wood = paletteColor("choco").lighter(0.15), gold = paletteColor("gold");
    const double bw = s * 0.9, bh = s * 0.5, top = cy - s * 0.1;
    if (dc.integer("open", 0)) {
        openChest(cr, cx, top, bw, bh, s, wood, gold);
        return;
    }
    // Lid, body, bands, lock.
    cairo_save(cr);
    cairo_translate(cr, cx, top);
    cairo_scale(cr, bw / 2, s * 0.28);
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
    fillVertical(cr, top - s * 0.28, top, wood.lighter(0.3), wood);
    pathRoundedRect(cr, cx - bw / 2, top, bw, bh, s * 0.06);
    fillVertical(cr, top, top + bh, wood, wood.darker(0.3));
    setColor(cr, gold.darker(0.1));
    cairo_rectangle(cr, cx - bw / 2, top - s * 0.03, bw, s * 0.07);
    cairo_rectangle(cr, cx - bw * 0.32, top - s * 0.25, s * 0.08, bh + s * 0.25);
    cairo_rectangle(cr, cx + bw * 0.32 - s * 0.08, top - s * 0.25, s * 0.08, bh + s * 0.25);
    cairo_fill(cr);
    pathRoundedRect(cr, cx - s * 0.09, top - s * 0.04, s * 0.18, s * 0.2, s * 0.04);
    shadeFill(cr, gold, cx, top + s * 0.06, s * 0.1, 1);
    cairo_new_path(cr);
    pathRoundedRect(cr, cx - bw / 2, top - s * 0.28, bw, bh + s * 0.28, s * 0.08);
    cairo_set_line_width(cr, std::max(1.5, s * 0.035));
    setColor(cr, wood.darker(0.55));
    cairo_stroke(cr);
    softGlow(cr, cx + bw * 0.3, top - s * 0.2, s * 0.12, kWhite, 0.9);
}
ASSETGEN_RECIPE("chest", chest);

// The free-gold popup's frame, drawn at its full size: an open chest of gold
// in rays of light, coins spilt round it.
void store(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb gold = paletteColor("gold"), wood = paletteColor("choco").lighter(0.15);
    paintPanel(cr, dc.w, dc.h, paletteColor("cream"), paletteColor("choco"));
    const double cx = dc.w / 2, cy = dc.h * 0.52, s = dc.minSide() * 0.55;
    cairo_save(cr);
    pathRoundedRect(cr, 12, 12, dc.w - 24, dc.h - 27, 22);
    cairo_clip(cr);
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8, da = M_PI / 20, far = dc.minSide();
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + far * std::cos(a - da), cy + far * std::sin(a - da));
        cairo_line_to(cr, cx + far * std::cos(a + da), cy + far * std::sin(a + da));
        cairo_close_path(cr);
    }
    setColor(cr, gold.lighter(0.55), 0.45);
    cairo_fill(cr);
    softGlow(cr, cx, cy, s * 0.9, gold.lighter(0.6), 0.8);
    cairo_restore(cr);
    openChest(cr, cx, cy, s * 0.9, s * 0.5, s, wood, gold);
    const double spilt[][3] = {{-0.33, 0.38, 0.07}, {-0.24, 0.44, 0.06}, {0.3, 0.4, 0.07},
                               {0.38, 0.33, 0.055}, {0.21, 0.46, 0.06},  {-0.4, 0.3, 0.05}};
    for (const auto& c : spilt) {
        const double x = cx + c[0] * dc.w, y = cy + c[1] * s * 1.2, r = c[2] * dc.minSide();
        pathCircle(cr, x, y, r);
        shadeFill(cr, gold, x, y, r, 1.5);
        cairo_new_path(cr);
        pathStar(cr, x, y, r * 0.45, r * 0.2, 5);
        setColor(cr, gold.darker(0.25));
        cairo_fill(cr);
    }
}
ASSETGEN_RECIPE("store", store);

// A picture card: a rounded, lit panel in `color` with a `glyph` on a white
// disc and a `text` beside it, for a banner. With `stretch=1` the card is
// drawn to be stretched as a nine-slice sprite: its middle third each way
// stays flat, the glyph sits in the top-left corner and a play mark in the
// bottom-right one, and no text is drawn.
void card(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb c = dc.color("color", "green");
    const bool stretch = dc.integer("stretch", 0) != 0;
    const double m = std::max(2.0, dc.minSide() * 0.05), r = dc.minSide() * 0.22;
    const double inner = dc.h - 2.6 * m;
    pathRoundedRect(cr, m, m * 1.6, dc.w - 2 * m, inner, r);
    setColor(cr, c.darker(0.6), 0.35);
    cairo_fill(cr);
    pathRoundedRect(cr, m, m, dc.w - 2 * m, inner, r);
    fillVertical(cr, m, dc.h - 1.6 * m, c.lighter(0.3), c.darker(0.1));
    pathRoundedRect(cr, m, m, dc.w - 2 * m, inner, r);
    cairo_set_line_width(cr, m * 0.8);
    setColor(cr, c.darker(0.45));
    cairo_stroke(cr);
    const double gloss = stretch ? std::min(inner * 0.32, dc.h / 3 - m * 1.8) : inner * 0.32;
    pathRoundedRect(cr, m * 2.5, m * 1.8, dc.w - 5 * m, gloss, r * 0.6);
    setColor(cr, kWhite, 0.28);
    cairo_fill(cr);
    const std::string g = dc.entry.arg("glyph");
    double cx, cy, dr;
    if (stretch) {
        // Inside the top-left third of each side, which a nine-slice keeps as it is.
        dr = std::min(dc.w, dc.h) / 6 - m * 0.6;
        cx = dc.w / 6 + m * 0.3;
        cy = dc.h / 6 + m * 0.3;
        const double px = dc.w * 5 / 6 - m * 0.3, py = dc.h * 5 / 6 - m * 0.5, pr = dr * 0.75;
        cairo_move_to(cr, px - pr * 0.6, py - pr);
        cairo_line_to(cr, px + pr, py);
        cairo_line_to(cr, px - pr * 0.6, py + pr);
        cairo_close_path(cr);
        setColor(cr, kWhite, 0.9);
        cairo_fill(cr);
    } else {
        cy = m + inner / 2;
        dr = inner * 0.36;
        cx = m * 3 + dr;
    }
    double textLeft = m * 3;
    if (!g.empty()) {
        pathCircle(cr, cx, cy, dr);
        shadeFill(cr, paletteColor("cream"), cx, cy, dr, 2);
        cairo_new_path(cr);
        if (!glyph(cr, g, cx, cy, dr * 1.25, c.darker(0.2))) dc.fail("unknown glyph '" + g + "'");
        textLeft = cx + dr + m * 2;
    }
    const std::string text = dc.entry.arg("text");
    const double right = dc.w - m * 3;
    const Rgb outline = c.darker(0.55);
    if (!text.empty() && !stretch) {
        const double rim = std::max(2.0, inner * 0.05);
        drawLabel(cr, text, (textLeft + right) / 2, cy, inner * 0.42, right - textLeft, kWhite, &outline,
                  rim);
    }
    const std::string glyphs = dc.entry.arg("glyphs");
    const double s = inner * 0.46;
    if (!glyphs.empty() && !stretch &&
        !glyphRow(cr, glyphs, textLeft, right, cy, s, s * 0.45, kWhite, outline))
        dc.fail("unknown glyph in '" + glyphs + "'");
}
ASSETGEN_RECIPE("card", card);

}  // namespace
}  // namespace assetgen
