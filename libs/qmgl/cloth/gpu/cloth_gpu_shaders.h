// The compiled forms of the eleven cloth compute kernels: compute programs
// of 64 threads a group, each with one constant buffer "$Globals" at b0 and
// its unordered views at u0-u7 (see cloth_gpu_kernels.h for what each
// computes). On the GPU stand-in their work is done by the CPU programs
// that RegisterClothGpuPrograms installs for these bytes.
#pragma once
#include <cstdint>

#include "qmgl/device/builtin_2d_shaders.h"

namespace qmgl {

// Kernel indices, in creation order.
enum ClothGpuKernel : uint32_t {
    kClothGpuIntegrate = 0,
    kClothGpuVelocityNormal,
    kClothGpuDistance,
    kClothGpuDistanceApply,
    kClothGpuBend,
    kClothGpuBendApply,
    kClothGpuFixDistance,
    kClothGpuSphere,
    kClothGpuCapsule,
    kClothGpuBox,
    kClothGpuSurface,
    kClothGpuKernelCount,
};

constexpr uint32_t kClothGpuGroupThreads = 64;

// Empty (null, 0) past the last kernel.
S_SHADER_BYTECODE GetClothGpuShaderBytecode(uint32_t kernel);

}  // namespace qmgl
