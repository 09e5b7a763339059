#include "qmsl/engine/registered_updates.h"

#include "qmsl/voicepool/voice_pool.h"

namespace qmsl {
namespace {

// The steps of the objects that exist: the voice pool's two.
QmslRegisteredUpdateHooks DefaultHooks()
{
    QmslRegisteredUpdateHooks hooks;
    hooks.voicePoolBegin = [](CQmslVoicePool* pool) { pool->ApplyPending(); };
    hooks.voicePoolCommit = [](CQmslVoicePool* pool) { pool->PostUpdate(); };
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
