#include "qmsl/engine/registered_updates.h"

namespace qmsl {
namespace {

QmslRegisteredUpdateHooks g_hooks;

}  // namespace

void SetRegisteredUpdateHooks(const QmslRegisteredUpdateHooks* hooks)
{
    g_hooks = hooks != nullptr ? *hooks : QmslRegisteredUpdateHooks{};
}

const QmslRegisteredUpdateHooks& RegisteredUpdateHooks()
{
    return g_hooks;
}

}  // namespace qmsl
