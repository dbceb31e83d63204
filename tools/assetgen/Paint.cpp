/*
 * Draws shapes, shading and text onto a cairo context that the caller owns. The path functions
 * only build outlines; a shading or fill call then paints the current path, and some of those
 * calls keep it for further strokes while others consume it. Colours come from one fixed table or
 * from hex text. Label drawing and measuring share one font face held in file-level state, so
 * setLabelFontFile has to succeed before text shows up.
 */
#include "tools/assetgen/Paint.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace assetgen {

namespace {

const std::map<std::string, Rgb>& palette() {
    static const std::map<std::string, Rgb> p = {
        // pieces
        {"red", {0.90, 0.22, 0.27}},
        {"yellow", {0.97, 0.76, 0.15}},
        {"green", {0.24, 0.75, 0.35}},
        {"blue", {0.18, 0.53, 0.92}},
        {"purple", {0.61, 0.31, 0.84}},
        {"white", {0.93, 0.92, 0.96}},
        {"orange", {0.96, 0.58, 0.20}},
        // interface
        {"cream", {1.00, 0.96, 0.88}},
        {"choco", {0.48, 0.31, 0.18}},
        {"pink", {0.93, 0.42, 0.56}},
        {"mint", {0.45, 0.85, 0.75}},
        {"sky", {0.45, 0.72, 0.95}},
        {"night", {0.12, 0.14, 0.32}},
        {"gold", {1.00, 0.80, 0.22}},
        {"gray", {0.60, 0.64, 0.68}},
        {"ink", {0.29, 0.20, 0.15}},
        {"black", {0.0, 0.0, 0.0}},
        {"pure", {1.0, 1.0, 1.0}},
    };
    return p;
}

// The face is created from this library, so it has to be released first. A null gLabelFace means
// no label font: drawLabel then draws nothing and labelWidth returns 0.
FT_Library gFtLib = nullptr;
cairo_font_face_t* gLabelFace = nullptr;

}  // namespace

// Takes "#rrggbb" or a palette name and leaves `out` untouched on failure. "#ff8000" gives
// 255/255, 128/255 and 0, that is 1.0, about 0.502 and 0.
bool parseColor(const std::string& text, Rgb& out) {
    if (text.size() == 7 && text[0] == '#') {
        unsigned v = 0;
        if (std::sscanf(text.c_str() + 1, "%6x", &v) != 1) return false;
        out = {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
        return true;
    }
    const auto it = palette().find(text);
    if (it == palette().end()) return false;
    out = it->second;
    return true;
}

Rgb paletteColor(const std::string& name) {
    Rgb c;
    parseColor(name, c);
    return c;
}

// The order of the names is a contract with pathCandy, whose switch uses the same numbers for the
// shapes.
int pieceColorIndex(const std::string& word) {
    static const char* names[] = {"red", "yellow", "green", "blue", "purple", "white"};
    for (int i = 0; i < 6; ++i)
        if (word == names[i]) return i;
    return -1;
}

void setColor(cairo_t* cr, const Rgb& c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void paintPanel(cairo_t* cr, double w, double h, const Rgb& fill, const Rgb& rim, double alpha) {
    // For a 200x60 panel the corner radius is 18 and the rim is 4.8 wide, which gives the body a
    // radius of 18 - 2.88 = 15.12.
    const double r = std::min(28.0, std::min(w, h) * 0.3), m = 3;
    // The shadow sits 3 units below the rim shape. Both are 3 units shorter than the inset box, so
    // the shadow still ends at h - m.
    pathRoundedRect(cr, m, m + 3, w - 2 * m, h - 2 * m - 3, r);
    setColor(cr, rim.darker(0.3), 0.6);
    cairo_fill(cr);
    pathRoundedRect(cr, m, m, w - 2 * m, h - 2 * m - 3, r);
    setColor(cr, rim);
    cairo_fill(cr);
    const double in = std::min(8.0, std::min(w, h) * 0.08);
    pathRoundedRect(cr, m + in, m + in, w - 2 * (m + in), h - 2 * (m + in) - 3, r - in * 0.6);
    // `alpha` applies to the body alone; below 1 the rim colour already painted underneath shows
    // through.
    setColor(cr, fill, alpha);
    cairo_fill(cr);
}

void pathRoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Past half the shorter side the corner arcs would overlap, so a large r ends in a pill shape.
    r = std::min(r, std::min(w, h) / 2);
    // A new sub-path stops cairo_arc from drawing a line from the previous point. Shapes already
    // in the path stay there, which lets several parts be combined for shadeFillMerged.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void pathStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Angles start at -90 degrees, so with no rotation the first tip points up. Five points
        // give ten vertices 36 degrees apart, alternating between outer and inner radius.
        const double a = rotation - M_PI / 2 + i * M_PI / points;
        const double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void pathHeart(cairo_t* cr, double cx, double cy, double s) {
    // The notch between the lobes. The outline runs from the bottom tip up the left side to this
    // point, then down the right side with mirrored control points.
    const double top = cy - s * 0.28;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.46);
    cairo_curve_to(cr, cx - s * 0.62, cy + s * 0.02, cx - s * 0.50, top - s * 0.38, cx, top);
    cairo_curve_to(cr, cx + s * 0.50, top - s * 0.38, cx + s * 0.62, cy + s * 0.02, cx, cy + s * 0.46);
    cairo_close_path(cr);
}

void pathPolygon(cairo_t* cr, double cx, double cy, double radius, int sides, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < sides; ++i) {
        // As in pathStar, the first corner is at the top, so four sides without rotation give a
        // diamond and three a triangle pointing up.
        const double a = rotation - M_PI / 2 + i * 2 * M_PI / sides;
        cairo_line_to(cr, cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    cairo_close_path(cr);
}

void pathCircle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void pathCandy(cairo_t* cr, int index, double cx, double cy, double size) {
    // Unlike the single shape functions, this drops whatever path was there before. An index
    // outside 0..4 draws the diamond.
    cairo_new_path(cr);
    const double h = size / 2;
    switch (index) {
        case 0:  // red: heart
            pathHeart(cr, cx, cy + size * 0.04, size * 1.02);
            break;
        case 1:  // yellow: star
            pathStar(cr, cx, cy + size * 0.04, h * 1.0, h * 0.52, 5);
            break;
        case 2:  // green: rounded square
            pathRoundedRect(cr, cx - h * 0.82, cy - h * 0.82, h * 1.64, h * 1.64, h * 0.38);
            break;
        case 3: {  // blue: water drop, pointed at the top
            // The round part is centred below the middle: the tip is at cy - 0.98h and the bottom
            // at cy + 0.22h + 0.7h = cy + 0.92h. With y pointing down, the arc from 0 to pi passes
            // through the bottom.
            const double r = h * 0.7, by = cy + h * 0.22;
            cairo_new_sub_path(cr);
            cairo_move_to(cr, cx, cy - h * 0.98);
            cairo_curve_to(cr, cx + r * 0.35, by - r * 1.1, cx + r, by - r * 0.55, cx + r, by);
            cairo_arc(cr, cx, by, r, 0, M_PI);
            cairo_curve_to(cr, cx - r, by - r * 0.55, cx - r * 0.35, by - r * 1.1, cx, cy - h * 0.98);
            cairo_close_path(cr);
            break;
        }
        case 4:  // purple: rounded triangle
            // A triangle reaches further up from its centre than down, so it is lowered by 0.14h;
            // it then spans cy - 0.86h to cy + 0.64h.
            pathPolygon(cr, cx, cy + h * 0.14, h * 1.0, 3, 0);
            break;
        default:  // white: diamond
            pathPolygon(cr, cx, cy, h * 0.98, 4, 0);
            break;
    }
}

void shadeFill(cairo_t* cr, const Rgb& base, double cx, double cy, double radius, double rim) {
    // The small inner circle is moved up and left to place the highlight. With radius 40 it lies
    // 14 left of and 16 above the centre, and the darkest colour is reached at 50 from the centre.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - radius * 0.35, cy - radius * 0.4, radius * 0.1, cx,
                                                     cy, radius * 1.25);
    const Rgb light = base.lighter(0.55), dark = base.darker(0.28);
    cairo_pattern_add_color_stop_rgb(g, 0.0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 0.55, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(g, 1.0, dark.r, dark.g, dark.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this only gives up the local one.
    cairo_pattern_destroy(g);
    if (rim > 0) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, rim);
        // The stroke is centred on the outline, so half of its width covers the edge of the fill.
        setColor(cr, base.darker(0.45), 0.9);
        cairo_stroke_preserve(cr);
    }
}

void shadeFillMerged(cairo_t* cr, const Rgb& base, double cx, double cy, double radius, double rim) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Half of a stroke falls inside the path. Doubling the width leaves `rim` visible outside,
    // while the fill covers the inner half and the lines where parts overlap.
    cairo_set_line_width(cr, rim * 2);
    setColor(cr, base.darker(0.45), 0.9);
    cairo_stroke_preserve(cr);
    // A rim of 0 skips the stroke in shadeFill, which would otherwise draw the inner outlines
    // again on top.
    shadeFill(cr, base, cx, cy, radius, 0);
}

void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Scaling the unit circle turns the round gradient and its outline into the same ellipse. rx
    // and ry must not be zero, because cairo puts the context into an error state for such a
    // scale.
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    // The path is not part of what cairo_save stores, so the caller's current path is lost here.
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void fillVertical(cairo_t* cr, double y0, double y1, const Rgb& top, const Rgb& bottom) {
    // Both x values are 0, so colour changes with y only; above y0 and below y1 the end colours
    // continue.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void softGlow(cairo_t* cr, double cx, double cy, double radius, const Rgb& c, double inner) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, inner);
    // The middle stop makes the glow fall off faster than a straight ramp: with inner 0.8 it is
    // 0.36 at 45% of the radius, not 0.44.
    cairo_pattern_add_color_stop_rgba(g, 0.45, c.r, c.g, c.b, inner * 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void setLabelFontFile(const std::string& path) {
    // The face is freed by cairo once its last scaled font goes; the library
    // only after cairo's caches are flushed.
    if (gLabelFace) {
        cairo_font_face_destroy(gLabelFace);
        gLabelFace = nullptr;
        // Cairo allows this reset only while no cairo objects are in use, so a font change must
        // not happen in the middle of drawing.
        cairo_debug_reset_static_data();
    }
    if (gFtLib) {
        FT_Done_FreeType(gFtLib);
        gFtLib = nullptr;
    }
    // An empty path just unloads the current font and leaves labels off, as does a failure in the
    // steps below.
    if (path.empty()) return;
    if (FT_Init_FreeType(&gFtLib) != 0) return;
    FT_Face face = nullptr;
    if (FT_New_Face(gFtLib, path.c_str(), 0, &face) != 0) return;
    gLabelFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    // Cairo does not take ownership of the FT_Face. Attached as user data, it is closed when cairo
    // destroys the font face; the static key's address identifies the slot.
    static cairo_user_data_key_t key;
    cairo_font_face_set_user_data(gLabelFace, &key, face,
                                  [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
}

void drawLabel(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxWidth,
               const Rgb& fill, const Rgb* outline, double outlineWidth) {
    if (!gLabelFace || text.empty()) return;
    cairo_save(cr);
    cairo_set_font_face(cr, gLabelFace);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    if (ext.x_advance > maxWidth && ext.x_advance > 0) {
        // Width grows about in step with size: text 200 wide at size 40 with a limit of 150 drops
        // to size 30. Measuring again gives the extents used for centring.
        size *= maxWidth / ext.x_advance;
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text.c_str(), &ext);
    }
    cairo_new_path(cr);
    // Centres by advance across and by the inked height down. y_bearing is negative above the
    // baseline: with -30 and a height of 30 the baseline lands 15 below cy.
    cairo_move_to(cr, cx - ext.x_advance / 2, cy - (ext.y_bearing + ext.height / 2));
    cairo_text_path(cr, text.c_str());
    if (outline && outlineWidth > 0) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Doubled because the fill painted afterwards hides the inner half, leaving outlineWidth
        // visible around the letters.
        cairo_set_line_width(cr, outlineWidth * 2);
        setColor(cr, *outline);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

double labelWidth(cairo_t* cr, const std::string& text, double size) {
    if (!gLabelFace || text.empty()) return 0;
    // The context serves for measuring only; its font settings are put back afterwards.
    cairo_save(cr);
    cairo_set_font_face(cr, gLabelFace);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_restore(cr);
    return ext.x_advance;
}

std::string shortName(const std::string& frameName) {
    std::string s = frameName;
    const auto slash = s.find_last_of('/');
    if (slash != std::string::npos) s = s.substr(slash + 1);
    // Only the last extension goes: "ui/btn.play.png" becomes "btn.play".
    const auto dot = s.find_last_of('.');
    if (dot != std::string::npos) s = s.substr(0, dot);
    return s;
}

}  // namespace assetgen
