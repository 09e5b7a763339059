// The cluster cull compute shader on files of two and three compute passes
// with 32- to 40-byte option blocks: which passes run, their dispatch sizes,
// the header count and frustum planes of pass 0, the slice table's hold on
// option 1, the compute bindings of each pass (decoded commands) and their
// release, and a counter buffer the device cannot make.
#include "qmgl/shader/cluster/cluster_cull_shader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/gpu/resource/resource_desc.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/model/camera.h"
#include "qmgl/model/light_view.h"
#include "shader_test_rig.h"

namespace {

using namespace qmgl;
using testsupport::DecodedCommand;

// A compute-only file of `passes` passes (program i in pass i) and one or
// more option blocks of `blockWords` words.
testsupport::ShaderFileSpec CullSpec(uint32_t passes, uint32_t blockWords, std::vector<std::vector<int32_t>> blocks)
{
    testsupport::ShaderFileSpec spec;
    for (uint32_t& profile : spec.profiles)
        profile = 0;
    spec.profiles[5] = 0x100041;  // compute programs only
    spec.passCount = passes;
    for (uint32_t p = 0; p < passes; ++p)
        spec.programs[5].push_back(shadertest::ProgramDeclaring(testsupport::ShaderKind::Compute, {{"nCullPass", 0}}));
    // One run of pass entries per option block.
    for (size_t b = 0; b < blocks.size(); ++b) {
        for (uint32_t p = 0; p < passes; ++p) {
            testsupport::ShaderFilePass pass;
            pass.compute = static_cast<int16_t>(p);
            spec.passes.push_back(pass);
        }
    }
    spec.stateBlockSize = 4 * blockWords;
    spec.optionCounts[kOptionStateBlock] = static_cast<uint32_t>(blocks.size());
    for (std::vector<int32_t>& block : blocks) {
        block.resize(blockWords);
        const auto* bytes = reinterpret_cast<const uint8_t*>(block.data());
        spec.optionTables[kOptionStateBlock].insert(spec.optionTables[kOptionStateBlock].end(), bytes,
                                                   bytes + 4 * blockWords);
    }
    return spec;
}

// CullOptions: tile 32, 16 slices, then the given words 2-10.
std::vector<int32_t> CullOptions(std::vector<int32_t> rest = {})
{
    std::vector<int32_t> words = {32, 16};
    words.insert(words.end(), rest.begin(), rest.end());
    return words;
}

struct CullRig {
    shadertest::ShaderRig rig;
    CClusterCullShader* shader = nullptr;
    CGpuBuffer* inputs[kCullBufferCount] = {};
    CCamera camera;
    S_LIGHT_VIEW view{};

    CullRig(uint32_t passes, uint32_t blockWords, std::vector<std::vector<int32_t>> blocks)
    {
        rig.Load(CullSpec(passes, blockWords, std::move(blocks)));
        shader = rig.Make<CClusterCullShader>(GetClusterCullParameterTable());
        for (uint32_t role = 0; role < kCullBufferCount; ++role) {
            if (role == kCullCounter)
                continue;
            inputs[role] = rig.Device()->CreateTypedBuffer(
                nullptr, 64, 24, 0, host::gpu::kBindShaderResource | host::gpu::kBindUnorderedAccess, false);
            shader->SetBuffer(role, inputs[role]);
        }
        camera.Setup(Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 0, -1, 1}, Math::Vector4{0, 1, 0, 0}, 0.0f, 1.0f,
                     1.0f, 1000.0f, 16.0f / 9.0f, 1.0f);
        view.camera = &camera.Parameters();
        rig.context->SetLightViews(&view, rig.context->GetScaleView());
        shader->SetTargetSize(1920, 1080);
    }
    ~CullRig()
    {
        rig.context->SetLightViews(nullptr, nullptr);
        for (CGpuBuffer* buffer : inputs)
            if (buffer != nullptr)
                buffer->ReleaseReference();
        shader->ReleaseReference();
        rig.Device()->DrainPendingReleases();
    }
    const void* Srv(uint32_t role) { return shader->GetBuffer(role)->GetShaderView(); }
    const void* Uav(uint32_t role) { return shader->GetBuffer(role)->GetUnorderedView(); }
    int32_t HeaderCount()
    {
        int32_t value = 0;
        std::memcpy(&value, CShaderParameterSet::ValueData(shader->GetOwnSet()->Records()[kCullRowHeaderCount]), 4);
        return value;
    }
};

// One compute binding: 'r' a resource view at the compute stage, 'u' an output view.
struct ComputeBinding {
    char kind;
    uint32_t slot;
    const void* view;
    bool operator==(const ComputeBinding& o) const { return kind == o.kind && slot == o.slot && view == o.view; }
};

std::vector<ComputeBinding> ComputeBindings(shadertest::ShaderRig& rig)
{
    std::vector<ComputeBinding> found;
    for (const DecodedCommand& c : rig.recorded.Take()) {
        if (c.opcode == DL_SET_SHADER_RESOURCE && (c.argument & 0xFF) == kStageCompute)
            found.push_back({'r', c.argument >> 8, LoadPointer<const void>(c.payload.data())});
        if (c.opcode == DL_SET_COMPUTE_UAV)
            found.push_back({'u', c.argument, LoadPointer<const void>(c.payload.data())});
    }
    return found;
}

TEST(ClusterCullShader, ThreePassFilesRunPassTwoAloneUntilThePassSwitchIsSet)
{
    struct Case {
        uint32_t filePasses;
        int32_t passSwitch;
        std::vector<int32_t> chosen;
    } cases[] = {{3, 0, {2}}, {3, 1, {0, 1}}, {2, 0, {0, 1}}};
    for (const Case& c : cases) {
        CullRig r(c.filePasses, 8, {CullOptions()});
        r.shader->SetPassSwitch(c.passSwitch);
        EXPECT_EQ(r.shader->GetPassCount(), static_cast<int32_t>(c.chosen.size()));
        ASSERT_TRUE(r.shader->BeginCompute(nullptr));
        ASSERT_EQ(r.shader->BeginPasses(), static_cast<int32_t>(c.chosen.size()));
        for (size_t i = 0; i < c.chosen.size(); ++i) {
            EXPECT_EQ(r.shader->GetChosenPass(static_cast<int32_t>(i)), c.chosen[i]);
            ASSERT_TRUE(r.shader->BeginComputePass(nullptr, static_cast<int32_t>(i)));
            EXPECT_EQ(r.shader->GetCurrentPass(), c.chosen[i]) << "file pass of chosen pass " << i;
            r.shader->EndComputePass();
        }
        EXPECT_FALSE(r.shader->BeginComputePass(nullptr, static_cast<int32_t>(c.chosen.size())));
        r.shader->EndPasses();
        EXPECT_FALSE(r.shader->BeginPass(0)) << "no chosen passes after EndPasses";
        r.shader->EndCompute(nullptr);
    }
}

TEST(ClusterCullShader, DispatchSizesFollowTheTargetTilesAndSlices)
{
    CullRig r(3, 8, {CullOptions()});
    struct Case {
        int32_t pass;
        uint32_t size[3];
    } cases[] = {{0, {1, 1, 1}}, {1, {60, 34, 16}}, {2, {2, 17, 16}}, {3, {0, 0, 0}}};
    for (const Case& c : cases) {
        uint32_t size[3] = {9, 9, 9};
        r.shader->GetDispatchSize(c.pass, size);
        EXPECT_EQ(std::vector<uint32_t>(size, size + 3), std::vector<uint32_t>(c.size, c.size + 3)) << c.pass;
    }
    // A tile size of 0 dispatches nothing instead of dividing by zero.
    r.shader->SetOption(kCullOptionTileSize, 0);
    for (int32_t pass : {1, 2}) {
        uint32_t size[3] = {9, 9, 9};
        r.shader->GetDispatchSize(pass, size);
        EXPECT_EQ(std::vector<uint32_t>(size, size + 3), std::vector<uint32_t>(3, 0u)) << pass;
    }
}

TEST(ClusterCullShader, PassZeroCountsTheListHeadersAndBuildsThePlanes)
{
    float table[17];
    for (int i = 0; i <= 16; ++i)
        table[i] = 1.0f + 312.5f * static_cast<float>(i);  // ends at 5001: past the far distance
    struct Case {
        std::vector<int32_t> rest;  // option words 2 ..
        int32_t headers;
    } cases[] = {{{0, 1, 0, 0}, 34 * 60 * 2 * 16}, {{0, 1, 0, 1}, 34 * 60 * 3 * 16}};
    for (const Case& c : cases) {
        CullRig r(2, 8, {CullOptions(c.rest)});
        ASSERT_TRUE(r.shader->SetSliceTable(table, 16));
        ASSERT_TRUE(r.shader->BeginCompute(nullptr));
        r.shader->BeginPasses();
        ASSERT_TRUE(r.shader->BeginComputePass(nullptr, 0));
        r.shader->CommitPass(nullptr);
        EXPECT_EQ(r.HeaderCount(), c.headers);
        const Math::Vector4* planes = r.shader->GetFrustumPlanes();
        for (uint32_t i = 0; i < kCullPlaneCount; ++i)
            EXPECT_NEAR(planes[i].x * planes[i].x + planes[i].y * planes[i].y + planes[i].z * planes[i].z, 1.0f,
                        1e-5f)
                << "plane " << i;
        // From the origin: the near plane at distance 1, the far one at the camera's 1000, not 5001.
        EXPECT_NEAR(std::fabs(planes[5].z), 1.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(planes[5].w), 1000.0f, 0.5f);
        EXPECT_NEAR(std::fabs(planes[4].w), 1.0f, 1e-3f);
        r.shader->EndComputePass();
        ASSERT_TRUE(r.shader->BeginComputePass(nullptr, 1));
        r.shader->CommitPass(nullptr);
        const Math::Matrix44 product =
            Math::MatrixMultiply(r.camera.Parameters().projection, r.shader->GetInverseProjection());
        EXPECT_NEAR(product.r[0].x, 1.0f, 1e-4f) << "pass 1 writes the inverse projection";
        EXPECT_NEAR(product.r[3].w, 1.0f, 1e-4f);
        r.shader->EndComputePass();
        r.shader->EndCompute(nullptr);
    }
}

TEST(ClusterCullShader, SliceTablesHoldOptionOneAndRefuseCountsPastTheTable)
{
    // Two blocks that differ in the slice count only.
    CullRig r(2, 8, {CullOptions(), {32, 8}});
    float table[66] = {};
    EXPECT_FALSE(r.shader->SetSliceTable(table, 0));
    EXPECT_FALSE(r.shader->SetSliceTable(table, 65)) << "65 + 1 floats would run past the table";
    EXPECT_EQ(r.shader->GetOption(kCullOptionSliceCount), 16);
    table[8] = 123.0f;
    ASSERT_TRUE(r.shader->SetSliceTable(table, 8));
    EXPECT_EQ(r.shader->GetSliceTable()[8], 123.0f);
    EXPECT_EQ(r.shader->GetOption(kCullOptionSliceCount), 8);
    int32_t current = 0;
    std::memcpy(&current, r.shader->GetCurrentStateBlock() + 4, 4);
    EXPECT_EQ(current, 16) << "not yet applied";
    ASSERT_TRUE(r.shader->BeginCompute(nullptr));
    r.shader->BeginPasses();
    ASSERT_TRUE(r.shader->BeginComputePass(nullptr, 0));
    r.shader->CommitPass(nullptr);
    std::memcpy(&current, r.shader->GetCurrentStateBlock() + 4, 4);
    EXPECT_EQ(current, 8) << "the options were applied before the pass";
    r.shader->EndComputePass();
    r.shader->EndCompute(nullptr);
}

TEST(ClusterCullShader, EachPassBindsItsBuffersAndReleasesTheSameSlots)
{
    struct Case {
        const char* what;
        uint32_t blockWords;
        std::vector<int32_t> rest;  // option words 2 ..
        uint32_t filePasses;
        std::vector<std::vector<std::pair<char, std::pair<uint32_t, uint32_t>>>> passes;  // (kind, (slot, role))
    };
    const Case cases[] = {
        {"frustum with every input", 10, {0, 1, 1, 0, 0, 0, 1, 1}, 2,
         {{{'r', {0, kCullInput0}}, {'r', {2, kCullInput2}}, {'r', {4, kCullInput4}},
           {'u', {0, kCullIntermediate}}, {'u', {1, kCullCounter}}},
          {{'r', {0, kCullInput0}}, {'r', {1, kCullIntermediate}}, {'r', {3, kCullInput3}},
           {'u', {0, kCullOutputList}}, {'u', {1, kCullCounter}}}}},
        {"no frustum, inputs 2 and 4", 10, {0, 0, 1, 0, 0, 0, 0, 1}, 2,
         {{{'u', {1, kCullCounter}}},
          {{'r', {0, kCullInput0}}, {'r', {2, kCullInput2}}, {'r', {4, kCullInput4}},
           {'u', {0, kCullOutputList}}, {'u', {1, kCullCounter}}}}},
        {"a 32-byte block has no options 8 and 9", 8, {0, 1, 1, 0, 0, 0}, 2,
         {{{'r', {0, kCullInput0}}, {'r', {2, kCullInput2}}, {'u', {0, kCullIntermediate}},
           {'u', {1, kCullCounter}}},
          {{'r', {0, kCullInput0}}, {'r', {1, kCullIntermediate}}, {'u', {0, kCullOutputList}},
           {'u', {1, kCullCounter}}}}},
        {"pass 2 alone", 9, {0, 1, 1, 0, 0, 0, 1}, 3, {{{'u', {0, kCullOutputList}}}}},
    };
    for (const Case& c : cases) {
        CullRig r(c.filePasses, c.blockWords, {CullOptions(c.rest)});
        ASSERT_TRUE(r.shader->BeginCompute(nullptr)) << c.what;
        ASSERT_EQ(r.shader->BeginPasses(), static_cast<int32_t>(c.passes.size())) << c.what;
        for (size_t p = 0; p < c.passes.size(); ++p) {
            ASSERT_TRUE(r.shader->BeginComputePass(nullptr, static_cast<int32_t>(p)));
            ComputeBindings(r.rig);
            r.shader->ApplyParameters();
            std::vector<ComputeBinding> bound;
            std::vector<ComputeBinding> released;
            for (const auto& entry : c.passes[p]) {
                const uint32_t role = entry.second.second;
                const void* view = entry.first == 'r' ? r.Srv(role) : r.Uav(role);
                bound.push_back({entry.first, entry.second.first, view});
                released.push_back({entry.first, entry.second.first, nullptr});
            }
            auto sorted = [](std::vector<ComputeBinding> v) {
                std::sort(v.begin(), v.end(), [](const ComputeBinding& a, const ComputeBinding& b) {
                    return a.kind != b.kind ? a.kind < b.kind : a.slot < b.slot;
                });
                return v;
            };
            EXPECT_EQ(sorted(ComputeBindings(r.rig)), sorted(bound)) << c.what << " pass " << p;
            r.shader->EndComputePass();
            EXPECT_EQ(sorted(ComputeBindings(r.rig)), sorted(released)) << c.what << " pass " << p;
        }
        r.shader->EndPasses();
        r.shader->EndCompute(nullptr);
    }
}

TEST(ClusterCullShader, ACounterTheDeviceCannotMakeFailsInitialisationWithoutALeak)
{
    shadertest::ShaderRig rig;
    rig.Load(CullSpec(2, 8, {CullOptions()}));
    host::gpu::Device* device = rig.recorded.list.rig.hostDevice.Get();
    const uint32_t liveBefore = device->LiveObjectCount();
    device->Failures().Inject(host::gpu::Call::CreateBuffer, host::gpu::kErrorOutOfMemory, 0);
    bool ok = true;
    CClusterCullShader* shader = rig.Make<CClusterCullShader>(GetClusterCullParameterTable(), {}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(shader->GetBuffer(kCullCounter), nullptr);
    shader->ReleaseReference();
    rig.Device()->DrainPendingReleases();
    EXPECT_EQ(device->LiveObjectCount(), liveBefore);
}

}  // namespace
