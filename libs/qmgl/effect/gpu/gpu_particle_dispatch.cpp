#include "qmgl/effect/gpu/gpu_particle_dispatch.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/effect/gpu/gpu_pass_commands.h"
#include "qmgl/effect/gpu/gpu_particle_buffers.h"
#include "qmgl/effect/particle/messages/particle_colour_messages.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/types/particle_mesh_types.h"

namespace qmgl {
namespace {

constexpr uint32_t kDrawKindAt = 42;  // in the parameter block
constexpr uint32_t kBuildGroupThreads = 32;
constexpr uint32_t kEngineInstanceCount = 1;
// A matrix row as the sprite programs take it: three packed directions.
constexpr uint32_t kPackedRowBytes = 12;

void PackRow(const float* row, bool negate, uint32_t* out)
{
    for (int i = 0; i < 3; ++i)
        out[i] = PackGpuDirection(negate ? -row[i] : row[i]);
}

void RecordInitialize(ParticleEmitter* emitter, CDisplayListContext* list, const S_GPU_PARTICLE_SHADERS& shaders)
{
    list->RecordStageProgram(kStageCompute, shaders.indirectArgsShader);
    const uint32_t offset[2] = {GpuParticleStateOffset(emitter, 0), kEngineInstanceCount};
    RecordGpuConstants(list, shaders.indirectArgsHandles[0], 2, offset);
    uint32_t mesh[3] = {0, 0, 0};
    if (emitter->typeIndex == 7) {
        mesh[0] = 1;
        GetGpuDrawRange(emitter, &mesh[1], &mesh[2]);
    }
    RecordGpuConstants(list, shaders.indirectArgsHandles[1], 3, mesh);
    RecordGpuUnorderedView(list, 0, emitter->gpuBuffers[0]);
    RecordGpuDispatch(list, 1);
    RecordGpuUnorderedView(list, 0, nullptr);
}

bool InKinds(int32_t kind, const std::initializer_list<std::pair<int32_t, int32_t>>& ranges)
{
    for (const auto& [first, last] : ranges)
        if (kind >= first && kind <= last)
            return true;
    return false;
}

void RecordBuild(ParticleEmitter* emitter, const EffectViewRecord* view, CDisplayListContext* list,
                 const S_GPU_PARTICLE_SHADERS& shaders, bool meshConstants)
{
    const int32_t type = emitter->typeIndex;
    if (type < 0 || type >= kGpuParticleTypes)
        return;
    const uint32_t* c = shaders.vertexBuildHandles[type];
    list->RecordStageProgram(kStageCompute, shaders.vertexBuildShaders[type]);
    float viewMatrix[16];
    BuildViewMatrix(view, viewMatrix);
    const uint32_t capacity = emitter->capacity;
    const uint32_t bytes = GpuParticleStateOffset(emitter, 0);
    RecordGpuConstants(list, c[kGpuBuildMaxParticleNum], 1, &capacity);
    RecordGpuConstants(list, c[kGpuBuildIndirectOffset], 1, &bytes);
    RecordGpuMatrix(list, c[kGpuBuildWorldToClip], view->viewProjection);
    const float clipScale[2] = {0.5f * view->projection[0], 0.5f * view->projection[5]};
    RecordGpuConstants(list, c[kGpuBuildCameraClipScale], 2, clipScale);
    RecordGpuMatrix(list, c[kGpuBuildLookAt], viewMatrix);
    if (type == 0 || type == 1) {
        int16_t kind = 0;
        std::memcpy(&kind, emitter->Params() + kDrawKindAt, sizeof(kind));
        uint32_t packed[12];
        if (InKinds(kind, {{17, 18}, {20, 21}, {36, 39}})) {
            if (c[kGpuBuildSpriteVolumeNormal] != 0 && c[kGpuBuildSpriteVolumeNormal2] != 0) {
                constexpr float kDiagonal = 0.70710677f;
                const float directions[4][3] = {{-kDiagonal, kDiagonal, 0.6f},
                                                {-kDiagonal, -kDiagonal, 0.6f},
                                                {kDiagonal, kDiagonal, 0.6f},
                                                {kDiagonal, -kDiagonal, 0.6f}};
                const float* n = viewMatrix + 8;
                uint32_t reflected[12];
                for (int d = 0; d < 4; ++d) {
                    float r[3];
                    for (int i = 0; i < 3; ++i)
                        r[i] = directions[d][0] * viewMatrix[i] + directions[d][1] * viewMatrix[4 + i] +
                               directions[d][2] * viewMatrix[8 + i];
                    const float dot = r[0] * n[0] + r[1] * n[1] + r[2] * n[2];
                    const float reflection[3] = {r[0] - 2 * dot * n[0], r[1] - 2 * dot * n[1], r[2] - 2 * dot * n[2]};
                    PackRow(r, false, packed + 3 * d);
                    PackRow(reflection, false, reflected + 3 * d);
                }
                RecordGpuElements(list, c[kGpuBuildSpriteVolumeNormal], kPackedRowBytes, 4, packed);
                RecordGpuElements(list, c[kGpuBuildSpriteVolumeNormal2], kPackedRowBytes, 4, reflected);
            }
        } else if (InKinds(kind, {{23, 25}})) {
            if (c[kGpuBuildSpriteDir] != 0) {
                PackRow(viewMatrix, false, packed);
                PackRow(viewMatrix + 4, true, packed + 3);
                RecordGpuElements(list, c[kGpuBuildSpriteDir], kPackedRowBytes, 2, packed);
            }
        } else {
            const bool tangent = InKinds(kind, {{42, 47}, {61, 74}, {86, 111}, {116, 121}, {130, 155}});
            if (tangent && c[kGpuBuildSpriteTangent] != 0) {
                PackRow(viewMatrix, false, packed);
                RecordGpuConstants(list, c[kGpuBuildSpriteTangent], 3, packed);
            }
            if ((tangent || kind == 2 || kind == 5) && c[kGpuBuildSpriteNormal] != 0) {
                PackRow(viewMatrix + 8, false, packed);
                RecordGpuConstants(list, c[kGpuBuildSpriteNormal], 3, packed);
            }
        }
    }
    if (type == 7 && meshConstants) {
        const uint32_t instances = kEngineInstanceCount;
        RecordGpuConstants(list, c[kGpuBuildInstanceNum], 1, &instances);
        RecordGpuConstants(list, c[kGpuBuildBounding], 4, reinterpret_cast<const uint8_t*>(emitter) + kMeshBoundsAt);
    }
    RecordGpuUnorderedView(list, 0, emitter->gpuBuffers[1]);
    RecordGpuUnorderedView(list, 1, emitter->gpuBuffers[0]);
    RecordGpuDispatch(list, (capacity + kBuildGroupThreads - 1) / kBuildGroupThreads);
    RecordGpuUnorderedView(list, 0, nullptr);
    RecordGpuUnorderedView(list, 1, nullptr);
}

CGraphicsDevice* DeviceOf(const ParticleEmitter* emitter)
{
    const auto* manager = static_cast<const CGpuParticleManager*>(emitter->gpuManager);
    return manager != nullptr ? manager->GetDevice() : nullptr;
}

}  // namespace

uint32_t PackGpuDirection(float v)
{
    const float scaled = (v + 1.0f) * 127.5f;
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
}

bool GpuSimulateParticles(ParticleEmitter* emitter, const EffectViewRecord* view, int32_t mode)
{
    if (mode != 0 && mode != 1)
        return false;
    CGraphicsDevice* device = DeviceOf(emitter);
    if (device == nullptr)
        return true;
    const auto& shaders = static_cast<const CGpuParticleManager*>(emitter->gpuManager)->GetShaders();
    if (mode == 0)
        RecordInitialize(emitter, device, shaders);
    else if (view != nullptr && emitter->Params() != nullptr)
        RecordBuild(emitter, view, device, shaders, true);
    ResetGpuComputeShader(device);
    return true;
}

void GpuSimulateParticlesFrame(ParticleEmitter* emitter, const EffectViewRecord* view)
{
    CGraphicsDevice* device = DeviceOf(emitter);
    if (device == nullptr || view == nullptr || emitter->Params() == nullptr)
        return;
    RecordBuild(emitter, view, device, static_cast<const CGpuParticleManager*>(emitter->gpuManager)->GetShaders(),
                false);
    ResetGpuComputeShader(device);
}

}  // namespace qmgl
