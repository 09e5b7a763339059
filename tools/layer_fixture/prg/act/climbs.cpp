// The behaviours reaching into the effects above them: refused.
#include "act/blackboard.h"
#include "effect/effect_manager.h"
#include "game/ghost/ghost_manager.h"
