// Drawing helpers shared by the recipes: the palette, shape paths, soft
// shading and labels.
#pragma once

#include <cairo.h>

#include <string>

#include "tools/assetgen/Manifest.h"

namespace assetgen {

struct Rgb {
    double r = 0, g = 0, b = 0;
    Rgb mix(const Rgb& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t};
    }
    Rgb lighter(double t) const { return mix({1, 1, 1}, t); }
    Rgb darker(double t) const { return mix({0, 0, 0}, t); }
};

// One palette for the whole pack. Piece colours are named by the frame
// families: red, yellow, green, blue, purple, white.
bool parseColor(const std::string& text, Rgb& out);
Rgb paletteColor(const std::string& name);  // black for an unknown name

// Index 0..5 of a piece colour word, or -1.
int pieceColorIndex(const std::string& word);

void setColor(cairo_t* cr, const Rgb& c, double alpha = 1.0);

// Paths (the current path is replaced).
void pathRoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void pathStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);
void pathHeart(cairo_t* cr, double cx, double cy, double size);
void pathPolygon(cairo_t* cr, double cx, double cy, double radius, int sides, double rotation);
void pathCircle(cairo_t* cr, double cx, double cy, double r);

// The silhouette of piece colour `index` (0..5) centred in a box of `size`.
void pathCandy(cairo_t* cr, int index, double cx, double cy, double size);

// Fills the current path with a soft top-left lit gradient of `base`,
// strokes it with a darker rim and adds a gloss; keeps the path.
void shadeFill(cairo_t* cr, const Rgb& base, double cx, double cy, double radius, double rim = 2.0);
// The same for a path of overlapping parts: the rim goes round the union
// only (drawn first, then covered inside by the fill).
void shadeFillMerged(cairo_t* cr, const Rgb& base, double cx, double cy, double radius, double rim = 2.0);
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.55);

// A popup frame over the whole w x h: a body of `fill` in a rim, with a shadow.
void paintPanel(cairo_t* cr, double w, double h, const Rgb& fill, const Rgb& rim, double alpha = 1.0);

// Fills the current path (and clears it) with a top-to-bottom gradient.
void fillVertical(cairo_t* cr, double y0, double y1, const Rgb& top, const Rgb& bottom);

// A radial glow from `inner` alpha at the centre to nothing at `radius`.
void softGlow(cairo_t* cr, double cx, double cy, double radius, const Rgb& c, double inner);

// Centred text in the label font; shrinks to fit `maxWidth`.
void drawLabel(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxWidth,
               const Rgb& fill, const Rgb* outline = nullptr, double outlineWidth = 0);

// The width drawLabel gives the text at that size, before any shrinking.
double labelWidth(cairo_t* cr, const std::string& text, double size);

// The text shown on a placeholder: the frame name without extension.
std::string shortName(const std::string& frameName);

// The label font comes from the font map's first existing file for this
// game font; called once before drawing starts.
void setLabelFontFile(const std::string& path);

}  // namespace assetgen
