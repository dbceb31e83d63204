// Pictures made of other frames of the manifest, drawn by their own recipes:
// the help pictures show the pieces their texts name, the special goals' icons
// the pieces they count.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>
#include <vector>

#include "tools/assetgen/Glyphs.h"
#include "tools/assetgen/Recipes.h"

namespace assetgen {
namespace {

const Rgb kWhite{1, 1, 1};
const Rgb kInk{0.18, 0.12, 0.10};

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// "a b / c d": rows of frame names, "." for an empty cell.
std::vector<std::vector<std::string>> gridRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows(1);
    for (const std::string& w : words(text)) {
        if (w == "/")
            rows.emplace_back();
        else
            rows.back().push_back(w);
    }
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

// "c,r c,r ...": cells of the grid.
std::vector<std::pair<int, int>> cellList(DrawContext& dc, const std::string& key) {
    std::vector<std::pair<int, int>> out;
    for (const std::string& w : words(dc.entry.arg(key))) {
        int c = 0, r = 0;
        char comma = 0;
        std::istringstream in(w);
        if (!(in >> c >> comma >> r) || comma != ',') {
            dc.fail(key + " takes cells as column,row, not '" + w + "'");
            break;
        }
        out.emplace_back(c, r);
    }
    return out;
}

// A double-headed arrow across the edge two cells share.
void swapArrow(cairo_t* cr, double x1, double y1, double x2, double y2, double cell) {
    const double dx = x2 - x1, dy = y2 - y1, len = std::max(1.0, std::hypot(dx, dy));
    const double ux = dx / len, uy = dy / len, reach = cell * 0.42, head = cell * 0.22;
    const double ax = (x1 + x2) / 2 - ux * reach, ay = (y1 + y2) / 2 - uy * reach;
    const double bx = (x1 + x2) / 2 + ux * reach, by = (y1 + y2) / 2 + uy * reach;
    for (int pass = 0; pass < 2; ++pass) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, pass == 0 ? cell * 0.2 : cell * 0.1);
        setColor(cr, pass == 0 ? kInk : kWhite);
        cairo_move_to(cr, ax, ay);
        cairo_line_to(cr, bx, by);
        for (const auto& [tx, ty, sx] : {std::tuple{ax, ay, 1.0}, std::tuple{bx, by, -1.0}}) {
            cairo_move_to(cr, tx + sx * (ux * head - uy * head * 0.8),
                          ty + sx * (uy * head + ux * head * 0.8));
            cairo_line_to(cr, tx, ty);
            cairo_line_to(cr, tx + sx * (ux * head + uy * head * 0.8),
                          ty + sx * (uy * head - ux * head * 0.8));
        }
        cairo_stroke(cr);
    }
}

// Frames side by side (or one above the other when they are two beside a
// board), centred in the box, each with a tick when the goal is shown met.
void drawRow(DrawContext& dc, const std::vector<std::string>& names, double x0, double y0, double w,
             double h) {
    if (names.empty()) return;
    const bool column = names.size() == 2 && w < h;
    const double n = static_cast<double>(names.size());
    const double size = column ? std::min(w * 0.9, h / n * 0.86) : std::min(w / n * 0.9, h * 0.8);
    const bool glow = dc.integer("glow", 0) != 0, tick = dc.integer("tick", 0) != 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const double t = (static_cast<double>(i) + 0.5) / n;
        const double cx = column ? x0 + w / 2 : x0 + w * t, cy = column ? y0 + h * t : y0 + h / 2;
        if (glow) softGlow(dc.cr, cx, cy, size * 0.7, paletteColor("gold"), 0.8);
        dc.frame(names[i], cx, cy, size);
        if (tick) dc.frame("mission_clear", cx + size * 0.34, cy + size * 0.32, size * 0.42);
    }
}

// A framed mini board of pieces with the swap that makes the shape, an arrow
// and what it makes; or, without a board, the frames the text names.
void help(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    pathRoundedRect(cr, 2, 2, dc.w - 4, dc.h - 4, 18);
    shadeFill(cr, paletteColor("cream"), dc.w / 2, dc.h / 2, dc.w / 2, 3);
    cairo_new_path(cr);
    const auto rows = gridRows(dc.entry.arg("board"));
    const std::vector<std::string> result = words(dc.entry.arg("result"));
    if (rows.empty()) {
        drawRow(dc, result, dc.w * 0.05, dc.h * 0.1, dc.w * 0.9, dc.h * 0.8);
        return;
    }
    std::size_t cols = 0;
    for (const auto& row : rows)
        cols = std::max(cols, row.size());
    const double boardW = result.empty() ? dc.w * 0.9 : dc.w * 0.52;
    const double cell =
        std::min(boardW / static_cast<double>(cols), dc.h * 0.84 / static_cast<double>(rows.size()));
    const double x0 =
        (result.empty() ? dc.w * 0.05 : dc.w * 0.04) + (boardW - cell * static_cast<double>(cols)) / 2;
    const double y0 = (dc.h - cell * static_cast<double>(rows.size())) / 2;
    const auto centre = [&](int c, int r) { return std::pair{x0 + (c + 0.5) * cell, y0 + (r + 0.5) * cell}; };
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < cols; ++c) {
            cairo_rectangle(cr, x0 + static_cast<double>(c) * cell, y0 + static_cast<double>(r) * cell, cell,
                            cell);
            setColor(cr, (c + r) % 2 ? Rgb{0.78, 0.84, 0.94} : Rgb{0.87, 0.91, 0.97});
            cairo_fill(cr);
        }
    // The cells that line up once the swap is made.
    for (const auto& [c, r] : cellList(dc, "mark")) {
        const auto [cx, cy] = centre(c, r);
        softGlow(cr, cx, cy, cell * 0.62, paletteColor("gold"), 0.9);
    }
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c] == ".") continue;
            const auto [cx, cy] = centre(static_cast<int>(c), static_cast<int>(r));
            dc.frame(rows[r][c], cx, cy, cell * 0.92);
        }
    const auto swap = cellList(dc, "swap");
    if (swap.size() == 2) {
        const auto [x1, y1] = centre(swap[0].first, swap[0].second);
        const auto [x2, y2] = centre(swap[1].first, swap[1].second);
        swapArrow(cr, x1, y1, x2, y2, cell);
    } else if (!swap.empty()) {
        dc.fail("swap takes two cells");
    }
    if (result.empty()) return;
    const double left = x0 + cell * static_cast<double>(cols), arrow = dc.h * 0.18;
    glyph(cr, "next", left + arrow * 0.75, dc.h / 2, arrow, paletteColor("pink"));
    const double rx = left + arrow * 1.3;
    drawRow(dc, result, rx, dc.h * 0.06, dc.w - rx - dc.w * 0.03, dc.h * 0.88);
}
ASSETGEN_RECIPE("help", help);

// One frame, or two overlapping corner to corner (the pieces of a combination).
void pieces(DrawContext& dc) {
    const std::vector<std::string> names = words(dc.entry.arg("show"));
    if (names.empty() || names.size() > 2) {
        dc.fail("show takes one or two frame names");
        return;
    }
    if (names.size() == 1) {
        dc.frame(names[0], dc.w / 2, dc.h / 2, dc.minSide() * 0.94);
        return;
    }
    const double s = dc.minSide() * 0.68;
    dc.frame(names[0], dc.w * 0.35, dc.h * 0.35, s);
    dc.frame(names[1], dc.w * 0.65, dc.h * 0.65, s);
}
ASSETGEN_RECIPE("pieces", pieces);

}  // namespace
}  // namespace assetgen
