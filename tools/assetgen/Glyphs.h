// Simple line-art glyphs for icons and button faces.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "tools/assetgen/Paint.h"

namespace assetgen {

// Draws glyph `name` centred at (cx, cy) in a box of size s; false for an
// unknown name ("none" draws nothing).
bool glyph(cairo_t* cr, const std::string& name, double cx, double cy, double s, const Rgb& c);

// The glyphs named in `names` (blank-separated) side by side, each of size s
// with a fatter `rim` behind it as an outline, `gap` apart, centred between x0
// and x1; false when a name is unknown.
bool glyphRow(cairo_t* cr, const std::string& names, double x0, double x1, double cy, double s, double gap,
              const Rgb& fill, const Rgb& rim);
// How many glyphs `names` holds.
int glyphCount(const std::string& names);

}  // namespace assetgen
