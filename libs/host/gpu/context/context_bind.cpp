// Binding calls of the context, and the rule that a subresource is never an
// input and an output at once: binding it as an output unbinds it as an input,
// and binding an input that is an output binds nothing (both counted as hazards).
#include <algorithm>

#include "host/gpu/context/context_internal.h"

namespace host::gpu {
namespace {

// "Leave the pixel unordered views as they are".
constexpr uint32_t kKeepUnorderedAccessViews = 0xFFFFFFFFu;

bool FitsSlots(uint32_t start, uint32_t count, uint32_t slots)
{
    return start <= slots && count <= slots - start;
}

bool DepthIsReadOnly(const DepthStencilView& view)
{
    const uint32_t flags = view.GetDesc().flags;
    const bool stencil = HasFormatFlag(view.GetFormat(), kFormatStencil);
    return (flags & kDsvReadOnlyDepth) != 0 && (!stencil || (flags & kDsvReadOnlyStencil) != 0);
}

}  // namespace

void Context::SetInputLayout(InputLayout* layout)
{
    auto hold = Lock();
    InputLayout* held = HoldForList(layout);
    Run(Record(Call::SetInputLayout, layout != nullptr ? layout->GetObjectId() : 0), Effect::State,
        [held](Context& context) { context.m_state.inputLayout = held; });
}

void Context::SetVertexBuffers(uint32_t startSlot, uint32_t count, Buffer* const* buffers,
                               const uint32_t* strides, const uint32_t* offsets)
{
    auto hold = Lock();
    if (!FitsSlots(startSlot, count, kMaxVertexBufferSlots)) {
        m_log.Append(Record(Call::SetVertexBuffers, 0, startSlot, count));
        CountInvalid();
        return;
    }
    std::vector<VertexBufferBinding> bindings(count);
    for (uint32_t i = 0; i < count; ++i) {
        Buffer* buffer = buffers != nullptr ? buffers[i] : nullptr;
        if (buffer != nullptr && (buffer->GetDesc().bindFlags & kBindVertexBuffer) == 0) {
            CountInvalid();
            buffer = nullptr;
        }
        bindings[i].buffer = buffer;
        bindings[i].stride = buffer != nullptr && strides != nullptr ? strides[i] : 0;
        bindings[i].offset = buffer != nullptr && offsets != nullptr ? offsets[i] : 0;
    }
    const uint64_t first = count > 0 && bindings[0].buffer ? bindings[0].buffer->GetObjectId() : 0;
    // Made before the bindings move into the recorded call.
    const CallRecord record = Record(Call::SetVertexBuffers, first, startSlot, count,
                                     count > 0 ? bindings[0].stride : 0, count > 0 ? bindings[0].offset : 0);
    Run(record, Effect::State, [startSlot, bindings = std::move(bindings)](Context& context) {
            for (size_t i = 0; i < bindings.size(); ++i)
                context.m_state.vertexBuffers[startSlot + i] = bindings[i];
        });
}

void Context::SetIndexBuffer(Buffer* buffer, Format format, uint32_t offset)
{
    auto hold = Lock();
    const bool valid = buffer == nullptr || ((buffer->GetDesc().bindFlags & kBindIndexBuffer) != 0 &&
                                             (format == Format::R16Uint || format == Format::R32Uint));
    if (!valid) {
        CountInvalid();
        buffer = nullptr;
    }
    Buffer* held = HoldForList(buffer);
    Run(Record(Call::SetIndexBuffer, buffer != nullptr ? buffer->GetObjectId() : 0,
               static_cast<uint32_t>(format), offset),
        Effect::State, [held, format, offset](Context& context) {
            context.m_state.indexBuffer = held;
            context.m_state.indexFormat = held ? format : Format::Unknown;
            context.m_state.indexOffset = held ? offset : 0;
        });
}

void Context::SetPrimitiveTopology(uint32_t topology)
{
    auto hold = Lock();
    Run(Record(Call::SetPrimitiveTopology, 0, topology), Effect::State,
        [topology](Context& context) { context.m_state.topology = topology; });
}

void Context::SetShader(ShaderStage stage, Shader* shader)
{
    auto hold = Lock();
    if (shader != nullptr && shader->GetStage() != stage) {
        m_log.Append(Record(Call::SetShader, shader->GetObjectId(), 0, 0, 0, 0, static_cast<uint8_t>(stage)));
        CountInvalid();
        return;
    }
    Shader* held = HoldForList(shader);
    Run(Record(Call::SetShader, shader != nullptr ? shader->GetObjectId() : 0, 0, 0, 0, 0,
               static_cast<uint8_t>(stage)),
        Effect::State, [stage, held](Context& context) { context.m_state.Stage(stage).shader = held; });
}

void Context::SetShaderResources(ShaderStage stage, uint32_t startSlot, uint32_t count,
                                 ShaderResourceView* const* views)
{
    auto hold = Lock();
    const CallRecord record =
        Record(Call::SetShaderResources, count > 0 && views != nullptr && views[0] != nullptr ? views[0]->GetObjectId() : 0,
               startSlot, count, 0, 0, static_cast<uint8_t>(stage));
    if (!FitsSlots(startSlot, count, kShaderResourceSlots)) {
        m_log.Append(record);
        CountInvalid();
        return;
    }
    std::vector<Ref<ShaderResourceView>> held(count);
    for (uint32_t i = 0; i < count; ++i)
        held[i] = views != nullptr ? views[i] : nullptr;
    Run(record, Effect::Binding, [stage, startSlot, held = std::move(held)](Context& context) {
        context.DoSetShaderResources(stage, startSlot, static_cast<uint32_t>(held.size()), held.data());
    });
}

void Context::DoSetShaderResources(ShaderStage stage, uint32_t startSlot, uint32_t count,
                                   const Ref<ShaderResourceView>* views)
{
    StageBindings& bindings = m_state.Stage(stage);
    for (uint32_t i = 0; i < count; ++i) {
        Ref<ShaderResourceView> view = views[i];
        if (view && IsBoundAsOutput(*view)) {
            ++m_statistics.hazards;
            view.Reset();
        }
        bindings.resources[startSlot + i] = std::move(view);
    }
    uint32_t end = std::max(bindings.resourceEnd, startSlot + count);
    while (end > 0 && !bindings.resources[end - 1])
        --end;
    bindings.resourceEnd = end;
}

void Context::SetSamplers(ShaderStage stage, uint32_t startSlot, uint32_t count,
                          SamplerState* const* samplers)
{
    auto hold = Lock();
    const CallRecord record =
        Record(Call::SetSamplers, count > 0 && samplers != nullptr && samplers[0] != nullptr ? samplers[0]->GetObjectId() : 0,
               startSlot, count, 0, 0, static_cast<uint8_t>(stage));
    if (!FitsSlots(startSlot, count, kSamplerSlots)) {
        m_log.Append(record);
        CountInvalid();
        return;
    }
    std::vector<Ref<SamplerState>> held(count);
    for (uint32_t i = 0; i < count; ++i)
        held[i] = samplers != nullptr ? samplers[i] : nullptr;
    Run(record, Effect::State, [stage, startSlot, held = std::move(held)](Context& context) {
        for (size_t i = 0; i < held.size(); ++i)
            context.m_state.Stage(stage).samplers[startSlot + i] = held[i];
    });
}

void Context::SetConstantBuffers(ShaderStage stage, uint32_t startSlot, uint32_t count,
                                 Buffer* const* buffers)
{
    auto hold = Lock();
    const CallRecord record =
        Record(Call::SetConstantBuffers, count > 0 && buffers != nullptr && buffers[0] != nullptr ? buffers[0]->GetObjectId() : 0,
               startSlot, count, 0, 0, static_cast<uint8_t>(stage));
    if (!FitsSlots(startSlot, count, kConstantBufferSlots)) {
        m_log.Append(record);
        CountInvalid();
        return;
    }
    std::vector<Ref<Buffer>> held(count);
    for (uint32_t i = 0; i < count; ++i) {
        Buffer* buffer = buffers != nullptr ? buffers[i] : nullptr;
        if (buffer != nullptr && (buffer->GetDesc().bindFlags & kBindConstantBuffer) == 0) {
            CountInvalid();
            buffer = nullptr;
        }
        held[i] = buffer;
    }
    Run(record, Effect::State, [stage, startSlot, held = std::move(held)](Context& context) {
        for (size_t i = 0; i < held.size(); ++i)
            context.m_state.Stage(stage).constantBuffers[startSlot + i] = held[i];
    });
}

void Context::SetRasterizerState(RasterizerState* state)
{
    auto hold = Lock();
    RasterizerState* held = HoldForList(state);
    Run(Record(Call::SetRasterizerState, state != nullptr ? state->GetObjectId() : 0), Effect::State,
        [held](Context& context) { context.m_state.rasterizer = held; });
}

void Context::SetViewports(uint32_t count, const Viewport* viewports)
{
    auto hold = Lock();
    if (count > kViewportSlots || (count > 0 && viewports == nullptr)) {
        m_log.Append(Record(Call::SetViewports, 0, count));
        CountInvalid();
        return;
    }
    std::vector<Viewport> copy(viewports, viewports + count);
    Run(Record(Call::SetViewports, 0, count), Effect::State, [copy = std::move(copy)](Context& context) {
        context.m_state.viewportCount = static_cast<uint32_t>(copy.size());
        std::copy(copy.begin(), copy.end(), context.m_state.viewports);
    });
}

void Context::SetScissorRects(uint32_t count, const Rect* rects)
{
    auto hold = Lock();
    if (count > kViewportSlots || (count > 0 && rects == nullptr)) {
        m_log.Append(Record(Call::SetScissorRects, 0, count));
        CountInvalid();
        return;
    }
    std::vector<Rect> copy(rects, rects + count);
    Run(Record(Call::SetScissorRects, 0, count), Effect::State, [copy = std::move(copy)](Context& context) {
        context.m_state.scissorCount = static_cast<uint32_t>(copy.size());
        std::copy(copy.begin(), copy.end(), context.m_state.scissors);
    });
}

void Context::SetBlendState(BlendState* state, const float blendFactor[4], uint32_t sampleMask)
{
    auto hold = Lock();
    BlendState* held = HoldForList(state);
    float factor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (blendFactor != nullptr)
        std::copy(blendFactor, blendFactor + 4, factor);
    Run(Record(Call::SetBlendState, state != nullptr ? state->GetObjectId() : 0, sampleMask),
        Effect::State, [held, factor, sampleMask](Context& context) {
            context.m_state.blend = held;
            std::copy(factor, factor + 4, context.m_state.blendFactor);
            context.m_state.sampleMask = sampleMask;
        });
}

void Context::SetDepthStencilState(DepthStencilState* state, uint32_t stencilRef)
{
    auto hold = Lock();
    DepthStencilState* held = HoldForList(state);
    Run(Record(Call::SetDepthStencilState, state != nullptr ? state->GetObjectId() : 0, stencilRef),
        Effect::State, [held, stencilRef](Context& context) {
            context.m_state.depthStencil = held;
            context.m_state.stencilRef = stencilRef;
        });
}

void Context::SetRenderTargets(uint32_t count, RenderTargetView* const* views, DepthStencilView* depth)
{
    auto hold = Lock();
    const CallRecord record =
        Record(Call::SetRenderTargets, count > 0 && views != nullptr && views[0] != nullptr ? views[0]->GetObjectId() : 0,
               count, depth != nullptr ? 1 : 0);
    if (count > kMaxRenderTargets || (count > 0 && views == nullptr)) {
        m_log.Append(record);
        CountInvalid();
        return;
    }
    std::vector<Ref<RenderTargetView>> held(views, views + count);
    Ref<DepthStencilView> heldDepth(depth);
    Run(record, Effect::Binding, [held = std::move(held), heldDepth = std::move(heldDepth)](Context& context) {
        context.DoSetOutputs(static_cast<uint32_t>(held.size()), held.data(), heldDepth, false, 0, 0, nullptr);
    });
}

void Context::SetRenderTargetsAndUnorderedAccessViews(uint32_t count, RenderTargetView* const* views,
                                                      DepthStencilView* depth, uint32_t uavStartSlot,
                                                      uint32_t uavCount, UnorderedAccessView* const* uavs,
                                                      const uint32_t* /*initialCounts*/)
{
    auto hold = Lock();
    const CallRecord record = Record(Call::SetRenderTargetsAndUnorderedAccessViews, 0, count,
                                     depth != nullptr ? 1 : 0, uavStartSlot, uavCount);
    const bool keepUavs = uavCount == kKeepUnorderedAccessViews;
    if (count > kMaxRenderTargets || (count > 0 && views == nullptr) ||
        (!keepUavs && (uavStartSlot < count || !FitsSlots(uavStartSlot, uavCount, kUnorderedAccessSlots) ||
                       (uavCount > 0 && uavs == nullptr)))) {
        m_log.Append(record);
        CountInvalid();
        return;
    }
    std::vector<Ref<RenderTargetView>> held(views, views + count);
    Ref<DepthStencilView> heldDepth(depth);
    std::vector<Ref<UnorderedAccessView>> heldUavs;
    if (!keepUavs)
        heldUavs.assign(uavs, uavs + uavCount);
    Run(record, Effect::Binding, [held = std::move(held), heldDepth = std::move(heldDepth), heldUavs = std::move(heldUavs), keepUavs, uavStartSlot](Context& context) {
        context.DoSetOutputs(static_cast<uint32_t>(held.size()), held.data(), heldDepth, !keepUavs,
                             uavStartSlot, static_cast<uint32_t>(heldUavs.size()), heldUavs.data());
    });
}

void Context::DoSetOutputs(uint32_t count, const Ref<RenderTargetView>* views,
                           const Ref<DepthStencilView>& depth, bool setUavs, uint32_t uavStart,
                           uint32_t uavCount, const Ref<UnorderedAccessView>* uavs)
{
    for (uint32_t i = 0; i < kMaxRenderTargets; ++i)
        m_state.renderTargets[i] = i < count ? views[i] : Ref<RenderTargetView>();
    m_state.depthStencilView = depth;
    for (uint32_t i = 0; i < kUnorderedAccessSlots; ++i) {
        if (setUavs)
            m_state.pixelUavs[i] = i >= uavStart && i < uavStart + uavCount ? uavs[i - uavStart]
                                                                           : Ref<UnorderedAccessView>();
        else if (i < count)
            m_state.pixelUavs[i].Reset();  // target and unordered slots share numbers
    }
    for (uint32_t i = 0; i < count; ++i)
        if (views[i])
            UnbindInputsOverlapping(*views[i]);
    if (depth && !DepthIsReadOnly(*depth))
        UnbindInputsOverlapping(*depth);
    for (uint32_t i = 0; i < kUnorderedAccessSlots; ++i)
        if (m_state.pixelUavs[i])
            UnbindInputsOverlapping(*m_state.pixelUavs[i]);
}

void Context::SetComputeUnorderedAccessViews(uint32_t startSlot, uint32_t count,
                                             UnorderedAccessView* const* uavs,
                                             const uint32_t* /*initialCounts*/)
{
    auto hold = Lock();
    const CallRecord record = Record(Call::SetComputeUnorderedAccessViews,
                                     count > 0 && uavs != nullptr && uavs[0] != nullptr ? uavs[0]->GetObjectId() : 0,
                                     startSlot, count);
    if (!FitsSlots(startSlot, count, kUnorderedAccessSlots)) {
        m_log.Append(record);
        CountInvalid();
        return;
    }
    std::vector<Ref<UnorderedAccessView>> held(count);
    for (uint32_t i = 0; i < count; ++i)
        held[i] = uavs != nullptr ? uavs[i] : nullptr;
    Run(record, Effect::Binding, [held = std::move(held), startSlot](Context& context) {
        for (size_t i = 0; i < held.size(); ++i) {
            context.m_state.computeUavs[startSlot + i] = held[i];
            if (held[i])
                context.UnbindInputsOverlapping(*held[i]);
        }
    });
}

void Context::SetStreamOutputTargets(uint32_t count, Buffer* const* buffers, const uint32_t* offsets)
{
    auto hold = Lock();
    if (count > kStreamOutputSlots) {
        m_log.Append(Record(Call::SetStreamOutputTargets, 0, count));
        CountInvalid();
        return;
    }
    std::vector<StreamOutputBinding> bindings(kStreamOutputSlots);
    for (uint32_t i = 0; i < count; ++i) {
        Buffer* buffer = buffers != nullptr ? buffers[i] : nullptr;
        if (buffer != nullptr && (buffer->GetDesc().bindFlags & kBindStreamOutput) == 0) {
            CountInvalid();
            buffer = nullptr;
        }
        bindings[i].buffer = buffer;
        bindings[i].offset = buffer != nullptr && offsets != nullptr ? offsets[i] : 0;
    }
    Run(Record(Call::SetStreamOutputTargets, count > 0 && bindings[0].buffer ? bindings[0].buffer->GetObjectId() : 0, count),
        Effect::State, [bindings](Context& context) {
            std::copy(bindings.begin(), bindings.end(), context.m_state.streamOutputs);
        });
}

void Context::GetRenderTargets(uint32_t count, RenderTargetView** views, DepthStencilView** depth)
{
    auto hold = Lock();
    m_log.Append(Record(Call::GetRenderTargets, 0, count));
    if (m_deferred)
        ApplyRecordedState();
    for (uint32_t i = 0; views != nullptr && i < count; ++i) {
        RenderTargetView* view = i < kMaxRenderTargets ? m_state.renderTargets[i].Get() : nullptr;
        if (view != nullptr)
            view->AddRef();
        views[i] = view;
    }
    if (depth != nullptr) {
        *depth = m_state.depthStencilView.Get();
        if (*depth != nullptr)
            (*depth)->AddRef();
    }
}

bool Context::IsBoundAsOutput(const View& input) const
{
    for (const auto& target : m_state.renderTargets)
        if (target && target->Overlaps(input))
            return true;
    if (m_state.depthStencilView && !DepthIsReadOnly(*m_state.depthStencilView) &&
        m_state.depthStencilView->Overlaps(input))
        return true;
    for (const auto& uav : m_state.pixelUavs)
        if (uav && uav->Overlaps(input))
            return true;
    for (const auto& uav : m_state.computeUavs)
        if (uav && uav->Overlaps(input))
            return true;
    return false;
}

void Context::UnbindInputsOverlapping(const View& output)
{
    for (StageBindings& stage : m_state.stages) {
        for (uint32_t slot = 0; slot < stage.resourceEnd; ++slot) {
            Ref<ShaderResourceView>& resource = stage.resources[slot];
            if (resource && resource->Overlaps(output)) {
                resource.Reset();
                ++m_statistics.hazards;
            }
        }
    }
}

}  // namespace host::gpu
