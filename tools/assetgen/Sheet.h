// Sprite-sheet output: one power-of-two PNG page and its plist (format 3,
// never rotated, untrimmed).
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Image.h"

namespace assetgen {

struct SheetFrame {
    std::string name;
    Image image;
};

// Writes <outRoot>/<plistPath> and the page beside it, named like the plist
// with ".png". Frames keep 1 extruded pixel plus 1 clear pixel on each side.
bool writeSheet(const std::string& outRoot, const std::string& plistPath,
                const std::vector<SheetFrame>& frames, std::string& error, int* pageW = nullptr,
                int* pageH = nullptr);

std::string xmlEscape(const std::string& s);

}  // namespace assetgen
