// Skeleton output: the engine's JSON skeleton, its text atlas and the atlas
// page (the format is described in eng/README.md, "Skeletons"). The rigs
// themselves (parts, drawings, keys) are code, chosen by the manifest kind.
#pragma once

#include <string>

#include "tools/assetgen/Manifest.h"

namespace assetgen {

bool isSkeletonRig(const std::string& kind);

// Writes <outRoot>/<entry.name> (the skeleton), the atlas named by the
// entry's `atlas` argument and the page beside the atlas, named like it with
// ".png".
bool writeSkeleton(const ManifestEntry& entry, const std::string& outRoot, std::string& error);

}  // namespace assetgen
