// Packed state keys: the 64-bit descriptions of sampler, rasterizer, blend
// and depth-stencil state that contexts keep in their shadows and the state
// caches map to device objects, and their conversion into the descriptions
// the device creates objects from.
//
// Engine enumerations: comparison 0 NEVER .. 7 ALWAYS; blend factors 0 ZERO,
// 1 ONE, 2 SRC_COLOR, 3 INV_SRC_COLOR, 4 SRC_ALPHA, 5 INV_SRC_ALPHA,
// 6 DEST_COLOR, 7 INV_DEST_COLOR, 8 DEST_ALPHA, 9 INV_DEST_ALPHA,
// 10 SRC_ALPHA_SAT; blend operations 0 ADD .. 4 MAX; stencil operations
// 0 KEEP .. 5 INVERT; cull 1 none, 2 back faces, 3 front faces.
//
// Thread rules: pure functions.
#pragma once
#include <cstdint>

#include "host/gpu/resource/state_desc.h"

namespace qmgl {

// A sampler slot that holds no sampler.
constexpr uint64_t kUnusedSamplerKey = ~0ull;

// Extension words of the blend key: one for each of render targets 1 to 7.
constexpr uint32_t kBlendExtensionWords = 7;

// Sampler key fields.
namespace sampler_key {
constexpr uint32_t kAddressU = 0, kAddressV = 2, kAddressW = 4;  // 2 bits each
constexpr uint32_t kMinLod = 6;                                  // 4 bits
constexpr uint32_t kMagFilter = 10, kMinFilter = 12, kMipFilter = 14;  // 2 bits each
constexpr uint32_t kAnisotropy = 16;                             // 3 bits, index
constexpr uint32_t kComparison = 19;                             // 1 bit
constexpr uint32_t kComparisonFunc = 20;                         // 3 bits
constexpr uint32_t kLodBias = 32;                                // float bits
}  // namespace sampler_key

// Rasterizer key fields.
namespace rasterizer_key {
constexpr uint64_t kWireframe = 1ull << 0;
constexpr uint32_t kCull = 1;  // 2 bits
constexpr uint64_t kCullMask = 3ull << kCull;
constexpr uint64_t kScissor = 1ull << 3;
constexpr uint64_t kMultisample = 1ull << 4;
constexpr uint64_t kAntialiasedLines = 1ull << 5;
constexpr uint32_t kDepthBias = 6;  // signed 26 bits
constexpr uint32_t kSlopeScale = 32;  // float bits
// The bias fields together (bits 6-63).
constexpr uint64_t kBiasMask = ~0x3Full;
}  // namespace rasterizer_key

// Blend key fields.
namespace blend_key {
constexpr uint32_t kEnable = 32;  // bit 32 + target
constexpr uint32_t kFunction = 40;  // bits 40-61: target 0's factors and operations
constexpr uint64_t kFunctionMask = ((1ull << 22) - 1) << kFunction;
constexpr uint64_t kPerTarget = 1ull << 62;
constexpr uint64_t kAlphaToCoverage = 1ull << 63;
}  // namespace blend_key

// Depth-stencil key fields.
namespace depth_stencil_key {
constexpr uint64_t kDepthTest = 1ull << 0;
constexpr uint64_t kDepthWrite = 1ull << 1;
constexpr uint32_t kDepthFunc = 2;  // 3 bits
constexpr uint64_t kStencilTest = 1ull << 5;
constexpr uint32_t kReadMask = 6, kWriteMask = 14;  // 8 bits each
constexpr uint32_t kFrontFail = 32, kFrontDepthFail = 35, kFrontPass = 38, kFrontFunc = 41;
constexpr uint32_t kBackFail = 48, kBackDepthFail = 51, kBackPass = 54, kBackFunc = 57;
}  // namespace depth_stencil_key

// The engine's blend-function value (also the layout of an extension word):
// operation, alpha operation, source, source alpha, destination, destination
// alpha, four bits each from bit 0.
constexpr uint32_t MakeBlendFunction(uint32_t op, uint32_t alphaOp, uint32_t src, uint32_t srcAlpha,
                                     uint32_t dst, uint32_t dstAlpha)
{
    return (op & 15) | (alphaOp & 15) << 4 | (src & 15) << 8 | (srcAlpha & 15) << 12 | (dst & 15) << 16 |
           (dstAlpha & 15) << 20;
}

// Key bits 40-61 of a blend-function value, and back.
uint64_t BlendFunctionToKeyBits(uint32_t function);
uint32_t KeyBitsToBlendFunction(uint64_t key);

// Descriptions of a key's state. Values outside the engine enumerations give
// a valid description (never an out-of-table read).
host::gpu::SamplerDesc MakeSamplerDesc(uint64_t key);
host::gpu::RasterizerDesc MakeRasterizerDesc(uint64_t key);
// `extension` holds kBlendExtensionWords words; null reads as zeros.
host::gpu::BlendDesc MakeBlendDesc(uint64_t key, const uint32_t* extension);
host::gpu::DepthStencilDesc MakeDepthStencilDesc(uint64_t key);

// The keys of the default render state: solid fill, back faces culled; blend
// off with ONE, ZERO, ADD and all write masks; depth test and write with
// LESS, stencil off with masks 255, KEEP operations and ALWAYS.
constexpr uint64_t kDefaultRasterizerKey = 2ull << rasterizer_key::kCull;
constexpr uint32_t kDefaultBlendFunction = MakeBlendFunction(0, 0, 1, 1, 0, 0);
constexpr uint64_t kDefaultDepthStencilKey = depth_stencil_key::kDepthTest | depth_stencil_key::kDepthWrite |
                                             1ull << depth_stencil_key::kDepthFunc |
                                             255ull << depth_stencil_key::kReadMask |
                                             255ull << depth_stencil_key::kWriteMask |
                                             7ull << depth_stencil_key::kFrontFunc |
                                             7ull << depth_stencil_key::kBackFunc;

}  // namespace qmgl
