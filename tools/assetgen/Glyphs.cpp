/*
 * Draws named icons as cairo paths, alone or in a centred row. glyph compares the name with its
 * known shapes and strokes or fills the matching one, with coordinates that scale with the
 * requested size. glyphRow splits a blank-separated list and draws each name twice through glyph,
 * a larger rim first and the fill on top. Unknown names draw nothing and are reported through the
 * return value, so the rest of a row still appears.
 */
#include "tools/assetgen/Glyphs.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace assetgen {

bool glyph(cairo_t* cr, const std::string& g, double cx, double cy, double s, const Rgb& c) {
    cairo_save(cr);
    // The path is not part of what cairo_save keeps. Without this, a path left by the caller would
    // be drawn together with the glyph; with it, that path is lost to the caller.
    cairo_new_path(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The default pen is 14% of the size, so 14 units for s = 100. Shapes with finer detail set a
    // thinner one before their stroke.
    cairo_set_line_width(cr, s * 0.14);
    setColor(cr, c);
    // Offsets below are in half sizes from the centre, with y growing downwards. For s = 100, h is
    // 50 and the arms of "x" reach 30 units each way.
    const double h = s / 2;
    bool known = true;
    if (g == "none") {
    } else if (g == "x") {
        cairo_move_to(cr, cx - h * 0.6, cy - h * 0.6);
        cairo_line_to(cr, cx + h * 0.6, cy + h * 0.6);
        cairo_move_to(cr, cx + h * 0.6, cy - h * 0.6);
        cairo_line_to(cr, cx - h * 0.6, cy + h * 0.6);
        cairo_stroke(cr);
    } else if (g == "o") {
        pathCircle(cr, cx, cy, h * 0.62);
        cairo_stroke(cr);
    } else if (g == "check") {
        cairo_move_to(cr, cx - h * 0.6, cy);
        cairo_line_to(cr, cx - h * 0.15, cy + h * 0.5);
        cairo_line_to(cr, cx + h * 0.65, cy - h * 0.5);
        cairo_stroke(cr);
    } else if (g == "next" || g == "back") {
        // d mirrors the chevron: with h = 50 the tip lies 17.5 units right of cx for "next" and
        // 17.5 left for "back".
        const double d = g == "next" ? 1 : -1;
        cairo_move_to(cr, cx - d * h * 0.3, cy - h * 0.6);
        cairo_line_to(cr, cx + d * h * 0.35, cy);
        cairo_line_to(cr, cx - d * h * 0.3, cy + h * 0.6);
        cairo_stroke(cr);
    } else if (g == "play") {
        cairo_move_to(cr, cx - h * 0.4, cy - h * 0.6);
        cairo_line_to(cr, cx + h * 0.6, cy);
        cairo_line_to(cr, cx - h * 0.4, cy + h * 0.6);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (g == "pause") {
        // The bars cover -0.5h to -0.15h and 0.15h to 0.5h, so the gap between them is centred on
        // cx.
        cairo_rectangle(cr, cx - h * 0.5, cy - h * 0.6, h * 0.35, h * 1.2);
        cairo_rectangle(cr, cx + h * 0.15, cy - h * 0.6, h * 0.35, h * 1.2);
        cairo_fill(cr);
    } else if (g == "plus") {
        cairo_move_to(cr, cx - h * 0.6, cy);
        cairo_line_to(cr, cx + h * 0.6, cy);
        cairo_move_to(cr, cx, cy - h * 0.6);
        cairo_line_to(cr, cx, cy + h * 0.6);
        cairo_stroke(cr);
    } else if (g == "star") {
        pathStar(cr, cx, cy, h * 0.8, h * 0.38, 5);
        cairo_fill(cr);
    } else if (g == "heart") {
        pathHeart(cr, cx, cy, s * 0.8);
        cairo_fill(cr);
    } else if (g == "lock") {
        pathRoundedRect(cr, cx - h * 0.55, cy - h * 0.05, h * 1.1, h * 0.75, h * 0.12);
        cairo_fill(cr);
        // Angles run from the x axis towards positive y, so pi to 2 pi is the upper half circle,
        // the shackle. The fill before it emptied the path, so no line joins the body to the arc.
        cairo_arc(cr, cx, cy - h * 0.1, h * 0.35, M_PI, 2 * M_PI);
        cairo_stroke(cr);
    } else if (g == "gear") {
        pathStar(cr, cx, cy, h * 0.8, h * 0.62, 8);
        cairo_fill(cr);
        // The hub is painted over the wheel in a tone derived from c; it is not a hole.
        setColor(cr, c.darker(0.5));
        pathCircle(cr, cx, cy, h * 0.25);
        cairo_fill(cr);
    } else if (g == "note") {
        pathCircle(cr, cx - h * 0.25, cy + h * 0.4, h * 0.22);
        cairo_fill(cr);
        // The head's right edge is at -0.25h + 0.22h = -0.03h, so a stem at -0.05h overlaps it and
        // leaves no gap.
        cairo_move_to(cr, cx - h * 0.05, cy + h * 0.4);
        cairo_line_to(cr, cx - h * 0.05, cy - h * 0.6);
        cairo_line_to(cr, cx + h * 0.5, cy - h * 0.4);
        cairo_stroke(cr);
    } else if (g == "speaker") {
        cairo_move_to(cr, cx - h * 0.6, cy - h * 0.2);
        cairo_line_to(cr, cx - h * 0.25, cy - h * 0.2);
        cairo_line_to(cr, cx + h * 0.15, cy - h * 0.6);
        cairo_line_to(cr, cx + h * 0.15, cy + h * 0.6);
        cairo_line_to(cr, cx - h * 0.25, cy + h * 0.2);
        cairo_line_to(cr, cx - h * 0.6, cy + h * 0.2);
        cairo_close_path(cr);
        cairo_fill(cr);
        // The sound wave spans 0.8 radians, about 46 degrees, to either side of the x axis.
        cairo_arc(cr, cx + h * 0.2, cy, h * 0.45, -0.8, 0.8);
        cairo_stroke(cr);
    } else if (g == "bell") {
        cairo_move_to(cr, cx - h * 0.6, cy + h * 0.4);
        // The control points at -0.8h only pull the curve: its top is at (0.4 - 2.4 - 2.4 + 0.4) /
        // 8 = -0.5h.
        cairo_curve_to(cr, cx - h * 0.4, cy - h * 0.8, cx + h * 0.4, cy - h * 0.8, cx + h * 0.6,
                       cy + h * 0.4);
        cairo_close_path(cr);
        cairo_fill(cr);
        pathCircle(cr, cx, cy + h * 0.55, h * 0.14);
        cairo_fill(cr);
    } else if (g == "question") {
        drawLabel(cr, "?", cx, cy, s * 0.9, s, c);
    } else if (g == "replay") {
        // From -54 to 270 degrees the arc covers 324, leaving a gap of 36 degrees at the upper
        // right for the arrowhead.
        cairo_arc(cr, cx, cy, h * 0.55, -M_PI * 0.3, M_PI * 1.5);
        cairo_stroke(cr);
        cairo_move_to(cr, cx + h * 0.1, cy - h * 0.85);
        cairo_line_to(cr, cx + h * 0.45, cy - h * 0.5);
        cairo_line_to(cr, cx + h * 0.05, cy - h * 0.3);
        cairo_stroke(cr);
    } else if (g == "map") {
        // Top and bottom edges zigzag in step, so the sheet is 1.15h tall at each fold, which
        // makes it look creased.
        cairo_move_to(cr, cx - h * 0.7, cy - h * 0.5);
        cairo_line_to(cr, cx - h * 0.25, cy - h * 0.65);
        cairo_line_to(cr, cx + h * 0.25, cy - h * 0.5);
        cairo_line_to(cr, cx + h * 0.7, cy - h * 0.65);
        cairo_line_to(cr, cx + h * 0.7, cy + h * 0.5);
        cairo_line_to(cr, cx + h * 0.25, cy + h * 0.65);
        cairo_line_to(cr, cx - h * 0.25, cy + h * 0.5);
        cairo_line_to(cr, cx - h * 0.7, cy + h * 0.65);
        cairo_close_path(cr);
        cairo_stroke(cr);
    } else if (g == "trophy") {
        cairo_move_to(cr, cx - h * 0.5, cy - h * 0.6);
        cairo_line_to(cr, cx + h * 0.5, cy - h * 0.6);
        // The second control point equals the end point, and the next curve starts with the same
        // point doubled, so both sides meet at the foot of the cup.
        cairo_curve_to(cr, cx + h * 0.5, cy + h * 0.1, cx, cy + h * 0.2, cx, cy + h * 0.2);
        cairo_curve_to(cr, cx, cy + h * 0.2, cx - h * 0.5, cy + h * 0.1, cx - h * 0.5, cy - h * 0.6);
        cairo_fill(cr);
        cairo_rectangle(cr, cx - h * 0.35, cy + h * 0.45, h * 0.7, h * 0.2);
        cairo_fill(cr);
        // The stem runs from the foot of the cup at 0.2h to 0.5h, past the base's upper edge at
        // 0.45h, so the parts join.
        cairo_move_to(cr, cx, cy + h * 0.2);
        cairo_line_to(cr, cx, cy + h * 0.5);
        cairo_stroke(cr);
    } else if (g == "chart") {
        // Each top is placed one bar height above cy + 0.6h, so bars of 0.4h, 0.8h and 1.2h share
        // a baseline.
        for (int i = 0; i < 3; ++i)
            cairo_rectangle(cr, cx - h * 0.6 + i * h * 0.45, cy + h * 0.6 - h * 0.4 * (i + 1), h * 0.3,
                            h * 0.4 * (i + 1));
        cairo_fill(cr);
    } else if (g == "mail") {
        cairo_rectangle(cr, cx - h * 0.7, cy - h * 0.45, h * 1.4, h * 0.9);
        cairo_move_to(cr, cx - h * 0.7, cy - h * 0.45);
        cairo_line_to(cr, cx, cy + h * 0.1);
        cairo_line_to(cr, cx + h * 0.7, cy - h * 0.45);
        // cairo reads the line width when it strokes, so setting it after building the path still
        // affects the whole envelope.
        cairo_set_line_width(cr, s * 0.09);
        cairo_stroke(cr);
    } else if (g == "doc") {
        cairo_rectangle(cr, cx - h * 0.45, cy - h * 0.65, h * 0.9, h * 1.3);
        cairo_set_line_width(cr, s * 0.09);
        cairo_stroke(cr);
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, cx - h * 0.25, cy - h * 0.3 + i * h * 0.3);
            cairo_line_to(cr, cx + h * 0.25, cy - h * 0.3 + i * h * 0.3);
        }
        cairo_stroke(cr);
    } else if (g == "shield") {
        cairo_move_to(cr, cx, cy - h * 0.7);
        cairo_line_to(cr, cx + h * 0.6, cy - h * 0.45);
        // Doubling the bottom point as control and end makes both sides arrive at a slant, which
        // keeps the tip sharp.
        cairo_curve_to(cr, cx + h * 0.6, cy + h * 0.3, cx, cy + h * 0.7, cx, cy + h * 0.7);
        cairo_curve_to(cr, cx, cy + h * 0.7, cx - h * 0.6, cy + h * 0.3, cx - h * 0.6, cy - h * 0.45);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (g == "cloud-up" || g == "cloud-down") {
        // The three puffs overlap in one path. Overlaps stay solid under cairo's default winding
        // rule, which this function leaves as the caller set it.
        pathCircle(cr, cx - h * 0.3, cy, h * 0.35);
        pathCircle(cr, cx + h * 0.1, cy - h * 0.15, h * 0.45);
        pathCircle(cr, cx + h * 0.45, cy + h * 0.05, h * 0.3);
        cairo_fill(cr);
        setColor(cr, c.darker(0.55));
        // As y grows downwards, -1 puts the arrow tip above the centre, at cy - 0.35h, and 1 puts
        // it below.
        const double d = g == "cloud-up" ? -1 : 1;
        cairo_set_line_width(cr, s * 0.09);
        cairo_move_to(cr, cx, cy - d * h * 0.25);
        cairo_line_to(cr, cx, cy + d * h * 0.35);
        cairo_move_to(cr, cx - h * 0.2, cy + d * h * 0.15);
        cairo_line_to(cr, cx, cy + d * h * 0.35);
        cairo_line_to(cr, cx + h * 0.2, cy + d * h * 0.15);
        cairo_stroke(cr);
    } else if (g == "share") {
        const double pts[3][2] = {{0.45, -0.45}, {-0.45, 0}, {0.45, 0.45}};
        cairo_move_to(cr, cx + pts[0][0] * h, cy + pts[0][1] * h);
        cairo_line_to(cr, cx + pts[1][0] * h, cy + pts[1][1] * h);
        cairo_line_to(cr, cx + pts[2][0] * h, cy + pts[2][1] * h);
        cairo_set_line_width(cr, s * 0.08);
        // Stroking empties the path before the dots are added; otherwise the later fill would also
        // fill the angle between the lines. The dots come last to cover the line ends.
        cairo_stroke(cr);
        for (const auto& p : pts)
            pathCircle(cr, cx + p[0] * h, cy + p[1] * h, h * 0.2);
        cairo_fill(cr);
    } else if (g == "door") {
        cairo_rectangle(cr, cx - h * 0.45, cy - h * 0.65, h * 0.9, h * 1.3);
        cairo_set_line_width(cr, s * 0.09);
        cairo_stroke(cr);
        pathCircle(cr, cx + h * 0.2, cy, h * 0.09);
        cairo_fill(cr);
    } else if (g == "leaf") {
        cairo_move_to(cr, cx - h * 0.6, cy + h * 0.6);
        cairo_curve_to(cr, cx - h * 0.6, cy - h * 0.4, cx + h * 0.2, cy - h * 0.7, cx + h * 0.7,
                       cy - h * 0.7);
        cairo_curve_to(cr, cx + h * 0.7, cy - h * 0.1, cx + h * 0.3, cy + h * 0.6, cx - h * 0.6,
                       cy + h * 0.6);
        cairo_fill(cr);
    } else if (g == "pad") {
        pathRoundedRect(cr, cx - h * 0.75, cy - h * 0.4, h * 1.5, h * 0.8, h * 0.35);
        cairo_fill(cr);
        setColor(cr, c.darker(0.55));
        pathCircle(cr, cx + h * 0.35, cy, h * 0.12);
        cairo_fill(cr);
        cairo_set_line_width(cr, s * 0.07);
        cairo_move_to(cr, cx - h * 0.55, cy);
        cairo_line_to(cr, cx - h * 0.15, cy);
        cairo_move_to(cr, cx - h * 0.35, cy - h * 0.2);
        cairo_line_to(cr, cx - h * 0.35, cy + h * 0.2);
        cairo_stroke(cr);
    } else if (g == "video") {
        pathRoundedRect(cr, cx - h * 0.7, cy - h * 0.45, h * 1.0, h * 0.9, h * 0.15);
        cairo_fill(cr);
        // The body ends at 0.3h and the lens starts at 0.35h, so a thin gap separates them.
        cairo_move_to(cr, cx + h * 0.35, cy);
        cairo_line_to(cr, cx + h * 0.75, cy - h * 0.35);
        cairo_line_to(cr, cx + h * 0.75, cy + h * 0.35);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (g == "gift") {
        cairo_rectangle(cr, cx - h * 0.6, cy - h * 0.2, h * 1.2, h * 0.8);
        cairo_rectangle(cr, cx - h * 0.7, cy - h * 0.45, h * 1.4, h * 0.25);
        cairo_fill(cr);
        setColor(cr, c.darker(0.45));
        // Box and lid together reach from -0.45h to 0.6h, so a ribbon 1.05h long crosses both.
        cairo_rectangle(cr, cx - h * 0.1, cy - h * 0.45, h * 0.2, h * 1.05);
        cairo_fill(cr);
    } else if (g == "globe") {
        pathCircle(cr, cx, cy, h * 0.65);
        cairo_set_line_width(cr, s * 0.07);
        cairo_stroke(cr);
        // The scale squeezes the circle into an ellipse 0.26h wide on each side. It is undone
        // before the stroke because the pen is shaped by the matrix in force then; stroking under
        // the scale would thin the line sideways.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 0.4, 1);
        pathCircle(cr, 0, 0, h * 0.65);
        cairo_restore(cr);
        cairo_move_to(cr, cx - h * 0.65, cy);
        cairo_line_to(cr, cx + h * 0.65, cy);
        cairo_stroke(cr);
    } else if (g == "moon") {
        // A crescent: a disc with a smaller one cut from its upper right, and a star beside it.
        cairo_save(cr);
        pathCircle(cr, cx - h * 0.1, cy + h * 0.05, h * 0.6);
        // Starts the second circle apart, so no line links it to the first.
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, cx + h * 0.18, cy - h * 0.18, h * 0.5, 0, -2 * M_PI);
        // Even-odd drops the area both circles share. The clip still holds the part of the smaller
        // circle outside the disc, but filling just the disc below leaves that part unpainted.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        pathCircle(cr, cx - h * 0.1, cy + h * 0.05, h * 0.6);
        cairo_fill(cr);
        // The star needs the clip gone, as part of it lies outside both circles.
        cairo_restore(cr);
        setColor(cr, c);
        pathStar(cr, cx + h * 0.5, cy - h * 0.5, h * 0.24, h * 0.1, 5);
        cairo_fill(cr);
    } else if (g == "wave") {
        cairo_set_line_width(cr, s * 0.1);
        for (int i = 0; i < 2; ++i) {
            const double y = cy - h * 0.2 + i * h * 0.45;
            cairo_move_to(cr, cx - h * 0.7, y);
            // Both control points sit 0.3h above the line, which gives a crest of 0.225h; the next
            // curve mirrors it into a trough.
            cairo_curve_to(cr, cx - h * 0.45, y - h * 0.3, cx - h * 0.2, y - h * 0.3, cx, y);
            cairo_curve_to(cr, cx + h * 0.2, y + h * 0.3, cx + h * 0.45, y + h * 0.3, cx + h * 0.7, y);
        }
        cairo_stroke(cr);
    } else if (g == "flower") {
        for (int i = 0; i < 5; ++i) {
            // Starting at -90 degrees puts the first petal straight up, with the others 72 degrees
            // apart.
            const double a = -M_PI / 2 + i * 2 * M_PI / 5;
            pathCircle(cr, cx + std::cos(a) * h * 0.38, cy + std::sin(a) * h * 0.38, h * 0.28);
            cairo_fill(cr);
        }
        // The centre ignores c, so it is yellow in the rim pass of glyphRow too.
        setColor(cr, paletteColor("yellow"));
        pathCircle(cr, cx, cy, h * 0.22);
        cairo_fill(cr);
    } else if (g == "rain") {
        pathCircle(cr, cx - h * 0.3, cy - h * 0.15, h * 0.3);
        pathCircle(cr, cx + h * 0.05, cy - h * 0.3, h * 0.38);
        pathCircle(cr, cx + h * 0.4, cy - h * 0.12, h * 0.26);
        // Fills the hollow under the middle puff, whose lower edge is at 0.08h while its
        // neighbours reach 0.15h and 0.14h.
        cairo_rectangle(cr, cx - h * 0.3, cy - h * 0.15, h * 0.7, h * 0.28);
        cairo_fill(cr);
        cairo_set_line_width(cr, s * 0.08);
        for (int i = 0; i < 3; ++i) {
            const double x = cx - h * 0.3 + i * h * 0.32;
            cairo_move_to(cr, x, cy + h * 0.3);
            cairo_line_to(cr, x - h * 0.1, cy + h * 0.62);
        }
        cairo_stroke(cr);
    } else if (g == "swap") {
        // Two arrows passing each other: a move.
        cairo_set_line_width(cr, s * 0.11);
        for (int i = 0; i < 2; ++i) {
            // The first arrow lies above the centre and points right; the second lies below with d
            // = -1 and points left.
            const double y = cy + (i == 0 ? -h * 0.28 : h * 0.28), d = i == 0 ? 1 : -1;
            cairo_move_to(cr, cx - d * h * 0.65, y);
            cairo_line_to(cr, cx + d * h * 0.65, y);
            cairo_move_to(cr, cx + d * h * 0.35, y - h * 0.25);
            cairo_line_to(cr, cx + d * h * 0.65, y);
            cairo_line_to(cr, cx + d * h * 0.35, y + h * 0.25);
        }
        cairo_stroke(cr);
    } else {
        // Falls through to the restore instead of returning, so the caller's cairo state comes
        // back for unknown names too.
        known = false;
    }
    cairo_restore(cr);
    return known;
}

namespace {
// Runs of blanks count as one separator, so an empty or blank string gives an empty list.
std::vector<std::string> splitNames(const std::string& names) {
    std::vector<std::string> out;
    std::istringstream in(names);
    for (std::string name; in >> name;)
        out.push_back(name);
    return out;
}
}  // namespace

// Counts words without checking them, so "none" and unknown names are included, just as glyphRow
// gives them a place.
int glyphCount(const std::string& names) { return static_cast<int>(splitNames(names).size()); }

bool glyphRow(cairo_t* cr, const std::string& names, double x0, double x1, double cy, double s, double gap,
              const Rgb& fill, const Rgb& rim) {
    const std::vector<std::string> list = splitNames(names);
    const double n = static_cast<double>(list.size());
    // Centre of the first glyph. For x0 = 0, x1 = 100, three glyphs of size 20 and gap 5, the row
    // is 70 wide and the centres are 25, 50 and 75. A row wider than the range is not shrunk but
    // sticks out equally at both ends.
    double x = (x0 + x1) / 2 - (n * s + std::max(0.0, n - 1) * gap) / 2 + s / 2;
    bool known = true;
    for (const std::string& name : list) {
        // The rim is the same glyph 12% larger about the same centre, and must come first so the
        // fill covers its middle. Its result can be dropped because the next call tests the same
        // name.
        glyph(cr, name, x, cy, s * 1.12, rim);
        // glyph stands left of && so that it still draws after an earlier name was unknown.
        known = glyph(cr, name, x, cy, s, fill) && known;
        x += s + gap;
    }
    return known;
}

}  // namespace assetgen
