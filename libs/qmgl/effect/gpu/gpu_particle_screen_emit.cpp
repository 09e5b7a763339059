// Pass 1 from a screen source: the spawner's generator spawns from a kind-11
// shape whose two textures (the source image at t1, its depth at t2) were
// drawn with the camera the shape's user value names. One thread per screen
// pixel decides, at the accumulated probability, whether its pixel becomes a
// particle; the ring position stays where it is, the shader counts what it
// adds.
#include <cstring>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/device/display_list/display_list_context.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/effect/effect_random.h"
#include "qmgl/effect/emitter/emitter_texture_source.h"
#include "qmgl/effect/emitter/particle_generator.h"
#include "qmgl/effect/gpu/gpu_particle_buffers.h"
#include "qmgl/effect/gpu/gpu_pass_commands.h"
#include "qmgl/effect/gpu/gpu_particle_pass_steps.h"
#include "qmgl/effect/gpu/gpu_particle_passes.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/model/camera_parameters.h"

namespace qmgl {
namespace {

// Positions in the screen-emit record.
enum ScreenEmitHandle : uint32_t {
    kScreenMaxParticleNum = 0,
    kScreenCounterOffset,
    kScreenSize,
    kScreenRecipSize,
    kScreenProbabilityScale,
    kScreenSourceAddress,
    kScreenFactoryAddress,
    kScreenManagerAddress,
    kScreenClipToWorld,
    kScreenDepthFormat,
    kScreenDepthDecode,
    kScreenDepthPort,
    kScreenRandomNumber,
};
constexpr uint32_t kScreenCounterAfterRecords = 20;

float ScreenCreateCount(const ParticleEmitter* emitter)
{
    float count = 0.0f;
    std::memcpy(&count, &emitter->createCount, sizeof(count));
    return count;
}

// The image the textures were drawn with: the shape's user value is its
// camera; without one the clip space is taken as world space.
Math::Matrix44 ScreenClipToWorld(const S_EMITTER_SHAPE* shape)
{
    const auto* camera = static_cast<const S_CAMERA*>(GetTextureSourceUser(shape));
    return camera != nullptr ? Math::MatrixInverse(nullptr, camera->viewProjection) : Math::IdentityMatrix();
}

// The screen the pixels are counted on; at least one pixel each way.
void ScreenPixels(const CGpuParticleManager* manager, uint32_t* width, uint32_t* height)
{
    const CGraphicsDevice* device = manager->GetDevice();
    const int32_t w = device != nullptr ? device->GetOutputWidth() : 1;
    const int32_t h = device != nullptr ? device->GetOutputHeight() : 1;
    *width = w > 0 ? static_cast<uint32_t>(w) : 1u;
    *height = h > 0 ? static_cast<uint32_t>(h) : 1u;
}

}  // namespace

bool RunGpuScreenEmit(ParticleEmitter* emitter, CDisplayListContext* list)
{
    const auto* source = emitter->Resolve<const CParticleGenerator>(emitter->spawnSourceOffset);
    const void* factory = emitter->Resolve<const void>(emitter->factoryLinkOffset);
    const S_EMITTER_SHAPE* shape = source->Shape();
    const float count = ScreenCreateCount(emitter);
    CTextureObject* image = GetTextureSourceTextureA(shape);
    CTextureObject* depth = GetTextureSourceTextureB(shape);
    // A source without both textures keeps its count for when it has them.
    if (!(count > 0.0f) || image == nullptr || depth == nullptr)
        return false;
    const CGpuParticleManager* manager = GpuPassManager(emitter);
    const S_GPU_PARTICLE_SHADERS& shaders = manager->GetShaders();
    const int32_t type = emitter->typeIndex;
    CComputeProgram* shader = type >= 0 && type < kGpuParticleTypes ? shaders.screenEmitShaders[type] : nullptr;
    if (shader == nullptr)
        return false;
    const uint32_t* handles = shaders.screenEmitHandles[type];
    if (list == nullptr) {
        // The decode vectors and the inverse touch nothing; the random value
        // keeps the sequence the same as a recorded step's.
        if (handles[kScreenRandomNumber] != 0)
            NextEffectRandom();
        emitter->createCount = 0;
        return true;
    }
    uint32_t width = 1, height = 1;
    ScreenPixels(manager, &width, &height);
    const bool pushed = PushGpuPassTarget(emitter, list);
    list->RecordStageProgram(kStageCompute, shader);
    RecordGpuWord(list, handles[kScreenMaxParticleNum], emitter->capacity);
    RecordGpuWord(list, handles[kScreenCounterOffset], GpuParticleStateOffset(emitter, kScreenCounterAfterRecords));
    const uint32_t size[2] = {width, width * height};
    RecordGpuConstants(list, handles[kScreenSize], 2, size);
    const float recip[2] = {1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height)};
    RecordGpuConstants(list, handles[kScreenRecipSize], 2, recip);
    RecordGpuFloat(list, handles[kScreenProbabilityScale], count);
    RecordGpuWord(list, handles[kScreenSourceAddress], GpuEffectAddress(emitter, source));
    RecordGpuWord(list, handles[kScreenFactoryAddress], GpuEffectAddress(emitter, factory));
    RecordGpuWord(list, handles[kScreenManagerAddress], GpuEffectAddress(emitter, emitter));
    if (handles[kScreenClipToWorld] != 0) {
        const Math::Matrix44 clipToWorld = ScreenClipToWorld(shape);
        RecordGpuMatrix(list, handles[kScreenClipToWorld], &clipToWorld.r[0].x);
    }
    RecordGpuWord(list, handles[kScreenDepthFormat], static_cast<uint32_t>(GetTextureSourceEncoding(shape)));
    float vector[4];
    GetTextureSourceDecode(shape, vector);
    RecordGpuConstants(list, handles[kScreenDepthDecode], 4, vector);
    GetTextureSourceMapping(shape, vector);
    RecordGpuConstants(list, handles[kScreenDepthPort], 4, vector);
    if (handles[kScreenRandomNumber] != 0)
        RecordGpuWord(list, handles[kScreenRandomNumber], NextEffectRandom());
    RecordGpuUnorderedView(list, 0, emitter->gpuBuffers[0]);
    RecordGpuTexture(list, 1, image);
    RecordGpuTexture(list, 2, depth);
    RecordGpuDispatch(list, GpuParticleGroups(width * height));
    RecordGpuUnorderedView(list, 0, nullptr);
    RecordGpuTexture(list, 1, nullptr);
    RecordGpuTexture(list, 2, nullptr);
    PopGpuPassTarget(emitter, list, pushed);
    emitter->createCount = 0;
    return true;
}

}  // namespace qmgl
