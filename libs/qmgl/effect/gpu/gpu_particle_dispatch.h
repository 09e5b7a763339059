// The compute work that turns a GPU emitter's particles into draw vertices:
// mode 0 writes the indirect draw arguments (where the particle count and,
// for meshes, the chosen mesh's index range go), mode 1 the vertex build,
// whose constants carry the camera and, per draw kind, the packed lighting
// directions. Both record into the display list of the emitter's GPU
// particle manager's device and leave the compute shader unbound.
//
// Thread rules: the render side, while the display list is filled.
#pragma once
#include <cstdint>

namespace qmgl {

struct EffectViewRecord;
struct ParticleEmitter;

// Vertex-build constant positions (C0-C11).
enum GpuVertexBuildConstant : uint32_t {
    kGpuBuildMaxParticleNum = 0,
    kGpuBuildIndirectOffset,
    kGpuBuildWorldToClip,
    kGpuBuildCameraClipScale,
    kGpuBuildLookAt,
    kGpuBuildSpriteNormal,
    kGpuBuildSpriteTangent,
    kGpuBuildSpriteVolumeNormal,
    kGpuBuildSpriteVolumeNormal2,
    kGpuBuildSpriteDir,
    kGpuBuildInstanceNum,
    kGpuBuildBounding,
};

// A direction component in [-1, 1] as a byte: (v + 1) x 127.5, truncated
// and clamped.
uint32_t PackGpuDirection(float v);

// Mode 0 or 1; false for any other mode. True without a GPU manager
// (nothing recorded).
bool GpuSimulateParticles(ParticleEmitter* emitter, const EffectViewRecord* view, int32_t mode);
// The vertex build without the mesh constants.
void GpuSimulateParticlesFrame(ParticleEmitter* emitter, const EffectViewRecord* view);

}  // namespace qmgl
