#include "effect/kinds/player_damage_effects.h"

#include <cstring>

#include "effect/kinds/body_effect_parts.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "qmgl/core/math/math_constants.h"

namespace Effect {

bool PlayerCommonDamage::Initialize(EffectDataResource* data, const void* attach)
{
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, effectName);
    if (effectHandle == nullptr)
        return false;
    target = ReadTargetKey(attach);
    joint = 10;
    SetEffectHandleMatrix(effectHandle, Math::IdentityMatrix());
    RewindEffectHandle(effectHandle);
    StartEffectHandle(effectHandle);
    return true;
}

ControlObject* CreatePlayerCommonDamage(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<PlayerCommonDamage>(kPlayerCommonDamage, effectIndex, handle, "003_cmn_damage_a00");
}

ControlObject* CreatePlayerFireDamage(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<PlayerCommonDamage>(kPlayerFireDamage, effectIndex, handle, "003_cmn_damage_c00");
}

ControlObject* CreatePlayerSpiritDamage(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<PlayerCommonDamage>(kPlayerSpiritDamage, effectIndex, handle, "003_cmn_damage_d00");
}

}  // namespace Effect
