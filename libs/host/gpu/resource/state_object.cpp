#include "host/gpu/resource/state_object.h"

#include <cmath>
#include <new>

#include "host/gpu/device_core.h"

namespace host::gpu {
namespace {

bool IsFilter(uint32_t filter)
{
    switch (filter & ~static_cast<uint32_t>(kFilterComparison)) {
    case kFilterMinMagMipPoint:
    case kFilterMinMagPointMipLinear:
    case kFilterMinPointMagLinearMipPoint:
    case kFilterMinPointMagMipLinear:
    case kFilterMinLinearMagMipPoint:
    case kFilterMinLinearMagPointMipLinear:
    case kFilterMinMagLinearMipPoint:
    case kFilterMinMagMipLinear:
    case kFilterAnisotropic:
        return true;
    default:
        return false;
    }
}

bool IsAddress(AddressMode mode)
{
    return mode >= AddressMode::Wrap && mode <= AddressMode::MirrorOnce;
}

bool IsComparison(ComparisonFunc func)
{
    return func >= ComparisonFunc::Never && func <= ComparisonFunc::Always;
}

bool IsBlend(Blend blend)
{
    const auto value = static_cast<uint32_t>(blend);
    return (value >= 1 && value <= 11) || (value >= 14 && value <= 19);
}

// Alpha factors cannot name colour channels.
bool IsAlphaBlend(Blend blend)
{
    switch (blend) {
    case Blend::SrcColor:
    case Blend::InvSrcColor:
    case Blend::DestColor:
    case Blend::InvDestColor:
    case Blend::Src1Color:
    case Blend::InvSrc1Color:
        return false;
    default:
        return IsBlend(blend);
    }
}

bool IsBlendOp(BlendOp op) { return op >= BlendOp::Add && op <= BlendOp::Max; }
bool IsStencilOp(StencilOp op) { return op >= StencilOp::Keep && op <= StencilOp::Decr; }

bool IsFace(const StencilFaceDesc& face)
{
    return IsStencilOp(face.failOp) && IsStencilOp(face.depthFailOp) && IsStencilOp(face.passOp) &&
           IsComparison(face.func);
}

// Counts the state objects of a kind alive, refusing past the device limit.
Result CheckLimit(DeviceCore& core, ObjectKind kind)
{
    return core.LiveCount(kind) >= DeviceCore::kMaxLiveStateObjects ? kErrorTooManyUniqueStateObjects
                                                                    : kOk;
}

template <class T>
Result Publish(T* state, T** out)
{
    if (state == nullptr)
        return kErrorOutOfMemory;
    *out = state;
    return kOk;
}

}  // namespace

SamplerState::SamplerState(DeviceCore& core, const SamplerDesc& desc)
    : DeviceChild(core, ObjectKind::SamplerState), m_desc(desc)
{
}

Result SamplerState::Create(DeviceCore& core, const SamplerDesc& desc, SamplerState** out)
{
    *out = nullptr;
    if (!IsFilter(desc.filter) || !IsAddress(desc.addressU) || !IsAddress(desc.addressV) ||
        !IsAddress(desc.addressW) || desc.maxAnisotropy > 16 || !IsComparison(desc.comparisonFunc) ||
        std::isnan(desc.mipLodBias) || std::isnan(desc.minLod) || std::isnan(desc.maxLod))
        return kErrorInvalidArg;
    if ((desc.filter & ~static_cast<uint32_t>(kFilterComparison)) == kFilterAnisotropic &&
        desc.maxAnisotropy == 0)
        return kErrorInvalidArg;
    const Result limit = CheckLimit(core, ObjectKind::SamplerState);
    if (Failed(limit))
        return limit;
    return Publish(new (std::nothrow) SamplerState(core, desc), out);
}

RasterizerState::RasterizerState(DeviceCore& core, const RasterizerDesc& desc)
    : DeviceChild(core, ObjectKind::RasterizerState), m_desc(desc)
{
}

Result RasterizerState::Create(DeviceCore& core, const RasterizerDesc& desc, RasterizerState** out)
{
    *out = nullptr;
    if ((desc.fillMode != FillMode::Wireframe && desc.fillMode != FillMode::Solid) ||
        desc.cullMode < CullMode::None || desc.cullMode > CullMode::Back ||
        std::isnan(desc.depthBiasClamp) || std::isnan(desc.slopeScaledDepthBias))
        return kErrorInvalidArg;
    const Result limit = CheckLimit(core, ObjectKind::RasterizerState);
    if (Failed(limit))
        return limit;
    return Publish(new (std::nothrow) RasterizerState(core, desc), out);
}

BlendState::BlendState(DeviceCore& core, const BlendDesc& desc)
    : DeviceChild(core, ObjectKind::BlendState), m_desc(desc)
{
}

Result BlendState::Create(DeviceCore& core, const BlendDesc& desc, BlendState** out)
{
    *out = nullptr;
    const uint32_t targets = desc.independentBlendEnable ? kMaxRenderTargets : 1;
    for (uint32_t i = 0; i < targets; ++i) {
        const RenderTargetBlendDesc& target = desc.renderTarget[i];
        if (target.renderTargetWriteMask > kColorWriteAll)
            return kErrorInvalidArg;
        if (!target.blendEnable)
            continue;
        if (!IsBlend(target.srcBlend) || !IsBlend(target.destBlend) || !IsBlendOp(target.blendOp) ||
            !IsAlphaBlend(target.srcBlendAlpha) || !IsAlphaBlend(target.destBlendAlpha) ||
            !IsBlendOp(target.blendOpAlpha))
            return kErrorInvalidArg;
    }
    const Result limit = CheckLimit(core, ObjectKind::BlendState);
    if (Failed(limit))
        return limit;
    return Publish(new (std::nothrow) BlendState(core, desc), out);
}

DepthStencilState::DepthStencilState(DeviceCore& core, const DepthStencilDesc& desc)
    : DeviceChild(core, ObjectKind::DepthStencilState), m_desc(desc)
{
}

Result DepthStencilState::Create(DeviceCore& core, const DepthStencilDesc& desc,
                                 DepthStencilState** out)
{
    *out = nullptr;
    if ((desc.depthWriteMask != DepthWriteMask::Zero && desc.depthWriteMask != DepthWriteMask::All) ||
        !IsComparison(desc.depthFunc) || !IsFace(desc.frontFace) || !IsFace(desc.backFace))
        return kErrorInvalidArg;
    const Result limit = CheckLimit(core, ObjectKind::DepthStencilState);
    if (Failed(limit))
        return limit;
    return Publish(new (std::nothrow) DepthStencilState(core, desc), out);
}

}  // namespace host::gpu
