// The decisions of the Finder's target-circle upkeep that need no circle:
// which lock levels a display mode shows, how the lock candidate is chosen
// among the circles inside the frame, and the sound of a lock gained or lost.
// The per-frame walk over the circle lists applies them.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Player {

// Screen distance within which a circle can become the lock candidate.
constexpr float kAimRadius = 110.0f;
// Sounds of the lock count leaving and returning to 0, and of a lock-on
// pressed with no candidate.
constexpr int32_t kLockGainedSound = 25606;
constexpr int32_t kLockLostSound = 25607;
constexpr int32_t kLockMissSound = 25609;

// Display modes: 0 all, 1 candidates (levels 4, 5), 2 level 5 only, 3 none.
// Whether a circle above level 2 is shown while nothing is locked on.
bool IsShownByDisplayMode(int32_t mode, int32_t lockLevel);

// A circle's candidate measure: its distance from the screen centre, or
// minus its screen radius when the radius reaches the centre.
float CandidateMeasure(float screenX, float screenY, float screenRadius);

struct CandidateCircle {
    float screenX = 0.0f;
    float screenY = 0.0f;
    float screenRadius = 0.0f;
    bool selectable = true;
    bool inFrame = true;
};
// The index of the candidate (smallest measure, the first on a tie) among
// the selectable circles inside the frame whose measure is within the aim
// radius; -1 when there is none.
int32_t ChooseCandidate(const CandidateCircle* circles, int32_t count, float aimRadius = kAimRadius);

// The sound of a change of the locked count (levels 3 and above): gained
// from 0, lost to 0, else none (0).
int32_t LockTransitionSound(int32_t before, int32_t after);

}  // namespace Game::Player
