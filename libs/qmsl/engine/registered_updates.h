// The update steps the engine runs for the objects registered in its slots.
// The voice pool, stream players and stream voice pool bring their own
// steps when they exist; until then (and in tests) a hook table stands in.
//
// Thread rules: the steps run on the engine's worker under the engine lock.
// Set the hooks while no engine updates.
#pragma once
#include <cstdint>

namespace qmsl {

class CQmslStreamPlayer;
class CQmslVoicePool;
class CQmslStreamVoicePool;

struct QmslRegisteredUpdateHooks {
    void (*voicePoolBegin)(CQmslVoicePool* pool) = nullptr;
    void (*voicePoolCommit)(CQmslVoicePool* pool) = nullptr;
    // Applies the player's pending-command block; 0 on success.
    int32_t (*streamPlayerApply)(CQmslStreamPlayer* player) = nullptr;
    void (*streamVoicePoolBegin)(CQmslStreamVoicePool* pool) = nullptr;
    void (*streamVoicePoolCommit)(CQmslStreamVoicePool* pool) = nullptr;
};

// Null restores the empty steps.
void SetRegisteredUpdateHooks(const QmslRegisteredUpdateHooks* hooks);
const QmslRegisteredUpdateHooks& RegisteredUpdateHooks();

}  // namespace qmsl
