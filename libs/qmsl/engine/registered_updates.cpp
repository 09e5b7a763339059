#include "qmsl/engine/registered_updates.h"

#include "qmsl/stream/stream_player.h"
#include "qmsl/streampool/stream_voice_pool.h"
#include "qmsl/voicepool/voice_pool.h"

namespace qmsl {
namespace {

// The steps of the registered objects: the voice pool's two, the stream
// players' hand-over and the stream voice pool's two.
QmslRegisteredUpdateHooks DefaultHooks()
{
    QmslRegisteredUpdateHooks hooks;
    hooks.voicePoolBegin = [](CQmslVoicePool* pool) { pool->ApplyPending(); };
    hooks.voicePoolCommit = [](CQmslVoicePool* pool) { pool->PostUpdate(); };
    hooks.streamPlayerApply = [](CQmslStreamPlayer* player) { return player->ApplyPending(); };
    hooks.streamVoicePoolBegin = [](CQmslStreamVoicePool* pool) { pool->FlushPending(); };
    hooks.streamVoicePoolCommit = [](CQmslStreamVoicePool* pool) { pool->RefreshChannels(); };
    return hooks;
}

QmslRegisteredUpdateHooks g_hooks = DefaultHooks();

}  // namespace

void SetRegisteredUpdateHooks(const QmslRegisteredUpdateHooks* hooks)
{
    g_hooks = hooks != nullptr ? *hooks : DefaultHooks();
}

const QmslRegisteredUpdateHooks& RegisteredUpdateHooks()
{
    return g_hooks;
}

}  // namespace qmsl
