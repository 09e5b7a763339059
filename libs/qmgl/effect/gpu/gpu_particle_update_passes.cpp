// Passes 2-4 (the type's three update shaders: camera, volume field,
// simple) and pass 5 (collision with the scene's depth and normal images).
// Both read images that may be bound as render targets, so they run inside
// the device's placeholder target.
#include <cstring>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/device/display_list/display_list_context.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_object.h"
#include "qmgl/effect/emitter/emitter_set_block_fields.h"
#include "qmgl/effect/gpu/gpu_pass_commands.h"
#include "qmgl/effect/gpu/gpu_particle_pass_steps.h"
#include "qmgl/effect/gpu/gpu_particle_passes.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "qmgl/model/model_attachment.h"

namespace qmgl {
namespace {

// The instance context that holds the effect camera.
constexpr int32_t kUpdateCameraContext = 1;
constexpr int32_t kGetGpuBlockColumn = 13;

enum DepthCollisionHandle : uint32_t {
    kCollideMaxParticleNum = 0,
    kCollideDt,
    kCollideManagerAddress,
    kCollideWorldToView,
    kCollideViewToWorld,
    kCollideWorldToClip,
    kCollideDepthDecode,
    kCollideDepthFormat,
    kCollideNormalFormat,
    kCollideTexSize,
};

const uint8_t* UpdateHeaderOf(const ParticleEmitter* emitter)
{
    return emitter->Resolve<const uint8_t>(emitter->effectHeaderOffset);
}

float UpdateFadeOf(const ParticleEmitter* emitter)
{
    const uint8_t* header = UpdateHeaderOf(emitter);
    return header != nullptr ? LoadField<float>(header, kEmitterSetFadeLevelAt) : 1.0f;
}

// The third column of the effect camera's view matrix; the identity's
// without a camera.
void UpdateViewZ(const ParticleEmitter* emitter, float out[4])
{
    Math::Matrix44 view = Math::IdentityMatrix();
    const uint8_t* header = UpdateHeaderOf(emitter);
    const auto* object = header != nullptr ? LoadField<const CEffectObject*>(header, kEmitterSetOwnerAt) : nullptr;
    const CEffectInstance* instance = object != nullptr ? object->GetInstance() : nullptr;
    const auto* camera =
        instance != nullptr ? static_cast<const IModelAttachment*>(instance->GetContext(kUpdateCameraContext)) : nullptr;
    if (camera != nullptr)
        camera->GetInverseMatrix(0, &view);
    out[0] = view.r[0].z;
    out[1] = view.r[1].z;
    out[2] = view.r[2].z;
    out[3] = view.r[3].z;
}

const CTextureObject* AsTexture(const CResource* resource)
{
    return static_cast<const CTextureObject*>(resource);
}

bool CollisionRuns(ParticleEmitter* emitter)
{
    const auto getGpuBlock =
        reinterpret_cast<particle_columns::GetBlock>(FindParticleTypeOperation(emitter, kGetGpuBlockColumn));
    return getGpuBlock != nullptr && getGpuBlock(emitter) != nullptr &&
           GpuPassManager(emitter)->GetDepthTexture() != nullptr &&
           GpuPassManager(emitter)->GetShaders().depthCollisionShader != nullptr;
}

}  // namespace

bool RunGpuUpdatePass(ParticleEmitter* emitter, CDisplayListContext* list, float dt, int32_t variant,
                      const S_GPU_VOLUME_FIELD* field)
{
    const CGpuParticleManager* manager = GpuPassManager(emitter);
    const S_GPU_PARTICLE_SHADERS& shaders = manager->GetShaders();
    const int32_t type = emitter->typeIndex;
    if (type < 0 || type >= kGpuParticleTypes || variant < 0 || variant >= kGpuUpdateVariants)
        return false;
    CComputeProgram* shader = shaders.updateShaders[variant][type];
    if (shader == nullptr)
        return false;
    const uint32_t* handles = shaders.updateHandles[variant * kGpuParticleTypes + type];
    float viewZ[4];
    if (list == nullptr) {
        // Fetching the camera changes nothing here; it is all the unrecorded step would do.
        if (handles[kGpuUpdateViewZ] != 0)
            UpdateViewZ(emitter, viewZ);
        return true;
    }
    const bool pushed = PushGpuPassTarget(emitter, list);
    list->RecordStageProgram(kStageCompute, shader);
    RecordGpuWord(list, handles[kGpuUpdateMaxParticleNum], emitter->capacity);
    RecordGpuFloat(list, handles[kGpuUpdateDt], dt);
    RecordGpuWord(list, handles[kGpuUpdateParticleManagerAddress], GpuEffectAddress(emitter, emitter));
    if (handles[kGpuUpdateViewZ] != 0) {
        UpdateViewZ(emitter, viewZ);
        RecordGpuConstants(list, handles[kGpuUpdateViewZ], 4, viewZ);
    }
    RecordGpuFloat(list, handles[kGpuUpdateFadeParam], UpdateFadeOf(emitter));
    RecordGpuFloat(list, handles[kGpuUpdateAlphaScaleParam], GetEmitterIntensity(emitter));
    const float none[4] = {};
    RecordGpuElement(list, handles[kGpuUpdateVolumeFieldAabbScale], field != nullptr ? field->scale : none);
    RecordGpuElement(list, handles[kGpuUpdateVolumeFieldAabbOffset], field != nullptr ? field->offset : none);
    // An effect without a volume field samples the neutral texture.
    const CTextureObject* volume = field != nullptr && field->texture != nullptr ? AsTexture(field->texture)
                                                                                 : manager->GetNullVolumeTexture();
    RecordGpuUnorderedView(list, 0, emitter->gpuBuffers[0]);
    RecordGpuTexture(list, 2, volume);
    RecordGpuDispatch(list, GpuParticleGroups(emitter->capacity));
    RecordGpuUnorderedView(list, 0, nullptr);
    RecordGpuTexture(list, 2, nullptr);
    PopGpuPassTarget(emitter, list, pushed);
    return true;
}

bool RunGpuDepthCollision(ParticleEmitter* emitter, CDisplayListContext* list, float dt)
{
    if (!CollisionRuns(emitter))
        return false;
    if (list == nullptr)
        return true;
    const CGpuParticleManager* manager = GpuPassManager(emitter);
    const S_GPU_PARTICLE_SHADERS& shaders = manager->GetShaders();
    const uint32_t* handles = shaders.depthCollisionHandles;
    const CTextureObject* depth = AsTexture(manager->GetDepthTexture());
    const CTextureObject* normal = AsTexture(manager->GetNormalTexture());
    const bool pushed = PushGpuPassTarget(emitter, list);
    list->RecordStageProgram(kStageCompute, shaders.depthCollisionShader);
    RecordGpuWord(list, handles[kCollideMaxParticleNum], emitter->capacity);
    RecordGpuFloat(list, handles[kCollideDt], dt);
    RecordGpuWord(list, handles[kCollideManagerAddress], GpuEffectAddress(emitter, emitter));
    RecordGpuMatrix(list, handles[kCollideWorldToView], &manager->GetWorldToView().r[0].x);
    RecordGpuMatrix(list, handles[kCollideViewToWorld], &manager->GetViewToWorld().r[0].x);
    RecordGpuMatrix(list, handles[kCollideWorldToClip], &manager->GetWorldToClip().r[0].x);
    RecordGpuConstants(list, handles[kCollideDepthDecode], 4, &manager->GetDepthDecode().x);
    RecordGpuWord(list, handles[kCollideDepthFormat], manager->GetDepthFormat());
    RecordGpuWord(list, handles[kCollideNormalFormat], static_cast<uint32_t>(manager->GetNormalFormat()));
    const uint32_t size[2] = {depth->Record().width, depth->Record().height};
    RecordGpuConstants(list, handles[kCollideTexSize], 2, size);
    RecordGpuUnorderedView(list, 0, emitter->gpuBuffers[0]);
    RecordGpuTexture(list, 1, depth);
    RecordGpuTexture(list, 2, normal);
    RecordGpuDispatch(list, GpuParticleGroups(emitter->capacity));
    RecordGpuUnorderedView(list, 0, nullptr);
    RecordGpuTexture(list, 1, nullptr);
    RecordGpuTexture(list, 2, nullptr);
    PopGpuPassTarget(emitter, list, pushed);
    return true;
}

}  // namespace qmgl
