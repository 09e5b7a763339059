// The motion, clock and random natives, and the registration table.
#include "item/script/item_script_natives.h"

#include <algorithm>
#include <cmath>

#include "item/item_object.h"
#include "item/script/item_script.h"
#include "item/script/item_script_native_args.h"
#include "item/script/item_script_world_natives.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/random_index.h"
#include "qmgl/core/math/vector_ops.h"

namespace Item {
namespace {

// Degrees to radians, and half of it for the half cone.
constexpr float kNativeDegrees = 0.017453292f;
constexpr float kNativeHalfDegrees = 0.008726646f;
// A cone this wide accepts any direction.
constexpr float kNativeFullCone = 360.0f;

bool NativeCountsAsZero(float v) { return v > -kScriptZeroEpsilon && v < kScriptZeroEpsilon; }

Math::Vector4 NativeSub(const Math::Vector4& a, const Math::Vector4& b)
{
    return Math::Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

Math::Vector4 NativeNormalised(const Math::Vector4& v)
{
    Math::Vector4 n;
    Math::Vector3NormalizeSafe(&n, v);
    return n;
}

Math::Vector4 NativeScaled(const Math::Vector4& v, float s) { return Math::Vector4{v.x * s, v.y * s, v.z * s, v.w * s}; }

Math::Vector4 NativeCrossUp(const Math::Vector4& v)
{
    // v x (0, 1, 0)
    return Math::Vector4{-v.z, 0.0f, v.x, 0.0f};
}

float NativeDot3(const Math::Vector4& a, const Math::Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// x, y and z of v turned by the matrix's upper 3x3; w kept.
Math::Vector4 NativeTurned(const Math::Vector4& v, const Math::Matrix44& m)
{
    return Math::Vector4{v.x * m.r[0].x + v.y * m.r[1].x + v.z * m.r[2].x,
                         v.x * m.r[0].y + v.y * m.r[1].y + v.z * m.r[2].y,
                         v.x * m.r[0].z + v.y * m.r[1].z + v.z * m.r[2].z, v.w};
}

// d for "set_speed": toward the target; null when there is no direction.
void SetTowardTarget(ItemScript* script, Math::Vector4* vector, float s)
{
    const ScriptMotion& motion = script->GetMotion();
    const Math::Vector4 d = NativeSub(script->targetPosition, motion.position);
    *vector = IsNearlyZero(d) ? Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f} : NativeScaled(NativeNormalised(d), s);
}

// "add_speed": along the vector itself, or toward the target while it is null.
void AddAlong(ItemScript* script, Math::Vector4* vector, float s)
{
    const ScriptMotion& motion = script->GetMotion();
    Math::Vector4 d = *vector;
    if (IsNearlyZero(d))
        d = NativeSub(script->targetPosition, motion.position);
    if (IsNearlyZero(d)) {
        *vector = Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        return;
    }
    const Math::Vector4 step = NativeScaled(NativeNormalised(d), s);
    *vector = Math::Vector4{vector->x + step.x, vector->y + step.y, vector->z + step.z, vector->w + step.w};
}

// The natives that take one float and change the motion.
template <void (*Apply)(ItemScript*, float)>
uint16_t FloatSetter(qmgl::CScriptContext* context)
{
    NativeCall call(context);
    float value = 0.0f;
    const NativeArguments taken = call.TakeFloats(1, &value);
    if (taken == NativeArguments::kTaken && call.Script() != nullptr)
        Apply(call.Script(), value);
    return kNoResults;
}

void ApplyLifeTime(ItemScript* script, float t)
{
    script->GetMotion().lifeTime = t;
    ItemObject* target = script->target;
    // A running fade-out is moved so that it ends with the life.
    const float length = target != nullptr ? target->fade.fadeOutLength : 0.0f;
    if (target != nullptr && std::fabs(length) > 0.0f)
        target->fade.StartFadeOut(length, length - t);
}
void ApplySpeed(ItemScript* script, float s) { SetTowardTarget(script, &script->GetMotion().velocity, s); }
void ApplyAddSpeed(ItemScript* script, float s) { AddAlong(script, &script->GetMotion().velocity, s); }
void ApplyAddYSpeed(ItemScript* script, float s) { script->GetMotion().velocity.y += s; }
void ApplySpeedup(ItemScript* script, float s) { SetTowardTarget(script, &script->GetMotion().acceleration, s); }
void ApplyAddSpeedup(ItemScript* script, float s) { AddAlong(script, &script->GetMotion().acceleration, s); }
void ApplyGravity(ItemScript* script, float g) { script->GetMotion().gravity = g; }
void ApplyAirFriction(ItemScript* script, float k) { script->GetMotion().airFriction = k; }

uint16_t NativeGetLifeTime(qmgl::CScriptContext* context)
{
    context->DropArguments();
    const ItemScript* script = static_cast<ItemScript*>(context->GetUserData());
    return context->PushFloat(script != nullptr ? script->GetMotion().lifeTime : 0.0f) ? 1 : kNoResults;
}

void SetRotationDegrees(ItemScript* script, const float* degrees)
{
    Math::QuaternionFromEuler(&script->GetMotion().angularVelocity,
                              Math::Vector4{degrees[0] * kNativeDegrees, degrees[1] * kNativeDegrees,
                                            degrees[2] * kNativeDegrees, 0.0f});
}

template <bool kRandom>
uint16_t NativeSetRotation(qmgl::CScriptContext* context)
{
    NativeCall call(context);
    float degrees[3] = {};
    if (call.TakeFloats(3, degrees) != NativeArguments::kTaken || call.Script() == nullptr)
        return kNoResults;
    if (kRandom) {
        for (float& a : degrees)
            a = Math::RandomRange(-a, a);
    }
    SetRotationDegrees(call.Script(), degrees);
    return kNoResults;
}

uint16_t NativeSetRotationDirectional(qmgl::CScriptContext* context)
{
    NativeCall call(context);
    uint8_t value = 0;
    // Any boolean switches it on: nothing switches it off before a reset.
    if (call.Take(1) == NativeArguments::kTaken && call.values[0].GetBool(&value) && call.Script() != nullptr)
        call.Script()->GetMotion().directional = 1;
    return kNoResults;
}

// One vector turned by pitch about (axisSource x up), then by yaw about y.
Math::Vector4 TurnByAngles(const Math::Vector4& v, const Math::Vector4& axisSource, float yaw, float pitch)
{
    Math::Vector4 turned = v;
    if (!NativeCountsAsZero(pitch)) {
        const Math::Vector4 axis = NativeCrossUp(axisSource);
        if (!IsNearlyZero(axis))
            turned = NativeTurned(turned, Math::RotationMatrixFromAxisAngle(NativeNormalised(axis), pitch * kNativeDegrees));
    }
    if (!NativeCountsAsZero(yaw))
        turned = NativeTurned(turned, Math::MatrixRotationY(-yaw * kNativeDegrees));
    return turned;
}

uint16_t NativeTurnDirection(qmgl::CScriptContext* context)
{
    NativeCall call(context);
    float angles[2] = {};
    if (call.TakeFloats(2, angles) != NativeArguments::kTaken || call.Script() == nullptr)
        return kNoResults;
    ScriptMotion& motion = call.Script()->GetMotion();
    const float yaw = angles[0];
    const float pitch = angles[1];
    if (!IsNearlyZero(motion.velocity))
        motion.velocity = TurnByAngles(motion.velocity, motion.velocity, yaw, pitch);
    // The acceleration pitches about the axis of the velocity as now turned.
    if (!IsNearlyZero(motion.acceleration))
        motion.acceleration = TurnByAngles(motion.acceleration, motion.velocity, yaw, pitch);
    return kNoResults;
}

uint16_t NativeTurnDirectionToTarget(qmgl::CScriptContext* context)
{
    NativeCall call(context);
    float angles[2] = {};
    if (call.TakeFloats(2, angles) != NativeArguments::kTaken || call.Script() == nullptr)
        return kNoResults;
    ItemScript* script = call.Script();
    ScriptMotion& motion = script->GetMotion();
    const float maxTurn = angles[0];
    const float cone = angles[1];
    const Math::Vector4 v = motion.velocity;
    const Math::Vector4 d = NativeSub(script->targetPosition, motion.position);
    if (IsNearlyZero(v) || IsNearlyZero(d))
        return kNoResults;
    const Math::Vector4 vn = NativeNormalised(v);
    const Math::Vector4 dn = NativeNormalised(d);
    const Math::Vector4 axis{vn.y * dn.z - vn.z * dn.y, vn.z * dn.x - vn.x * dn.z, vn.x * dn.y - vn.y * dn.x, 0.0f};
    // Straight ahead or straight behind: no axis to turn about.
    if (IsNearlyZero(axis))
        return kNoResults;
    const float angle = std::acos(std::clamp(NativeDot3(vn, dn), -1.0f, 1.0f));
    if (cone < kNativeFullCone && angle > cone * kNativeHalfDegrees)
        return kNoResults;
    const float turn = std::min(angle, maxTurn * kNativeDegrees);
    if (NativeCountsAsZero(turn))
        return kNoResults;
    motion.velocity = NativeTurned(v, Math::RotationMatrixFromAxisAngle(NativeNormalised(axis), turn));
    // The acceleration keeps its size along the velocity's earlier direction.
    const Math::Vector4& a = motion.acceleration;
    motion.acceleration = NativeScaled(vn, std::sqrt(NativeDot3(a, a)));
    return kNoResults;
}

uint16_t NativeGetTargetDistance(qmgl::CScriptContext* context)
{
    context->DropArguments();
    const ItemScript* script = static_cast<ItemScript*>(context->GetUserData());
    float distance = 0.0f;
    if (script != nullptr) {
        const Math::Vector4 d = NativeSub(script->targetPosition, script->GetMotion().position);
        distance = std::sqrt(NativeDot3(d, d));
    }
    return context->PushFloat(distance) ? 1 : kNoResults;
}

uint16_t NativeCurrentTime(qmgl::CScriptContext* context)
{
    context->DropArguments();
    const ItemScript* script = static_cast<ItemScript*>(context->GetUserData());
    return context->PushFloat(script != nullptr ? script->GetPreviousTime() : 0.0f) ? 1 : kNoResults;
}

// A boolean native of one float; false on bad arguments.
template <bool (*Test)(const ItemScript&, float)>
uint16_t FloatTest(qmgl::CScriptContext* context)
{
    NativeCall call(context);
    float value = 0.0f;
    const NativeArguments taken = call.TakeFloats(1, &value);
    if (taken == NativeArguments::kUnreadable)
        return kNoResults;
    const bool result = taken == NativeArguments::kTaken && call.Script() != nullptr && Test(*call.Script(), value);
    return context->PushBool(result ? 1 : 0) ? 1 : kNoResults;
}

bool AtTime(const ItemScript& script, float t)
{
    return script.GetPreviousTime() <= t && t < script.GetCurrentTime();
}

bool AtEveryTime(const ItemScript& script, float interval)
{
    if (interval < kScriptZeroEpsilon)
        return true;
    const float previous = script.GetPreviousTime();
    const float current = script.GetCurrentTime();
    if (previous != current && previous == 0.0f)
        return true;
    // The quotients may exceed every integer type: truncated as doubles.
    return std::trunc(static_cast<double>(current / interval)) != std::trunc(static_cast<double>(previous / interval));
}

uint16_t NativeUniformRandom(qmgl::CScriptContext* context)
{
    NativeCall call(context);
    float range[2] = {};
    const NativeArguments taken = call.TakeFloats(2, range);
    if (taken == NativeArguments::kUnreadable)
        return kNoResults;
    const float value = taken == NativeArguments::kTaken ? Math::RandomRange(range[0], range[1]) : 0.0f;
    return context->PushFloat(value) ? 1 : kNoResults;
}

uint16_t NativeUniformRandomNum(qmgl::CScriptContext* context)
{
    NativeCall call(context);
    int32_t range[2] = {};
    const NativeArguments taken = call.TakeInts(2, range);
    if (taken == NativeArguments::kUnreadable)
        return kNoResults;
    // The span b - a + 1 is taken in 64 bits, so the widest range stays in range.
    const int32_t value = taken == NativeArguments::kTaken ? Math::RandomRange(range[0], range[1]) : 0;
    return context->PushInt(value) ? 1 : kNoResults;
}

}  // namespace

const ItemScriptNative kItemScriptNatives[kItemScriptNativeCount] = {
    {"set_life_time", &FloatSetter<&ApplyLifeTime>},
    {"get_life_time", &NativeGetLifeTime},
    {"set_speed", &FloatSetter<&ApplySpeed>},
    {"add_speed", &FloatSetter<&ApplyAddSpeed>},
    {"add_y_speed", &FloatSetter<&ApplyAddYSpeed>},
    {"set_speedup", &FloatSetter<&ApplySpeedup>},
    {"add_speedup", &FloatSetter<&ApplyAddSpeedup>},
    {"set_gravity", &FloatSetter<&ApplyGravity>},
    {"set_air_friction", &FloatSetter<&ApplyAirFriction>},
    {"set_rotation", &NativeSetRotation<false>},
    {"set_random_rotation", &NativeSetRotation<true>},
    {"set_rotation_directional", &NativeSetRotationDirectional},
    {"set_fadein", &NativeSetFadeIn},
    {"set_fadeout", &NativeSetFadeOut},
    {"turn_direction", &NativeTurnDirection},
    {"turn_direction_to_target", &NativeTurnDirectionToTarget},
    {"get_target_distance", &NativeGetTargetDistance},
    {"get_ground_height", &NativeGetGroundHeight},
    {"current_time", &NativeCurrentTime},
    {"at_time", &FloatTest<&AtTime>},
    {"at_every_time", &FloatTest<&AtEveryTime>},
    {"uniform_random", &NativeUniformRandom},
    {"uniform_random_num", &NativeUniformRandomNum},
    {"hit_result", &NativeHitResult},
    {"effect_request", &NativeEffectRequest},
    {"effect_finish", &NativeEffectFinish},
    {"effect_kill", &NativeEffectKill},
    {"display_debug_sphere", &NativeDisplayDebugSphere},
};

void RegisterItemScriptNatives(ItemScript* script)
{
    // A native the program does not declare is not bound; the rest still are.
    for (const ItemScriptNative& native : kItemScriptNatives)
        script->RegisterNative(native.name, native.function);
}

}  // namespace Item
