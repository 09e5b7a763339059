#include "effect/kinds/player_damage_effects.h"

#include <cstring>

#include "effect/kinds/body_effect_parts.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"
#include "qmgl/core/math/math_constants.h"

namespace Effect {
namespace {

constexpr const char* kCommonDamageName = "003_cmn_damage_a00";
constexpr const char* kFireDamageName = "003_cmn_damage_c00";
constexpr const char* kSpiritDamageName = "003_cmn_damage_d00";
constexpr KindName kDamageNames[] = {
    {kPlayerCommonDamage, kCommonDamageName},
    {kPlayerFireDamage, kFireDamageName},
    {kPlayerSpiritDamage, kSpiritDamageName},
};

}  // namespace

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

bool PlayerDamageEffectNames(int32_t kind, const EffectNameSink& sink)
{
    return GiveKindNames(kDamageNames, kind, sink);
}

ControlObject* CreatePlayerCommonDamage(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<PlayerCommonDamage>(kPlayerCommonDamage, effectIndex, handle, kCommonDamageName);
}

ControlObject* CreatePlayerFireDamage(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<PlayerCommonDamage>(kPlayerFireDamage, effectIndex, handle, kFireDamageName);
}

ControlObject* CreatePlayerSpiritDamage(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<PlayerCommonDamage>(kPlayerSpiritDamage, effectIndex, handle, kSpiritDamageName);
}

}  // namespace Effect
