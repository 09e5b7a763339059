#include "character/script/script_sound_tally.h"

namespace Animation {
namespace {

ScriptSoundTally g_scriptSounds;

}  // namespace

void TallyScriptSound(bool started)
{
    ++g_scriptSounds.requested;
    if (started)
        ++g_scriptSounds.started;
}

ScriptSoundTally TakeScriptSoundTally()
{
    const ScriptSoundTally taken = g_scriptSounds;
    g_scriptSounds = {};
    return taken;
}

}  // namespace Animation
