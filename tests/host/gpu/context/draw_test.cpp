#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "draw_pipeline.h"
#include "host/gpu/resource/color_codec.h"
#include "host/gpu/context/query.h"
#include "host/gpu/resource/view.h"
#include "host/os/debug_output.h"

namespace {

using namespace gputest;
using testsupport::ShaderContainerWriter;
using testsupport::ShaderKind;

TEST(DrawTest, DrawsThatTheBoundStateCannotServeAreRefusedWithTheirReason)
{
    struct Case {
        const char* name;
        std::function<void(Pipeline&)> change;
        std::function<void(Pipeline&)> draw;
        DrawRefusal expected;
    };
    auto draw3 = [](Pipeline& p) { p.context->Draw(3, 0); };
    auto tessellation = [](Pipeline& p, uint32_t points) {
        p.context->SetShader(ShaderStage::Hull, MakeShader(*p.device, ShaderStage::Hull,
                                                           ShaderContainerWriter(ShaderKind::Hull, 5).ControlPoints(points, points).Build())
                                                    .Get());
        p.context->SetShader(ShaderStage::Domain,
                             MakeShader(*p.device, ShaderStage::Domain, ShaderContainerWriter(ShaderKind::Domain, 5).Build()).Get());
    };
    // Binds an index buffer holding `indices` (16- or 32-bit) at byte offset 2.
    auto bindIndices = [](Pipeline& p, std::vector<uint32_t> indices, bool wide) {
        std::vector<uint8_t> bytes(2, 0xEE);
        for (uint32_t index : indices)
            for (int b = 0; b < (wide ? 4 : 2); ++b)
                bytes.push_back(static_cast<uint8_t>(index >> (8 * b)));
        p.plain = MakeBuffer(*p.device, static_cast<uint32_t>(bytes.size()), Usage::Default, kBindIndexBuffer, 0,
                             bytes.data());
        p.context->SetIndexBuffer(p.plain.Get(), wide ? Format::R32Uint : Format::R16Uint, 2);
    };
    auto depthOnly = [](Pipeline& p) {
        Ref<Texture2D> depth = p.MakeTarget(4, 4, 1, Format::D32Float, kBindDepthStencil);
        DepthStencilView* view = nullptr;
        EXPECT_EQ(p.device->CreateDepthStencilView(depth.Get(), nullptr, &view), kOk);
        p.context->SetRenderTargets(0, nullptr, view);
        view->Release();
        p.context->SetShader(ShaderStage::Pixel, nullptr);
    };
    const Case cases[] = {
        {"valid", [](Pipeline&) {}, draw3, DrawRefusal::None},
        {"colour target without a pixel shader", [](Pipeline& p) { p.context->SetShader(ShaderStage::Pixel, nullptr); },
         draw3, DrawRefusal::NoPixelShader},
        {"depth only without a pixel shader", depthOnly, draw3, DrawRefusal::None},
        {"depth only, indexed, without a pixel shader", depthOnly,
         [](Pipeline& p) { p.context->DrawIndexed(6, 0, 0); }, DrawRefusal::None},
        {"an index past the vertices",
         [&](Pipeline& p) { bindIndices(p, {0, 1, 4}, false); },
         [](Pipeline& p) { p.context->DrawIndexed(3, 0, 0); }, DrawRefusal::IndexPastVertexBuffer},
        {"a 32-bit index past the vertices",
         [&](Pipeline& p) { bindIndices(p, {0, 0x10003, 1}, true); },
         [](Pipeline& p) { p.context->DrawIndexed(3, 0, 0); }, DrawRefusal::IndexPastVertexBuffer},
        {"indices past the vertices outside the range read",
         [&](Pipeline& p) { bindIndices(p, {9, 0, 1, 3, 9}, false); },
         [](Pipeline& p) { p.context->DrawIndexed(3, 1, 0); }, DrawRefusal::None},
        {"the base vertex moves the last index past the vertices", [](Pipeline&) {},
         [](Pipeline& p) { p.context->DrawIndexed(6, 0, 1); }, DrawRefusal::IndexPastVertexBuffer},
        {"the base vertex moves the first index before the vertices", [](Pipeline&) {},
         [](Pipeline& p) { p.context->DrawIndexed(3, 0, -1); }, DrawRefusal::IndexPastVertexBuffer},
        {"a base vertex that keeps the indices inside", [](Pipeline&) {},
         [](Pipeline& p) { p.context->DrawIndexedInstanced(3, 2, 3, -1, 0); }, DrawRefusal::None},
        {"the vertex buffer's offset counts",
         [](Pipeline& p) {
             Buffer* slot = p.vertices.Get();
             const uint32_t stride = 20, offset = 20;
             p.context->SetVertexBuffers(0, 1, &slot, &stride, &offset);
         },
         [](Pipeline& p) { p.context->DrawIndexed(6, 0, 0); }, DrawRefusal::IndexPastVertexBuffer},
        {"a strip's cut index reads no vertex",
         [&](Pipeline& p) {
             bindIndices(p, {0, 1, 2, 0xFFFF, 1, 2, 3}, false);
             p.context->SetPrimitiveTopology(kTopologyTriangleStrip);
         },
         [](Pipeline& p) { p.context->DrawIndexed(7, 0, 0); }, DrawRefusal::None},
        {"in a list the all-ones index is a vertex",
         [&](Pipeline& p) { bindIndices(p, {0, 1, 0xFFFF}, false); },
         [](Pipeline& p) { p.context->DrawIndexed(3, 0, 0); }, DrawRefusal::IndexPastVertexBuffer},
        {"no vertex shader", [](Pipeline& p) { p.context->SetShader(ShaderStage::Vertex, nullptr); }, draw3,
         DrawRefusal::NoVertexShader},
        {"no topology", [](Pipeline& p) { p.context->SetPrimitiveTopology(kTopologyUndefined); }, draw3,
         DrawRefusal::NoTopology},
        {"unknown topology", [](Pipeline& p) { p.context->SetPrimitiveTopology(7); }, draw3, DrawRefusal::NoTopology},
        {"patches without tessellation", [](Pipeline& p) { p.context->SetPrimitiveTopology(kTopologyPatchList1 + 2); },
         draw3, DrawRefusal::PatchListNeedsTessellation},
        {"tessellation without patches", [&](Pipeline& p) { tessellation(p, 3); }, draw3,
         DrawRefusal::TessellationNeedsPatchList},
        {"patch of the wrong size",
         [&](Pipeline& p) {
             tessellation(p, 3);
             p.context->SetPrimitiveTopology(kTopologyPatchList1 + 3);
         },
         [](Pipeline& p) { p.context->Draw(4, 0); }, DrawRefusal::ControlPointMismatch},
        {"patches that fit",
         [&](Pipeline& p) {
             tessellation(p, 3);
             p.context->SetPrimitiveTopology(kTopologyPatchList1 + 2);
         },
         draw3, DrawRefusal::None},
        {"no input layout", [](Pipeline& p) { p.context->SetInputLayout(nullptr); }, draw3, DrawRefusal::NoInputLayout},
        {"layout of another shader",
         [](Pipeline& p) {
             const std::vector<uint8_t> positionOnly =
                 ShaderContainerWriter(ShaderKind::Vertex).Input({"POSITION", 0, 0, 3, 0, 7, 7}).Build();
             const InputElementDesc element{"POSITION", 0, Format::R32G32B32Float, 0, 0,
                                            InputClassification::PerVertex, 0};
             InputLayout* layout = nullptr;
             EXPECT_EQ(p.device->CreateInputLayout(&element, 1, positionOnly.data(), positionOnly.size(), &layout), kOk);
             p.context->SetInputLayout(layout);
             layout->Release();
         },
         draw3, DrawRefusal::InputLayoutMismatch},
        {"no vertex buffer", [](Pipeline& p) { p.context->SetVertexBuffers(0, 1, nullptr, nullptr, nullptr); }, draw3,
         DrawRefusal::MissingVertexBuffer},
        {"past the vertex buffer", [](Pipeline&) {}, [](Pipeline& p) { p.context->Draw(3, 2); },
         DrawRefusal::VertexBufferTooSmall},
        {"instances past their buffer",
         [](Pipeline& p) {
             const std::vector<uint8_t> vs = VertexShaderBytes();
             const InputElementDesc elements[] = {
                 {"POSITION", 0, Format::R32G32B32Float, 0, 0, InputClassification::PerVertex, 0},
                 {"TEXCOORD", 0, Format::R32G32Float, 1, 0, InputClassification::PerInstance, 2},
             };
             InputLayout* layout = nullptr;
             EXPECT_EQ(p.device->CreateInputLayout(elements, 2, vs.data(), vs.size(), &layout), kOk);
             p.context->SetInputLayout(layout);
             layout->Release();
             Buffer* slots[] = {p.vertices.Get(), p.vertices.Get()};
             const uint32_t strides[] = {20, 8};
             const uint32_t offsets[] = {0, 0};
             p.context->SetVertexBuffers(0, 2, slots, strides, offsets);
         },
         // Instances 0..21 read elements 0..10 of 8 bytes: 88 > 80.
         [](Pipeline& p) { p.context->DrawInstanced(3, 22, 0, 0); }, DrawRefusal::VertexBufferTooSmall},
        {"no index buffer", [](Pipeline& p) { p.context->SetIndexBuffer(nullptr, Format::Unknown, 0); },
         [](Pipeline& p) { p.context->DrawIndexed(3, 0, 0); }, DrawRefusal::NoIndexBuffer},
        {"past the index buffer", [](Pipeline&) {}, [](Pipeline& p) { p.context->DrawIndexed(4, 3, 0); },
         DrawRefusal::IndexBufferTooSmall},
        {"indexed within the buffer", [](Pipeline&) {}, [](Pipeline& p) { p.context->DrawIndexed(6, 0, 0); },
         DrawRefusal::None},
        {"no viewport", [](Pipeline& p) { p.context->SetViewports(0, nullptr); }, draw3, DrawRefusal::NoViewport},
        {"targets of two sizes",
         [](Pipeline& p) {
             Ref<Texture2D> other = p.MakeTarget(8, 4, 1);
             RenderTargetView* view = nullptr;
             EXPECT_EQ(p.device->CreateRenderTargetView(other.Get(), nullptr, &view), kOk);
             RenderTargetView* views[] = {p.targetView.Get(), view};
             p.context->SetRenderTargets(2, views, nullptr);
             view->Release();
         },
         draw3, DrawRefusal::TargetSizeMismatch},
        {"depth of another sample count",
         [](Pipeline& p) {
             Ref<Texture2D> depth = p.MakeTarget(4, 4, 4, Format::D32Float, kBindDepthStencil);
             DepthStencilView* view = nullptr;
             EXPECT_EQ(p.device->CreateDepthStencilView(depth.Get(), nullptr, &view), kOk);
             RenderTargetView* colour = p.targetView.Get();
             p.context->SetRenderTargets(1, &colour, view);
             view->Release();
         },
         draw3, DrawRefusal::TargetSampleMismatch},
        {"indirect arguments in a plain buffer",
         [](Pipeline& p) { p.plain = p.MakeBuffer(16, kBindShaderResource); },
         [](Pipeline& p) { p.context->DrawInstancedIndirect(p.plain.Get(), 0); }, DrawRefusal::BadIndirectArguments},
        {"draw auto without stream output", [](Pipeline&) {}, [](Pipeline& p) { p.context->DrawAuto(); },
         DrawRefusal::NoStreamOutputSource},
        {"dispatch without a compute shader", [](Pipeline&) {},
         [](Pipeline& p) { p.context->Dispatch(1, 1, 1); }, DrawRefusal::NoComputeShader},
        {"too many thread groups",
         [](Pipeline& p) {
             p.context->SetShader(ShaderStage::Compute,
                                  MakeShader(*p.device, ShaderStage::Compute, ShaderContainerWriter(ShaderKind::Compute, 5).Build()).Get());
         },
         [](Pipeline& p) { p.context->Dispatch(65536, 1, 1); }, DrawRefusal::TooManyThreadGroups},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pipeline p;
        c.change(p);
        const ContextStatistics before = p.context->GetStatistics();
        c.draw(p);
        const ContextStatistics after = p.context->GetStatistics();
        const uint64_t done = after.draws + after.dispatches - before.draws - before.dispatches;
        const uint64_t refused = after.refusedDraws + after.refusedDispatches - before.refusedDraws - before.refusedDispatches;
        if (c.expected == DrawRefusal::None) {
            EXPECT_EQ(done, 1u) << DrawRefusalName(after.lastRefusal);
            EXPECT_EQ(refused, 0u);
        } else {
            EXPECT_EQ(done, 0u);
            EXPECT_EQ(refused, 1u);
            EXPECT_EQ(after.lastRefusal, c.expected) << DrawRefusalName(after.lastRefusal);
            const auto cause = static_cast<size_t>(c.expected);
            EXPECT_EQ(after.refusals[cause] - before.refusals[cause], 1u) << "counted under its cause";
        }
    }
}

std::vector<std::string>& LoggedLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void KeepLine(const char* text) { LoggedLines().emplace_back(text); }

// A frame repeats its faults every frame: each cause is counted every time
// but logged once.
TEST(DrawTest, EachCauseIsCountedEveryTimeAndLoggedOnce)
{
    Pipeline p;
    LoggedLines().clear();
    const host::os::DebugOutputHook previous = host::os::SetDebugOutputHook(KeepLine);
    p.context->SetShader(ShaderStage::Pixel, nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        p.context->Draw(3, 0);
        p.context->DrawIndexed(6, 0, 0);
    }
    p.context->SetShader(ShaderStage::Pixel, p.pixelShader.Get());
    p.context->DrawIndexed(6, 0, 1);
    p.context->DrawIndexed(6, 0, 1);
    p.context->Draw(3, 0);
    host::os::SetDebugOutputHook(previous);

    const ContextStatistics statistics = p.context->GetStatistics();
    EXPECT_EQ(statistics.refusals[static_cast<size_t>(DrawRefusal::NoPixelShader)], 6u);
    EXPECT_EQ(statistics.refusals[static_cast<size_t>(DrawRefusal::IndexPastVertexBuffer)], 2u);
    EXPECT_EQ(statistics.refusedDraws, 8u);
    EXPECT_EQ(statistics.draws, 1u);
    EXPECT_EQ(LoggedLines(), (std::vector<std::string>{"gpu: draw refused: NoPixelShader\n",
                                                        "gpu: draw refused: IndexPastVertexBuffer\n"}));
}

TEST(DrawTest, IndirectDrawsReadTheirArgumentsFromTheBuffer)
{
    Pipeline p;
    BufferDesc desc;
    desc.byteWidth = 32;
    desc.bindFlags = kBindShaderResource;
    desc.miscFlags = kMiscDrawIndirectArgs;
    const uint32_t words[8] = {0, 0, 3, 1, 0, 0, 4, 1};  // at 8: three vertices, one instance
    SubresourceData initial{words, 0, 0};
    Buffer* raw = nullptr;
    ASSERT_EQ(p.device->CreateBuffer(desc, &initial, &raw), kOk);
    Ref<Buffer> arguments = Ref<Buffer>::Adopt(raw);
    p.context->DrawInstancedIndirect(arguments.Get(), 8);
    EXPECT_EQ(p.context->GetStatistics().draws, 1u);
    EXPECT_EQ(p.context->GetStatistics().verticesDrawn, 3u);
    p.context->DrawInstancedIndirect(arguments.Get(), 24);  // the record would end past the buffer
    EXPECT_EQ(p.context->GetStatistics().refusedDraws, 1u);
    EXPECT_EQ(p.context->GetStatistics().lastRefusal, DrawRefusal::BadIndirectArguments);
}

TEST(DrawTest, BindingAResourceAsOutputUnbindsItAsInput)
{
    Pipeline p;
    Ref<Texture2D> texture = p.MakeTarget(4, 4, 1, Format::R8G8B8A8Unorm, kBindRenderTarget | kBindShaderResource);
    ShaderResourceView* read = nullptr;
    ASSERT_EQ(p.device->CreateShaderResourceView(texture.Get(), nullptr, &read), kOk);
    RenderTargetView* write = nullptr;
    ASSERT_EQ(p.device->CreateRenderTargetView(texture.Get(), nullptr, &write), kOk);

    p.context->SetShaderResources(ShaderStage::Pixel, 3, 1, &read);
    p.context->SetShaderResources(ShaderStage::Vertex, 0, 1, &read);
    p.context->SetRenderTargets(1, &write, nullptr);
    EXPECT_FALSE(p.context->State().Stage(ShaderStage::Pixel).resources[3]);
    EXPECT_FALSE(p.context->State().Stage(ShaderStage::Vertex).resources[0]);
    EXPECT_EQ(p.context->GetStatistics().hazards, 2u);

    p.context->SetShaderResources(ShaderStage::Pixel, 0, 1, &read);
    EXPECT_FALSE(p.context->State().Stage(ShaderStage::Pixel).resources[0]) << "still an output";
    EXPECT_EQ(p.context->GetStatistics().hazards, 3u);
    read->Release();
    write->Release();
}

// The walk over the bound inputs stops past the highest bound slot, which
// follows every binding: an input at any slot, the last one included, or
// left below a higher slot that was emptied again, is still found.
TEST(DrawTest, AnOutputUnbindsItsInputsAtWhicheverSlotTheyAre)
{
    struct Case {
        const char* name;
        uint32_t slot;       // where the texture is bound
        uint32_t emptied;    // a higher slot bound to another texture, then emptied (0: none)
    };
    const Case cases[] = {
        {"the first slot", 0, 0},
        {"the last slot", kShaderResourceSlots - 1, 0},
        {"below an emptied slot", 5, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pipeline p;
        Ref<Texture2D> texture = p.MakeTarget(4, 4, 1, Format::R8G8B8A8Unorm, kBindRenderTarget | kBindShaderResource);
        Ref<Texture2D> other = p.MakeTarget(4, 4, 1, Format::R8G8B8A8Unorm, kBindShaderResource);
        ShaderResourceView* read = nullptr;
        ShaderResourceView* otherRead = nullptr;
        RenderTargetView* write = nullptr;
        ASSERT_EQ(p.device->CreateShaderResourceView(texture.Get(), nullptr, &read), kOk);
        ASSERT_EQ(p.device->CreateShaderResourceView(other.Get(), nullptr, &otherRead), kOk);
        ASSERT_EQ(p.device->CreateRenderTargetView(texture.Get(), nullptr, &write), kOk);
        p.context->SetShaderResources(ShaderStage::Pixel, c.slot, 1, &read);
        if (c.emptied != 0) {
            ShaderResourceView* none = nullptr;
            p.context->SetShaderResources(ShaderStage::Pixel, c.emptied, 1, &otherRead);
            p.context->SetShaderResources(ShaderStage::Pixel, c.emptied, 1, &none);
        }
        p.context->SetRenderTargets(1, &write, nullptr);
        EXPECT_FALSE(p.context->State().Stage(ShaderStage::Pixel).resources[c.slot]);
        EXPECT_EQ(p.context->GetStatistics().hazards, 1u);
        read->Release();
        otherRead->Release();
        write->Release();
    }
}

// A CPU stand-in for a "constant colour" program: fills target 0 with the
// colour in the first register of pixel constant buffer 0.
void FillTargetProgram(const BoundState& state, const DrawArguments& arguments, void* user)
{
    ++*static_cast<int*>(user);
    const RenderTargetView* view = state.renderTargets[0].Get();
    const Buffer* constants = state.Stage(ShaderStage::Pixel).constantBuffers[0].Get();
    if (view == nullptr || constants == nullptr || arguments.kind == WorkKind::Dispatch)
        return;
    float rgba[4];
    std::memcpy(rgba, constants->GetData(), sizeof rgba);
    uint8_t texel[16];
    EncodeColor(view->GetFormat(), rgba, texel);
    Resource& resource = *view->ResourcePointer();
    const SubresourceLayout& layout = *resource.GetLayout(0);
    const uint32_t bytes = GetFormatInfo(view->GetFormat()).bitsPerElement / 8;
    for (uint32_t y = 0; y < layout.height; ++y)
        for (uint32_t x = 0; x < layout.width; ++x)
            std::memcpy(resource.GetSubresourceData(0) + y * layout.rowPitch + x * bytes, texel, bytes);
}

TEST(DrawTest, RegisteredCpuProgramsRunOnValidDrawsOnly)
{
    Pipeline p;
    const std::vector<uint8_t> fill = PixelShaderBytes("fill program");
    Ref<Shader> fillShader = MakeShader(*p.device, ShaderStage::Pixel, fill);
    int runs = 0;
    p.device->RegisterCpuProgram(HashShaderBytecode(fill.data(), fill.size()), FillTargetProgram, &runs);

    BufferDesc desc;
    desc.byteWidth = 16;
    desc.usage = Usage::Dynamic;
    desc.bindFlags = kBindConstantBuffer;
    desc.cpuAccessFlags = kCpuAccessWrite;
    Buffer* raw = nullptr;
    ASSERT_EQ(p.device->CreateBuffer(desc, nullptr, &raw), kOk);
    Ref<Buffer> constants = Ref<Buffer>::Adopt(raw);

    // Recorded on a deferred context, as the engine records its 2D work.
    Context* made = nullptr;
    ASSERT_EQ(p.device->CreateDeferredContext(0, &made), kOk);
    Ref<Context> deferred = Ref<Context>::Adopt(made);
    MappedSubresource mapped;
    ASSERT_EQ(deferred->Map(constants.Get(), 0, MapType::WriteDiscard, 0, &mapped), kOk);
    const float colour[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    std::memcpy(mapped.data, colour, sizeof colour);
    deferred->Unmap(constants.Get(), 0);
    deferred->SetShader(ShaderStage::Vertex, p.vertexShader.Get());
    deferred->SetShader(ShaderStage::Pixel, fillShader.Get());
    Buffer* slot = constants.Get();
    deferred->SetConstantBuffers(ShaderStage::Pixel, 0, 1, &slot);
    deferred->SetInputLayout(p.layout.Get());
    Buffer* vertices = p.vertices.Get();
    const uint32_t stride = 20, offset = 0;
    deferred->SetVertexBuffers(0, 1, &vertices, &stride, &offset);
    deferred->SetPrimitiveTopology(kTopologyTriangleStrip);
    RenderTargetView* view = p.targetView.Get();
    deferred->SetRenderTargets(1, &view, nullptr);
    deferred->Draw(4, 0);  // refused: no viewport yet
    Viewport viewport;
    viewport.width = viewport.height = 4;
    deferred->SetViewports(1, &viewport);
    deferred->Draw(4, 0);
    CommandList* list = nullptr;
    ASSERT_EQ(deferred->FinishCommandList(false, &list), kOk);
    EXPECT_EQ(runs, 0) << "recording runs nothing";
    p.context->ExecuteCommandList(list, false);
    list->Release();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(p.context->GetStatistics().cpuProgramRuns, 1u);
    std::vector<uint8_t> green;
    for (int i = 0; i < 16; ++i)
        green.insert(green.end(), {0, 255, 0, 255});
    EXPECT_EQ(ReadBack(*p.device, *p.context, *p.target, 0), green);

    p.context->Draw(3, 0);  // the content pixel shader: nothing runs
    EXPECT_EQ(runs, 1);
}

void KeepArguments(const BoundState&, const DrawArguments& arguments, void* user)
{
    static_cast<std::vector<DrawArguments>*>(user)->push_back(arguments);
}

TEST(DrawTest, RecordedDrawsReplayWithTheArgumentsTheyWereGiven)
{
    Pipeline p;
    std::vector<DrawArguments> seen;
    const std::vector<uint8_t> ps = PixelShaderBytes();
    p.device->RegisterCpuProgram(HashShaderBytecode(ps.data(), ps.size()), KeepArguments, &seen);
    auto drawAll = [](Context& on) {
        on.Draw(3, 1);
        on.DrawIndexed(3, 2, 1);
        on.DrawInstanced(3, 2, 1, 5);
        on.DrawIndexedInstanced(3, 2, 1, -1, 7);
    };
    drawAll(*p.context);
    const std::vector<DrawArguments> direct = std::move(seen);
    ASSERT_EQ(direct.size(), 4u);
    seen.clear();

    Context* made = nullptr;
    ASSERT_EQ(p.device->CreateDeferredContext(0, &made), kOk);
    Ref<Context> deferred = Ref<Context>::Adopt(made);
    p.BindAll(*deferred);
    drawAll(*deferred);
    CommandList* list = nullptr;
    ASSERT_EQ(deferred->FinishCommandList(false, &list), kOk);
    p.context->ExecuteCommandList(list, true);
    list->Release();
    ASSERT_EQ(seen.size(), direct.size());
    auto fields = [](const DrawArguments& a) {
        return std::tuple(a.kind, a.vertexCount, a.instanceCount, a.startVertex, a.startInstance, a.indexCount,
                          a.startIndex, a.baseVertex, a.groupCount[0], a.groupCount[1], a.groupCount[2]);
    };
    for (size_t i = 0; i < direct.size(); ++i)
        EXPECT_EQ(fields(seen[i]), fields(direct[i])) << i;
}

TEST(DrawTest, PipelineStatisticsCountTheDrawsBetweenBeginAndEnd)
{
    Pipeline p;
    QueryDesc desc;
    desc.type = QueryType::PipelineStatistics;
    Query* raw = nullptr;
    ASSERT_EQ(p.device->CreateQuery(desc, &raw), kOk);
    Ref<Query> query = Ref<Query>::Adopt(raw);
    p.context->Draw(3, 0);  // before Begin: not counted
    p.context->Begin(query.Get());
    p.context->DrawIndexedInstanced(6, 2, 0, 0, 0);
    p.context->Draw(4, 0);  // one more triangle
    p.context->End(query.Get());
    PipelineStatisticsData data;
    ASSERT_EQ(p.context->GetData(query.Get(), &data, sizeof data, 0), kOk);
    EXPECT_EQ(data.inputAssemblerVertices, 16u);
    EXPECT_EQ(data.inputAssemblerPrimitives, 5u);
    EXPECT_EQ(data.vertexShaderInvocations, 16u);
    EXPECT_EQ(data.pixelShaderInvocations, 0u) << "nothing is rasterised";
}

}  // namespace
