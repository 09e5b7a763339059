// The on/off and field switches of the packed state keys that the
// display-list handlers drive: compare with the key, draw a pending 2D batch
// when something changes, edit the field and mark the key dirty.
#include "qmgl/device/context/graphics_context.h"

namespace qmgl {
namespace {

uint64_t WithBit(uint64_t key, uint64_t bit, bool on)
{
    return on ? key | bit : key & ~bit;
}

uint64_t WithSwitchField(uint64_t key, uint32_t shift, uint32_t width, uint64_t value)
{
    const uint64_t mask = ((1ull << width) - 1) << shift;
    return (key & ~mask) | (value << shift & mask);
}

}  // namespace

#define QM_KEY_SWITCH(Name, key, flag, bit)      \
    void CGraphicsContext::Name(bool enable)     \
    {                                            \
        const uint64_t next = WithBit(key, bit, enable); \
        if (next == key)                         \
            return;                              \
        FlushBatch();                            \
        key = next;                              \
        m_dirty |= flag;                         \
    }

QM_KEY_SWITCH(SetDepthTest, m_depthStencilKey, kDirtyDepthStencil, depth_stencil_key::kDepthTest)
QM_KEY_SWITCH(SetDepthWrite, m_depthStencilKey, kDirtyDepthStencil, depth_stencil_key::kDepthWrite)
QM_KEY_SWITCH(SetStencilEnable, m_depthStencilKey, kDirtyDepthStencil, depth_stencil_key::kStencilTest)
QM_KEY_SWITCH(SetScissorEnable, m_rasterizerKey, kDirtyRasterizer, rasterizer_key::kScissor)
QM_KEY_SWITCH(SetAntialiasedLine, m_rasterizerKey, kDirtyRasterizer, rasterizer_key::kAntialiasedLines)
QM_KEY_SWITCH(SetAlphaToCoverage, m_blendKey, kDirtyBlend, blend_key::kAlphaToCoverage)
#undef QM_KEY_SWITCH

void CGraphicsContext::SetMultisample(bool enable)
{
    // The switch is remembered; the key bit follows it only while the bound
    // targets are multisampled (BindTargets).
    m_multisampleSwitch = enable;
    const uint64_t next = WithBit(m_rasterizerKey, rasterizer_key::kMultisample, enable && m_targetsMultisampled);
    if (next == m_rasterizerKey)
        return;
    FlushBatch();
    m_rasterizerKey = next;
    m_dirty |= kDirtyRasterizer;
}

void CGraphicsContext::SetBlendEnable(uint32_t target, bool enable)
{
    if (target >= kBlendTargets)
        return;
    const uint64_t next = WithBit(m_blendKey, 1ull << (blend_key::kEnable + target), enable);
    if (next == m_blendKey)
        return;
    FlushBatch();
    m_blendKey = next;
    m_dirty |= kDirtyBlend;
}

void CGraphicsContext::SetColorWriteMask(uint32_t target, bool red, bool green, bool blue, bool alpha)
{
    if (target >= kBlendTargets)
        return;
    const uint64_t mask = (red ? 1u : 0u) | (green ? 2u : 0u) | (blue ? 4u : 0u) | (alpha ? 8u : 0u);
    const uint64_t next = WithSwitchField(m_blendKey, 4 * target, 4, mask);
    if (next == m_blendKey)
        return;
    FlushBatch();
    m_blendKey = next;
    m_dirty |= kDirtyBlend;
}

void CGraphicsContext::SetDepthFunction(uint32_t function)
{
    const uint64_t next = WithSwitchField(m_depthStencilKey, depth_stencil_key::kDepthFunc, 3, function & 7);
    if (function > kCompareAlways || next == m_depthStencilKey)
        return;
    FlushBatch();
    m_depthStencilKey = next;
    m_dirty |= kDirtyDepthStencil;
}

void CGraphicsContext::SetStencilFunction(uint32_t function, uint32_t reference, uint32_t readMask)
{
    if (function > kCompareAlways)
        return;
    uint64_t next = WithSwitchField(m_depthStencilKey, depth_stencil_key::kFrontFunc, 3, function);
    next = WithSwitchField(next, depth_stencil_key::kBackFunc, 3, function);
    next = WithSwitchField(next, depth_stencil_key::kReadMask, 8, readMask & 0xFF);
    if (next == m_depthStencilKey && (reference & 0xFF) == m_stencilReference)
        return;
    FlushBatch();
    m_depthStencilKey = next;
    m_stencilReference = reference & 0xFF;
    m_dirty |= kDirtyDepthStencil;
}

void CGraphicsContext::SetStencilOperations(uint32_t fail, uint32_t depthFail, uint32_t pass)
{
    // Stencil operations 0 KEEP .. 5 INVERT: anything else would name no operation.
    constexpr uint32_t kLastStencilOperation = 5;
    if (fail > kLastStencilOperation || depthFail > kLastStencilOperation || pass > kLastStencilOperation)
        return;
    uint64_t next = m_depthStencilKey;
    next = WithSwitchField(next, depth_stencil_key::kFrontFail, 3, fail);
    next = WithSwitchField(next, depth_stencil_key::kFrontDepthFail, 3, depthFail);
    next = WithSwitchField(next, depth_stencil_key::kFrontPass, 3, pass);
    next = WithSwitchField(next, depth_stencil_key::kBackFail, 3, fail);
    next = WithSwitchField(next, depth_stencil_key::kBackDepthFail, 3, depthFail);
    next = WithSwitchField(next, depth_stencil_key::kBackPass, 3, pass);
    if (next == m_depthStencilKey)
        return;
    FlushBatch();
    m_depthStencilKey = next;
    m_dirty |= kDirtyDepthStencil;
}

void CGraphicsContext::SetStencilWriteMask(uint32_t mask)
{
    const uint64_t next = WithSwitchField(m_depthStencilKey, depth_stencil_key::kWriteMask, 8, mask & 0xFF);
    if (next == m_depthStencilKey)
        return;
    FlushBatch();
    m_depthStencilKey = next;
    m_dirty |= kDirtyDepthStencil;
}

}  // namespace qmgl
