#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "../gpu_test_support.h"
#include "host/gpu/context/command_list.h"
#include "host/gpu/resource/view.h"

namespace {

using namespace gputest;

struct DeferredFixture : TestDevice {
    Ref<Context> deferred;
    Ref<Shader> vertexShader;
    Ref<Shader> pixelShader;

    DeferredFixture()
    {
        Context* made = nullptr;
        EXPECT_EQ(device->CreateDeferredContext(0, &made), kOk);
        deferred = Ref<Context>::Adopt(made);
        const std::vector<uint8_t> vs = VertexShaderBytes();
        const std::vector<uint8_t> ps = PixelShaderBytes();
        Shader* shader = nullptr;
        EXPECT_EQ(device->CreateVertexShader(vs.data(), vs.size(), &shader), kOk);
        vertexShader = Ref<Shader>::Adopt(shader);
        EXPECT_EQ(device->CreatePixelShader(ps.data(), ps.size(), &shader), kOk);
        pixelShader = Ref<Shader>::Adopt(shader);
    }

    Ref<CommandList> Finish(bool restore = false)
    {
        CommandList* list = nullptr;
        EXPECT_EQ(deferred->FinishCommandList(restore, &list), kOk);
        return Ref<CommandList>::Adopt(list);
    }

    Ref<Buffer> MakeBuffer(uint32_t size, Usage usage, uint32_t bind, uint32_t cpu = 0)
    {
        BufferDesc desc;
        desc.byteWidth = size;
        desc.usage = usage;
        desc.bindFlags = bind;
        desc.cpuAccessFlags = cpu;
        Buffer* buffer = nullptr;
        EXPECT_EQ(device->CreateBuffer(desc, nullptr, &buffer), kOk);
        return Ref<Buffer>::Adopt(buffer);
    }
};

TEST(DeferredTest, RecordedWorkHappensWhenTheListIsExecutedInOrder)
{
    DeferredFixture f;
    Ref<Buffer> buffer = f.MakeBuffer(16, Usage::Default, kBindVertexBuffer);
    const uint8_t first[4] = {1, 1, 1, 1};
    const uint8_t second[4] = {2, 2, 2, 2};
    Box low;
    low.right = 4;
    f.deferred->UpdateSubresource(buffer.Get(), 0, &low, first, 0, 0);
    f.deferred->SetShader(ShaderStage::Vertex, f.vertexShader.Get());
    f.deferred->UpdateSubresource(buffer.Get(), 0, &low, second, 0, 0);
    f.deferred->Draw(3, 0);
    Ref<CommandList> list = f.Finish();

    EXPECT_EQ(ReadBack(*f.device, *f.context, *buffer, 0), std::vector<uint8_t>(16, 0)) << "nothing ran yet";
    f.context->Log().Clear();
    f.context->ExecuteCommandList(list.Get(), false);
    const std::vector<uint8_t> read = ReadBack(*f.device, *f.context, *buffer, 0);
    EXPECT_EQ(read[0], 2) << "the later upload wins";

    const std::vector<CallRecord> log = f.context->Log().Entries();
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[0].call, Call::ExecuteCommandList);
    EXPECT_FALSE(log[0].replayed);
    const Call replayed[] = {Call::UpdateSubresource, Call::SetShader, Call::UpdateSubresource, Call::Draw};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(log[1 + i].call, replayed[i]) << i;
        EXPECT_TRUE(log[1 + i].replayed);
    }
    EXPECT_EQ(log[2].stage, 0);
    EXPECT_EQ(log[2].object, f.vertexShader->GetObjectId());
    EXPECT_EQ(f.context->GetStatistics().commandsReplayed, 4u);
}

TEST(DeferredTest, ListsStartFromTheDefaultStateAndRestoreOnlyWhenAsked)
{
    DeferredFixture f;
    f.deferred->SetShader(ShaderStage::Pixel, f.pixelShader.Get());
    Ref<CommandList> list = f.Finish();
    EXPECT_FALSE(f.deferred->State().Stage(ShaderStage::Pixel).shader) << "finishing without restore clears";

    f.context->SetShader(ShaderStage::Vertex, f.vertexShader.Get());
    f.context->ExecuteCommandList(list.Get(), true);
    EXPECT_EQ(f.context->State().Stage(ShaderStage::Vertex).shader.Get(), f.vertexShader.Get());
    EXPECT_FALSE(f.context->State().Stage(ShaderStage::Pixel).shader);
    f.context->ExecuteCommandList(list.Get(), false);
    EXPECT_FALSE(f.context->State().Stage(ShaderStage::Vertex).shader);
    EXPECT_FALSE(f.context->State().Stage(ShaderStage::Pixel).shader);
}

TEST(DeferredTest, AKeptStateCarriesIntoTheNextList)
{
    DeferredFixture f;
    f.deferred->SetShader(ShaderStage::Vertex, f.vertexShader.Get());
    f.deferred->SetPrimitiveTopology(kTopologyPointList);
    Ref<CommandList> first = f.Finish(true);
    EXPECT_TRUE(f.deferred->State().Stage(ShaderStage::Vertex).shader);
    // The second list relies on the shader and topology set in the first.
    Ref<Buffer> vertices = f.MakeBuffer(64, Usage::Default, kBindVertexBuffer);
    InputElementDesc elements[] = {
        {"POSITION", 0, Format::R32G32B32Float, 0, 0, InputClassification::PerVertex, 0},
        {"TEXCOORD", 0, Format::R32G32Float, 0, 12, InputClassification::PerVertex, 0},
    };
    const std::vector<uint8_t> vs = VertexShaderBytes();
    InputLayout* layout = nullptr;
    ASSERT_EQ(f.device->CreateInputLayout(elements, 2, vs.data(), vs.size(), &layout), kOk);
    f.deferred->SetInputLayout(layout);
    layout->Release();
    Buffer* slot0 = vertices.Get();
    const uint32_t stride = 20, offset = 0;
    f.deferred->SetVertexBuffers(0, 1, &slot0, &stride, &offset);
    f.deferred->Draw(3, 0);
    Ref<CommandList> second = f.Finish();
    f.context->ExecuteCommandList(second.Get(), false);
    EXPECT_EQ(f.context->GetStatistics().draws, 1u);
    EXPECT_EQ(f.context->GetStatistics().refusedDraws, 0u);
    EXPECT_EQ(second->LoggedCount(), 3u) << "the kept state is put back without a logged call";
}

TEST(DeferredTest, DeferredMapsDiscardThenAppend)
{
    DeferredFixture f;
    Ref<Buffer> dynamic = f.MakeBuffer(32, Usage::Dynamic, kBindVertexBuffer, kCpuAccessWrite);
    MappedSubresource mapped;
    EXPECT_EQ(f.deferred->Map(dynamic.Get(), 0, MapType::WriteNoOverwrite, 0, &mapped),
              kErrorDeferredContextMapWithoutInitialDiscard);
    EXPECT_EQ(f.deferred->Map(dynamic.Get(), 0, MapType::Write, 0, &mapped), kErrorInvalidArg);
    ASSERT_EQ(f.deferred->Map(dynamic.Get(), 0, MapType::WriteDiscard, 0, &mapped), kOk);
    std::memset(mapped.data, 7, 8);
    f.deferred->Unmap(dynamic.Get(), 0);
    ASSERT_EQ(f.deferred->Map(dynamic.Get(), 0, MapType::WriteNoOverwrite, 0, &mapped), kOk);
    std::memset(static_cast<uint8_t*>(mapped.data) + 8, 9, 8);
    f.deferred->Unmap(dynamic.Get(), 0);
    Ref<CommandList> list = f.Finish();

    // Direct access: the stand-in's own view of the bytes.
    EXPECT_NE(dynamic->GetData()[0], 7) << "nothing reaches the buffer before execution";
    f.context->Log().Clear();
    f.context->ExecuteCommandList(list.Get(), false);
    EXPECT_EQ(dynamic->GetData()[0], 7);
    EXPECT_EQ(dynamic->GetData()[15], 9);
    std::vector<Call> replayed;
    for (const CallRecord& record : f.context->Log().Entries())
        if (record.replayed)
            replayed.push_back(record.call);
    EXPECT_EQ(replayed, (std::vector<Call>{Call::Map, Call::Unmap, Call::Map, Call::Unmap}));

    // A new list starts without a discard again.
    EXPECT_EQ(f.deferred->Map(dynamic.Get(), 0, MapType::WriteNoOverwrite, 0, &mapped),
              kErrorDeferredContextMapWithoutInitialDiscard);
}

TEST(DeferredTest, RecordedUploadsKeepTheirOwnCopyOfTheData)
{
    DeferredFixture f;
    Ref<Buffer> buffer = f.MakeBuffer(4, Usage::Default, kBindVertexBuffer);
    uint8_t data[4] = {5, 6, 7, 8};
    f.deferred->UpdateSubresource(buffer.Get(), 0, nullptr, data, 0, 0);
    std::memset(data, 0, sizeof data);
    Ref<CommandList> list = f.Finish();
    f.context->ExecuteCommandList(list.Get(), false);
    EXPECT_EQ(ReadBack(*f.device, *f.context, *buffer, 0), (std::vector<uint8_t>{5, 6, 7, 8}));
}

TEST(DeferredTest, ImmediateContextsCannotFinishAndFinishCanBeMadeToFail)
{
    DeferredFixture f;
    CommandList* list = reinterpret_cast<CommandList*>(1);
    EXPECT_EQ(f.context->FinishCommandList(false, &list), kErrorInvalidCall);
    EXPECT_EQ(list, nullptr);
    f.device->Failures().Inject(Call::FinishCommandList, kErrorOutOfMemory);
    f.deferred->Draw(1, 0);
    EXPECT_EQ(f.deferred->FinishCommandList(false, &list), kErrorOutOfMemory);
    EXPECT_EQ(list, nullptr);
    Ref<CommandList> kept = f.Finish();
    EXPECT_EQ(kept->LoggedCount(), 1u) << "a failed finish keeps what was recorded";
}

TEST(DeferredTest, CommandListsHoldWhatTheyUse)
{
    DeferredFixture f;
    {
        Ref<Buffer> buffer = f.MakeBuffer(4, Usage::Default, kBindVertexBuffer);
        const uint8_t data[4] = {1, 2, 3, 4};
        f.deferred->UpdateSubresource(buffer.Get(), 0, nullptr, data, 0, 0);
    }
    EXPECT_EQ(f.device->Core().LiveCount(ObjectKind::Buffer), 1u);
    Ref<CommandList> list = f.Finish();
    list.Reset();
    EXPECT_EQ(f.device->Core().LiveCount(ObjectKind::Buffer), 0u);
}

TEST(DeferredTest, BindingsHeldByTheListStayAliveAndTheContextStateFollowsWhenRead)
{
    DeferredFixture f;
    RasterizerDesc desc;
    RasterizerState* first = nullptr;
    RasterizerState* second = nullptr;
    ASSERT_EQ(f.device->CreateRasterizerState(desc, &first), kOk);
    desc.cullMode = CullMode::Front;
    ASSERT_EQ(f.device->CreateRasterizerState(desc, &second), kOk);
    for (int i = 0; i < 50; ++i) {
        f.deferred->SetRasterizerState(first);
        f.deferred->SetRasterizerState(second);
    }
    f.deferred->SetRasterizerState(first);
    first->Release();
    second->Release();
    EXPECT_EQ(f.deferred->State().rasterizer.Get(), first) << "the last binding, read after the callers let go";
    Ref<CommandList> list = f.Finish();
    EXPECT_FALSE(f.deferred->State().rasterizer);
    EXPECT_EQ(f.device->Core().LiveCount(ObjectKind::RasterizerState), 2u) << "the list holds both";
    f.context->ExecuteCommandList(list.Get(), true);
    EXPECT_EQ(f.context->GetStatistics().commandsReplayed, 101u);
    list.Reset();
    EXPECT_EQ(f.device->Core().LiveCount(ObjectKind::RasterizerState), 0u);
}

TEST(DeferredTest, HazardsOfRecordedBindingsAreCountedOnTheRecordingContext)
{
    DeferredFixture f;
    Texture2DDesc desc;
    desc.width = 4;
    desc.height = 4;
    desc.format = Format::R8G8B8A8Unorm;
    desc.bindFlags = kBindRenderTarget | kBindShaderResource;
    Texture2D* texture = nullptr;
    ASSERT_EQ(f.device->CreateTexture2D(desc, nullptr, &texture), kOk);
    ShaderResourceView* read = nullptr;
    RenderTargetView* write = nullptr;
    ASSERT_EQ(f.device->CreateShaderResourceView(texture, nullptr, &read), kOk);
    ASSERT_EQ(f.device->CreateRenderTargetView(texture, nullptr, &write), kOk);
    f.deferred->SetShaderResources(ShaderStage::Pixel, 0, 1, &read);
    f.deferred->SetRenderTargets(1, &write, nullptr);
    Ref<CommandList> list = f.Finish();  // without reading the state first
    EXPECT_EQ(f.deferred->GetStatistics().hazards, 1u);
    read->Release();
    write->Release();
    texture->Release();
}

TEST(DeferredTest, ListsRecordedOnAnotherThreadRunOnTheImmediateContext)
{
    DeferredFixture f;
    Ref<Buffer> buffer = f.MakeBuffer(64, Usage::Default, kBindVertexBuffer);
    constexpr int kLists = 16;
    std::vector<std::promise<CommandList*>> handed(kLists);
    std::thread recorder([&] {
        for (int i = 0; i < kLists; ++i) {
            const uint8_t value = static_cast<uint8_t>(i + 1);
            Box one;
            one.left = static_cast<uint32_t>(i);
            one.right = one.left + 1;
            f.deferred->UpdateSubresource(buffer.Get(), 0, &one, &value, 0, 0);
            CommandList* list = nullptr;
            f.deferred->FinishCommandList(false, &list);
            handed[i].set_value(list);
        }
    });
    for (int i = 0; i < kLists; ++i) {
        CommandList* list = handed[i].get_future().get();
        ASSERT_NE(list, nullptr);
        f.context->ExecuteCommandList(list, false);
        list->Release();
    }
    recorder.join();
    const std::vector<uint8_t> read = ReadBack(*f.device, *f.context, *buffer, 0);
    for (int i = 0; i < kLists; ++i)
        EXPECT_EQ(read[i], i + 1);
}

}  // namespace
