// What the animation scripts' sound requests did since the last take: the
// requests that fired and the sounds the game's SE manager started for them
// (a request it refuses, for want of the sound's bank, within the sound's
// cool-down or past its voices, starts none). Read by `--stats`.
//
// Thread rules: update thread only (the operations tally as they fire, the
// application takes once a pass).
#pragma once
#include <cstdint>

namespace Animation {

struct ScriptSoundTally {
    uint32_t requested = 0;
    uint32_t started = 0;
};

// One request fired; `started` when it started its sound.
void TallyScriptSound(bool started);
// The sums since the last take, set back to 0.
ScriptSoundTally TakeScriptSoundTally();

}  // namespace Animation
