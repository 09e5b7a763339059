#include "graphics/frame/render_state.h"

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"

namespace Graphics {

namespace {

using qmgl::MakeCommand;

// Colour-write command bits: RGB on in bits 24-26, the alpha value in 28-31.
constexpr uint32_t kWriteRgb = 7;
constexpr uint32_t kWriteAlpha = 0xF;
constexpr uint32_t kAllTargets = 0xFF;

bool Record(qmgl::CGraphicsDevice* device, uint32_t opcode, uint32_t argument)
{
    const uint32_t word = MakeCommand(opcode, argument);
    return device->RecordStateCommand(&word, 1);
}

bool RecordWithWord(qmgl::CGraphicsDevice* device, uint32_t opcode, uint32_t argument, uint32_t second)
{
    const uint32_t words[2] = {MakeCommand(opcode, argument), second};
    return device->RecordStateCommand(words, 2);
}

uint32_t StencilFunctionWord(uint32_t function, uint32_t reference, uint32_t readMask)
{
    return (function & 0xFF) | (reference & 0xFF) << 8 | (readMask & 0xFF) << 16;
}

uint32_t StencilOperationWord(uint32_t fail, uint32_t depthFail, uint32_t pass)
{
    return (fail & 0xFF) | (depthFail & 0xFF) << 8 | (pass & 0xFF) << 16;
}

bool SetStencilEnable(qmgl::CGraphicsDevice* device, bool enable)
{
    return device->IsStencilEnabled() != enable && Record(device, qmgl::DL_SET_STENCIL_ENABLE, enable ? 1 : 0);
}

bool SetStencilWriteMask(qmgl::CGraphicsDevice* device, uint32_t mask)
{
    return device->GetStencilWriteMask() != (mask & 0xFF) && Record(device, qmgl::DL_SET_STENCIL_WRITE_MASK, mask & 0xFF);
}

}  // namespace

RenderStateSnapshot::RenderStateSnapshot(qmgl::CGraphicsDevice* device) : m_device(device)
{
    if (device == nullptr)
        return;
    m_cullMode = device->GetCullMode();
    m_2dProgram = device->GetRecorded2DPixelShaderIndex();
    m_alphaFunction = device->GetAlphaFunction();
    m_alphaReference = device->GetAlphaReference();
    m_blendWord = device->GetBlendFunction(0);
    m_alphaTest = device->IsAlphaTestEnabled() ? 1 : 0;
    m_blendEnable = device->IsBlendEnabled(0) ? 1 : 0;
    m_depthTest = device->IsDepthTestEnabled() ? 1 : 0;
    m_depthWrite = device->IsDepthWriteEnabled() ? 1 : 0;
    m_depthFunction = device->GetDepthFunction();
    for (uint32_t target = 0; target < 8; ++target) {
        const uint32_t mask = device->GetColorWriteMask(target);
        m_colourWrite[target][0] = (mask & 7) != 0 ? 1 : 0;
        m_colourWrite[target][1] = (mask & 8) != 0 ? 1 : 0;
    }
    m_stencil.enable = device->IsStencilEnabled() ? 1 : 0;
    m_stencil.function = device->GetStencilFunction();
    m_stencil.reference = device->GetStencilReference();
    m_stencil.readMask = device->GetStencilReadMask();
    m_stencil.onStencilFail = device->GetStencilOperation(0);
    m_stencil.onDepthFail = device->GetStencilOperation(1);
    m_stencil.onPass = device->GetStencilOperation(2);
    m_stencil.writeMask = device->GetStencilWriteMask();
}

void RenderStateSnapshot::Restore()
{
    qmgl::CGraphicsDevice* device = m_device;
    if (device == nullptr)
        return;
    SetAlphaTest(device, m_alphaTest != 0);
    SetAlphaFunction(device, m_alphaFunction, m_alphaReference);
    SetTargetBlendEnable(device, 0, m_blendEnable != 0);
    SetDepthTest(device, m_depthTest != 0);
    SetDepthWrite(device, m_depthWrite != 0);
    SetCullMode(device, m_cullMode);
    SetDepthFunction(device, m_depthFunction);
    for (uint32_t target = 0; target < 8; ++target)
        SetColorWrite(device, target, m_colourWrite[target][0] != 0, m_colourWrite[target][1] != 0);
    SetBlendModeAll(device, m_blendWord);
    if (m_2dProgram != device->GetRecorded2DPixelShaderIndex() || device->GetRecorded2DPixelOverride() != nullptr)
        device->Set2DPixelShader(m_2dProgram, nullptr);
    SetStencilEnable(device, m_stencil.enable != 0);
    SetStencilWriteMask(device, m_stencil.writeMask);
    SetStencilOperation(device, m_stencil.onStencilFail, m_stencil.onDepthFail, m_stencil.onPass);
    SetStencilFunction(device, m_stencil.function, m_stencil.reference, m_stencil.readMask);
}

bool SetTargetBlendEnable(qmgl::CGraphicsDevice* device, uint32_t target, bool enable)
{
    if (device == nullptr || target >= 8 || device->IsBlendEnabled(target) == enable)
        return false;
    return Record(device, qmgl::DL_SET_BLEND_ENABLE, target | (enable ? 1u : 0u) << 8);
}

bool SetColorWrite(qmgl::CGraphicsDevice* device, uint32_t target, bool rgb, bool alpha)
{
    if (device == nullptr || target >= 8)
        return false;
    const uint32_t mask = device->GetColorWriteMask(target);
    if (((mask & 7) != 0) == rgb && ((mask & 8) != 0) == alpha)
        return false;
    const uint32_t word =
        MakeCommand(qmgl::DL_SET_WRITE_MASK, target | (rgb ? kWriteRgb : 0) << 8 | (alpha ? kWriteAlpha : 0) << 12);
    return device->RecordStateCommand(&word, 1);
}

bool SetClipPlaneMode(qmgl::CGraphicsDevice* device, uint32_t mode)
{
    if (device == nullptr || device->GetClipPlaneMask() == mode)
        return false;
    const uint32_t words[2] = {MakeCommand(qmgl::DL_SET_CLIP_PLANE_MASK, 0), mode};
    return device->RecordStateCommandUnchecked(words, 2);
}

bool SetBlendModeAll(qmgl::CGraphicsDevice* device, uint32_t blendWord)
{
    if (device == nullptr || device->GetBlendFunction(0) == blendWord)
        return false;
    return RecordWithWord(device, qmgl::DL_SET_BLEND_FUNCTION, kAllTargets, blendWord);
}

bool SetClipPlane(qmgl::CGraphicsDevice* device, uint32_t index, float a, float b, float c, float d)
{
    const float* current = device != nullptr ? device->GetClipPlane(index) : nullptr;
    if (current == nullptr)
        return false;
    const bool same = current[0] == a && current[1] == b && current[2] == c && current[3] == d;
    if (same)
        return false;
    const uint32_t words[5] = {MakeCommand(qmgl::DL_SET_CLIP_PLANE, index), qmgl::FloatWord(a), qmgl::FloatWord(b),
                               qmgl::FloatWord(c), qmgl::FloatWord(d)};
    return device->RecordStateCommandUnchecked(words, 5);
}

bool SetStencilFunction(qmgl::CGraphicsDevice* device, uint32_t function, uint32_t reference, uint32_t readMask)
{
    if (device == nullptr)
        return false;
    if (device->GetStencilFunction() == function && device->GetStencilReference() == (reference & 0xFF) &&
        device->GetStencilReadMask() == (readMask & 0xFF))
        return false;
    return RecordWithWord(device, qmgl::DL_SET_STENCIL_FUNCTION, 0, StencilFunctionWord(function, reference, readMask));
}

bool SetStencilOperation(qmgl::CGraphicsDevice* device, uint32_t onStencilFail, uint32_t onDepthFail, uint32_t onPass)
{
    if (device == nullptr)
        return false;
    if (device->GetStencilOperation(0) == onStencilFail && device->GetStencilOperation(1) == onDepthFail &&
        device->GetStencilOperation(2) == onPass)
        return false;
    return RecordWithWord(device, qmgl::DL_SET_STENCIL_OPS, 0,
                          StencilOperationWord(onStencilFail, onDepthFail, onPass));
}

void SetStencilTest(qmgl::CGraphicsDevice* device, uint32_t function, uint32_t readMask, uint32_t reference)
{
    if (device == nullptr)
        return;
    SetStencilEnable(device, true);
    SetStencilWriteMask(device, 0);
    SetStencilOperation(device, kStencilKeep, kStencilKeep, kStencilKeep);
    SetStencilFunction(device, function, reference, readMask);
}

void SetStencilWrite(qmgl::CGraphicsDevice* device, uint32_t mask, uint32_t reference)
{
    if (device == nullptr)
        return;
    SetStencilEnable(device, true);
    SetStencilWriteMask(device, mask);
    SetStencilOperation(device, kStencilKeep, kStencilKeep, kStencilReplace);
    SetStencilFunction(device, kCompareAlways, reference, mask);
}

bool SetDepthBiasEnable(qmgl::CGraphicsDevice* device, bool enable)
{
    return device != nullptr && device->IsDepthBiasEnabled() != enable &&
           Record(device, qmgl::DL_SET_DEPTH_BIAS_ENABLE, enable ? 1 : 0);
}

bool SetStencilTestEnable(qmgl::CGraphicsDevice* device, bool enable)
{
    return device != nullptr && SetStencilEnable(device, enable);
}

bool SetStencilWriteBits(qmgl::CGraphicsDevice* device, uint32_t mask)
{
    return device != nullptr && SetStencilWriteMask(device, mask);
}

StencilState ReadStencilState(const qmgl::CGraphicsDevice* device)
{
    StencilState state;
    if (device == nullptr)
        return state;
    state.enable = device->IsStencilEnabled() ? 1 : 0;
    state.function = device->GetStencilFunction();
    state.reference = device->GetStencilReference();
    state.readMask = device->GetStencilReadMask();
    state.onStencilFail = device->GetStencilOperation(0);
    state.onDepthFail = device->GetStencilOperation(1);
    state.onPass = device->GetStencilOperation(2);
    state.writeMask = device->GetStencilWriteMask();
    return state;
}

void ApplyStencilState(qmgl::CGraphicsDevice* device, const StencilState& state)
{
    if (device == nullptr)
        return;
    SetStencilEnable(device, state.enable != 0);
    SetStencilWriteMask(device, state.writeMask);
    SetStencilOperation(device, state.onStencilFail, state.onDepthFail, state.onPass);
    SetStencilFunction(device, state.function, state.reference, state.readMask);
}

bool SetAlphaTest(qmgl::CGraphicsDevice* device, bool enable)
{
    return device != nullptr && device->IsAlphaTestEnabled() != enable &&
           Record(device, qmgl::DL_SET_ALPHA_TEST, enable ? 1 : 0);
}

bool SetDepthTest(qmgl::CGraphicsDevice* device, bool enable)
{
    return device != nullptr && device->IsDepthTestEnabled() != enable &&
           Record(device, qmgl::DL_SET_DEPTH_TEST, enable ? 1 : 0);
}

bool SetDepthWrite(qmgl::CGraphicsDevice* device, bool enable)
{
    return device != nullptr && device->IsDepthWriteEnabled() != enable &&
           Record(device, qmgl::DL_SET_DEPTH_WRITE, enable ? 1 : 0);
}

bool SetDepthFunction(qmgl::CGraphicsDevice* device, uint32_t function)
{
    return device != nullptr && device->GetDepthFunction() != function &&
           Record(device, qmgl::DL_SET_DEPTH_FUNCTION, function);
}

bool SetCullMode(qmgl::CGraphicsDevice* device, uint32_t mode)
{
    return device != nullptr && device->GetCullMode() != mode && Record(device, qmgl::DL_SET_CULL_MODE, mode);
}

bool SetAlphaFunction(qmgl::CGraphicsDevice* device, uint32_t function, uint32_t reference)
{
    if (device == nullptr || (device->GetAlphaFunction() == function && device->GetAlphaReference() == reference))
        return false;
    return Record(device, qmgl::DL_SET_ALPHA_FUNCTION, (function & 0xFF) | (reference & 0xFF) << 8);
}

bool Select2DProgram(qmgl::CGraphicsDevice* device, uint32_t index)
{
    if (device == nullptr ||
        (device->GetRecorded2DPixelShaderIndex() == index && device->GetRecorded2DPixelOverride() == nullptr))
        return false;
    device->Set2DPixelShader(index, nullptr);
    return true;
}

}  // namespace Graphics
