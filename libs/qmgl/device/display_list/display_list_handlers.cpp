// Handlers of the display-list opcodes. Every count, slot, stage, target,
// viewport and plane index read from the words is checked before it indexes
// anything: the words may come from any subsystem.
#include "qmgl/device/display_list/display_list_handlers.h"

#include <atomic>
#include <cstring>

#include "host/gpu/context/context.h"
#include "host/gpu/resource/format.h"
#include "host/gpu/context/query.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/display_list/display_list_handlers_2d.h"
#include "qmgl/device/display_list/display_list_state_handlers.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/display_list/display_list_opcodes.h"

namespace qmgl {
namespace {

using Words = const uint32_t*;

// Stage numbers of the constant opcodes, which order the stages vertex,
// pixel, geometry, hull, domain, compute.
constexpr uint32_t kConstantOpcodeStages[kShaderStages] = {kStageVertex,   kStagePixel,  kStageGeometry,
                                                           kStageHull,     kStageDomain, kStageCompute};
// Characters of a marker text that a handler passes on.
constexpr uint32_t kMarkerTextBytes = 1024;

float WordFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

bool Flag(uint32_t word) { return CommandArgument(word) != 0; }


// The replay loop has measured the command already; this measures it again
// for the handlers of commands whose length follows their contents.
Words Next(Words command, uint32_t)
{
    return command + DisplayListCommandLength(command, ~size_t{0} >> 4);
}

// ---- scene and targets -------------------------------------------------------------------

// The pixel samplers start from the default sampler; the scene set is the
// device's game image with its depth target, cleared as recorded.
Words BeginScene(CGraphicsContext& context, Words command, uint32_t word)
{
    context.BindDefaultSamplers(kStagePixel);
    context.BeginScene(CommandArgLo(word), command[1], WordFloat(command[2]), CommandArgHi(word));
    return command + 3;
}

Words EndScene(CGraphicsContext& context, Words command, uint32_t)
{
    context.EndScene(command[1]);
    return command + 2;
}

Words PushTargets(CGraphicsContext& context, Words command, uint32_t word)
{
    const uint32_t count = command[1] & 0xFF;
    const bool resetViewport = (command[1] >> 8 & 0xFF) != 0;
    CRenderTarget* colors[kMaxColorTargets];
    for (uint32_t n = 0; n < count && n < kMaxColorTargets; ++n)
        colors[n] = LoadPointer<CRenderTarget>(command + 6 + 2 * n);
    auto* depth = LoadPointer<CRenderTarget>(command + 4);
    if (!context.PushTargetSet(colors, depth, count, resetViewport))
        return Next(command, word);
    if (!resetViewport) {
        Words rects = command + 6 + 2 * count;
        const S_VIEWPORT current = context.GetViewport(0);
        const S_VIEWPORT viewport{static_cast<int32_t>(rects[2]), static_cast<int32_t>(rects[3]),
                                  static_cast<int32_t>(rects[0]), static_cast<int32_t>(rects[1]),
                                  current.minDepth, current.maxDepth};
        context.SetViewports(1, &viewport);
        context.SetScissorRect(S_RECT{static_cast<int32_t>(rects[4]), static_cast<int32_t>(rects[5]),
                                      static_cast<int32_t>(rects[6]), static_cast<int32_t>(rects[7])});
    }
    context.Clear(command[1] >> 16 & 0xFF, command[2], WordFloat(command[3]), command[1] >> 24);
    return Next(command, word);
}

Words PopTargets(CGraphicsContext& context, Words command, uint32_t)
{
    context.PopTargets(command[1]);
    return command + 2;
}

Words SetViewports(CGraphicsContext& context, Words command, uint32_t word)
{
    const uint32_t count = CommandArgument(word);
    S_VIEWPORT viewports[kMaxViewports];
    for (uint32_t n = 0; n < count && n < kMaxViewports; ++n) {
        Words v = command + 1 + 6 * n;
        viewports[n] = S_VIEWPORT{static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3]), static_cast<int32_t>(v[0]),
                                  static_cast<int32_t>(v[1]), WordFloat(v[4]), WordFloat(v[5])};
    }
    context.SetViewports(count, viewports);
    return command + 1 + 6 * count;
}

Words SetScissorRects(CGraphicsContext& context, Words command, uint32_t word)
{
    const uint32_t count = CommandArgument(word);
    S_RECT rects[kMaxViewports];
    for (uint32_t n = 0; n < count && n < kMaxViewports; ++n) {
        Words r = command + 1 + 4 * n;
        rects[n] = S_RECT{static_cast<int32_t>(r[0]), static_cast<int32_t>(r[1]), static_cast<int32_t>(r[2]),
                          static_cast<int32_t>(r[3])};
    }
    context.SetScissorRects(count, rects);
    return command + 1 + 4 * count;
}

// ---- switches and render state ---------------------------------------------------------------
// The setters that count their changes have inline handlers the device's
// recording shares (display_list_state_handlers.h).
using dl_state::SetAlphaFunction;
using dl_state::SetAlphaTest;
using dl_state::SetAlphaToCoverage;
using dl_state::SetAntialiasedLine;
using dl_state::SetBlendEnable;
using dl_state::SetBlendFunction;
using dl_state::SetCullMode;
using dl_state::SetDepthFunction;
using dl_state::SetDepthTest;
using dl_state::SetDepthWrite;
using dl_state::SetFillMode;
using dl_state::SetMultisample;
using dl_state::SetScissorEnable;
using dl_state::SetStencilEnable;
using dl_state::SetStencilFunction;
using dl_state::SetStencilOps;
using dl_state::SetStencilWriteMask;
using dl_state::SetWriteMask;

Words SetDepthBiasEnable(CGraphicsContext& context, Words command, uint32_t word)
{
    context.SetDepthBiasEnable(Flag(word));
    return command + 1;
}

Words SetDepthBias(CGraphicsContext& context, Words command, uint32_t)
{
    context.SetDepthBias(WordFloat(command[1]), WordFloat(command[2]));
    return command + 3;
}

Words SetClipPlaneMask(CGraphicsContext& context, Words command, uint32_t)
{
    context.SetClipPlaneMask(command[1]);
    return command + 2;
}

Words SetClipPlane(CGraphicsContext& context, Words command, uint32_t word)
{
    const float plane[4] = {WordFloat(command[1]), WordFloat(command[2]), WordFloat(command[3]), WordFloat(command[4])};
    context.SetClipPlane(CommandArgument(word), plane);  // indices past 8 are refused there
    return command + 5;
}

Words SetPointSprite(CGraphicsContext& context, Words command, uint32_t word)
{
    context.SetGeometryScalarI(static_cast<int32_t>(CommandArgument(word)));
    return command + 1;
}

Words SetPointSize(CGraphicsContext& context, Words command, uint32_t)
{
    context.SetGeometryScalarF(WordFloat(command[1]));
    return command + 2;
}

// ---- shaders and resources ----------------------------------------------------------------------
template <class Program, void (CGraphicsContext::*Setter)(Program*)>
Words SetShader(CGraphicsContext& context, Words command, uint32_t)
{
    (context.*Setter)(LoadPointer<Program>(command + 1));
    return command + 3;
}

// The recorded view is bound as the selected (linear) view of a texture
// record that carries the recorded sampler key; a null view unbinds.
Words SetTexture(CGraphicsContext& context, Words command, uint32_t word)
{
    auto* view = LoadPointer<host::gpu::ShaderResourceView>(command + 3);
    const uint64_t key = command[1] | static_cast<uint64_t>(command[2]) << 32;
    S_TEXTURE texture{};
    texture.shaderView = view;
    texture.sampler0 = static_cast<uint16_t>(key);
    texture.sampler1 = static_cast<uint16_t>(key >> 16);
    context.BindTexture(CommandArgLo(word), CommandArgHi(word), view != nullptr ? &texture : nullptr);
    return command + 5;
}

Words SetComputeUav(CGraphicsContext& context, Words command, uint32_t word)
{
    context.SetComputeUav(CommandArgument(word), LoadPointer<host::gpu::UnorderedAccessView>(command + 1));
    return command + 3;
}

Words SetPixelUav(CGraphicsContext& context, Words command, uint32_t word)
{
    context.SetPixelUav(CommandArgument(word), LoadPointer<host::gpu::UnorderedAccessView>(command + 1));
    return command + 3;
}

Words SetShaderResource(CGraphicsContext& context, Words command, uint32_t word)
{
    context.SetShaderResourceView(CommandArgLo(word), CommandArgHi(word),
                                  LoadPointer<host::gpu::ShaderResourceView>(command + 1));
    return command + 3;
}

Words SetVertexBuffer(CGraphicsContext& context, Words command, uint32_t word)
{
    const uint32_t slot = word >> 16 & 0x1F;
    const uint8_t perStream = (word & kVertexBufferPerInstance) != 0 ? 0 : 1;
    context.SetVertexBuffer(slot, LoadPointer<host::gpu::Buffer>(command + 2), CommandArgHi(word), command[1],
                            perStream);
    return command + 4;
}

// The device buffer stands in for the index-buffer object; its structure
// stride tells 16-bit indices from 32-bit ones.
Words SetIndexBuffer(CGraphicsContext& context, Words command, uint32_t)
{
    auto* buffer = LoadPointer<host::gpu::Buffer>(command + 1);
    const bool sixteen = buffer != nullptr && buffer->GetDesc().structureByteStride == 2;
    context.SetIndexBuffer(buffer, static_cast<uint32_t>(sixteen ? host::gpu::Format::R16Uint
                                                                 : host::gpu::Format::R32Uint));
    return command + 3;
}

Words SetVertexFormat(CGraphicsContext& context, Words command, uint32_t)
{
    context.SetVertexFormat(LoadPointer<CVertexFormat>(command + 1));
    return command + 3;
}

Words SetStreamOutput(CGraphicsContext& context, Words command, uint32_t word)
{
    context.SetStreamOutputTarget(CommandArgument(word), LoadPointer<host::gpu::Buffer>(command + 2), command[1]);
    return command + 4;
}

Words SetConstantBuffer(CGraphicsContext& context, Words command, uint32_t word)
{
    const uint32_t slot = CommandArgLo(word);
    const uint32_t stage = word >> 24 & 0xF;
    auto* buffer = LoadPointer<host::gpu::Buffer>(command + 1);
    const uint32_t size = buffer != nullptr ? buffer->GetDesc().byteWidth : 0;
    const bool contents = (word & kConstantBufferContentsFlag) != 0;
    host::gpu::Context* host = context.GetHostContext();
    if (contents && buffer != nullptr && host != nullptr) {
        host::gpu::MappedSubresource mapped{};
        if (host->Map(buffer, 0, host::gpu::MapType::WriteDiscard, 0, &mapped) >= 0) {
            std::memcpy(mapped.data, command + 3, size);
            host->Unmap(buffer, 0);
        }
    }
    if (stage < kShaderStages && slot < kConstantBufferSlots)
        context.SetConstantBuffer(stage, slot, buffer, size);
    return command + 3 + (contents ? (static_cast<uint64_t>(size) + 3) / 4 : 0);
}

// ---- draws ------------------------------------------------------------------------------------------
Words DrawUserPrimitives(CGraphicsContext& context, Words command, uint32_t word)
{
    context.DrawUserPrimitives(CommandArgLo(word), command[1], command + 2, CommandArgHi(word));
    return Next(command, word);
}

Words Draw(CGraphicsContext& context, Words command, uint32_t word)
{
    context.Draw(CommandArgument(word), command[1], command[2]);
    return command + 3;
}

Words DrawIndexed(CGraphicsContext& context, Words command, uint32_t word)
{
    context.DrawIndexed(CommandArgument(word), command[1], command[2]);
    return command + 3;
}

Words DrawIndexedAllInstanced(CGraphicsContext& context, Words command, uint32_t word)
{
    context.DrawIndexedAllInstanced(CommandArgument(word), command[1]);
    return command + 2;
}

Words DrawIndexedInstanced(CGraphicsContext& context, Words command, uint32_t word)
{
    context.DrawIndexedInstanced(CommandArgument(word), command[1], command[2], command[3]);
    return command + 4;
}

Words DrawInstanced(CGraphicsContext& context, Words command, uint32_t word)
{
    context.DrawInstanced(CommandArgument(word), command[1], command[2], command[3], command[4]);
    return command + 5;
}

Words DrawInstancedIndirect(CGraphicsContext& context, Words command, uint32_t word)
{
    context.DrawInstancedIndirect(CommandArgument(word), LoadPointer<host::gpu::Buffer>(command + 2), command[1]);
    return command + 4;
}

Words DrawIndexedInstancedIndirect(CGraphicsContext& context, Words command, uint32_t word)
{
    context.DrawIndexedInstancedIndirect(CommandArgument(word), LoadPointer<host::gpu::Buffer>(command + 2),
                                         command[1]);
    return command + 4;
}

Words DrawAuto(CGraphicsContext& context, Words command, uint32_t word)
{
    context.DrawAuto(CommandArgument(word));
    return command + 1;
}

Words BeginPassGroup(CGraphicsContext& context, Words command, uint32_t)
{
    context.BeginPassGroup();
    return command + 1;
}

Words EndPassGroup(CGraphicsContext& context, Words command, uint32_t)
{
    context.EndPassGroup();
    return command + 1;
}

Words Dispatch(CGraphicsContext& context, Words command, uint32_t)
{
    context.Dispatch(command[1], command[2], command[3]);
    return command + 4;
}

// ---- constants --------------------------------------------------------------------------------------
template <uint32_t OpcodeStage>
Words SetConstants(CGraphicsContext& context, Words command, uint32_t word)
{
    const uint32_t words = CommandArgument(word);
    context.WriteConstantElements(kConstantOpcodeStages[OpcodeStage], command[1], 0, 1, 4 * words, command + 2);
    return command + 2 + words;
}

template <uint32_t OpcodeStage>
Words SetConstantArray(CGraphicsContext& context, Words command, uint32_t word)
{
    const uint32_t elementSize = CommandArgument(word);
    const uint32_t first = command[2] & 0xFFFF;
    const uint32_t count = command[2] >> 16;
    context.WriteConstantElements(kConstantOpcodeStages[OpcodeStage], command[1], first, count, elementSize,
                                  command + 3);
    return command + 3 + static_cast<uint64_t>(count) * elementSize / 4;
}

// ---- copies, markers, list control -------------------------------------------------------------------
Words EnableMarkers(CGraphicsContext& context, Words command, uint32_t word)
{
    context.EnableMarkers(Flag(word));
    return command + 1;
}

Words BeginMarker(CGraphicsContext& context, Words command, uint32_t word)
{
    // The text ends at its NUL or at the end of its words, whichever is first.
    const uint32_t words = CommandArgument(word);
    char text[kMarkerTextBytes];
    const uint64_t available = 4ull * words;
    const uint32_t limit = available < sizeof(text) - 1 ? static_cast<uint32_t>(available) : sizeof(text) - 1;
    std::memcpy(text, command + 2, limit);
    text[limit] = '\0';
    context.BeginEvent(command[1], text);
    return command + 2 + words;
}

Words EndMarker(CGraphicsContext& context, Words command, uint32_t)
{
    context.EndEvent();
    return command + 1;
}

Words Wrap(CGraphicsContext&, Words command, uint32_t)
{
    // The recording thread polls this word to learn that the dispatcher got here.
    std::atomic_ref<uint32_t>(*const_cast<uint32_t*>(command + 1)).store(kWrapSentinelPassed,
                                                                         std::memory_order_release);
    return command + 2;
}

Words ListStart(CGraphicsContext& context, Words command, uint32_t)
{
    context.RestoreBindings();
    return command + 1;
}

Words Callback(CGraphicsContext& context, Words command, uint32_t)
{
    auto* function = reinterpret_cast<DisplayListCallback>(
        static_cast<uintptr_t>(command[1] | static_cast<uint64_t>(command[2]) << 32));
    if (function != nullptr)
        function(S_DL_CALLBACK_RECORD{context.GetHostContext(), &context},
                 command[3] | static_cast<uint64_t>(command[4]) << 32);
    return command + 5;
}

Words MarkerText(CGraphicsContext&, Words command, uint32_t word)
{
    return command + 1 + CommandArgument(word);
}

// ---- samplers and queries ----------------------------------------------------------------------------------
Words BeginSamplerBatch(CGraphicsContext& context, Words command, uint32_t word)
{
    context.BeginSamplerBatch(CommandArgument(word));
    return command + 1;
}

Words EndSamplerBatch(CGraphicsContext& context, Words command, uint32_t word)
{
    context.EndSamplerBatch(CommandArgument(word));
    return command + 1;
}

Words SamplerAddress(CGraphicsContext& context, Words command, uint32_t word)
{
    context.SetStageSamplerAddress(CommandArgument(word), command[1] & 15, command[1] >> 4 & 15,
                                   command[1] >> 8 & 15);
    return command + 2;
}

Words SamplerFilter(CGraphicsContext& context, Words command, uint32_t word)
{
    context.SetStageSamplerFilter(CommandArgument(word), command[1] & 15, command[1] >> 4 & 15, command[1] >> 8 & 15);
    return command + 2;
}

Words SamplerLodBias(CGraphicsContext& context, Words command, uint32_t word)
{
    context.SetStageSamplerLodBias(CommandArgument(word), WordFloat(command[1]));
    return command + 2;
}

Words SamplerMinLod(CGraphicsContext& context, Words command, uint32_t word)
{
    context.SetStageSamplerMinLod(CommandArgument(word), command[1]);
    return command + 2;
}

Words SamplerAnisotropy(CGraphicsContext& context, Words command, uint32_t word)
{
    context.SetStageSamplerAnisotropy(CommandArgument(word), command[1]);
    return command + 2;
}

Words EndQuery(CGraphicsContext& context, Words command, uint32_t)
{
    auto* query = LoadPointer<host::gpu::Query>(command + 1);
    if (query != nullptr && context.GetHostContext() != nullptr)
        context.GetHostContext()->End(query);
    return command + 3;
}

Words Query(CGraphicsContext& context, Words command, uint32_t word)
{
    auto* query = LoadPointer<host::gpu::Query>(command + 1);
    host::gpu::Context* host = context.GetHostContext();
    if (query != nullptr && host != nullptr) {
        if ((word & kQueryEnd) != 0)
            host->End(query);
        else
            host->Begin(query);
    }
    return command + 3;
}

}  // namespace

const DisplayListHandler kDisplayListHandlers[kDisplayListOpcodeCount] = {
    BeginScene,            // 0
    EndScene,              // 1
    PushTargets,           // 2
    PopTargets,            // 3
    dl2d::Clear,           // 4
    SetViewports,          // 5
    SetDepthWrite,         // 6
    SetWriteMask,          // 7
    SetMultisample,        // 8
    SetAntialiasedLine,    // 9
    SetBlendFunction,      // 10
    SetBlendEnable,        // 11
    SetFillMode,           // 12
    SetShader<CVertexProgram, &CGraphicsContext::SetVertexShader>,      // 13
    SetShader<CPixelProgram, &CGraphicsContext::SetPixelShader>,        // 14
    SetShader<CGeometryProgram, &CGraphicsContext::SetGeometryShader>,  // 15
    SetShader<CHullProgram, &CGraphicsContext::SetHullShader>,          // 16
    SetShader<CDomainProgram, &CGraphicsContext::SetDomainShader>,      // 17
    SetShader<CComputeProgram, &CGraphicsContext::SetComputeShader>,    // 18
    SetScissorEnable,      // 19
    SetScissorRects,       // 20
    SetDepthTest,          // 21
    SetDepthFunction,      // 22
    SetAlphaTest,          // 23
    SetAlphaFunction,      // 24
    SetStencilEnable,      // 25
    SetStencilFunction,    // 26
    SetStencilOps,         // 27
    SetStencilWriteMask,   // 28
    SetCullMode,           // 29
    SetTexture,            // 30
    SetPixelUav,           // 31
    SetComputeUav,         // 32
    SetShaderResource,     // 33
    SetDepthBiasEnable,    // 34
    SetDepthBias,          // 35
    SetClipPlaneMask,      // 36
    SetClipPlane,          // 37
    SetPointSprite,        // 38
    SetPointSize,          // 39
    SetVertexBuffer,       // 40
    SetIndexBuffer,        // 41
    SetVertexFormat,       // 42
    SetStreamOutput,       // 43
    SetConstantBuffer,     // 44
    Draw,                  // 45
    DrawIndexed,           // 46
    DrawIndexedAllInstanced,  // 47
    DrawIndexedInstanced,  // 48
    DrawInstanced,         // 49
    DrawInstancedIndirect, // 50
    DrawAuto,              // 51
    DrawUserPrimitives,    // 52
    BeginPassGroup,        // 53
    EndPassGroup,          // 54
    Dispatch,              // 55
    SetConstants<0>, SetConstants<1>, SetConstants<2>, SetConstants<3>, SetConstants<4>, SetConstants<5>,  // 56-61
    SetConstantArray<0>, SetConstantArray<1>, SetConstantArray<2>, SetConstantArray<3>, SetConstantArray<4>,
    SetConstantArray<5>,   // 62-67
    dl2d::Begin2D, dl2d::End2D, dl2d::Set2DPixelShader, dl2d::Set2DVertexShader,  // 68-71
    dl2d::DrawPrimitiveBuffer,  // 72 DL_DRAW_PRIMITIVE_BUFFER
    dl2d::Quad, dl2d::QuadPoints, dl2d::QuadGouraud, dl2d::Triangle, dl2d::TriangleGouraud, dl2d::Line,  // 73-78
    dl2d::Blit,            // 79
    dl2d::CopyTarget,      // 80
    EnableMarkers,         // 81
    BeginMarker,           // 82
    EndMarker,             // 83
    Wrap,                  // 84
    ListStart,             // 85
    Callback,              // 86
    MarkerText,            // 87
    SetAlphaToCoverage,    // 88
    BeginSamplerBatch,     // 89
    EndSamplerBatch,       // 90
    SamplerAddress,        // 91
    SamplerFilter,         // 92
    SamplerLodBias,        // 93
    SamplerMinLod,         // 94
    SamplerAnisotropy,     // 95
    EndQuery,              // 96 DL_END_FENCE
    EndQuery,              // 97 DL_END_TIMESTAMP
    dl2d::Set2DScale, dl2d::Flush2D, dl2d::SetColorScale,  // 98-100
    dl2d::SetTextureView,  // 101
    DrawIndexedInstancedIndirect,  // 102
    Query,                 // 103
    dl2d::CopyDepth,       // 104
    dl2d::CopyTexture,     // 105
};

const uint32_t* ReplayDisplayList(CGraphicsContext& context, const uint32_t* begin, const uint32_t* end)
{
    if (begin == nullptr || end < begin)
        return begin;
    const uint32_t* const start = begin;
    while (begin < end) {
        const uint32_t word = begin[0];
        if (DisplayListCommandLength(begin, static_cast<size_t>(end - begin)) == 0) {
            // A wrap ends the segment it was submitted with; it is still
            // passed, or the recording thread would wait for it for ever.
            if (end - start >= 2 && end[-2] == DL_WRAP && end - 2 > begin)
                Wrap(context, end - 2, end[-2]);
            return begin;
        }
        begin = kDisplayListHandlers[CommandOpcode(word)](context, begin, word);
    }
    return begin;
}

}  // namespace qmgl
