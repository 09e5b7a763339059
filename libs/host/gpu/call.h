// Every operation of the GPU stand-in that the call logs record and that
// failure injection can target, with its name for test messages.
#pragma once
#include <cstdint>

namespace host::gpu {

#define HOST_GPU_CALLS(X)                                                                          \
    /* system */                                                                                   \
    X(CreateDevice) X(CreateFactory) X(EnumAdapters) X(EnumOutputs) X(GetCompositionTiming)        \
    X(ReflectShader)                                                                               \
    /* device */                                                                                   \
    X(CreateBuffer) X(CreateTexture1D) X(CreateTexture2D) X(CreateTexture3D)                       \
    X(CreateShaderResourceView) X(CreateRenderTargetView) X(CreateDepthStencilView)                \
    X(CreateUnorderedAccessView) X(CreateSamplerState) X(CreateRasterizerState)                    \
    X(CreateBlendState) X(CreateDepthStencilState) X(CreateVertexShader) X(CreateHullShader)       \
    X(CreateDomainShader) X(CreateGeometryShader) X(CreateGeometryShaderWithStreamOutput)          \
    X(CreatePixelShader) X(CreateComputeShader) X(CreateInputLayout) X(CreateQuery)                \
    X(CreateDeferredContext) X(CheckFormatSupport) X(CheckMultisampleQualityLevels)                \
    X(SetDebugName) X(GetAdapter)                                                                  \
    /* context: input assembler, shaders, rasterizer, output merger */                             \
    X(SetInputLayout) X(SetVertexBuffers) X(SetIndexBuffer) X(SetPrimitiveTopology) X(SetShader)   \
    X(SetShaderResources) X(SetSamplers) X(SetConstantBuffers) X(SetRasterizerState)               \
    X(SetViewports) X(SetScissorRects) X(SetBlendState) X(SetDepthStencilState)                    \
    X(SetRenderTargets) X(SetRenderTargetsAndUnorderedAccessViews) X(SetComputeUnorderedAccessViews)\
    X(SetStreamOutputTargets) X(GetRenderTargets) X(ClearState)                                    \
    /* context: work */                                                                            \
    X(Draw) X(DrawIndexed) X(DrawInstanced) X(DrawIndexedInstanced) X(DrawInstancedIndirect)       \
    X(DrawIndexedInstancedIndirect) X(DrawAuto) X(Dispatch) X(Map) X(Unmap) X(UpdateSubresource)   \
    X(CopyResource) X(CopySubresourceRegion) X(ClearRenderTargetView) X(ClearDepthStencilView)     \
    X(ClearUnorderedAccessViewUint) X(ClearUnorderedAccessViewFloat) X(BeginQuery) X(EndQuery)     \
    X(GetData) X(Flush) X(ExecuteCommandList) X(FinishCommandList) X(QueryAnnotations)             \
    X(BeginEvent) X(EndEvent) X(SetMarker) X(SetMultithreadProtected)                              \
    /* swap chain and outputs */                                                                   \
    X(CreateSwapChain) X(MakeWindowAssociation) X(GetBuffer) X(Present) X(ResizeBuffers)           \
    X(ResizeTarget) X(SetFullscreenState) X(GetContainingOutput) X(GetDisplayModeList)             \
    X(FindClosestMatchingMode) X(GetGammaControlCapabilities) X(SetGammaControl)

enum class Call : uint16_t {
#define HOST_GPU_CALL_ENUM(name) name,
    HOST_GPU_CALLS(HOST_GPU_CALL_ENUM)
#undef HOST_GPU_CALL_ENUM
        Count
};

constexpr uint32_t kCallCount = static_cast<uint32_t>(Call::Count);

const char* CallName(Call call);

}  // namespace host::gpu
