// Sound synthesis from a manifest recipe, and OGG Vorbis / MP3 output.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Manifest.h"

namespace assetgen {

constexpr int kSampleRate = 44100;

// Kinds: click, chime, arp, noise, sweep, music. Mono samples in [-1, 1].
bool synthesize(const ManifestEntry& e, std::vector<float>& out, std::string& error);

// Frequency of a note name such as "C5", "F#4" or "Bb3" (A4 = 440 Hz), or
// a plain number of hertz; 0 for anything else.
double noteHz(const std::string& note);

// Writes by extension: ".ogg" (Vorbis) or ".mp3" (MPEG layer III).
bool writeSound(const std::string& path, const std::vector<float>& samples, std::string& error);

}  // namespace assetgen
