// The font map: game font names to installed system font files.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Manifest.h"

namespace assetgen {

struct FontChain {
    std::string gameName;
    std::vector<std::string> files;  // existing files, in fallback order
    std::vector<std::string> missing;
};

// Resolves every "font" entry (args file=... in order) against the disk.
std::vector<FontChain> resolveFontMap(const std::vector<ManifestEntry>& entries);

// Scripts (by a sample letter) that no file of the chain can show: the
// game's texts come in seventeen languages.
std::vector<std::string> uncoveredScripts(const FontChain& chain);

// First existing file for a game font name, or "".
std::string primaryFont(const std::vector<FontChain>& chains, const std::string& gameName);

// Writes fonts/fontmap.txt: "<name>\t<file>[\t<fallback>...]" per line.
bool writeFontMap(const std::vector<FontChain>& chains, const std::string& outRoot, std::string& error);

}  // namespace assetgen
