// Everything a context has bound: what draws are validated against and what
// CPU programs read. Each pointer holds a reference.
#pragma once
#include <cstdint>

#include "host/gpu/ref.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/shader/shader.h"
#include "host/gpu/shader/shader_stage.h"
#include "host/gpu/resource/state_object.h"
#include "host/gpu/resource/view.h"

namespace host::gpu {

constexpr uint32_t kShaderResourceSlots = 128;
constexpr uint32_t kSamplerSlots = 16;
constexpr uint32_t kConstantBufferSlots = 14;
constexpr uint32_t kViewportSlots = 16;
constexpr uint32_t kUnorderedAccessSlots = 8;
constexpr uint32_t kStreamOutputSlots = 4;

// Primitive topologies; patch lists are kTopologyPatchList1 + points - 1.
enum PrimitiveTopology : uint32_t {
    kTopologyUndefined = 0,
    kTopologyPointList = 1,
    kTopologyLineList = 2,
    kTopologyLineStrip = 3,
    kTopologyTriangleList = 4,
    kTopologyTriangleStrip = 5,
    kTopologyLineListAdjacency = 10,
    kTopologyLineStripAdjacency = 11,
    kTopologyTriangleListAdjacency = 12,
    kTopologyTriangleStripAdjacency = 13,
    kTopologyPatchList1 = 33,
    kTopologyPatchList32 = 64,
};

struct Viewport {
    float topLeftX = 0.0f;
    float topLeftY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;
};

// Right and bottom are one past the last pixel.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct VertexBufferBinding {
    Ref<Buffer> buffer;
    uint32_t stride = 0;
    uint32_t offset = 0;
};

struct StreamOutputBinding {
    Ref<Buffer> buffer;
    uint32_t offset = 0;
};

struct StageBindings {
    Ref<Shader> shader;
    Ref<ShaderResourceView> resources[kShaderResourceSlots];
    // One past the highest bound resource slot (every slot from here on is
    // empty): the walks of the bound inputs stop there instead of at 128.
    uint32_t resourceEnd = 0;
    Ref<SamplerState> samplers[kSamplerSlots];
    Ref<Buffer> constantBuffers[kConstantBufferSlots];
};

struct BoundState {
    // Input assembler.
    uint32_t topology = kTopologyUndefined;
    Ref<InputLayout> inputLayout;
    VertexBufferBinding vertexBuffers[kMaxVertexBufferSlots];
    Ref<Buffer> indexBuffer;
    Format indexFormat = Format::Unknown;
    uint32_t indexOffset = 0;
    // Shader stages, indexed by StageIndex.
    StageBindings stages[kShaderStageCount];
    // Rasterizer.
    Ref<RasterizerState> rasterizer;
    uint32_t viewportCount = 0;
    Viewport viewports[kViewportSlots];
    uint32_t scissorCount = 0;
    Rect scissors[kViewportSlots];
    // Output merger.
    Ref<BlendState> blend;
    float blendFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t sampleMask = 0xFFFFFFFFu;
    Ref<DepthStencilState> depthStencil;
    uint32_t stencilRef = 0;
    Ref<RenderTargetView> renderTargets[kMaxRenderTargets];
    Ref<DepthStencilView> depthStencilView;
    Ref<UnorderedAccessView> pixelUavs[kUnorderedAccessSlots];
    Ref<UnorderedAccessView> computeUavs[kUnorderedAccessSlots];
    // Stream output.
    StreamOutputBinding streamOutputs[kStreamOutputSlots];

    const StageBindings& Stage(ShaderStage stage) const { return stages[StageIndex(stage)]; }
    StageBindings& Stage(ShaderStage stage) { return stages[StageIndex(stage)]; }
};

}  // namespace host::gpu
