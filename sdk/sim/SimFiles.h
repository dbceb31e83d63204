#pragma once
#include <string>

namespace sdk::sim {

enum class ReadOutcome { Ok, Missing, Failed };

// Reads a whole file.
ReadOutcome ReadWhole(const std::string& path, std::string& out);

// Replaces path with bytes so that a crash at any point leaves either the old
// file or the new one under path: a temporary file beside it, written and
// synced, then renamed over it. False when path still holds the old file.
bool WriteWhole(const std::string& path, const std::string& bytes);

// Tests: the simulators' writes stop for good after `steps` more steps, as a
// power cut would (each byte written is a step, and so is each rename); what
// was done until then stays on disk. A negative count never stops them.
void CutWritesForTests(long steps);
// True once a cut has stopped a write.
bool WritesCutForTests();

}  // namespace sdk::sim
