#include "effect/control/tool_attach_effect_control_object.h"

#include <cstring>

#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/effect_system.h"
#include "effect/particle/particle_hooks.h"
#include "game/camera/camera_manager.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_system.h"

namespace Effect {
namespace {

GhostSlotFinder g_ghostSlotFinder = nullptr;
CutsceneOpacityFinder g_cutsceneOpacityFinder = nullptr;
CameraViewSource g_cameraViewSource = nullptr;

constexpr int16_t kCharacterCategory = 1;

AttachTargetKey KeyAt(const void* target)
{
    AttachTargetKey key;
    if (target != nullptr)
        std::memcpy(&key, target, sizeof(key));
    return key;
}

Math::Matrix44 LocalTransform(const ToolEffectParam& param)
{
    return ToolLocalTransform(param.position, param.scale, param.rotation);
}

void PreRollOrStart(qmgl::CEffectHandle* handle, int32_t preRoll)
{
    if (preRoll > 0) {
        for (int32_t i = 0; i < preRoll; ++i)
            UpdateEffectHandle(handle, kToolStep);
    } else {
        StartEffectHandle(handle);
    }
}

bool UsesSecondQueue(const ToolEffectParam& param)
{
    return (param.secondQueue & 0xFF) == 1;
}

// Target, joint and tool record of a ToolAttachEffectParam (null: kept).
void CopyRequest(const void* attach, AttachTargetKey* target, int32_t* joint, ToolEffectParam* param)
{
    if (attach == nullptr)
        return;
    const ToolAttachEffectParam& request = *static_cast<const ToolAttachEffectParam*>(attach);
    *target = KeyAt(request.target);
    *joint = request.joint;
    *param = request.tool;
}

}  // namespace

void SetGhostSlotFinder(GhostSlotFinder finder)
{
    g_ghostSlotFinder = finder;
}

int32_t FindGhostSlot(const AttachTargetKey& key)
{
    return g_ghostSlotFinder != nullptr ? g_ghostSlotFinder(key) : 0;
}

void SetCutsceneOpacityFinder(CutsceneOpacityFinder finder)
{
    g_cutsceneOpacityFinder = finder;
}

float GetCutsceneObjectOpacity(const AttachTargetKey& key)
{
    return g_cutsceneOpacityFinder != nullptr ? g_cutsceneOpacityFinder(key) : 0.0f;
}

const qmgl::CCamera* GetEffectCameraView()
{
    return g_cameraViewSource != nullptr ? g_cameraViewSource() : Game::Camera::CameraManager::GetActiveView();
}

float GetTargetOpacity(const AttachTargetKey& target)
{
    if (target.category == kCutsceneObjectCategory)
        return g_cutsceneOpacityFinder != nullptr ? g_cutsceneOpacityFinder(target) : 0.0f;
    if (target.category != kCharacterCategory)
        return 0.0f;
    Character::CharacterKey key;
    key.type = target.type;
    key.category = target.category;
    key.id = target.id;
    const Character::CharacterObject* character = Character::CharacterManager::FindByKey(key);
    return character != nullptr ? character->GetOpacity() : 0.0f;
}

void SetCameraViewSource(CameraViewSource source)
{
    g_cameraViewSource = source;
}

ToolTarget FindToolTarget(const AttachTargetKey& key, int32_t joint)
{
    ToolTarget target;
    target.joint = Math::IdentityMatrix();
    if (key.category == kCutsceneObjectCategory) {
        target.found = FindTargetJointMatrix(key, joint, &target.joint);
        target.placed = target.found;
        return target;
    }
    Character::CharacterKey characterKey;
    characterKey.type = key.type;
    characterKey.category = key.category;
    characterKey.id = key.id;
    const Character::CharacterObject* character = Character::CharacterManager::FindByKey(characterKey);
    target.found = character != nullptr;
    // Mended: a joint the model does not have (or no model) skips the
    // placement instead of reading a matrix that is not there.
    target.placed =
        target.found && Character::ReadJointMatrix(Character::ModelOf(*character), joint, &target.joint);
    return target;
}

// --- kind 6 ---

ToolAttachEffectControlObject::~ToolAttachEffectControlObject()
{
    RemoveParticleHooks(effectHandle, &fade.colour);
}

bool ToolAttachEffectControlObject::Initialize(EffectDataResource* data, const void* attach)
{
    if (!MakeHandle(data))
        return false;
    CopyRequest(attach, &toolTarget, &joint, &param);
    useSecondQueue = UsesSecondQueue(param);
    fade.Reset(param.fadeLength);
    SetEffectHandleMatrix(effectHandle, Math::IdentityMatrix());
    RewindEffectHandle(effectHandle);
    StartEffectHandle(effectHandle);
    Update(kToolStep);
    InstallToolColourHooks(effectHandle, param, &fade.colour);
    return true;
}

void ToolAttachEffectControlObject::Update(float dt)
{
    const ToolTarget found = FindToolTarget(toolTarget, joint);
    if (!found.found)
        Stop(-1.0f);
    else if (found.placed)
        follow.matrix = Math::MatrixMultiply(LocalTransform(param), found.joint);
    if (!bound) {
        BindEffectInstances(effectHandle, &follow);
        PreRollOrStart(effectHandle, param.preRoll);
        bound = true;
    }
    fade.Step(dt);
    UpdateEffectHandle(effectHandle, dt);
}

void ToolAttachEffectControlObject::Stop(float time)
{
    StopOrFade(effectHandle, fade, time);
}

void ToolAttachEffectControlObject::QueueDraw(Graphics::RenderFrame* frame)
{
    PushEffectHandle(frame, useSecondQueue ? kSecondEffectQueue : kMainEffectQueue, effectHandle);
}

// --- kinds 7 and 8 ---

ToolJointEffectControlObject::~ToolJointEffectControlObject()
{
    // The instances may outlive this object in a draw queue's reference.
    BindEffectInstances(effectHandle, nullptr);
}

bool ToolJointEffectControlObject::Initialize(EffectDataResource* data, const void* attach)
{
    if (!MakeHandle(data))
        return false;
    CopyRequest(attach, &target, &joint, &param);
    bound = false;
    SetEffectHandleMatrix(effectHandle, Math::IdentityMatrix());
    RewindEffectHandle(effectHandle);
    StartEffectHandle(effectHandle);
    FirstStep();
    return true;
}

ToolTarget ToolJointEffectControlObject::Follow()
{
    const ToolTarget found = FindToolTarget(target, joint);
    if (!found.found)
        Stop(-1.0f);
    const bool first = !bound;
    bound = true;
    if (found.placed) {
        attachment.matrix = Math::MatrixMultiply(LocalTransform(param), found.joint);
        // Only a target found by the first update binds the instances.
        if (first)
            BindEffectInstances(effectHandle, &attachment);
    }
    return found;
}

void ToolJointEffectControlObject::Update(float dt)
{
    Follow();
    UpdateEffectHandle(effectHandle, dt);
}

ToolAttachGhostEffectControlObject::~ToolAttachGhostEffectControlObject()
{
    RemoveParticleHooks(effectHandle, &ghostState);
}

bool ToolAttachGhostEffectControlObject::Initialize(EffectDataResource* data, const void* attach)
{
    opacity = 1.0f;
    if (!ToolJointEffectControlObject::Initialize(data, attach))
        return false;
    InstallParticleHooks(effectHandle, &GhostMaskHook, &ghostState, true);
    return true;
}

void ToolAttachGhostEffectControlObject::FirstStep()
{
    UpdateEffectHandle(effectHandle, kToolStep);
}

void ToolAttachGhostEffectControlObject::Update(float dt)
{
    const ToolTarget found = Follow();
    opacity = found.found ? GetTargetOpacity(target) : 0.0f;
    const int32_t slot = g_ghostSlotFinder != nullptr ? g_ghostSlotFinder(target) : 0;
    maskId = static_cast<uint8_t>(slot >= 1 && slot <= 32 ? slot : 0);
    ghostState.maskId = maskId;
    ghostState.opacity = opacity;
    UpdateEffectHandle(effectHandle, dt);
}

void ToolAttachGhostEffectControlObject::QueueDraw(Graphics::RenderFrame* frame)
{
    PushEffectHandle(frame, kGhostEffectQueue, effectHandle);
}

void ToolAttachHeightmapEffectControlObject::QueueDraw(Graphics::RenderFrame* frame)
{
    PushEffectHandle(frame, kHeightmapEffectQueue, effectHandle);
}

// --- kind 9 ---

ToolAttachCameraEffectControlObject::~ToolAttachCameraEffectControlObject()
{
    RemoveParticleHooks(effectHandle, &colourState);
}

bool ToolAttachCameraEffectControlObject::Initialize(EffectDataResource* data, const void* attach)
{
    if (!MakeHandle(data))
        return false;
    if (attach != nullptr)
        param = static_cast<const ToolAttachEffectParam*>(attach)->tool;
    useSecondQueue = UsesSecondQueue(param);
    PreRollOrStart(effectHandle, param.preRoll);
    SetEffectHandleMatrix(effectHandle, LocalTransform(param));
    RewindEffectHandle(effectHandle);
    StartEffectHandle(effectHandle);
    Update(kToolStep);
    InstallToolColourHooks(effectHandle, param, &colourState);
    return true;
}

void ToolAttachCameraEffectControlObject::Update(float dt)
{
    const qmgl::CCamera* view =
        g_cameraViewSource != nullptr ? g_cameraViewSource() : Game::Camera::CameraManager::GetActiveView();
    if (view != nullptr) {
        static_cast<qmgl::S_CAMERA&>(camera) = view->Parameters();
        camera.eye.w = 1.0f;
        camera.target.w = 1.0f;
        if (qmgl::CEffectSystem* system = GetEffectSystem())
            static_cast<qmgl::S_CAMERA&>(*system->GetCamera()) = camera.Parameters();
        const float eye[3] = {camera.eye.x, camera.eye.y, camera.eye.z};
        if (hasPreviousEye && IsCameraCut(previousEye, eye)) {
            // A cut: four seconds of warm-up, so the effect is not seen
            // starting from nothing.
            RewindEffectHandle(effectHandle);
            for (int32_t i = 0; i < kRewarmSteps; ++i)
                UpdateEffectHandle(effectHandle, kToolStep);
        }
        previousEye[0] = eye[0];
        previousEye[1] = eye[1];
        previousEye[2] = eye[2];
        previousEye[3] = 1.0f;
        hasPreviousEye = true;
    }
    UpdateEffectHandle(effectHandle, dt);
}

ControlObject* CreateToolAttachEffectControlObject(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<ToolAttachEffectControlObject>(kToolAttachEffectControlObject, effectIndex, handle);
}

ControlObject* CreateToolAttachGhostEffectControlObject(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<ToolAttachGhostEffectControlObject>(kToolAttachGhostEffectControlObject, effectIndex,
                                                                 handle);
}

ControlObject* CreateToolAttachHeightmapEffectControlObject(int32_t effectIndex, int32_t handle, const void*,
                                                            int32_t)
{
    return MakeControlObject<ToolAttachHeightmapEffectControlObject>(kToolAttachHeightmapEffectControlObject,
                                                                     effectIndex, handle);
}

ControlObject* CreateToolAttachCameraEffectControlObject(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<ToolAttachCameraEffectControlObject>(kToolAttachCameraEffectControlObject,
                                                                  effectIndex, handle);
}

}  // namespace Effect
