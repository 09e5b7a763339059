#include "qmgl/scl/shader/render_state_snapshot.h"

#include "qmgl/device/display_list/display_list_opcodes.h"

namespace qmgl::scl {
namespace {

// The display-list commands the snapshot puts back.
constexpr uint32_t kCommandDepthWrite = 6;
constexpr uint32_t kCommandWriteMask = 7;
constexpr uint32_t kCommandBlendFunction = 10;
constexpr uint32_t kCommandBlendEnable = 11;
constexpr uint32_t kCommandDepthTest = 21;
constexpr uint32_t kCommandAlphaTest = 23;
constexpr uint32_t kCommandAlphaFunction = 24;
constexpr uint32_t kCommandStencilEnable = 25;
constexpr uint32_t kCommandCullMode = 29;

void RecordWord(IRenderStateRecorder* device, uint32_t word)
{
    device->RecordState(&word, 1);
}

// A state with its value in the argument field.
void RecordValue(IRenderStateRecorder* device, uint32_t command, uint32_t value)
{
    RecordWord(device, (value << 16) + command);
}

}  // namespace

void CaptureRenderState(S_LAYOUT_RENDER_STATE* out, const IRenderStateRecorder* device)
{
    device->ReadRecordedState(out);
}

void RestoreRenderState(IRenderStateRecorder* device, const S_LAYOUT_RENDER_STATE& state)
{
    S_LAYOUT_RENDER_STATE recorded;
    device->ReadRecordedState(&recorded);
    if (state.blendEnable != recorded.blendEnable)
        RecordWord(device, kCommandBlendEnable | uint32_t{state.blendEnable} << 24);
    if (state.blendWord != recorded.blendWord) {
        const uint32_t words[2] = {kCommandBlendFunction | kBlendAllTargets << 16, state.blendWord};
        device->RecordState(words, 2);
    }
    if (state.alphaTest != recorded.alphaTest)
        RecordValue(device, kCommandAlphaTest, state.alphaTest);
    if (state.stencilEnable != recorded.stencilEnable)
        RecordValue(device, kCommandStencilEnable, state.stencilEnable);
    if (state.depthTest != recorded.depthTest)
        RecordValue(device, kCommandDepthTest, state.depthTest);
    if (state.depthWrite != recorded.depthWrite)
        RecordValue(device, kCommandDepthWrite, state.depthWrite);
    if (state.cullMode != recorded.cullMode)
        RecordValue(device, kCommandCullMode, state.cullMode);
    if (state.alphaFunction != recorded.alphaFunction || state.alphaReference != recorded.alphaReference)
        RecordValue(device, kCommandAlphaFunction, (state.alphaFunction & 0xFF) | (state.alphaReference & 0xFF) << 8);
    if (state.colourChannels != recorded.colourChannels || state.alphaChannel != recorded.alphaChannel) {
        const uint32_t mask = (uint32_t{state.alphaChannel} << 4) | (state.colourChannels & 7u);
        RecordWord(device, mask << 24 | kCommandWriteMask);
    }
}

}  // namespace qmgl::scl
