// The compiled form of the morph kernel: a compute program of 64 threads a
// group, one vertex each, binding
//   t0 g_basePosBuffer, t1 g_baseNmlBuffer   base positions and normals (float4 each)
//   t2 g_targetPosBuffer, t3 g_targetNmlBuffer  every target's, target after target
//   t4 g_blendWeights                          one float per target
//   u0 g_dstVertexBuffer                       the output vertices (raw bytes)
// and one constant buffer at b0 of five ints: g_numVertex, g_numTarget,
// g_vertexStride, g_positionOffset, g_normalOffset (bytes 0, 4, 8, 12, 16).
// On the GPU stand-in its work is done by the CPU program that
// CMorphCompute registers for these bytes.
#pragma once
#include "qmgl/device/builtin_2d_shaders.h"

namespace qmgl {

// Where the kernel's constants lie in constant buffer 0.
constexpr uint32_t kMorphConstantSlot = 0;
constexpr uint32_t kMorphConstantBytes = 20;
constexpr uint32_t kMorphGroupThreads = 64;

S_SHADER_BYTECODE GetMorphComputeShaderBytecode();

}  // namespace qmgl
