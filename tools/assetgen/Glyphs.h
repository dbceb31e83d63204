// Simple line-art glyphs for icons and button faces.
#pragma once

#include <cairo.h>

#include <string>

#include "tools/assetgen/Paint.h"

namespace assetgen {

// Draws glyph `name` centred at (cx, cy) in a box of size s; false for an
// unknown name ("none" draws nothing).
bool glyph(cairo_t* cr, const std::string& name, double cx, double cy, double s, const Rgb& c);

}  // namespace assetgen
