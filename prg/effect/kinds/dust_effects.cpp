#include "effect/kinds/dust_effects.h"

#include <cstring>

#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "effect/kinds/body_effect_parts.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"

namespace Effect {
namespace {

// The fall's dust rises at the waist, a step's at its foot.
constexpr int32_t kFallDustJoint = 10;
constexpr int32_t kRightStepDustJoint = 8;
constexpr int32_t kLeftStepDustJoint = 7;
constexpr const char* kFallDustName = "006_cmn_dust_a01";
constexpr const char* kStepDustName = "006_cmn_dust_a00";
constexpr KindName kDustNames[] = {
    {kDownDust, kFallDustName}, {kRFootDust, kStepDustName}, {kLFootDust, kStepDustName}};

}  // namespace

bool DownDust::Initialize(EffectDataResource* data, const void* attach)
{
    const AttachTargetKey key = ReadTargetKey(attach);
    const Character::CharacterObject* character = FindBodyCharacter(key);
    if (character == nullptr)
        return false;
    const Character::GroundProbe& ground = character->moveState.groundBelow;
    Math::Matrix44 jointMatrix = character->GetWorldMatrix();
    ReadCharacterJoint(*character, joint, &jointMatrix);
    const Math::Matrix44 matrix = GroundMatrix(ground.normal, true, character->GetWorldMatrix(),
                                               {jointMatrix.r[3].x, ground.point.y, jointMatrix.r[3].z, 1.0f});
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, effectName);
    if (effectHandle == nullptr)
        return false;
    SetEffectHandleMatrix(effectHandle, matrix);
    RewindEffectHandle(effectHandle);
    StartEffectHandle(effectHandle);
    return true;
}

bool DustEffectNames(int32_t kind, const EffectNameSink& sink)
{
    return GiveKindNames(kDustNames, kind, sink);
}

ControlObject* CreateDownDust(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<DownDust>(kDownDust, effectIndex, handle, kFallDustJoint, kFallDustName);
}

ControlObject* CreateRFootDust(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<DownDust>(kRFootDust, effectIndex, handle, kRightStepDustJoint, kStepDustName);
}

ControlObject* CreateLFootDust(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<DownDust>(kLFootDust, effectIndex, handle, kLeftStepDustJoint, kStepDustName);
}

}  // namespace Effect
