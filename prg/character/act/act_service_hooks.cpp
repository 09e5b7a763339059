// The installed act-service hooks: none in the game.
#include "character/act/act_service_hooks.h"

namespace Character {
namespace {

ActServiceHooks* g_actServiceHooks = nullptr;

}  // namespace

void SetActServiceHooks(ActServiceHooks* hooks) { g_actServiceHooks = hooks; }

ActServiceHooks* GetActServiceHooks() { return g_actServiceHooks; }

}  // namespace Character
