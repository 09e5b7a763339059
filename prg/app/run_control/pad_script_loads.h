// What a pad script's waits know of the file loads: whether the two
// resource loaders have work, how far they have come, and which load the
// others wait behind (Game::PadScriptPlayer::Advance reads it each pass).
//
// Thread rules: the update thread, where the loaders' pending queues live.
#pragma once
#include <cstdint>

#include "app/run_control/pad_script_player.h"

namespace Game {

// The published loaders as they stand, dated `milliseconds`; nothing in
// flight while none is published.
PadScriptLoads ReadPadScriptLoads(int64_t milliseconds);

}  // namespace Game
