// Particle and effect textures: soft glows, sparks, debris and the
// textures sampled by the custom-drawn meshes.
#include <cmath>
#include <cstdint>

#include "tools/assetgen/Recipes.h"

namespace assetgen {
namespace {

const Rgb kWhite{1, 1, 1};

// 32-bit FNV-1a: a frame name gives the same seed on every run, so renaming a frame redraws its
// random shape.
uint32_t hashName(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

// Deterministic per-frame noise so fragments of one family differ.
struct Lcg {
    uint32_t s;
    // The state wraps at 2^32. The low 8 bits, the least random ones of such a generator, are
    // dropped, and the other 24 divided by 2^24 give a value from 0 up to but not including 1.
    double next() {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 16777216.0;
    }
};

// Each ray is a thin diamond reaching r both ways from the centre, so n of them make 2n points and
// half a turn is enough to spread them: n = 8 gives 16 points, 22.5 degrees apart.
void rays(cairo_t* cr, double cx, double cy, double r, int n, double width, const Rgb& c, double alpha,
          double rot = 0) {
    for (int i = 0; i < n; ++i) {
        const double a = rot + i * M_PI / n;
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
        cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, a);
        cairo_new_path(cr);
        cairo_move_to(cr, -r, 0);
        cairo_line_to(cr, 0, -width);
        cairo_line_to(cr, r, 0);
        cairo_line_to(cr, 0, width);
        cairo_close_path(cr);
        // Cairo keeps the path across a restore but not the rotation, so the diamond stays turned
        // while the gradient, centred at (cx, cy), is read in the unrotated frame.
        cairo_restore(cr);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

void glow(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    // Frame-sheet emitters show their frames upside down: frames drawn for them alone are stored so.
    if (dc.entry.arg("flip") == "y") {
        // Maps y to dc.h - y for everything drawn below. Nothing undoes it here, so the shapes
        // need not know about it.
        cairo_translate(cr, 0, dc.h);
        cairo_scale(cr, 1, -1);
    }
    const std::string shape = dc.entry.arg("shape", "soft");
    const Rgb c = dc.color("color", "pure");
    const double cx = dc.w / 2, cy = dc.h / 2, r = dc.minSide() / 2;
    if (shape == "soft") {
        softGlow(cr, cx, cy, r, c, 1.0);
    } else if (shape == "disc") {
        // Opaque almost to its rim: a spotlight hole cut at half alpha stays nearly its full size.
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, r * 0.85, cx, cy, r);
        // Inside the inner circle the first stop holds. Alpha falls from 1 at 0.85 r to 0 at r, so
        // it passes one half at 0.925 r.
        cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    } else if (shape == "ring") {
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, r * 0.55, cx, cy, r);
        // The stops run from 0.55 r to r, which puts the brightest line at 0.775 r and leaves the
        // middle empty.
        cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.5, c.r, c.g, c.b, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    } else if (shape == "flare") {
        softGlow(cr, cx, cy, r * 0.7, c, 0.9);
        // Two diamonds starting at 45 degrees make a four-pointed diagonal cross. The white core
        // goes on last, over their crossing.
        rays(cr, cx, cy, r, 2, r * 0.08, kWhite.mix(c, 0.3), 1.0, M_PI / 4);
        softGlow(cr, cx, cy, r * 0.25, kWhite, 1.0);
    } else if (shape == "sunburst") {
        rays(cr, cx, cy, r, 8, r * 0.12, c, 0.8);
        softGlow(cr, cx, cy, r * 0.5, c, 0.7);
    } else if (shape == "star") {
        softGlow(cr, cx, cy, r, c, 0.5);
        pathStar(cr, cx, cy, r * 0.75, r * 0.32, 5);
        setColor(cr, kWhite.mix(c, 0.5));
        cairo_fill(cr);
    } else if (shape == "spark") {
        softGlow(cr, cx, cy, r * 0.5, c, 0.8);
        pathStar(cr, cx, cy, r, r * 0.16, 4);
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0.2);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    } else if (shape == "puff") {
        // Smoke is drawn as dozens of additive puffs over each other: a faint one adds up.
        const double strength = std::stod(dc.entry.arg("strength", "0.5"));
        // Seeded from the name, so each frame of a family gets its own cloud and gets it again on
        // the next run.
        Lcg rnd{hashName(dc.entry.name)};
        for (int i = 0; i < 7; ++i) {
            // Three draws a puff, in the order angle, distance, radius; another order changes the
            // existing pictures. Distance stays under 0.35 r and radius under 0.65 r, so a puff
            // reaches at most r from the centre.
            const double a = rnd.next() * 2 * M_PI, d = rnd.next() * r * 0.35;
            softGlow(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, r * (0.45 + 0.2 * rnd.next()), c,
                     strength);
        }
    } else if (shape == "drop") {
        // A particle is square: a slim drop keeps its shape only as a narrow one in a square frame.
        const double slim = std::stod(dc.entry.arg("slim", "1"));
        // Narrows about the vertical line x = cx, so the drop stays centred. The scale also holds
        // for the gloss below. `slim` must not be 0, as cairo rejects a matrix that cannot be
        // inverted.
        cairo_translate(cr, cx, 0);
        cairo_scale(cr, slim, 1);
        cairo_translate(cr, -cx, 0);
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy - r * 0.9);
        // Down the right side to the round bottom, then back up the left to the tip; the two
        // curves mirror each other about cx.
        cairo_curve_to(cr, cx + r * 0.5, cy, cx + r * 0.5, cy + r * 0.8, cx, cy + r * 0.8);
        cairo_curve_to(cr, cx - r * 0.5, cy + r * 0.8, cx - r * 0.5, cy, cx, cy - r * 0.9);
        cairo_close_path(cr);
        setColor(cr, c, 0.75);
        cairo_fill(cr);
        gloss(cr, cx - r * 0.12, cy + r * 0.2, r * 0.12, r * 0.25, 0.8);
    } else if (shape == "fire") {
        // Fire has fixed colours: the `color` argument is not used in this branch.
        softGlow(cr, cx, cy + r * 0.2, r * 0.9, {1.0, 0.45, 0.1}, 0.8);
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy - r * 0.85);
        cairo_curve_to(cr, cx + r * 0.6, cy - r * 0.1, cx + r * 0.55, cy + r * 0.75, cx, cy + r * 0.75);
        cairo_curve_to(cr, cx - r * 0.55, cy + r * 0.75, cx - r * 0.6, cy - r * 0.1, cx, cy - r * 0.85);
        cairo_close_path(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.9, 0.3, 0.9);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.3, 0.05, 1);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    } else if (shape == "streak") {
        // a vertical light streak, brightest in the middle
        cairo_pattern_t* gx = cairo_pattern_create_linear(0, 0, dc.w, 0);
        cairo_pattern_add_color_stop_rgba(gx, 0, c.r, c.g, c.b, 0);
        cairo_pattern_add_color_stop_rgba(gx, 0.35, c.r, c.g, c.b, 0.8);
        cairo_pattern_add_color_stop_rgba(gx, 0.5, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(gx, 0.65, c.r, c.g, c.b, 0.8);
        cairo_pattern_add_color_stop_rgba(gx, 1, c.r, c.g, c.b, 0);
        // Only the alpha of this one counts, as the mask. It multiplies the gradient across: 0.35
        // of the way over (0.8) and an eighth of the way down (0.5) the streak has alpha 0.4.
        cairo_pattern_t* gy = cairo_pattern_create_linear(0, 0, 0, dc.h);
        cairo_pattern_add_color_stop_rgba(gy, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(gy, 0.25, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(gy, 0.75, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(gy, 1, 0, 0, 0, 0);
        cairo_set_source(cr, gx);
        cairo_mask(cr, gy);
        cairo_pattern_destroy(gx);
        cairo_pattern_destroy(gy);
    } else if (shape == "shot") {
        // comet pointing up: bright head, fading tail below
        cairo_new_path(cr);
        cairo_move_to(cr, cx, dc.h);
        cairo_line_to(cr, cx - dc.w * 0.3, dc.h * 0.3);
        // With y pointing down, the angles from pi to 2 pi pass over the top, so the arc caps the
        // head from left to right and closing the path returns to the tail's tip. In a square
        // frame the cap just touches the top edge.
        cairo_arc(cr, cx, dc.h * 0.3, dc.w * 0.3, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, dc.h);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.3, c.r, c.g, c.b, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        softGlow(cr, cx, dc.h * 0.28, dc.w * 0.35, kWhite, 0.9);
    } else if (shape == "burst") {
        // one frame of an expanding ring-and-sparks animation
        const int frame = dc.integer("frame", 1), frames = std::max(1, dc.integer("frames", 8));
        const double t = static_cast<double>(frame) / frames;
        // The ring grows as it fades: frame 1 of 8 (t = 0.125) has radius 0.29 r and alpha 0.9,
        // frame 8 has 0.95 r and 0.2.
        const double rr = r * (0.2 + 0.75 * t), fade = 1.0 - 0.8 * t;
        pathCircle(cr, cx, cy, rr);
        cairo_set_line_width(cr, r * 0.12 * (1.2 - t));
        setColor(cr, c, fade);
        cairo_stroke(cr);
        for (int i = 0; i < 8; ++i) {
            // Eight sparks 45 degrees apart, turned by t radians so that they swirl as the ring
            // grows. In the last frame they reach 0.855 r + 0.12 r, still inside r.
            const double a = i * M_PI / 4 + t;
            softGlow(cr, cx + std::cos(a) * rr * 0.9, cy + std::sin(a) * rr * 0.9, r * 0.12, kWhite, fade);
        }
    } else if (shape == "tail") {
        // motion-streak texture: sampled across the stroke
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, dc.h);
        // Varies only from top to bottom: clear at both edges, white in the middle, the same along
        // the whole width.
        cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    } else {
        dc.fail("unknown glow shape '" + shape + "'");
    }
}
ASSETGEN_RECIPE("glow", glow);

// A debris fragment; each index of a family gets its own outline.
void shard(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const Rgb c = dc.color("color", "gray");
    // The constant sets this sequence apart from the one a puff of the same name would draw.
    Lcg rnd{hashName(dc.entry.name) ^ 0x9e3779b9u};
    const double cx = dc.w / 2, cy = dc.h / 2, r = dc.minSide() * 0.45;
    // Four to six corners: index 1 gives 5, 2 gives 6 and 3 gives 4.
    const int corners = 4 + dc.integer("index", 1) % 3;
    cairo_new_path(cr);
    for (int i = 0; i < corners; ++i) {
        // The jitter stays below 0.6 radians while even six corners lie 1.05 apart, so they keep
        // their order round the centre and the outline does not cross itself.
        const double a = i * 2 * M_PI / corners + rnd.next() * 0.6;
        const double d = r * (0.6 + 0.4 * rnd.next());
        cairo_line_to(cr, cx + std::cos(a) * d, cy + std::sin(a) * d);
    }
    cairo_close_path(cr);
    shadeFill(cr, c, cx, cy, r, 1.2);
}
ASSETGEN_RECIPE("shard", shard);

// The board outline band is sampled diagonally across its width, so the
// shade follows x + y: dark rims, a light middle.
void border(DrawContext& dc) {
    const Rgb edge = dc.color("color", "choco"), mid = dc.color("light", "cream");
    const int w = static_cast<int>(dc.w), h = static_cast<int>(dc.h);
    cairo_surface_t* target = cairo_get_target(dc.cr);
    // The pixels are written directly, past cairo: its pending drawing has to reach memory first,
    // and its transform and clip do not apply. The target must be an image surface with 32-bit
    // pixels, at least w by h.
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    // In bytes, and possibly more than 4 * w, so rows are stepped on the byte pointer before the
    // cast to pixels.
    const int stride = cairo_image_surface_get_stride(target);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The mean of the pixel centre's two fractions: near 0 in the top-left corner, 0.5
            // along the other diagonal, near 1 at the bottom right.
            const double t = (x + 0.5) / w * 0.5 + (y + 0.5) / h * 0.5;
            // A power below 1 widens the light band: at t = 0.25 the sine is 0.71 but k is 0.78.
            // At t = 0.5 k is 1, the pure light colour.
            const double k = std::pow(std::sin(t * M_PI), 0.7);
            const Rgb p = edge.mix(mid, k);
            uint32_t* px = reinterpret_cast<uint32_t*>(data + y * stride) + x;
            *px = 0xff000000u | (static_cast<uint32_t>(p.r * 255) << 16) |
                  (static_cast<uint32_t>(p.g * 255) << 8) | static_cast<uint32_t>(p.b * 255);
        }
    // Tells cairo that the memory changed behind its back, so that it drops anything it has cached
    // of the surface.
    cairo_surface_mark_dirty(target);
}
ASSETGEN_RECIPE("border", border);

// Lightning texture: a grid of cells, each a bolt strand running down the
// cell (u across the bolt, v along it).
void lightning(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    const int cols = dc.integer("columns", 4), rows = dc.integer("rows", 4);
    const Rgb c = dc.color("color", "#b8d8ff");
    const double cw = dc.w / rows, ch = dc.h / cols;
    // A fixed seed gives the same texture on every run. One sequence runs through all the cells,
    // so each bolt differs, and changing the grid or the draws per bolt changes the later ones.
    Lcg rnd{12345};
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const double x0 = i * cw, y0 = j * ch;
            // A clip can only shrink, so each cell needs its own save and restore; otherwise the
            // second cell would be cut to nothing. The clip keeps the halo and strokes out of the
            // neighbouring cells.
            cairo_save(cr);
            cairo_rectangle(cr, x0, y0, cw, ch);
            cairo_clip(cr);
            cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x0 + cw, 0);
            cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0);
            cairo_pattern_add_color_stop_rgba(g, 0.5, c.r, c.g, c.b, 0.45);
            cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
            cairo_set_source(cr, g);
            cairo_paint(cr);
            cairo_pattern_destroy(g);
            cairo_new_path(cr);
            double x = x0 + cw / 2;
            cairo_move_to(cr, x, y0);
            for (int k = 1; k <= 8; ++k) {
                // Eight straight pieces, each ending within 0.2 of the cell's width from its
                // middle line. The offset is taken from that line and not from the last point, so
                // the bolt cannot wander off.
                x = x0 + cw / 2 + (rnd.next() - 0.5) * cw * 0.4;
                cairo_line_to(cr, x, y0 + ch * k / 8);
            }
            cairo_set_line_width(cr, cw * 0.12);
            setColor(cr, c, 0.9);
            // Keeps the path, so the thin white core follows exactly the wider coloured stroke
            // beneath it.
            cairo_stroke_preserve(cr);
            cairo_set_line_width(cr, cw * 0.05);
            setColor(cr, kWhite);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
}
ASSETGEN_RECIPE("lightning", lightning);

}  // namespace
}  // namespace assetgen
