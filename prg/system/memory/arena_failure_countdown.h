// Failure injection for the named arenas, for tests that check what a
// builder does at every allocation it makes: SetArenaFailureCountdown arms
// one arena so that its k-th allocation from now (k = 0: the next one)
// answers null, as an exhausted arena would; every other allocation, and
// every free, goes to the arena as before.
//
// Arming publishes a forwarding allocator in place of the arena (through
// ReplaceArena); it stays published, disarmed, until ReplaceArena replaces
// it, so that owners that kept the pointer still free through it. Test
// builds only: set-up time, while no other thread allocates.
#pragma once
#include <cstdint>

#include "system/memory/arenas.h"

namespace System {

// Arms the arena's countdown; a negative k disarms it. False when no arena
// of that index is published.
bool SetArenaFailureCountdown(ArenaIndex index, int32_t k);
// Whether the armed allocation has failed since the countdown was set.
bool HasArenaFailureFired(ArenaIndex index);
// Allocations the arena was asked for since the countdown was last set
// (the failed one included).
int32_t GetArenaCountdownAllocations(ArenaIndex index);

}  // namespace System
