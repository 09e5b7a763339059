// Recording operations of the device: each one runs its command on the
// device's own shadow, which is the recorded state, and writes the command
// only when that state changed, so the recording context (which runs the
// same handler later) ends in the same state.
#include <cstring>

#include "qmgl/device/builtin_2d_shaders.h"
#include "qmgl/device/display_list/display_list_dispatcher.h"
#include "qmgl/device/display_list/display_list_handlers.h"
#include "qmgl/device/display_list/display_list_state_handlers.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {
namespace {

// Source alpha, inverse source alpha, add, for colour and alpha.
constexpr uint32_t kOverlayBlendFunction = 0x554400;
// The overlay passes' 2D pixel shader.
constexpr uint32_t kOverlay2DPixelShader = 4;

}  // namespace

bool CGraphicsDevice::RecordStateCommand(const uint32_t* words, uint32_t count)
{
    // The commands whose setters return untouched when the value holds and
    // otherwise count a change and edit a recorded field: for them the
    // change count alone tells a change. Depth-bias switches and values are
    // not among them: they store a value without a change of the key.
    const uint64_t changes = m_stateChanges;
    switch (CommandOpcode(words[0])) {
    case DL_SET_DEPTH_WRITE: dl_state::SetDepthWrite(*this, words, words[0]); break;
    case DL_SET_WRITE_MASK: dl_state::SetWriteMask(*this, words, words[0]); break;
    case DL_SET_MULTISAMPLE: dl_state::SetMultisample(*this, words, words[0]); break;
    case DL_SET_ANTIALIASED_LINE: dl_state::SetAntialiasedLine(*this, words, words[0]); break;
    case DL_SET_BLEND_FUNCTION: dl_state::SetBlendFunction(*this, words, words[0]); break;
    case DL_SET_BLEND_ENABLE: dl_state::SetBlendEnable(*this, words, words[0]); break;
    case DL_SET_FILL_MODE: dl_state::SetFillMode(*this, words, words[0]); break;
    case DL_SET_SCISSOR_ENABLE: dl_state::SetScissorEnable(*this, words, words[0]); break;
    case DL_SET_DEPTH_TEST: dl_state::SetDepthTest(*this, words, words[0]); break;
    case DL_SET_DEPTH_FUNCTION: dl_state::SetDepthFunction(*this, words, words[0]); break;
    case DL_SET_ALPHA_TEST: dl_state::SetAlphaTest(*this, words, words[0]); break;
    case DL_SET_ALPHA_FUNCTION: dl_state::SetAlphaFunction(*this, words, words[0]); break;
    case DL_SET_STENCIL_ENABLE: dl_state::SetStencilEnable(*this, words, words[0]); break;
    case DL_SET_STENCIL_FUNCTION: dl_state::SetStencilFunction(*this, words, words[0]); break;
    case DL_SET_STENCIL_OPS: dl_state::SetStencilOps(*this, words, words[0]); break;
    case DL_SET_STENCIL_WRITE_MASK: dl_state::SetStencilWriteMask(*this, words, words[0]); break;
    case DL_SET_CULL_MODE: dl_state::SetCullMode(*this, words, words[0]); break;
    case DL_SET_ALPHA_TO_COVERAGE: dl_state::SetAlphaToCoverage(*this, words, words[0]); break;
    default: return RecordComparedStateCommand(words, count);
    }
    return m_stateChanges != changes && RecordCommand(words, count);
}

bool CGraphicsDevice::RecordComparedStateCommand(const uint32_t* words, uint32_t count)
{
    if (CommandOpcode(words[0]) >= kDisplayListOpcodeCount)
        return false;  // names no command: nothing runs, nothing is recorded
    struct Snapshot {
        uint64_t rasterizer, blend, depthStencil;
        uint32_t extension[kBlendExtensionWords];
        uint32_t blendFunctions[kBlendTargets];
        uint32_t stencilReference, fill, cull, alphaFunction, alphaReference;
        bool alphaTest, biasEnable;
        uint32_t biasSlope, biasConstant;  // bits: a NaN left as it was is no change
        bool operator==(const Snapshot&) const = default;
    };
    auto take = [this] {
        Snapshot snapshot{m_rasterizerKey, m_blendKey, m_depthStencilKey, {}, {}, m_stencilReference,
                          m_fillMode, m_cullMode, m_alphaFunction, m_alphaReference, m_alphaTestEnable,
                          m_depthBiasEnable, FloatWord(m_depthBiasSlope), FloatWord(m_depthBiasConstant)};
        std::memcpy(snapshot.extension, m_blendExtension, sizeof(snapshot.extension));
        std::memcpy(snapshot.blendFunctions, m_blendFunctions, sizeof(snapshot.blendFunctions));
        return snapshot;
    };
    const Snapshot before = take();
    kDisplayListHandlers[CommandOpcode(words[0])](*this, words, words[0]);
    if (take() == before)
        return false;
    return RecordCommand(words, count);
}

bool CGraphicsDevice::RecordStateCommandUnchecked(const uint32_t* words, uint32_t count)
{
    if (CommandOpcode(words[0]) >= kDisplayListOpcodeCount)
        return false;
    kDisplayListHandlers[CommandOpcode(words[0])](*this, words, words[0]);
    return RecordCommand(words, count);
}

void CGraphicsDevice::SetDepthBias(float slopeScale, float constantBias)
{
    // An unordered value always counts as a change.
    if (!(slopeScale != m_depthBiasSlope || constantBias != m_depthBiasConstant))
        return;
    const uint32_t words[3] = {DL_SET_DEPTH_BIAS, FloatWord(slopeScale), FloatWord(constantBias)};
    kDisplayListHandlers[DL_SET_DEPTH_BIAS](*this, words, words[0]);
    RecordCommand(words, 3);
}

void CGraphicsDevice::SetAlphaToCoverage(bool enable)
{
    const uint32_t word = MakeCommand(DL_SET_ALPHA_TO_COVERAGE, enable ? 1 : 0);
    RecordStateCommand(&word, 1);
}

void CGraphicsDevice::SetReferencePair(uint32_t function, uint32_t reference)
{
    // The command's own setter, called without decoding the word again.
    const uint32_t word = MakeCommand(DL_SET_ALPHA_FUNCTION, (function & 0xFF) | (reference & 0xFF) << 8);
    const uint64_t changes = m_stateChanges;
    SetAlphaFunction(function & 0xFF, reference & 0xFF);
    if (m_stateChanges != changes)
        RecordCommand(&word, 1);
}

void CGraphicsDevice::SetAntialiasedLine(bool enable)
{
    const uint32_t word = MakeCommand(DL_SET_ANTIALIASED_LINE, enable ? 1 : 0);
    RecordStateCommand(&word, 1);
}

void CGraphicsDevice::ResetRenderState()
{
    static constexpr uint32_t kSteps[] = {
        0x0100000B,  // blend enable of target 0
        0x00000017,  // alpha test off
        0x64040018,  // alpha function 4, reference 100
        0x00010015,  // depth test on
        0x00030016,  // depth function 3
        0x00000019,  // stencil off
        0x0003000C,  // solid fill
        0x0001001D,  // no culling
        0x17000007,  // all channels of target 0
        0x00010006,  // depth write on
    };
    RecordStateCommand(&kSteps[0], 1);
    // Only target 0's function is compared; all eight targets take it.
    if (m_blendFunctions[0] != kOverlayBlendFunction) {
        const uint32_t words[2] = {MakeCommand(DL_SET_BLEND_FUNCTION, 0xFF), kOverlayBlendFunction};
        kDisplayListHandlers[DL_SET_BLEND_FUNCTION](*this, words, words[0]);
        RecordCommand(words, 2);
    }
    for (size_t n = 1; n < sizeof(kSteps) / sizeof(kSteps[0]); ++n)
        RecordStateCommand(&kSteps[n], 1);
    Set2DPixelShader(kOverlay2DPixelShader, nullptr);
}

void CGraphicsDevice::Set2DPixelShader(uint32_t index, CPixelProgram* shader)
{
    // The replay ignores an index past the slots; so does the recorded state.
    if (index >= k2DPixelShaderSlots || (index == m_recorded2DPixelShader && shader == m_recorded2DPixelOverride))
        return;
    uint32_t words[3] = {MakeCommand(DL_SET_2D_PIXEL_SHADER, index), 0, 0};
    StorePointer(words + 1, shader);
    if (!RecordCommand(words, 3))
        return;
    m_recorded2DPixelShader = index;
    m_recorded2DPixelOverride = shader;
}

void CGraphicsDevice::RecordCallback(void (*function)(const S_DL_CALLBACK_RECORD& record, uint64_t argument),
                                     uint64_t argument)
{
    uint32_t words[5] = {DL_CALLBACK, 0, 0, static_cast<uint32_t>(argument), static_cast<uint32_t>(argument >> 32)};
    StorePointer(words + 1, reinterpret_cast<const void*>(function));
    RecordCommand(words, 5);
}

bool CGraphicsDevice::IssueGpuTimestamp(uint32_t column)
{
    if (m_timestamps.block == nullptr || column >= m_timestamps.count)
        return false;
    const uint32_t slot = m_queryFrame * m_timestamps.count + column;
    if (m_timestamps.states[slot] != 0)
        return false;
    if (!RecordQueryPoint(kFenceTimestamp, DL_END_TIMESTAMP, m_timestamps.queries[slot]))
        return false;
    m_timestamps.states[slot] = 1;
    return true;
}

bool CGraphicsDevice::RecordQueryPoint(int32_t fenceKind, uint32_t command, host::gpu::Query* query)
{
    if (m_dispatcher != nullptr && m_dispatcher->immediateMode) {
        uint32_t words[3] = {command, 0, 0};
        StorePointer(words + 1, query);
        return RecordCommand(words, 3);
    }
    SubmitDisplayList(true);
    return AppendFence(fenceKind, reinterpret_cast<uintptr_t>(query));
}

}  // namespace qmgl
