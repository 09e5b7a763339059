#include "host/gpu/device.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "gpu_test_support.h"
#include "host/gpu/display/factory.h"
#include "host/gpu/context/query.h"
#include "host/gpu/resource/state_object.h"
#include "host/gpu/resource/view.h"

namespace {

using namespace gputest;

// Runs a creation call and releases what it made; the pointer is kept only
// to tell whether something was made.
template <class T, class Create>
std::pair<Result, const void*> Outcome(Create create)
{
    T* object = nullptr;
    const Result result = create(&object);
    if (object != nullptr)
        object->Release();
    return {result, object};
}

TEST(DeviceTest, CreationTakesTheFirstOfferedLevelTheSystemAllows)
{
    ResetSystemSetup();
    struct Case {
        const char* name;
        std::vector<uint32_t> levels;
        bool withAdapter;
        DriverType driver;
        Result expected;
        uint32_t level;
    };
    const Case cases[] = {
        {"default levels", {}, false, DriverType::Hardware, kOk, kFeatureLevel11_0},
        {"11_0 alone", {kFeatureLevel11_0}, false, DriverType::Hardware, kOk, kFeatureLevel11_0},
        {"11_1 skipped", {kFeatureLevel11_1, kFeatureLevel10_1}, false, DriverType::Hardware, kOk, kFeatureLevel10_1},
        {"only 11_1", {kFeatureLevel11_1}, false, DriverType::Hardware, kErrorUnsupported, 0},
        {"not a level", {0x1234}, false, DriverType::Hardware, kErrorInvalidArg, 0},
        {"explicit adapter", {}, true, DriverType::Unknown, kOk, kFeatureLevel11_0},
        {"adapter with a driver type", {}, true, DriverType::Hardware, kErrorInvalidArg, 0},
        {"no adapter, no driver type", {}, false, DriverType::Unknown, kErrorInvalidArg, 0},
        {"software module", {}, false, DriverType::Software, kErrorInvalidArg, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Adapter> adapter;
        if (c.withAdapter) {
            Factory* factory = nullptr;
            ASSERT_EQ(CreateFactory(&factory), kOk);
            ASSERT_EQ(factory->EnumAdapters(0, adapter.Put()), kOk);
            factory->Release();
        }
        Device* device = nullptr;
        Context* immediate = nullptr;
        uint32_t level = 0;
        EXPECT_EQ(CreateDevice(adapter.Get(), c.driver, kCreateDeviceBgraSupport, c.levels.data(),
                               static_cast<uint32_t>(c.levels.size()), &device, &level, &immediate),
                  c.expected);
        EXPECT_EQ(device != nullptr, c.expected == kOk);
        EXPECT_EQ(immediate != nullptr, c.expected == kOk);
        if (device == nullptr)
            continue;
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(device->GetFeatureLevel(), c.level);
        EXPECT_EQ(immediate->GetType(), ContextType::Immediate);
        if (c.withAdapter) {
            Adapter* kept = nullptr;
            ASSERT_EQ(device->GetAdapter(&kept), kOk);
            EXPECT_EQ(kept, adapter.Get());
            kept->Release();
        }
        immediate->Release();
        device->Release();
    }
    SystemFailures().Inject(Call::CreateDevice, kErrorDeviceRemoved);
    Device* device = nullptr;
    EXPECT_EQ(CreateDevice(nullptr, DriverType::Hardware, 0, nullptr, 0, &device, nullptr, nullptr), kErrorDeviceRemoved);
    EXPECT_EQ(device, nullptr);
}

// Every creation call of the device answers an injected failure with the
// code and a null object, logs it, and works again afterwards.
TEST(DeviceTest, EveryCreationCallCanBeMadeToFail)
{
    TestDevice t;
    Texture2DDesc textureDesc;
    textureDesc.width = textureDesc.height = 4;
    textureDesc.format = Format::R8G8B8A8Unorm;
    textureDesc.bindFlags = kBindShaderResource | kBindRenderTarget | kBindUnorderedAccess;
    Texture2D* raw = nullptr;
    ASSERT_EQ(t.device->CreateTexture2D(textureDesc, nullptr, &raw), kOk);
    Ref<Texture2D> texture = Ref<Texture2D>::Adopt(raw);
    Texture2DDesc depthDesc = textureDesc;
    depthDesc.format = Format::D32Float;
    depthDesc.bindFlags = kBindDepthStencil;
    ASSERT_EQ(t.device->CreateTexture2D(depthDesc, nullptr, &raw), kOk);
    Ref<Texture2D> depth = Ref<Texture2D>::Adopt(raw);
    const std::vector<uint8_t> vs = VertexShaderBytes();
    const std::vector<uint8_t> ps = PixelShaderBytes();
    const std::vector<uint8_t> gs = testsupport::ShaderContainerWriter(testsupport::ShaderKind::Geometry).Build();
    const std::vector<uint8_t> hs = testsupport::ShaderContainerWriter(testsupport::ShaderKind::Hull, 5).Build();
    const std::vector<uint8_t> ds = testsupport::ShaderContainerWriter(testsupport::ShaderKind::Domain, 5).Build();
    const std::vector<uint8_t> cs = testsupport::ShaderContainerWriter(testsupport::ShaderKind::Compute, 5).Build();
    const InputElementDesc elements[] = {
        {"POSITION", 0, Format::R32G32B32Float, 0, 0, InputClassification::PerVertex, 0},
        {"TEXCOORD", 0, Format::R32G32Float, 0, 12, InputClassification::PerVertex, 0},
    };

    // Each call returns (result, object) and releases the object.
    struct Case {
        Call call;
        std::function<std::pair<Result, const void*>()> make;
    };
    Device& d = *t.device;
    const Case cases[] = {
        {Call::CreateBuffer, [&] { BufferDesc b; b.byteWidth = 16; b.bindFlags = kBindVertexBuffer; return Outcome<Buffer>([&](Buffer** made) { return d.CreateBuffer(b, nullptr, made); }); }},
        {Call::CreateTexture1D, [&] { Texture1DDesc x; x.width = 4; x.format = Format::R8Unorm; x.bindFlags = kBindShaderResource; return Outcome<Texture1D>([&](Texture1D** made) { return d.CreateTexture1D(x, nullptr, made); }); }},
        {Call::CreateTexture2D, [&] { return Outcome<Texture2D>([&](Texture2D** made) { return d.CreateTexture2D(textureDesc, nullptr, made); }); }},
        {Call::CreateTexture3D, [&] { Texture3DDesc x; x.width = x.height = x.depth = 2; x.format = Format::R8Unorm; x.bindFlags = kBindShaderResource; return Outcome<Texture3D>([&](Texture3D** made) { return d.CreateTexture3D(x, nullptr, made); }); }},
        {Call::CreateShaderResourceView, [&] { return Outcome<ShaderResourceView>([&](ShaderResourceView** made) { return d.CreateShaderResourceView(texture.Get(), nullptr, made); }); }},
        {Call::CreateRenderTargetView, [&] { return Outcome<RenderTargetView>([&](RenderTargetView** made) { return d.CreateRenderTargetView(texture.Get(), nullptr, made); }); }},
        {Call::CreateDepthStencilView, [&] { return Outcome<DepthStencilView>([&](DepthStencilView** made) { return d.CreateDepthStencilView(depth.Get(), nullptr, made); }); }},
        {Call::CreateUnorderedAccessView, [&] { return Outcome<UnorderedAccessView>([&](UnorderedAccessView** made) { return d.CreateUnorderedAccessView(texture.Get(), nullptr, made); }); }},
        {Call::CreateSamplerState, [&] { return Outcome<SamplerState>([&](SamplerState** made) { return d.CreateSamplerState(SamplerDesc(), made); }); }},
        {Call::CreateRasterizerState, [&] { return Outcome<RasterizerState>([&](RasterizerState** made) { return d.CreateRasterizerState(RasterizerDesc(), made); }); }},
        {Call::CreateBlendState, [&] { return Outcome<BlendState>([&](BlendState** made) { return d.CreateBlendState(BlendDesc(), made); }); }},
        {Call::CreateDepthStencilState, [&] { return Outcome<DepthStencilState>([&](DepthStencilState** made) { return d.CreateDepthStencilState(DepthStencilDesc(), made); }); }},
        {Call::CreateVertexShader, [&] { return Outcome<Shader>([&](Shader** made) { return d.CreateVertexShader(vs.data(), vs.size(), made); }); }},
        {Call::CreateHullShader, [&] { return Outcome<Shader>([&](Shader** made) { return d.CreateHullShader(hs.data(), hs.size(), made); }); }},
        {Call::CreateDomainShader, [&] { return Outcome<Shader>([&](Shader** made) { return d.CreateDomainShader(ds.data(), ds.size(), made); }); }},
        {Call::CreateGeometryShader, [&] { return Outcome<Shader>([&](Shader** made) { return d.CreateGeometryShader(gs.data(), gs.size(), made); }); }},
        {Call::CreateGeometryShaderWithStreamOutput, [&] { return Outcome<Shader>([&](Shader** made) { return d.CreateGeometryShaderWithStreamOutput(gs.data(), gs.size(), StreamOutputDesc(), made); }); }},
        {Call::CreatePixelShader, [&] { return Outcome<Shader>([&](Shader** made) { return d.CreatePixelShader(ps.data(), ps.size(), made); }); }},
        {Call::CreateComputeShader, [&] { return Outcome<Shader>([&](Shader** made) { return d.CreateComputeShader(cs.data(), cs.size(), made); }); }},
        {Call::CreateInputLayout, [&] { return Outcome<InputLayout>([&](InputLayout** made) { return d.CreateInputLayout(elements, 2, vs.data(), vs.size(), made); }); }},
        {Call::CreateQuery, [&] { return Outcome<Query>([&](Query** made) { return d.CreateQuery(QueryDesc(), made); }); }},
        {Call::CreateDeferredContext, [&] { return Outcome<Context>([&](Context** made) { return d.CreateDeferredContext(0, made); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CallName(c.call));
        ASSERT_EQ(c.make().first, kOk) << "works before the injection";
        t.device->Failures().Inject(c.call, kErrorOutOfMemory, 1);  // the second call fails
        EXPECT_EQ(c.make().first, kOk);
        const auto failed = c.make();
        EXPECT_EQ(failed.first, kErrorOutOfMemory);
        EXPECT_EQ(failed.second, nullptr);
        const std::vector<CallRecord> log = t.device->Log().Entries(c.call);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().result, kErrorOutOfMemory);
        EXPECT_EQ(log.back().object, 0u);
        EXPECT_EQ(c.make().first, kOk) << "one failure only";
        EXPECT_NE(t.device->Log().Entries(c.call).back().object, 0u) << "the log names what was made";
    }
    EXPECT_EQ(t.device->LiveObjectCount(), 3u) << "the context and the two textures";
}

TEST(DeviceTest, ObjectsMayOutliveTheDeviceHandle)
{
    TestDevice t;
    BufferDesc desc;
    desc.byteWidth = 16;
    desc.bindFlags = kBindVertexBuffer;
    Buffer* buffer = nullptr;
    ASSERT_EQ(t.device->CreateBuffer(desc, nullptr, &buffer), kOk);
    Ref<Buffer> kept = Ref<Buffer>::Adopt(buffer);
    DeviceCore* core = &t.device->Core();
    t.device.Reset();
    const uint8_t data[16] = {3};
    t.context->UpdateSubresource(kept.Get(), 0, nullptr, data, 0, 0);
    EXPECT_EQ(kept->GetData()[0], 3);
    EXPECT_EQ(core->LiveCount(ObjectKind::Buffer), 1u);
}

TEST(DeviceTest, StateObjectsAreMadeAnewAndCheckedAndLimited)
{
    TestDevice t;
    SamplerState* first = nullptr;
    SamplerState* second = nullptr;
    ASSERT_EQ(t.device->CreateSamplerState(SamplerDesc(), &first), kOk);
    ASSERT_EQ(t.device->CreateSamplerState(SamplerDesc(), &second), kOk);
    EXPECT_NE(first, second) << "the engine keeps its own caches";
    first->Release();
    second->Release();

    struct Case {
        const char* name;
        std::function<Result()> make;
    };
    auto sampler = [&](std::function<void(SamplerDesc&)> change) {
        SamplerDesc desc;
        change(desc);
        SamplerState* state = nullptr;
        return t.device->CreateSamplerState(desc, &state);
    };
    auto blend = [&](std::function<void(BlendDesc&)> change) {
        BlendDesc desc;
        desc.renderTarget[0].blendEnable = true;
        change(desc);
        BlendState* state = nullptr;
        return t.device->CreateBlendState(desc, &state);
    };
    const Case cases[] = {
        {"filter", [&] { return sampler([](SamplerDesc& d) { d.filter = 0x56; }); }},
        {"address", [&] { return sampler([](SamplerDesc& d) { d.addressU = static_cast<AddressMode>(0); }); }},
        {"anisotropy", [&] { return sampler([](SamplerDesc& d) { d.maxAnisotropy = 17; }); }},
        {"comparison", [&] { return sampler([](SamplerDesc& d) { d.comparisonFunc = static_cast<ComparisonFunc>(9); }); }},
        {"colour factor for alpha", [&] { return blend([](BlendDesc& d) { d.renderTarget[0].srcBlendAlpha = Blend::SrcColor; }); }},
        {"factor 12", [&] { return blend([](BlendDesc& d) { d.renderTarget[0].destBlend = static_cast<Blend>(12); }); }},
        {"operation 6", [&] { return blend([](BlendDesc& d) { d.renderTarget[0].blendOp = static_cast<BlendOp>(6); }); }},
        {"write mask", [&] { return blend([](BlendDesc& d) { d.renderTarget[0].renderTargetWriteMask = 16; }); }},
        {"independent target", [&] { return blend([](BlendDesc& d) {
             d.independentBlendEnable = true;
             d.renderTarget[5].blendEnable = true;
             d.renderTarget[5].blendOpAlpha = static_cast<BlendOp>(0);
         }); }},
        {"depth write", [&] { DepthStencilDesc d; d.depthWriteMask = static_cast<DepthWriteMask>(2); DepthStencilState* s = nullptr; return t.device->CreateDepthStencilState(d, &s); }},
        {"stencil operation", [&] { DepthStencilDesc d; d.backFace.passOp = static_cast<StencilOp>(9); DepthStencilState* s = nullptr; return t.device->CreateDepthStencilState(d, &s); }},
        {"fill", [&] { RasterizerDesc d; d.fillMode = static_cast<FillMode>(1); RasterizerState* s = nullptr; return t.device->CreateRasterizerState(d, &s); }},
        {"cull", [&] { RasterizerDesc d; d.cullMode = static_cast<CullMode>(0); RasterizerState* s = nullptr; return t.device->CreateRasterizerState(d, &s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.make(), kErrorInvalidArg);
    }

    // A cache that forgets to release its objects runs into the limit.
    std::vector<Ref<RasterizerState>> states;
    for (uint32_t i = 0; i < DeviceCore::kMaxLiveStateObjects; ++i) {
        RasterizerState* state = nullptr;
        ASSERT_EQ(t.device->CreateRasterizerState(RasterizerDesc(), &state), kOk);
        states.push_back(Ref<RasterizerState>::Adopt(state));
    }
    RasterizerState* extra = nullptr;
    EXPECT_EQ(t.device->CreateRasterizerState(RasterizerDesc(), &extra), kErrorTooManyUniqueStateObjects);
    states.pop_back();
    ASSERT_EQ(t.device->CreateRasterizerState(RasterizerDesc(), &extra), kOk);
    extra->Release();
}

TEST(DeviceTest, FormatQueriesAnswerSupportAndSampleQualities)
{
    TestDevice t;
    uint32_t support = 0;
    ASSERT_EQ(t.device->CheckFormatSupport(Format::Bc7Unorm, &support), kOk);
    EXPECT_NE(support & kSupportTexture2D, 0u);
    EXPECT_NE(support & kSupportTextureCube, 0u);
    EXPECT_EQ(t.device->CheckFormatSupport(static_cast<Format>(66), &support), kErrorInvalidArg);
    uint32_t levels = 9;
    ASSERT_EQ(t.device->CheckMultisampleQualityLevels(Format::R8G8B8A8UnormSrgb, 4, &levels), kOk);
    EXPECT_EQ(levels, 1u);
    ASSERT_EQ(t.device->CheckMultisampleQualityLevels(Format::Bc1Unorm, 4, &levels), kOk);
    EXPECT_EQ(levels, 0u);
    ASSERT_EQ(t.device->CheckMultisampleQualityLevels(Format::Bc1Unorm, 1, &levels), kOk);
    EXPECT_EQ(levels, 1u);
    ASSERT_EQ(t.device->CheckMultisampleQualityLevels(Format::D24UnormS8Uint, 16, &levels), kOk);
    EXPECT_EQ(levels, 0u) << "past the device's largest count";
    ASSERT_EQ(t.device->CheckMultisampleQualityLevels(Format::R8G8B8A8Typeless, 1, &levels), kOk);
    EXPECT_EQ(levels, 0u);
}

TEST(DeviceTest, ThreadsMayCreateAndUseTheImmediateContextTogether)
{
    TestDevice t;
    BufferDesc shared;
    shared.byteWidth = 64;
    shared.bindFlags = kBindVertexBuffer;
    Buffer* raw = nullptr;
    ASSERT_EQ(t.device->CreateBuffer(shared, nullptr, &raw), kOk);
    Ref<Buffer> target = Ref<Buffer>::Adopt(raw);
    std::vector<std::thread> threads;
    for (uint32_t worker = 0; worker < 4; ++worker) {
        threads.emplace_back([&, worker] {
            for (int i = 0; i < 100; ++i) {
                BufferDesc desc;
                desc.byteWidth = 256;
                desc.bindFlags = kBindVertexBuffer;
                Buffer* buffer = nullptr;
                ASSERT_EQ(t.device->CreateBuffer(desc, nullptr, &buffer), kOk);
                buffer->Release();
                const uint8_t value = static_cast<uint8_t>(worker + 1);
                Box one;
                one.left = worker;
                one.right = worker + 1;
                t.context->UpdateSubresource(target.Get(), 0, &one, &value, 0, 0);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(t.device->Core().LiveCount(ObjectKind::Buffer), 1u);
    EXPECT_EQ(target->GetData()[3], 4);
    EXPECT_EQ(t.device->Log().Count(Call::CreateBuffer), 401u);
}

TEST(DeviceTest, MultithreadProtectionIsReportedBack)
{
    TestDevice t;
    EXPECT_FALSE(t.context->SetMultithreadProtected(true));
    EXPECT_TRUE(t.context->GetMultithreadProtected());
    EXPECT_TRUE(t.context->SetMultithreadProtected(false));
    Context* deferred = nullptr;
    ASSERT_EQ(t.device->CreateDeferredContext(0, &deferred), kOk);
    EXPECT_EQ(deferred->GetType(), ContextType::Deferred);
    deferred->Release();
}

TEST(DeviceTest, AnnotationsAreOfferedUnlessTheSetupSaysOtherwise)
{
    {
        TestDevice t;
        EXPECT_EQ(t.context->QueryAnnotations(), kOk);
        EXPECT_EQ(t.context->BeginEvent(u"frame"), 0);
        EXPECT_EQ(t.context->BeginEvent(u"pass"), 1);
        EXPECT_EQ(t.context->EndEvent(), 1);
        t.context->SetMarker(u"here");
        const std::vector<MarkerRecord> markers = t.context->Markers();
        ASSERT_EQ(markers.size(), 4u);
        EXPECT_EQ(markers[1].text, u"pass");
        EXPECT_EQ(markers[1].depth, 2);
        EXPECT_EQ(markers[3].kind, MarkerRecord::kSet);
    }
    SystemSetup setup = DefaultSystemSetup();
    setup.device.annotations = false;
    SetSystemSetup(setup);
    Device* device = nullptr;
    Context* immediate = nullptr;
    ASSERT_EQ(CreateDevice(nullptr, DriverType::Hardware, 0, nullptr, 0, &device, nullptr, &immediate), kOk);
    EXPECT_EQ(immediate->QueryAnnotations(), kErrorNoInterface);
    EXPECT_EQ(immediate->BeginEvent(u"ignored"), -1);
    EXPECT_TRUE(immediate->Markers().empty());
    immediate->Release();
    device->Release();
    ResetSystemSetup();
}

}  // namespace
