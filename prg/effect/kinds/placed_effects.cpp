#include "effect/kinds/placed_effects.h"

#include <cmath>
#include <cstring>

#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "effect/data/effect_data_resource.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"
#include "effect/particle/particle_hooks.h"
#include "effect/control/tool_attach_effect_control_object.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/camera.h"

namespace Effect {
namespace {

constexpr const char* kIsameAppearName = "305_G_ISH_A_appearance_a00";
constexpr const char* kIsameRippleName = "305_G_ISH_A_ripple_a00";
constexpr const char* kIsameDragName = "305_G_ISH_A_drag_a00";
constexpr const char* kTobiKBranchName = "313_G_TBK_A_branch_a00";
constexpr const char* kTobiGBranchName = "316_G_TBG_A_branch_a00";
constexpr KindName kPlacedNames[] = {
    {kIsameAppear, kIsameAppearName}, {kIsameRippleR, kIsameRippleName}, {kIsameRippleL, kIsameRippleName},
    {kIsameDrag, kIsameDragName},     {kTobiKBranch, kTobiKBranchName},  {kTobiGBranch, kTobiGBranchName},
};

}  // namespace

// --- the Isame family ---

IsameAppear::~IsameAppear()
{
    BindEffectInstances(effectHandle, nullptr);
}

bool IsameAppear::Initialize(EffectDataResource* data, const void* attach)
{
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, effectName);
    bound = false;
    target = ReadTargetKey(attach);
    return effectHandle != nullptr;
}

void IsameAppear::Update(float dt)
{
    const Character::CharacterObject* ghost = FindBodyCharacter(target);
    if (ghost == nullptr) {
        Stop(-1.0f);
    } else if (!layOnce || !bound) {
        const Character::GroundProbe& ground = ghost->moveState.groundBelow;
        Math::Matrix44 jointMatrix = ghost->GetWorldMatrix();
        ReadCharacterJoint(*ghost, joint, &jointMatrix);
        const Math::Vector4& j = jointMatrix.r[3];
        if (layOnce) {
            attachment.matrix = SurfaceMatrix(ground.normal, j);
        } else {
            // Under the joint, at the height of the ground contact.
            Math::Matrix44 m = SurfaceMatrix(ground.normal, {0.0f, 0.0f, 0.0f, 0.0f});
            m.r[3] = {0.0f, 0.0f, 0.0f, 1.0f};
            m = Math::MatrixMultiply(m, ghost->GetWorldMatrix());
            m.r[3] = {j.x, ground.point.y, j.z, m.r[3].w};
            attachment.matrix = m;
        }
        if (!bound) {
            BindEffectInstances(effectHandle, &attachment);
            bound = true;
        }
    }
    UpdateEffectHandle(effectHandle, dt);
}

// --- branches ---

bool TobiKBranch::Initialize(EffectDataResource* data, const void* attach)
{
    Math::Matrix44 root;
    if (!ReadBodyJoint(ReadTargetKey(attach), 0, false, &root))
        return false;
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, effectName);
    if (effectHandle == nullptr)
        return false;
    SetEffectHandleMatrix(effectHandle, root);
    return true;
}

// --- fog ---

DistParticleFog::~DistParticleFog()
{
    RemoveParticleHooks(effectHandle, &fadeState);
}

bool DistParticleFog::Initialize(EffectDataResource* data, const void* attach)
{
    Math::Matrix44 matrix = Math::IdentityMatrix();
    if (attach != nullptr)
        std::memcpy(&matrix, attach, sizeof(matrix));
    RemoveParticleHooks(effectHandle, &fadeState);
    if (!StartAt(data, matrix))
        return false;
    position = matrix.r[3];
    useSecondQueue = true;
    // Hooked in each instance's own emitters with this fog's state, not in
    // the particle type that every fog shares; the destructor unhooks.
    InstallParticleHooks(effectHandle, &DistanceFadeHook, &fadeState, false);
    return true;
}

void DistParticleFog::Update(float dt)
{
    float distance = DefaultDistReduction::kNoViewDistance;
    if (const qmgl::CCamera* view = GetEffectCameraView()) {
        cameraPosition = view->Parameters().eye;
        fadeState.viewProjection = view->Parameters().viewProjection;
        fadeState.cameraPosition[0] = cameraPosition.x;
        fadeState.cameraPosition[1] = cameraPosition.y;
        fadeState.cameraPosition[2] = cameraPosition.z;
        const float x = position.x - cameraPosition.x;
        const float y = position.y - cameraPosition.y;
        const float z = position.z - cameraPosition.z;
        distance = std::sqrt(x * x + y * y + z * z);
    }
    DefaultDistReduction::ApplyDistanceFade(effectHandle, DefaultDistReduction::FadeAt(distance, -1.0f, -1.0f), dt);
}

// --- creators ---

bool PlacedEffectNames(int32_t kind, const EffectNameSink& sink)
{
    return GiveKindNames(kPlacedNames, kind, sink);
}

ControlObject* CreateIsameAppear(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<IsameAppear>(kIsameAppear, effectIndex, handle, 10, kIsameAppearName,
                                          false);
}

ControlObject* CreateIsameRippleR(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<IsameAppear>(kIsameRippleR, effectIndex, handle, 24, kIsameRippleName, true);
}

ControlObject* CreateIsameRippleL(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<IsameAppear>(kIsameRippleL, effectIndex, handle, 23, kIsameRippleName, true);
}

ControlObject* CreateIsameDrag(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<IsameAppear>(kIsameDrag, effectIndex, handle, 10, kIsameDragName, false);
}

ControlObject* CreateTobiKBranch(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<TobiKBranch>(kTobiKBranch, effectIndex, handle, kTobiKBranchName);
}

ControlObject* CreateTobiGBranch(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<TobiKBranch>(kTobiGBranch, effectIndex, handle, kTobiGBranchName);
}

ControlObject* CreateDistParticleFog(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<DistParticleFog>(kDistParticleFog, effectIndex, handle);
}

}  // namespace Effect
