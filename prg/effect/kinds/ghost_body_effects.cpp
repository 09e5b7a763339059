#include "effect/kinds/ghost_body_effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "character/character_manager.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"
#include "effect/control/tool_attach_effect_control_object.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/camera.h"

namespace Effect {
namespace {

struct TrailPart {
    const char* name;
    int32_t joint;
    bool mirrored;
};
constexpr TrailPart kTrailTable[GhostBlur::kTrailParts] = {
    {"113_cmn_blur_a00", 12, false},
    {"113_cmn_blur_a01", 10, false},
    {"113_cmn_blur_a02", 17, false},
    {"113_cmn_blur_a02", 18, true},
};
constexpr const char* kBlurBodyName = "113_cmn_blur_b00";
constexpr int32_t kBlurBodyJoint = 10;
constexpr float kBlurFloor = 0.01f;
constexpr float kBlurSink = 0.06f;

constexpr const char* kDeadName = "111_cmn_dead_a00";
constexpr int32_t kDeadJoints[2] = {12, 2};
constexpr const char* kHitName = "001_cmn_hit_a01";
constexpr const char* kHitAtName = "001_cmn_hit_a02";
constexpr int32_t kHitBudget = 2;
constexpr int32_t kHitAtBudget = 3;
constexpr int32_t kBodyJoint = 10;
constexpr const char* kAuraName = "011_cmn_yomiaura_a00";
constexpr int32_t kAuraJoints[2] = {19, 20};
constexpr uint32_t kAilmentShown = 0x1;
constexpr const char* kAilmentNames[4] = {"001_cmn_ailment_a00", "001_cmn_ailment_a01", "001_cmn_ailment_a02",
                                          "001_cmn_ailment_a03"};
constexpr KindName kGhostBodyNames[] = {
    {kGhostBlur, kTrailTable[0].name},  {kGhostBlur, kTrailTable[1].name},  {kGhostBlur, kTrailTable[2].name},
    {kGhostBlur, kBlurBodyName},        {kCmnGhostDead, kDeadName},         {kGhostDamage, kHitName},
    {kGhostDamage02, kHitAtName},       {kYomiAura, kAuraName},             {kCmnAilmentA00, kAilmentNames[0]},
    {kCmnAilmentA01, kAilmentNames[1]}, {kCmnAilmentA02, kAilmentNames[2]}, {kCmnAilmentA03, kAilmentNames[3]},
};

float Distance3(const Math::Vector4& a, const Math::Vector4& b)
{
    const float x = a.x - b.x;
    const float y = a.y - b.y;
    const float z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

// Reads the parts' joints into their attachments; a joint that answers
// nothing leaves its attachment as it was.
template <size_t N>
void FollowJoints(const AttachTargetKey& key, BodyPart (&parts)[N], const int32_t (&joints)[N])
{
    for (size_t i = 0; i < N; ++i)
        ReadBodyJoint(key, joints[i], false, &parts[i].attachment.matrix);
}

}  // namespace

// --- GhostBlur ---

GhostBlur::~GhostBlur()
{
    ReleaseParts(trail);
    ReleaseParts(BodyParts(&body, 1));
}

float GhostBlur::SpeedTerm(float distance)
{
    if (distance > 1.3f)
        return 1.0f;
    if (distance >= 0.3f)
        return (distance - 0.3f) / (1.3f - 0.3f);
    return 0.0f;
}

float GhostBlur::DistanceFactor(float distance)
{
    if (distance > 300.0f)
        return 1.0f;
    if (distance >= 200.0f)
        return (distance - 200.0f) / 100.0f;
    return 0.0f;
}

bool GhostBlur::IsFinished()
{
    return !AnyPartRunning(trail) && !IsEffectHandleRunning(body.handle);
}

void GhostBlur::Stop(float)
{
    StopParts(trail);
    StopEffectHandle(body.handle);
    stopped = true;
}

bool GhostBlur::Initialize(EffectDataResource* data, const void* attach)
{
    for (int32_t i = 0; i < kTrailParts; ++i) {
        ReleaseEffectHandle(trail[i].handle);
        trail[i].handle = CreateNamedEffectHandle(data, kTrailTable[i].name);
        motionLevel[i] = kBlurFloor;
        distanceFactor[i] = 1.0f;
    }
    ReleaseEffectHandle(body.handle);
    body.handle = CreateNamedEffectHandle(data, kBlurBodyName);
    bound = false;
    target = ReadTargetKey(attach);
    return AnyPartHasHandle(trail) || body.handle != nullptr;
}

void GhostBlur::Update(float dt)
{
    const BodyTarget found = FindBodyTarget(target);
    if (!found.found)
        MuteEmitters();
    const bool first = !bound;
    if (found.found && first) {
        // The first step measures no motion.
        for (int32_t i = 0; i < kTrailParts; ++i) {
            Math::Matrix44 joint;
            if (ReadBodyJoint(target, kTrailTable[i].joint, false, &joint))
                previousPositions[i] = joint.r[3];
        }
    }
    bound = true;
    if (found.found) {
        const qmgl::CCamera* view = GetEffectCameraView();
        for (int32_t i = 0; i < kTrailParts; ++i) {
            BodyPart& part = trail[i];
            Math::Matrix44 joint;
            const bool placed = ReadBodyJoint(target, kTrailTable[i].joint, false, &joint);
            const Math::Vector4 position = placed ? joint.r[3] : previousPositions[i];
            const float speed = SpeedTerm(Distance3(position, previousPositions[i]));
            motionLevel[i] = std::max(std::max(speed, motionLevel[i]) - kBlurSink, kBlurFloor);
            previousPositions[i] = position;
            if (placed)
                part.attachment.matrix =
                    kTrailTable[i].mirrored ? Math::MatrixMultiply(HalfTurnY(), joint) : joint;
            if (view != nullptr)
                distanceFactor[i] = DistanceFactor(Distance3(view->Parameters().eye, position));
            if (first)
                BindEffectInstances(part.handle, &part.attachment);
            FadePart(part, found.visible, distanceFactor[i] * motionLevel[i] * found.opacity, stopped);
        }
        ReadBodyJoint(target, kBlurBodyJoint, false, &body.attachment.matrix);
        if (first)
            BindEffectInstances(body.handle, &body.attachment);
        FadePart(body, found.visible, found.opacity, stopped);
    }
    UpdateParts(trail, dt);
    UpdateEffectHandle(body.handle, dt);
}

void GhostBlur::QueueDraw(Graphics::RenderFrame* frame)
{
    if (BodyEffectsHidden())
        return;
    PushParts(frame, kMainEffectQueue, trail);
    PushEffectHandle(frame, kMainEffectQueue, body.handle);
}

void GhostBlur::SetVisible(bool visible)
{
    DefaultControlObject::SetVisible(visible);
    ShowParts(trail, visible);
    SetEffectHandleShown(body.handle, visible);
}

void GhostBlur::MuteEmitters()
{
    MuteParts(trail);
    SetEffectHandleFade(body.handle, 0.0f);
}

// --- CmnGhostDead ---

CmnGhostDead::~CmnGhostDead()
{
    ReleaseParts(parts);
}

bool CmnGhostDead::IsFinished()
{
    return !AnyPartRunning(parts);
}

void CmnGhostDead::Stop(float)
{
    StopParts(parts);
}

bool CmnGhostDead::Initialize(EffectDataResource* data, const void* attach)
{
    target = ReadTargetKey(attach);
    for (BodyPart& part : parts) {
        ReleaseEffectHandle(part.handle);
        part.handle = CreateNamedEffectHandle(data, kDeadName);
    }
    StartParts(parts);
    return AnyPartHasHandle(parts);
}

void CmnGhostDead::Update(float dt)
{
    const BodyTarget found = FindBodyTarget(target);
    if (found.found) {
        FollowJoints(target, parts, kDeadJoints);
        if (!bound) {
            BindParts(parts);
            bound = true;
        }
        opacity = found.opacity;
    } else {
        opacity = 0.0f;
        Stop(-1.0f);
    }
    for (BodyPart& part : parts) {
        // The raw opacity, without clamping or threshold.
        SetEffectHandleFade(part.handle, opacity);
        UpdateEffectHandle(part.handle, dt);
    }
}

void CmnGhostDead::QueueDraw(Graphics::RenderFrame* frame)
{
    PushParts(frame, kMainEffectQueue, parts);
}

void CmnGhostDead::SetVisible(bool visible)
{
    DefaultControlObject::SetVisible(visible);
    ShowParts(parts, visible);
}

// --- the hit effects ---

bool GhostDamage::Initialize(EffectDataResource* data, const void* attach)
{
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, kHitName, kHitBudget);
    if (effectHandle == nullptr)
        return false;
    target = ReadTargetKey(attach);
    joint = kBodyJoint;
    SetEffectHandleMatrix(effectHandle, Math::IdentityMatrix());
    RewindEffectHandle(effectHandle);
    StartEffectHandle(effectHandle);
    return true;
}

bool GhostDamage02::Initialize(EffectDataResource* data, const void* attach)
{
    if (attach != nullptr)
        std::memcpy(&param, attach, sizeof(param));
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, kHitAtName, kHitAtBudget);
    return effectHandle != nullptr;
}

void GhostDamage02::Update(float dt)
{
    Math::Matrix44 matrix = Math::IdentityMatrix();
    matrix.r[0] = {param.scale[0], 0.0f, 0.0f, 0.0f};
    matrix.r[1] = {0.0f, param.scale[1], 0.0f, 0.0f};
    matrix.r[2] = {0.0f, 0.0f, param.scale[2], 0.0f};
    matrix.r[3] = {param.position[0], param.position[1], param.position[2], 1.0f};
    SetEffectHandleMatrix(effectHandle, matrix);
    UpdateEffectHandle(effectHandle, dt);
}

// --- ailments ---

void CmnAilment::Stop(float)
{
    StopEffectHandle(effectHandle);
    stopped = true;
}

bool CmnAilment::Initialize(EffectDataResource* data, const void* attach)
{
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, effectName);
    if (effectHandle == nullptr)
        return false;
    characterKey = ReadTargetKey(attach);
    joint = kBodyJoint;
    SetEffectHandleMatrix(effectHandle, Math::IdentityMatrix());
    RewindEffectHandle(effectHandle);
    StartEffectHandle(effectHandle);
    return true;
}

void CmnAilment::Update(float dt)
{
    // Only characters carry ailments: a cutscene key finds nothing.
    const Character::CharacterObject* character = FindBodyCharacter(characterKey);
    if (character == nullptr) {
        Stop(-1.0f);
    } else {
        opacity = character->GetOpacity();
        ReadCharacterJoint(*character, joint, &attachment.matrix);
        if (!bound) {
            BindEffectInstances(effectHandle, &attachment);
            bound = true;
        }
        if (effectHandle != nullptr) {
            const bool shown = (character->flags & kAilmentShown) != 0;
            fade.visible = shown;
            SetEffectHandleShown(effectHandle, fade.value >= fade.threshold && shown);
        }
    }
    // Without a character the last known opacity carries on.
    if (!stopped)
        fade.Step(effectHandle, opacity);
    UpdateEffectHandle(effectHandle, dt);
}

void CmnAilment::QueueDraw(Graphics::RenderFrame* frame)
{
    if (!BodyEffectsHidden())
        PushDraw(frame);
}

// --- YomiAura ---

YomiAura::~YomiAura()
{
    ReleaseParts(parts);
}

bool YomiAura::IsFinished()
{
    return !AnyPartRunning(parts);
}

void YomiAura::Stop(float)
{
    StopParts(parts);
    stopped = true;
}

bool YomiAura::Initialize(EffectDataResource* data, const void* attach)
{
    target = ReadTargetKey(attach);
    for (BodyPart& part : parts) {
        ReleaseEffectHandle(part.handle);
        part.handle = CreateNamedEffectHandle(data, kAuraName);
    }
    StartParts(parts);
    stopped = false;
    return AnyPartHasHandle(parts);
}

void YomiAura::Update(float dt)
{
    const BodyTarget found = FindBodyTarget(target);
    if (found.found) {
        FollowJoints(target, parts, kAuraJoints);
        if (!bound) {
            BindParts(parts);
            bound = true;
        }
        opacity = found.opacity;
    } else {
        Stop(-1.0f);
    }
    const bool visible = IsTargetAvailable(target);
    for (BodyPart& part : parts) {
        // The aura steps its handle before its fade; a stopped aura leaves
        // both its shown state and its fade as they were.
        UpdateEffectHandle(part.handle, dt);
        if (!stopped)
            FadePart(part, visible, opacity, false);
    }
}

void YomiAura::QueueDraw(Graphics::RenderFrame* frame)
{
    PushParts(frame, kMainEffectQueue, parts);
}

void YomiAura::SetVisible(bool visible)
{
    DefaultControlObject::SetVisible(visible);
    ShowParts(parts, visible);
}

// --- creators ---

bool GhostBodyEffectNames(int32_t kind, const EffectNameSink& sink)
{
    return GiveKindNames(kGhostBodyNames, kind, sink);
}

ControlObject* CreateGhostBlur(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<GhostBlur>(kGhostBlur, effectIndex, handle);
}

ControlObject* CreateCmnGhostDead(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<CmnGhostDead>(kCmnGhostDead, effectIndex, handle);
}

ControlObject* CreateGhostDamage(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<GhostDamage>(kGhostDamage, effectIndex, handle);
}

ControlObject* CreateGhostDamage02(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<GhostDamage02>(kGhostDamage02, effectIndex, handle);
}

ControlObject* CreateCmnAilmentA00(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<CmnAilment>(kCmnAilmentA00, effectIndex, handle, kAilmentNames[0]);
}

ControlObject* CreateCmnAilmentA01(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<CmnAilment>(kCmnAilmentA01, effectIndex, handle, kAilmentNames[1]);
}

ControlObject* CreateCmnAilmentA02(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<CmnAilment>(kCmnAilmentA02, effectIndex, handle, kAilmentNames[2]);
}

ControlObject* CreateCmnAilmentA03(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<CmnAilment>(kCmnAilmentA03, effectIndex, handle, kAilmentNames[3]);
}

ControlObject* CreateYomiAura(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<YomiAura>(kYomiAura, effectIndex, handle);
}

}  // namespace Effect
