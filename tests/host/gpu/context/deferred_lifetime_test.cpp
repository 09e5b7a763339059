// How long a recorded command list keeps the objects its calls name. Each
// case makes its objects, records calls that name them and lets go of its own
// references, so that only the recording keeps them: executing the list then
// touches memory the list must still hold (a missing hold is a use after
// release under the address sanitizer), and every object must be gone again
// once the list, or the unfinished recording, is (a hold never released).
#include <gtest/gtest.h>

#include "../gpu_test_support.h"
#include "host/gpu/context/command_list.h"
#include "host/gpu/context/query.h"
#include "host/gpu/resource/view.h"

namespace {

using namespace gputest;

// `made` by reference: it is read after the Create call has filled it.
template <class T>
Ref<T> Made(Result result, T* const& made)
{
    EXPECT_EQ(result, kOk);
    return Ref<T>::Adopt(made);
}

Ref<Shader> MakeVertexShader(Device& device)
{
    const std::vector<uint8_t> vs = VertexShaderBytes();
    Shader* shader = nullptr;
    return Made(device.CreateVertexShader(vs.data(), vs.size(), &shader), shader);
}

// Calls whose one object is held once per list, however often it is named.
void RecordStateObjects(Device& device, Context& on)
{
    const std::vector<uint8_t> vs = VertexShaderBytes();
    const InputElementDesc elements[] = {
        {"POSITION", 0, Format::R32G32B32Float, 0, 0, InputClassification::PerVertex, 0},
        {"TEXCOORD", 0, Format::R32G32Float, 0, 12, InputClassification::PerVertex, 0},
    };
    InputLayout* layout = nullptr;
    Ref<InputLayout> inputLayout = Made(device.CreateInputLayout(elements, 2, vs.data(), vs.size(), &layout), layout);
    Ref<Shader> shader = MakeVertexShader(device);
    Ref<Buffer> indices = MakeBuffer(device, 12, Usage::Default, kBindIndexBuffer);
    RasterizerState* rasterizer = nullptr;
    Ref<RasterizerState> rasterizerState = Made(device.CreateRasterizerState(RasterizerDesc(), &rasterizer), rasterizer);
    BlendState* blend = nullptr;
    Ref<BlendState> blendState = Made(device.CreateBlendState(BlendDesc(), &blend), blend);
    DepthStencilState* depth = nullptr;
    Ref<DepthStencilState> depthState = Made(device.CreateDepthStencilState(DepthStencilDesc(), &depth), depth);
    for (int i = 0; i < 3; ++i) {
        on.SetInputLayout(inputLayout.Get());
        on.SetShader(ShaderStage::Vertex, shader.Get());
        on.SetIndexBuffer(indices.Get(), Format::R16Uint, 0);
        on.SetRasterizerState(rasterizerState.Get());
        on.SetBlendState(blendState.Get(), nullptr, 0xFFFFFFFFu);
        on.SetDepthStencilState(depthState.Get(), 0);
        on.SetPrimitiveTopology(kTopologyTriangleList);
        on.DrawIndexed(3, 0, 0);
    }
}

// More distinct objects than the recording remembers as held lately, named in
// turn: the names it has forgotten are held again, and released with the rest.
void RecordManyStateObjects(Device& device, Context& on)
{
    std::vector<Ref<RasterizerState>> states;
    for (int32_t i = 0; i < 40; ++i) {
        RasterizerDesc desc;
        desc.depthBias = i;
        RasterizerState* state = nullptr;
        states.push_back(Made(device.CreateRasterizerState(desc, &state), state));
    }
    for (int round = 0; round < 3; ++round)
        for (const Ref<RasterizerState>& state : states)
            on.SetRasterizerState(state.Get());
}

void RecordSlotBindings(Device& device, Context& on)
{
    Ref<Buffer> vertices = MakeBuffer(device, 64, Usage::Default, kBindVertexBuffer);
    Ref<Buffer> constants = MakeBuffer(device, 64, Usage::Default, kBindConstantBuffer);
    Ref<Buffer> streamOut = MakeBuffer(device, 64, Usage::Default, kBindStreamOutput);
    Ref<Texture2D> texture = MakeTexture(device, 4, 4, Format::R8G8B8A8Unorm, Usage::Default, kBindShaderResource);
    ShaderResourceView* view = nullptr;
    Ref<ShaderResourceView> resourceView = Made(device.CreateShaderResourceView(texture.Get(), nullptr, &view), view);
    SamplerState* sampler = nullptr;
    Ref<SamplerState> samplerState = Made(device.CreateSamplerState(SamplerDesc(), &sampler), sampler);
    Buffer* vertexSlots[] = {vertices.Get(), vertices.Get()};
    const uint32_t strides[] = {20, 20};
    const uint32_t offsets[] = {0, 20};
    Buffer* constantSlot = constants.Get();
    Buffer* streamSlot = streamOut.Get();
    ShaderResourceView* resourceSlot = resourceView.Get();
    SamplerState* samplerSlot = samplerState.Get();
    for (int i = 0; i < 2; ++i) {
        on.SetVertexBuffers(0, 2, vertexSlots, strides, offsets);
        on.SetConstantBuffers(ShaderStage::Pixel, 1, 1, &constantSlot);
        on.SetShaderResources(ShaderStage::Pixel, 2, 1, &resourceSlot);
        on.SetSamplers(ShaderStage::Pixel, 3, 1, &samplerSlot);
        on.SetStreamOutputTargets(1, &streamSlot, offsets);
        on.Draw(3, 0);
    }
}

void RecordOutputBindings(Device& device, Context& on)
{
    Ref<Texture2D> color = MakeTexture(device, 4, 4, Format::R8G8B8A8Unorm, Usage::Default, kBindRenderTarget);
    Ref<Texture2D> depth = MakeTexture(device, 4, 4, Format::D24UnormS8Uint, Usage::Default, kBindDepthStencil);
    Ref<Texture2D> storage = MakeTexture(device, 4, 4, Format::R32Uint, Usage::Default, kBindUnorderedAccess);
    RenderTargetView* target = nullptr;
    Ref<RenderTargetView> targetView = Made(device.CreateRenderTargetView(color.Get(), nullptr, &target), target);
    DepthStencilView* depthView = nullptr;
    Ref<DepthStencilView> depthStencil = Made(device.CreateDepthStencilView(depth.Get(), nullptr, &depthView), depthView);
    UnorderedAccessView* uav = nullptr;
    Ref<UnorderedAccessView> unordered = Made(device.CreateUnorderedAccessView(storage.Get(), nullptr, &uav), uav);
    RenderTargetView* targetSlot = targetView.Get();
    UnorderedAccessView* uavSlot = unordered.Get();
    on.SetRenderTargets(1, &targetSlot, depthStencil.Get());
    on.SetRenderTargetsAndUnorderedAccessViews(1, &targetSlot, depthStencil.Get(), 1, 1, &uavSlot, nullptr);
    on.SetComputeUnorderedAccessViews(0, 1, &uavSlot, nullptr);
    const float rgba[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    on.ClearRenderTargetView(targetView.Get(), rgba);
    on.ClearDepthStencilView(depthStencil.Get(), kClearDepth | kClearStencil, 1.0f, 0);
    const uint32_t values[4] = {1, 2, 3, 4};
    on.ClearUnorderedAccessViewUint(unordered.Get(), values);
}

void RecordWork(Device& device, Context& on)
{
    QueryDesc desc;
    desc.type = QueryType::Occlusion;
    Query* made = nullptr;
    Ref<Query> query = Made(device.CreateQuery(desc, &made), made);
    Ref<Buffer> source = MakeBuffer(device, 32, Usage::Default, kBindVertexBuffer);
    Ref<Buffer> destination = MakeBuffer(device, 32, Usage::Default, kBindVertexBuffer);
    Ref<Buffer> dynamic = MakeBuffer(device, 32, Usage::Dynamic, kBindVertexBuffer, kCpuAccessWrite);
    Ref<Buffer> arguments = MakeBuffer(device, 16, Usage::Default, 0, 0, nullptr, kMiscDrawIndirectArgs);
    on.Begin(query.Get());
    const uint8_t bytes[32] = {1, 2, 3};
    on.UpdateSubresource(source.Get(), 0, nullptr, bytes, 0, 0);
    on.CopyResource(destination.Get(), source.Get());
    Box half;
    half.right = 16;
    on.CopySubresourceRegion(destination.Get(), 0, 16, 0, 0, source.Get(), 0, &half);
    MappedSubresource mapped;
    EXPECT_EQ(on.Map(dynamic.Get(), 0, MapType::WriteDiscard, 0, &mapped), kOk);
    on.Unmap(dynamic.Get(), 0);
    on.DrawInstancedIndirect(arguments.Get(), 0);
    on.End(query.Get());
}

// A list run from inside another: the outer list holds the inner one, which
// holds what its own calls name.
void RecordNestedList(Device& device, Context& on)
{
    Context* made = nullptr;
    Ref<Context> inner = Made(device.CreateDeferredContext(0, &made), made);
    Ref<Shader> shader = MakeVertexShader(device);
    Ref<Buffer> buffer = MakeBuffer(device, 16, Usage::Default, kBindVertexBuffer);
    const uint8_t bytes[16] = {9};
    inner->SetShader(ShaderStage::Vertex, shader.Get());
    inner->UpdateSubresource(buffer.Get(), 0, nullptr, bytes, 0, 0);
    CommandList* list = nullptr;
    ASSERT_EQ(inner->FinishCommandList(false, &list), kOk);
    Ref<CommandList> innerList = Ref<CommandList>::Adopt(list);
    on.ExecuteCommandList(innerList.Get(), false);
}

struct LifetimeCase {
    const char* name;
    void (*record)(Device& device, Context& on);
};

const LifetimeCase kLifetimeCases[] = {
    {"state objects", RecordStateObjects},
    {"many state objects", RecordManyStateObjects},
    {"slot bindings", RecordSlotBindings},
    {"output bindings and clears", RecordOutputBindings},
    {"queries, uploads, copies, maps, indirect draws", RecordWork},
    {"a nested list", RecordNestedList},
};

Ref<Context> MakeDeferred(Device& device)
{
    Context* made = nullptr;
    return Made(device.CreateDeferredContext(0, &made), made);
}

Ref<CommandList> Finish(Context& deferred, bool restore)
{
    CommandList* list = nullptr;
    EXPECT_EQ(deferred.FinishCommandList(restore, &list), kOk);
    return Ref<CommandList>::Adopt(list);
}

TEST(DeferredLifetimeTest, AListHoldsWhatItsCallsNameUntilItGoesAndNoLonger)
{
    for (const LifetimeCase& c : kLifetimeCases) {
        SCOPED_TRACE(c.name);
        TestDevice t;
        Ref<Context> deferred = MakeDeferred(*t.device);
        const uint32_t before = t.device->Core().LiveTotal();
        c.record(*t.device, *deferred);
        EXPECT_GT(t.device->Core().LiveTotal(), before) << "the recording keeps what the case let go of";
        Ref<CommandList> list = Finish(*deferred, false);
        for (int run = 0; run < 2; ++run)
            t.context->ExecuteCommandList(list.Get(), false);
        list.Reset();
        EXPECT_EQ(t.device->Core().LiveTotal(), before);
    }
}

TEST(DeferredLifetimeTest, AKeptStateAndAnUnfinishedRecordingLetGoWithTheirOwners)
{
    for (const LifetimeCase& c : kLifetimeCases) {
        SCOPED_TRACE(c.name);
        TestDevice t;
        const uint32_t before = t.device->Core().LiveTotal();
        {
            // Recorded and dropped with the context, never finished.
            Ref<Context> deferred = MakeDeferred(*t.device);
            c.record(*t.device, *deferred);
        }
        EXPECT_EQ(t.device->Core().LiveTotal(), before);

        Ref<Context> deferred = MakeDeferred(*t.device);
        const uint32_t withContext = t.device->Core().LiveTotal();
        c.record(*t.device, *deferred);
        // The kept state lives on in the context and in the next list, which
        // puts it back; the first list may go before either.
        Ref<CommandList> first = Finish(*deferred, true);
        first.Reset();
        Ref<CommandList> second = Finish(*deferred, false);
        t.context->ExecuteCommandList(second.Get(), false);
        second.Reset();
        EXPECT_EQ(t.device->Core().LiveTotal(), withContext);
        deferred.Reset();
        EXPECT_EQ(t.device->Core().LiveTotal(), before);
    }
}

TEST(DeferredLifetimeTest, AnObjectNamedInTwoListsIsHeldByEach)
{
    TestDevice t;
    Ref<Context> deferred = MakeDeferred(*t.device);
    RasterizerState* state = nullptr;
    ASSERT_EQ(t.device->CreateRasterizerState(RasterizerDesc(), &state), kOk);
    deferred->SetRasterizerState(state);
    Ref<CommandList> first = Finish(*deferred, false);
    deferred->SetRasterizerState(state);  // a new list holds it anew
    Ref<CommandList> second = Finish(*deferred, false);
    state->Release();
    first.Reset();
    EXPECT_EQ(t.device->Core().LiveCount(ObjectKind::RasterizerState), 1u);
    t.context->ExecuteCommandList(second.Get(), false);  // binds it for the length of the list
    second.Reset();
    EXPECT_EQ(t.device->Core().LiveCount(ObjectKind::RasterizerState), 0u);
}

}  // namespace
