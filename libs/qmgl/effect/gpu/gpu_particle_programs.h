// The compiled forms of the GPU particle manager's 29 compute programs. They
// declare the constants, buffers and thread groups the particle types fill;
// nothing runs them on the GPU stand-in, so particles on the GPU path never
// move there. Where two particle types share a program the manager makes
// one shader object per type from the same bytes.
#pragma once
#include <cstdint>

#include "qmgl/device/builtin_2d_shaders.h"

namespace qmgl {

// Program indices, in the generator's order.
enum GpuParticleProgram : uint32_t {
    kGpuProgramInitialize = 0,
    kGpuProgramEmit01,
    kGpuProgramEmit2,
    kGpuProgramEmit7,
    kGpuProgramEmit10,
    kGpuProgramEmit11,
    kGpuProgramScreenEmit01,
    kGpuProgramScreenEmit2,
    kGpuProgramScreenEmit7,
    kGpuProgramMainUpdate10,
    kGpuProgramMainUpdate11,
    kGpuProgramUpdateCamera01,
    kGpuProgramUpdateCamera2,
    kGpuProgramUpdateCamera7,
    kGpuProgramUpdateVolumeField01,
    kGpuProgramUpdateVolumeField2,
    kGpuProgramUpdateVolumeField7,
    kGpuProgramUpdateSimple01,
    kGpuProgramUpdateSimple2,
    kGpuProgramUpdateSimple7,
    kGpuProgramDepthCollision,
    kGpuProgramIndirectArgs,
    kGpuProgramVertexBuild0,
    kGpuProgramVertexBuild1,
    kGpuProgramVertexBuild2,
    kGpuProgramVertexBuild7,
    kGpuProgramLight10,
    kGpuProgramLight11,
    kGpuProgramCountClear,
    kGpuParticleProgramCount,
};

// Empty (null, 0) past the last program.
S_SHADER_BYTECODE GetGpuParticleProgramBytecode(uint32_t program);

}  // namespace qmgl
