#include "qmgl/device/display_list/display_list_handlers.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "display_list_test_rig.h"
#include "host/gpu/context/query.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/shader_program.h"

namespace {

using host::gpu::Call;
using host::gpu::CallName;
using namespace qmgl;
using W = testsupport::ShaderContainerWriter;

uint32_t DisplayListHandlersBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Appends a pointer as two words, low word first.
void DisplayListHandlersPointer(std::vector<uint32_t>& words, const void* pointer)
{
    uint32_t pair[2];
    StorePointer(pair, pointer);
    words.push_back(pair[0]);
    words.push_back(pair[1]);
}

uint64_t TotalCalls(host::gpu::CallLog& log)
{
    uint64_t total = 0;
    for (uint32_t n = 0; n < host::gpu::kCallCount; ++n)
        total += log.Count(static_cast<Call>(n));
    return total;
}

int g_callbackCount = 0;
uint64_t g_callbackArgument = 0;
void TestCallback(const S_DL_CALLBACK_RECORD& record, uint64_t argument)
{
    if (record.context != nullptr && record.hostContext == record.context->GetHostContext())
        ++g_callbackCount;
    g_callbackArgument = argument;
}

// Device objects the commands point at.
struct Objects {
    host::gpu::Ref<host::gpu::Texture2D> texture;
    host::gpu::Ref<host::gpu::Texture2D> texture2;
    host::gpu::Ref<host::gpu::RenderTargetView> rtv;
    host::gpu::Ref<host::gpu::RenderTargetView> rtv2;
    host::gpu::Ref<host::gpu::ShaderResourceView> srv;
    host::gpu::Ref<host::gpu::UnorderedAccessView> uav;
    host::gpu::Ref<host::gpu::Buffer> vertices;
    host::gpu::Ref<host::gpu::Buffer> indices;
    host::gpu::Ref<host::gpu::Buffer> constants;
    host::gpu::Ref<host::gpu::Buffer> arguments;
    host::gpu::Ref<host::gpu::Buffer> streamOut;
    host::gpu::Ref<host::gpu::Query> event;
    host::gpu::Ref<host::gpu::Query> statistics;
    CRenderTarget* target = nullptr;
    CRenderTarget* target2 = nullptr;
    qmgl::CTexture* engineTexture = nullptr;
    qmgl::CTexture* engineTexture2 = nullptr;
    qmgl::CVertexStream* quadList = nullptr;  // primitive type 6 as its caller value
    CShaderProgram* programs[6] = {};

    explicit Objects(devicetest::DeviceRig& rig)
    {
        host::gpu::Device& device = *rig.hostDevice;
        host::gpu::Texture2DDesc desc;
        desc.width = 64;
        desc.height = 32;
        desc.format = host::gpu::Format::R8G8B8A8Unorm;
        desc.bindFlags = host::gpu::kBindRenderTarget | host::gpu::kBindShaderResource | host::gpu::kBindUnorderedAccess;
        EXPECT_EQ(device.CreateTexture2D(desc, nullptr, texture.Put()), host::gpu::kOk);
        EXPECT_EQ(device.CreateTexture2D(desc, nullptr, texture2.Put()), host::gpu::kOk);
        EXPECT_EQ(device.CreateRenderTargetView(texture.Get(), nullptr, rtv.Put()), host::gpu::kOk);
        EXPECT_EQ(device.CreateRenderTargetView(texture2.Get(), nullptr, rtv2.Put()), host::gpu::kOk);
        EXPECT_EQ(device.CreateShaderResourceView(texture2.Get(), nullptr, srv.Put()), host::gpu::kOk);
        EXPECT_EQ(device.CreateUnorderedAccessView(texture2.Get(), nullptr, uav.Put()), host::gpu::kOk);
        vertices = MakeBuffer(device, 256, host::gpu::kBindVertexBuffer, host::gpu::Usage::Default, 0, 0);
        indices = MakeBuffer(device, 64, host::gpu::kBindIndexBuffer, host::gpu::Usage::Default, 2, 0);
        constants = MakeBuffer(device, 32, host::gpu::kBindConstantBuffer, host::gpu::Usage::Dynamic, 0,
                               host::gpu::kCpuAccessWrite);
        arguments = MakeBuffer(device, 32, 0, host::gpu::Usage::Default, 0, 0, host::gpu::kMiscDrawIndirectArgs);
        streamOut = MakeBuffer(device, 256, host::gpu::kBindStreamOutput | host::gpu::kBindVertexBuffer,
                               host::gpu::Usage::Default, 0, 0);
        host::gpu::QueryDesc queryDesc;
        EXPECT_EQ(device.CreateQuery(queryDesc, event.Put()), host::gpu::kOk);
        queryDesc.type = host::gpu::QueryType::PipelineStatistics;
        EXPECT_EQ(device.CreateQuery(queryDesc, statistics.Put()), host::gpu::kOk);
        target = rig.device->WrapRenderTarget(64, 32, 0, 0, false, texture.Get(), rtv.Get());
        target2 = rig.device->WrapRenderTarget(64, 32, 0, 0, false, texture2.Get(), rtv2.Get());
        engineTexture = rig.device->CreateTexture2D(16, 16, 1, 0, 0);
        engineTexture2 = rig.device->CreateTexture2D(16, 16, 1, 0, 0);
        EXPECT_NE(engineTexture, nullptr);
        EXPECT_NE(engineTexture2, nullptr);
        quadList = rig.device->CreateVertexStream(6, 8, 0);
        EXPECT_NE(quadList, nullptr);
        const testsupport::ShaderKind kinds[6] = {testsupport::ShaderKind::Vertex, testsupport::ShaderKind::Hull,
                                                  testsupport::ShaderKind::Domain, testsupport::ShaderKind::Geometry,
                                                  testsupport::ShaderKind::Pixel, testsupport::ShaderKind::Compute};
        for (uint32_t stage = 0; stage < 6; ++stage) {
            W writer(kinds[stage]);
            devicetest::AddConstantBuffer(writer, "cbValues", 64, 2, {W::Float4("vValue", 0, 1)});
            const std::vector<uint8_t> bytes = writer.Build();
            CGraphicsDevice& engine = *rig.device;
            switch (stage) {
            case 0: programs[0] = engine.CreateVertexShader(bytes.data(), bytes.size()); break;
            case 1: programs[1] = engine.CreateHullShader(bytes.data(), bytes.size()); break;
            case 2: programs[2] = engine.CreateDomainShader(bytes.data(), bytes.size()); break;
            case 3: programs[3] = engine.CreateGeometryShader(bytes.data(), bytes.size()); break;
            case 4: programs[4] = engine.CreatePixelShader(bytes.data(), bytes.size()); break;
            default: programs[5] = engine.CreateComputeShader(bytes.data(), bytes.size()); break;
            }
            EXPECT_NE(programs[stage], nullptr) << stage;
        }
    }
    ~Objects()
    {
        for (CShaderProgram* program : programs) {
            if (program != nullptr)
                program->ReleaseReference();
        }
        if (target != nullptr)
            target->ReleaseReference();
        for (qmgl::CTexture* made : {engineTexture, engineTexture2}) {
            if (made != nullptr)
                made->ReleaseReference();
        }
        if (target2 != nullptr)
            target2->ReleaseReference();
        if (quadList != nullptr)
            quadList->ReleaseReference();
    }
    static host::gpu::Ref<host::gpu::Buffer> MakeBuffer(host::gpu::Device& device, uint32_t size, uint32_t bind,
                                                        host::gpu::Usage usage, uint32_t stride, uint32_t cpu,
                                                        uint32_t misc = 0)
    {
        host::gpu::BufferDesc desc;
        desc.byteWidth = size;
        desc.bindFlags = bind;
        desc.usage = usage;
        desc.structureByteStride = stride;
        desc.cpuAccessFlags = cpu;
        desc.miscFlags = misc;
        host::gpu::Ref<host::gpu::Buffer> buffer;
        EXPECT_EQ(device.CreateBuffer(desc, nullptr, buffer.Put()), host::gpu::kOk);
        return buffer;
    }
};

struct Case {
    uint32_t opcode;
    std::vector<uint32_t> words;  // the whole command
    bool callExpected;            // false: the handler makes no device call at all
    Call call;
    bool commit;                  // the change reaches the device at the next draw
};

std::vector<uint32_t> Command(uint32_t opcode, uint32_t argument, std::initializer_list<uint32_t> payload)
{
    std::vector<uint32_t> words{MakeCommand(opcode, argument)};
    words.insert(words.end(), payload.begin(), payload.end());
    return words;
}

std::vector<uint32_t> Zeros(uint32_t opcode, uint32_t argument, size_t count)
{
    std::vector<uint32_t> words(1 + count, 0);
    words[0] = MakeCommand(opcode, argument);
    return words;
}

std::vector<uint32_t> WithPointers(std::vector<uint32_t> words, std::initializer_list<const void*> pointers,
                                   std::initializer_list<uint32_t> tail = {})
{
    for (const void* pointer : pointers)
        DisplayListHandlersPointer(words, pointer);
    words.insert(words.end(), tail.begin(), tail.end());
    return words;
}

TEST(DisplayListHandlers, EveryOpcodeReturnsItsLengthAndReachesTheDevice)
{
    g_callbackCount = 0;  // the program may run this test more than once
    g_callbackArgument = 0;
    devicetest::ListRig rig(devicetest::SmallListDesc(4096, 256));
    Objects objects(rig.rig);
    CGraphicsContext& context = *rig.recording;
    host::gpu::CallLog& log = rig.RecordingLog();
    ASSERT_TRUE(context.AllocateConstantShadow(kStageVertex, 2, 0, 256));
    const uint32_t handle = PackConstantHandle(2, 16, 1);
    const float plane[4] = {1, 0, 0, 0};
    qmgl::S_TEXTURE viewRecord{};
    viewRecord.shaderView = objects.srv.Get();
    std::vector<Case> cases = {
        {DL_BEGIN_SCENE, Command(0, 0x0107, {0, DisplayListHandlersBits(1.0f)}), true, Call::SetSamplers, false},
        {DL_END_SCENE, Command(1, 0, {0}), false, Call::Draw, false},
        {DL_PUSH_TARGETS, WithPointers(Command(2, 0, {1 | 1 << 8, 0, DisplayListHandlersBits(1.0f)}), {nullptr, objects.target}), true,
         Call::SetRenderTargets, false},
        {DL_PUSH_TARGETS, WithPointers(Command(2, 0, {1, 0, DisplayListHandlersBits(1.0f)}), {nullptr, objects.target2},
                                       {1, 2, 30, 20, 0, 0, 16, 16}),
         true, Call::SetViewports, false},
        {DL_POP_TARGETS, Command(3, 0, {0}), true, Call::SetRenderTargets, false},
        // A push with clear flags clears the new set.
        {DL_PUSH_TARGETS, WithPointers(Command(2, 0, {1 | 1 << 8 | 1 << 16, 0xFF0000FFu, DisplayListHandlersBits(1.0f)}),
                                       {nullptr, objects.target2}),
         true, Call::ClearRenderTargetView, false},
        {DL_POP_TARGETS, Command(3, 0, {0}), true, Call::SetRenderTargets, false},
        {DL_CLEAR, Command(4, 1, {0, DisplayListHandlersBits(1.0f)}), true, Call::ClearRenderTargetView, false},
        {DL_SET_VIEWPORTS, Command(5, 1, {0, 0, 32, 16, DisplayListHandlersBits(0.0f), DisplayListHandlersBits(1.0f)}), true, Call::SetViewports, false},
        {DL_SET_DEPTH_WRITE, Command(6, 0, {}), true, Call::SetDepthStencilState, true},
        {DL_SET_WRITE_MASK, Command(7, 0x0100, {}), true, Call::SetBlendState, true},
        {DL_SET_MULTISAMPLE, Command(8, 1, {}), false, Call::Draw, false},  // single-sample targets
        {DL_SET_ANTIALIASED_LINE, Command(9, 1, {}), true, Call::SetRasterizerState, true},
        {DL_SET_BLEND_FUNCTION, Command(10, 255, {kDefaultBlendFunction ^ 0x100}), true, Call::SetBlendState, true},
        {DL_SET_BLEND_ENABLE, Command(11, 0x0101, {}), true, Call::SetBlendState, true},
        {DL_SET_FILL_MODE, Command(12, 2, {}), true, Call::SetRasterizerState, true},
        {DL_SET_VERTEX_SHADER, WithPointers(Command(13, 0, {}), {objects.programs[kStageVertex]}), true,
         Call::SetShader, false},
        {DL_SET_PIXEL_SHADER, WithPointers(Command(14, 0, {}), {objects.programs[kStagePixel]}), true,
         Call::SetShader, false},
        {DL_SET_GEOMETRY_SHADER, WithPointers(Command(15, 0, {}), {objects.programs[kStageGeometry]}), true,
         Call::SetShader, false},
        {DL_SET_HULL_SHADER, WithPointers(Command(16, 0, {}), {objects.programs[kStageHull]}), true, Call::SetShader,
         false},
        {DL_SET_DOMAIN_SHADER, WithPointers(Command(17, 0, {}), {objects.programs[kStageDomain]}), true,
         Call::SetShader, false},
        {DL_SET_COMPUTE_SHADER, WithPointers(Command(18, 0, {}), {objects.programs[kStageCompute]}), true,
         Call::SetShader, false},
        {DL_SET_SCISSOR_ENABLE, Command(19, 1, {}), true, Call::SetRasterizerState, true},
        {DL_SET_SCISSOR_RECTS, Command(20, 1, {1, 1, 8, 8}), true, Call::SetScissorRects, false},
        {DL_SET_DEPTH_TEST, Command(21, 0, {}), true, Call::SetDepthStencilState, true},
        {DL_SET_DEPTH_FUNCTION, Command(22, kCompareGreater, {}), true, Call::SetDepthStencilState, true},
        {DL_SET_ALPHA_FUNCTION, Command(24, kCompareGreater | 128 << 8, {}), false, Call::Draw, false},
        {DL_SET_ALPHA_TEST, Command(23, 1, {}), false, Call::Draw, true},  // no alpha-test constant
        {DL_SET_STENCIL_ENABLE, Command(25, 1, {}), true, Call::SetDepthStencilState, true},
        {DL_SET_STENCIL_FUNCTION, Command(26, 0, {3 | 1 << 8 | 0x7F << 16}), true, Call::SetDepthStencilState, true},
        {DL_SET_STENCIL_OPS, Command(27, 0, {1 | 2 << 8 | 3 << 16}), true, Call::SetDepthStencilState, true},
        {DL_SET_STENCIL_WRITE_MASK, Command(28, 0x0F, {}), true, Call::SetDepthStencilState, true},
        {DL_SET_CULL_MODE, Command(29, 1, {}), true, Call::SetRasterizerState, true},
        {DL_SET_TEXTURE, WithPointers(Command(30, kStagePixel | 3 << 8, {0x15, 0}), {objects.srv.Get()}), true,
         Call::SetShaderResources, false},
        {DL_SET_PIXEL_UAV, WithPointers(Command(31, 1, {}), {objects.uav.Get()}), true,
         Call::SetRenderTargetsAndUnorderedAccessViews, false},
        {DL_SET_COMPUTE_UAV, WithPointers(Command(32, 0, {}), {objects.uav.Get()}), true,
         Call::SetComputeUnorderedAccessViews, false},
        {DL_SET_SHADER_RESOURCE, WithPointers(Command(33, kStageVertex | 1 << 8, {}), {objects.srv.Get()}), true,
         Call::SetShaderResources, false},
        {DL_SET_DEPTH_BIAS_ENABLE, Command(34, 1, {}), false, Call::Draw, false},  // no depth target
        {DL_SET_DEPTH_BIAS, Command(35, 0, {DisplayListHandlersBits(1.0f), DisplayListHandlersBits(0.001f)}), false, Call::Draw, false},
        {DL_SET_CLIP_PLANE_MASK, Command(36, 0, {0xF}), false, Call::Draw, false},
        {DL_SET_CLIP_PLANE, Command(37, 0, {DisplayListHandlersBits(plane[0]), 0, 0, 0}), false, Call::Draw, false},
        {DL_SET_POINT_SPRITE, Command(38, 1, {}), false, Call::Draw, false},
        {DL_SET_POINT_SIZE, Command(39, 0, {DisplayListHandlersBits(2.0f)}), false, Call::Draw, false},
        {DL_SET_VERTEX_BUFFER, WithPointers(Command(40, 16 << 8, {0}), {objects.vertices.Get()}), true,
         Call::SetVertexBuffers, false},
        {DL_SET_INDEX_BUFFER, WithPointers(Command(41, 0, {}), {objects.indices.Get()}), true, Call::SetIndexBuffer,
         false},
        {DL_SET_VERTEX_FORMAT, WithPointers(Command(42, 0, {}), {nullptr}), false, Call::Draw, false},
        {DL_SET_STREAM_OUTPUT, WithPointers(Command(43, 0, {0}), {objects.streamOut.Get()}), true,
         Call::SetStreamOutputTargets, false},
        {DL_SET_CONSTANT_BUFFER,
         WithPointers(Command(44, 3 | kStagePixel << 8 | 1 << 12, {}), {objects.constants.Get()},
                      {1, 2, 3, 4, 5, 6, 7, 8}),
         true, Call::Map, false},
        {DL_DRAW, Command(45, qmgl::kTopologyTriangleList, {0, 3}), true, Call::Draw, false},
        {DL_DRAW_INDEXED, Command(46, qmgl::kTopologyTriangleList, {0, 3}), true, Call::DrawIndexed, false},
        {DL_DRAW_INDEXED_ALL_INSTANCED, Command(47, qmgl::kTopologyTriangleList, {2}), true, Call::DrawIndexedInstanced,
         false},
        {DL_DRAW_INDEXED_INSTANCED, Command(48, qmgl::kTopologyTriangleList, {0, 3, 2}), true, Call::DrawIndexedInstanced,
         false},
        {DL_DRAW_INSTANCED, Command(49, qmgl::kTopologyTriangleList, {3, 2, 0, 0}), true, Call::DrawInstanced, false},
        {DL_DRAW_INSTANCED_INDIRECT, WithPointers(Command(50, qmgl::kTopologyTriangleList, {0}), {objects.arguments.Get()}),
         true, Call::DrawInstancedIndirect, false},
        {DL_DRAW_AUTO, Command(51, qmgl::kTopologyPointList, {}), true, Call::DrawAuto, false},
        {DL_DRAW_USER_PRIMITIVES, Command(52, qmgl::kTopologyTriangleList | 12 << 8, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}), true,
         Call::Draw, false},
        {DL_BEGIN_PASS_GROUP, Command(53, 0, {}), false, Call::Draw, false},
        {DL_END_PASS_GROUP, Command(54, 0, {}), false, Call::Draw, false},
        {DL_DISPATCH, Command(55, 0, {1, 1, 1}), true, Call::Dispatch, false},
        {DL_BEGIN_2D, Command(68, 0, {}), false, Call::Draw, false},
        {DL_END_2D, Command(69, 0, {}), false, Call::Draw, false},
        {DL_SET_2D_PIXEL_SHADER, WithPointers(Command(70, 1, {}), {nullptr}), false, Call::Draw, false},
        {DL_SET_2D_VERTEX_SHADER, WithPointers(Command(71, 0, {}), {nullptr}), false, Call::Draw, false},
        {DL_DRAW_PRIMITIVE_BUFFER, WithPointers(Command(72, 0, {0, 4}), {nullptr}), false, Call::Draw, false},
        {DL_DRAW_PRIMITIVE_BUFFER, WithPointers(Command(72, 0, {0, 4}), {objects.quadList}), true, Call::DrawIndexed,
         false},
        {DL_QUAD, Command(73, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), true, Call::Map, false},  // the batch maps
        {DL_QUAD_POINTS, Zeros(74, 0, 18), false, Call::Draw, false},
        {DL_QUAD_GOURAUD, Zeros(75, 0, 21), false, Call::Draw, false},
        {DL_TRIANGLE, Zeros(76, 0, 14), false, Call::Draw, false},
        {DL_TRIANGLE_GOURAUD, Zeros(77, 0, 16), false, Call::Draw, false},
        {DL_LINE, Zeros(78, 0, 6), true, Call::Unmap, false},  // the quads and triangles go first
        {DL_BLIT, WithPointers(Command(79, 0, {0, 0, 8, 8, 8, 8, 16, 16}), {objects.target2}), true,
         Call::CopySubresourceRegion, false},
        {DL_COPY_TARGET, WithPointers(Command(80, 0, {}), {objects.target2, objects.target}), true, Call::CopyResource,
         false},
        {DL_ENABLE_MARKERS, Command(81, 1, {}), false, Call::Draw, false},
        {DL_BEGIN_MARKER, Command(82, 2, {0xFF0000FFu, 0x73736150, 0x00000031}), true, Call::BeginEvent, false},
        {DL_END_MARKER, Command(83, 0, {}), true, Call::EndEvent, false},
        {DL_WRAP, Command(84, 0, {kWrapSentinelPending}), false, Call::Draw, false},
        {DL_LIST_START, Command(85, 0, {}), true, Call::SetVertexBuffers, false},
        {DL_CALLBACK, WithPointers(Command(86, 0, {}), {reinterpret_cast<const void*>(&TestCallback)}, {7, 1}), false,
         Call::Draw, false},
        {DL_MARKER_TEXT, Command(87, 3, {0, 0x41414141, 0}), false, Call::Draw, false},
        {DL_SET_ALPHA_TO_COVERAGE, Command(88, 1, {}), true, Call::SetBlendState, true},
        {DL_BEGIN_SAMPLER_BATCH, Command(89, kStagePixel, {}), false, Call::Draw, false},
        {DL_END_SAMPLER_BATCH, Command(90, kStagePixel, {}), false, Call::Draw, false},
        {DL_SET_STAGE_SAMPLER_ADDRESS, Command(91, kStagePixel, {2 | 2 << 4 | 2 << 8}), true, Call::SetSamplers, false},
        {DL_SET_STAGE_SAMPLER_FILTER, Command(92, kStagePixel, {1 | 1 << 4 | 1 << 8}), true, Call::SetSamplers, false},
        {DL_SET_STAGE_SAMPLER_LOD_BIAS, Command(93, kStagePixel, {DisplayListHandlersBits(0.5f)}), true, Call::SetSamplers, false},
        {DL_SET_STAGE_SAMPLER_MIN_LOD, Command(94, kStagePixel, {2}), true, Call::SetSamplers, false},
        {DL_SET_STAGE_SAMPLER_ANISOTROPY, Command(95, kStagePixel, {3}), true, Call::SetSamplers, false},
        {DL_END_FENCE, WithPointers(Command(96, 0, {}), {objects.event.Get()}), true, Call::EndQuery, false},
        {DL_END_TIMESTAMP, WithPointers(Command(97, 0, {}), {objects.event.Get()}), true, Call::EndQuery, false},
        {DL_LINE, Zeros(78, 0, 6), true, Call::Map, false},
        {DL_SET_2D_SCALE, Command(98, 0, {DisplayListHandlersBits(2.0f), DisplayListHandlersBits(1.0f)}), true, Call::Unmap, false},  // draws the line
        {DL_SET_2D_SCALE, Command(98, 0, {DisplayListHandlersBits(2.0f), DisplayListHandlersBits(1.0f)}), false, Call::Draw, false},
        {DL_LINE, Zeros(78, 0, 6), true, Call::Map, false},
        {DL_FLUSH_2D, Zeros(99, 0, 0), true, Call::Unmap, false},
        {DL_FLUSH_2D, Zeros(99, 0, 0), false, Call::Draw, false},
        {DL_LINE, Zeros(78, 0, 6), true, Call::Map, false},
        {DL_SET_COLOR_SCALE, Command(100, 0, {DisplayListHandlersBits(0.5f), DisplayListHandlersBits(0.5f), DisplayListHandlersBits(0.5f), DisplayListHandlersBits(0.5f)}), true, Call::Unmap,
         false},
        {DL_SET_TEXTURE_VIEW, WithPointers(Command(101, kStagePixel | 5 << 8, {}), {&viewRecord}), true,
         Call::SetShaderResources, false},
        {DL_SET_TEXTURE_VIEW, WithPointers(Command(101, kStagePixel | 5 << 8, {}), {&viewRecord}), false, Call::Draw,
         false},
        {DL_SET_TEXTURE_VIEW, WithPointers(Command(101, 6 | 5 << 8, {}), {&viewRecord}), false, Call::Draw, false},
        {DL_DRAW_INDEXED_INSTANCED_INDIRECT,
         WithPointers(Command(102, qmgl::kTopologyTriangleList, {0}), {objects.arguments.Get()}), true,
         Call::DrawIndexedInstancedIndirect, false},
        {DL_QUERY, WithPointers(Command(103, 0, {}), {objects.statistics.Get()}), true, Call::BeginQuery, false},
        {DL_QUERY, WithPointers(Command(103, 0x8000, {}), {objects.statistics.Get()}), true, Call::EndQuery, false},
        {DL_COPY_DEPTH, Zeros(104, 0, 10), false, Call::Draw, false},
        {DL_COPY_TEXTURE, WithPointers(Command(105, 0, {}), {objects.engineTexture2, objects.engineTexture}), true,
         Call::CopyResource, false},
    };
    for (uint32_t op = 0; op < 6; ++op) {
        cases.push_back({DL_SET_CONSTANTS_VS + op, Command(DL_SET_CONSTANTS_VS + op, 4, {handle, 1, 2, 3, 4}), false,
                         Call::Draw, false});
        cases.push_back({DL_SET_CONSTANT_ARRAY_VS + op,
                         Command(DL_SET_CONSTANT_ARRAY_VS + op, 8, {handle, 2u << 16, 1, 2, 3, 4}), false, Call::Draw,
                         false});
    }
    std::bitset<kDisplayListOpcodeCount> seen;
    for (Case& c : cases) {
        const std::string name = std::to_string(c.opcode);
        ASSERT_EQ(CommandOpcode(c.words[0]), c.opcode) << name;
        ASSERT_EQ(DisplayListCommandLength(c.words.data(), c.words.size()), c.words.size()) << name;
        seen.set(c.opcode);
        context.CommitDrawState(qmgl::kTopologyTriangleList);
        const uint64_t before = log.Count(c.call);
        const uint64_t total = TotalCalls(log);
        const uint32_t* next = kDisplayListHandlers[c.opcode](context, c.words.data(), c.words[0]);
        EXPECT_EQ(next, c.words.data() + c.words.size()) << name;
        if (c.commit)
            context.CommitDrawState(qmgl::kTopologyTriangleList);
        if (c.callExpected)
            EXPECT_GT(log.Count(c.call), before) << name << " " << CallName(c.call);
        else
            EXPECT_EQ(TotalCalls(log), total) << name;
    }
    EXPECT_TRUE(seen.all()) << seen;
    EXPECT_GT(context.GetAlphaThreshold(), 0.0f);  // greater than 128, enabled
    EXPECT_TRUE(context.IsInPassGroup() == false);
    EXPECT_EQ(g_callbackCount, 1);
    EXPECT_EQ(g_callbackArgument, 7u | 1ull << 32);
}

TEST(DisplayListHandlers, ConstantCommandsLandInTheStageShadowAndMarkTheSlot)
{
    devicetest::ListRig rig(devicetest::SmallListDesc(4096, 256));
    CGraphicsContext& context = *rig.recording;
    // Opcode order vertex, pixel, geometry, hull, domain, compute.
    const uint32_t stages[6] = {kStageVertex, kStagePixel, kStageGeometry, kStageHull, kStageDomain, kStageCompute};
    for (uint32_t stage = 0; stage < kShaderStages; ++stage)
        ASSERT_TRUE(context.AllocateConstantShadow(stage, 1, 0, 128));
    const uint32_t handle = PackConstantHandle(1, 32, 1);
    for (uint32_t op = 0; op < 6; ++op) {
        const uint32_t stage = stages[op];
        const auto words = Command(DL_SET_CONSTANTS_VS + op, 2, {handle, 0x11, 0x22});
        ReplayDisplayList(context, words.data(), words.data() + words.size());
        EXPECT_EQ(context.GetConstantDirtyMask(stage), 1u << 1) << op;
        uint32_t stored[2];
        std::memcpy(stored, context.GetConstantShadow(stage, 1) + 32, sizeof(stored));
        EXPECT_EQ(stored[0], 0x11u) << op;
        EXPECT_EQ(stored[1], 0x22u) << op;
    }
    // Elements below 16 bytes each start their own register; larger ones are packed.
    struct Case {
        uint32_t elementSize;
        uint32_t first;
        uint32_t expectOffset[2];
    } cases[] = {{4, 1, {16, 32}}, {8, 0, {0, 16}}, {12, 2, {32, 48}}, {16, 1, {16, 32}}};
    for (const Case& c : cases) {
        std::vector<uint32_t> words{MakeCommand(DL_SET_CONSTANT_ARRAY_PS, c.elementSize), PackConstantHandle(1, 0, 1),
                                    c.first | 2u << 16};
        for (uint32_t n = 0; n < 2 * c.elementSize / 4; ++n)
            words.push_back(0xA0 + n);
        ReplayDisplayList(context, words.data(), words.data() + words.size());
        for (uint32_t element = 0; element < 2; ++element) {
            uint32_t stored;
            std::memcpy(&stored, context.GetConstantShadow(kStagePixel, 1) + c.expectOffset[element], 4);
            EXPECT_EQ(stored, 0xA0 + element * c.elementSize / 4) << c.elementSize << " element " << element;
        }
    }
}

TEST(DisplayListHandlers, MalformedWordsNeverIndexPastTheirArrays)
{
    devicetest::ListRig rig(devicetest::SmallListDesc(4096, 256));
    CGraphicsContext& context = *rig.recording;
    ASSERT_TRUE(context.AllocateConstantShadow(kStageVertex, 1, 0, 64));
    struct Case {
        const char* name;
        std::vector<uint32_t> words;
        size_t replayed;  // words replayed before the replay stops
    } cases[] = {
        {"opcode past the table", {MakeCommand(106, 0), MakeCommand(DL_SET_DEPTH_TEST, 1)}, 0},
        {"opcode 0xFFFF", {0xFFFFu}, 0},
        {"17 viewports", {MakeCommand(DL_SET_VIEWPORTS, 17)}, 0},
        {"17 scissor rectangles", {MakeCommand(DL_SET_SCISSOR_RECTS, 17)}, 0},
        {"9 colour targets", {MakeCommand(DL_PUSH_TARGETS, 0), 9, 0, 0, 0, 0}, 0},
        {"truncated draw", {MakeCommand(DL_DRAW, 3), 0}, 0},
        {"constants past the segment", {MakeCommand(DL_SET_CONSTANTS_VS, 40), PackConstantHandle(1, 0, 1), 1}, 0},
        {"odd array bytes", {MakeCommand(DL_SET_CONSTANT_ARRAY_VS, 3), PackConstantHandle(1, 0, 1), 1u << 16, 0}, 0},
        {"constants past the shadow", {MakeCommand(DL_SET_CONSTANTS_VS, 4), PackConstantHandle(1, 60, 1), 1, 2, 3, 4},
         6},
        {"array past the shadow", {MakeCommand(DL_SET_CONSTANT_ARRAY_VS, 4), PackConstantHandle(1, 0, 1),
                                   3u | 2u << 16, 1, 2}, 5},
        {"stage 7 sampler batch", {MakeCommand(DL_BEGIN_SAMPLER_BATCH, 7)}, 1},
        {"blend target 9", {MakeCommand(DL_SET_BLEND_ENABLE, 9 | 1 << 8)}, 1},
        {"clip plane 8", {MakeCommand(DL_SET_CLIP_PLANE, 8), 0, 0, 0, 0}, 5},
        {"texture slot 16", {MakeCommand(DL_SET_TEXTURE, kStagePixel | 16 << 8), 0, 0, 1, 0}, 5},
        {"constant buffer stage 9", {MakeCommand(DL_SET_CONSTANT_BUFFER, 1 | 9 << 8), 0, 0}, 3},
        {"marker text without NUL", {MakeCommand(DL_BEGIN_MARKER, 1), 0, 0x41414141}, 3},
        {"sampler address stage 9", {MakeCommand(DL_SET_STAGE_SAMPLER_ADDRESS, 9), 0x111}, 2},
        {"compute view slot 8", {MakeCommand(DL_SET_COMPUTE_UAV, 8), 1, 0}, 3},
        {"pixel view slot 9", {MakeCommand(DL_SET_PIXEL_UAV, 9), 1, 0}, 3},
        {"stream output slot 4", {MakeCommand(DL_SET_STREAM_OUTPUT, 4), 0, 1, 0}, 4},
        {"write mask target 8", {MakeCommand(DL_SET_WRITE_MASK, 8 | 0xF0 << 8)}, 1},
        {"blend function target 200", {MakeCommand(DL_SET_BLEND_FUNCTION, 200), 0}, 2},
    };
    for (const Case& c : cases) {
        const uint32_t* stopped = ReplayDisplayList(context, c.words.data(), c.words.data() + c.words.size());
        EXPECT_EQ(static_cast<size_t>(stopped - c.words.data()), c.replayed) << c.name;
        EXPECT_EQ(VerifyDisplayListSegment(c.words.data(), c.words.data() + c.words.size()),
                  c.replayed == c.words.size())
            << c.name;
    }
    EXPECT_EQ(context.GetConstantDirtyMask(kStageVertex), 0u);
}

}  // namespace
