#include "tools/assetgen/Glyphs.h"

#include <cmath>

namespace assetgen {

bool glyph(cairo_t* cr, const std::string& g, double cx, double cy, double s, const Rgb& c) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, s * 0.14);
    setColor(cr, c);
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
        cairo_arc(cr, cx, cy - h * 0.1, h * 0.35, M_PI, 2 * M_PI);
        cairo_stroke(cr);
    } else if (g == "gear") {
        pathStar(cr, cx, cy, h * 0.8, h * 0.62, 8);
        cairo_fill(cr);
        setColor(cr, c.darker(0.5));
        pathCircle(cr, cx, cy, h * 0.25);
        cairo_fill(cr);
    } else if (g == "note") {
        pathCircle(cr, cx - h * 0.25, cy + h * 0.4, h * 0.22);
        cairo_fill(cr);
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
        cairo_arc(cr, cx + h * 0.2, cy, h * 0.45, -0.8, 0.8);
        cairo_stroke(cr);
    } else if (g == "bell") {
        cairo_move_to(cr, cx - h * 0.6, cy + h * 0.4);
        cairo_curve_to(cr, cx - h * 0.4, cy - h * 0.8, cx + h * 0.4, cy - h * 0.8, cx + h * 0.6,
                       cy + h * 0.4);
        cairo_close_path(cr);
        cairo_fill(cr);
        pathCircle(cr, cx, cy + h * 0.55, h * 0.14);
        cairo_fill(cr);
    } else if (g == "question") {
        drawLabel(cr, "?", cx, cy, s * 0.9, s, c);
    } else if (g == "replay") {
        cairo_arc(cr, cx, cy, h * 0.55, -M_PI * 0.3, M_PI * 1.5);
        cairo_stroke(cr);
        cairo_move_to(cr, cx + h * 0.1, cy - h * 0.85);
        cairo_line_to(cr, cx + h * 0.45, cy - h * 0.5);
        cairo_line_to(cr, cx + h * 0.05, cy - h * 0.3);
        cairo_stroke(cr);
    } else if (g == "map") {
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
        cairo_curve_to(cr, cx + h * 0.5, cy + h * 0.1, cx, cy + h * 0.2, cx, cy + h * 0.2);
        cairo_curve_to(cr, cx, cy + h * 0.2, cx - h * 0.5, cy + h * 0.1, cx - h * 0.5, cy - h * 0.6);
        cairo_fill(cr);
        cairo_rectangle(cr, cx - h * 0.35, cy + h * 0.45, h * 0.7, h * 0.2);
        cairo_fill(cr);
        cairo_move_to(cr, cx, cy + h * 0.2);
        cairo_line_to(cr, cx, cy + h * 0.5);
        cairo_stroke(cr);
    } else if (g == "chart") {
        for (int i = 0; i < 3; ++i)
            cairo_rectangle(cr, cx - h * 0.6 + i * h * 0.45, cy + h * 0.6 - h * 0.4 * (i + 1), h * 0.3,
                            h * 0.4 * (i + 1));
        cairo_fill(cr);
    } else if (g == "mail") {
        cairo_rectangle(cr, cx - h * 0.7, cy - h * 0.45, h * 1.4, h * 0.9);
        cairo_move_to(cr, cx - h * 0.7, cy - h * 0.45);
        cairo_line_to(cr, cx, cy + h * 0.1);
        cairo_line_to(cr, cx + h * 0.7, cy - h * 0.45);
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
        cairo_curve_to(cr, cx + h * 0.6, cy + h * 0.3, cx, cy + h * 0.7, cx, cy + h * 0.7);
        cairo_curve_to(cr, cx, cy + h * 0.7, cx - h * 0.6, cy + h * 0.3, cx - h * 0.6, cy - h * 0.45);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (g == "cloud-up" || g == "cloud-down") {
        pathCircle(cr, cx - h * 0.3, cy, h * 0.35);
        pathCircle(cr, cx + h * 0.1, cy - h * 0.15, h * 0.45);
        pathCircle(cr, cx + h * 0.45, cy + h * 0.05, h * 0.3);
        cairo_fill(cr);
        setColor(cr, c.darker(0.55));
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
        cairo_rectangle(cr, cx - h * 0.1, cy - h * 0.45, h * 0.2, h * 1.05);
        cairo_fill(cr);
    } else if (g == "globe") {
        pathCircle(cr, cx, cy, h * 0.65);
        cairo_set_line_width(cr, s * 0.07);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 0.4, 1);
        pathCircle(cr, 0, 0, h * 0.65);
        cairo_restore(cr);
        cairo_move_to(cr, cx - h * 0.65, cy);
        cairo_line_to(cr, cx + h * 0.65, cy);
        cairo_stroke(cr);
    } else {
        known = false;
    }
    cairo_restore(cr);
    return known;
}

}  // namespace assetgen
