// AngelCode BMFont (text .fnt plus one PNG page) rendered with FreeType.
#pragma once

#include <string>

#include "tools/assetgen/Manifest.h"

namespace assetgen {

// Renders `e` (a "bmfont" entry) from the TTF file `ttfPath` into
// <outRoot>/<e.name> and its page beside it.
bool writeBitmapFont(const ManifestEntry& e, const std::string& ttfPath, const std::string& outRoot,
                     std::string& error);

}  // namespace assetgen
