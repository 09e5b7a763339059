// The update steps the engine runs for the objects registered in its slots.
// The voice pool's steps are the default; the stream players and stream
// voice pool bring theirs when they exist. Tests may replace the table.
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

// Null restores the default steps.
void SetRegisteredUpdateHooks(const QmslRegisteredUpdateHooks* hooks);
const QmslRegisteredUpdateHooks& RegisteredUpdateHooks();

}  // namespace qmsl
