#pragma once
#include <string>

#include "eng/base/Math.h"
#include "services/AWEffectKind.h"

class AWBoard;

// Small services every board, piece and panel uses.

// A per-frame job name: the prefix followed by the next schedule number, or by
// a number drawn before (AWScheduleNumber) for a job that names itself again.
std::string AWScheduleKey(const char* prefix);
// The same written into key, whose buffer a caller keeps so that naming a job allocates nothing.
void AWScheduleKey(const char* prefix, std::string& key);
int AWScheduleNumber();
std::string AWScheduleKey(const char* prefix, int number);

// Plays a sound effect at the stage's effect volume.
void AWPlayBoardEffect(const char* name);

// One of n choices (0 when n <= 0): from the seeded generator on stages with
// tutorial steps, so that those boards repeat, otherwise from the shared one.
int AWBoardRandom(int n);

// A pooled effect of that kind played once at pos in the board's field; arg is the kind's
// layer or colour where it takes one (AWParticleNormal::PlayAt).
void AWPlayBoardParticle(AWBoard* board, EffectKind kind, const eng::Vec3& pos, int arg = 0);
