// The render context: one shared instance, its defaults, program commands,
// and the constants it derives (light counts, shadow filter, inverse
// transpose, shadow depth plane, texture blending).
#include "qmgl/shader/render_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "shader_parameter_test_rig.h"
#include "support/recording_allocator.h"
#include "support/shader/shader_container_writer.h"

namespace {

using namespace qmgl;
using testsupport::DecodedCommand;

struct ContextRig {
    shadertest::RecordedList recorded;
    testsupport::RecordingAllocator allocator;
    CRenderContext* context = nullptr;

    ContextRig()
    {
        context = CRenderContext::Create(Device(), &allocator);
        EXPECT_NE(context, nullptr);
    }
    ~ContextRig()
    {
        if (context != nullptr)
            context->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    CGraphicsDevice* Device() { return recorded.list.rig.device; }
    CShaderParameterSet& Selectable() { return *context->GetSet(kSetSelectable); }
    const int32_t* Words(int32_t index) { return reinterpret_cast<const int32_t*>(Selectable().Records()[index].value); }
    const float* Floats(int32_t index) { return reinterpret_cast<const float*>(Selectable().Records()[index].value); }
};

TEST(RenderContextCreation, OneInstanceUntilTheLastReleaseThenFreshDefaults)
{
    ContextRig rig;
    const int32_t deviceCount = rig.Device()->GetReferenceCount();
    CRenderContext* second = CRenderContext::Create(rig.Device(), &rig.allocator);
    EXPECT_EQ(second, rig.context);
    EXPECT_EQ(rig.context->GetReferenceCount(), 2);
    EXPECT_EQ(rig.Device()->GetReferenceCount(), deviceCount) << "one device reference for the context";

    // Change what the defaults set, then drop both references.
    rig.context->m_shadowFilterMode = 5;
    rig.context->m_defaultShadowLoopCount = 7;
    rig.context->GetSet(kSetMaterial)->SetVector4(0, 9, 9, 9, 9);
    rig.context->Storage().w2p.r[0].x = 5;
    second->ReleaseReference();
    CSafeResource::Release(rig.context);
    EXPECT_EQ(rig.allocator.LiveCount(), 0);
    EXPECT_EQ(rig.Device()->GetReferenceCount(), deviceCount - 1);

    rig.context = CRenderContext::Create(rig.Device(), &rig.allocator);
    ASSERT_NE(rig.context, nullptr);
    EXPECT_EQ(rig.context->GetReferenceCount(), 1);
    EXPECT_EQ(rig.context->m_shadowFilterMode, 0);
    EXPECT_EQ(rig.context->m_defaultShadowLoopCount, 32);
    EXPECT_EQ(rig.context->m_fogEnabled, 1);
    EXPECT_EQ(rig.context->m_hemisphereAmbient, 1);
    const float* diffuse = reinterpret_cast<const float*>(rig.context->GetSet(kSetMaterial)->Records()[0].value);
    EXPECT_EQ(diffuse[0], 1.0f);
    EXPECT_EQ(rig.context->Storage().w2p.r[0].x, 1.0f);
    EXPECT_EQ(rig.context->GetSet(kSetMaterial)->m_dirtyMask, 0x1Fu) << "initial values start dirty";
    EXPECT_EQ(rig.context->GetSelectable()->m_listedCount, 0u) << "nothing enabled";
    EXPECT_EQ(rig.Selectable().Records()[kWV].elementCount, 4) << "64 bytes bound";
    EXPECT_EQ(rig.Floats(kTimer)[2], 3600.0f);

    // Default camera: the right-handed look-at along +z and its perspective.
    const S_CAMERA& camera = rig.context->GetDefaultCamera();
    EXPECT_EQ(camera.view.r[0].x, -1.0f);
    EXPECT_EQ(camera.view.r[2].z, -1.0f);
    const float y = 1.0f / std::tan(0.7853982f / 2.0f);
    EXPECT_FLOAT_EQ(camera.projection.r[1].y, y);
    EXPECT_FLOAT_EQ(camera.projection.r[2].z, 1.0f / (0.01f - 1.0f));
    EXPECT_EQ(camera.projection.r[2].w, -1.0f);
    EXPECT_FLOAT_EQ(camera.projection.r[3].z, 0.01f / (0.01f - 1.0f));
    EXPECT_EQ(rig.context->GetLightView()->camera, &camera);
}

TEST(RenderContextCreation, FailedAllocationRecordsNoInstance)
{
    ContextRig rig;
    rig.context->ReleaseReference();
    rig.context = nullptr;
    rig.allocator.FailNext(1);
    EXPECT_EQ(CRenderContext::Create(rig.Device(), &rig.allocator), nullptr);
    rig.context = CRenderContext::Create(rig.Device(), &rig.allocator);
    EXPECT_NE(rig.context, nullptr);
}

TEST(RenderContextCreation, ConcurrentCreatesAndReleasesStayConsistent)
{
    shadertest::RecordedList recorded;
    testsupport::RecordingAllocator allocator;
    CGraphicsDevice* device = recorded.list.rig.device;
    const int32_t deviceCount = device->GetReferenceCount();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int n = 0; n < 200; ++n) {
                CRenderContext* context = CRenderContext::Create(device, &allocator);
                ASSERT_NE(context, nullptr);
                // The count changes only under the lock: nothing here reads it.
                EXPECT_EQ(context->GetDevice(), device);
                if ((n + t) % 2 == 0)
                    context->ReleaseReference();
                else
                    CSafeResource::Release(context);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(allocator.LiveCount(), 0);
    EXPECT_EQ(device->GetReferenceCount(), deviceCount);
}

// A device program of the stage and a binding table naming it.
struct ProgramRig {
    CShaderProgram* program = nullptr;
    std::vector<uint64_t> table;

    ProgramRig(CGraphicsDevice* device, testsupport::ShaderKind kind)
    {
        testsupport::ShaderContainerWriter writer(kind, 5, 0);
        const std::vector<uint8_t> bytes = writer.Build();
        program = kind == testsupport::ShaderKind::Vertex
                      ? static_cast<CShaderProgram*>(device->CreateVertexShader(bytes.data(), bytes.size()))
                      : static_cast<CShaderProgram*>(device->CreatePixelShader(bytes.data(), bytes.size()));
        EXPECT_NE(program, nullptr);
        table.assign(2, 0);
        reinterpret_cast<S_PROGRAM_BINDING_TABLE*>(table.data())->programId = reinterpret_cast<uintptr_t>(program);
    }
    ~ProgramRig() { program->ReleaseReference(); }
    const S_PROGRAM_BINDING_TABLE* Table() const { return reinterpret_cast<const S_PROGRAM_BINDING_TABLE*>(table.data()); }
};

TEST(RenderContextPrograms, TheSameProgramTwiceWritesOneCommand)
{
    ContextRig rig;
    ProgramRig vertex(rig.Device(), testsupport::ShaderKind::Vertex);
    rig.recorded.Take();
    rig.context->SetVertexProgram(vertex.Table());
    rig.context->SetVertexProgram(vertex.Table());
    EXPECT_EQ(rig.recorded.Take(),
              std::vector<DecodedCommand>{testsupport::ExpectProgram(DL_SET_VERTEX_SHADER, vertex.program)});
    EXPECT_EQ(rig.context->GetSet(kSetTransform)->m_boundProgram[0], vertex.Table()->programId);

    // Unbinding writes the command with no program once.
    rig.context->SetVertexProgram(nullptr);
    rig.context->SetVertexProgram(nullptr);
    EXPECT_EQ(rig.recorded.Take(),
              std::vector<DecodedCommand>{testsupport::ExpectProgram(DL_SET_VERTEX_SHADER, nullptr)});

    // The pixel stage carries the device's pixel command.
    ProgramRig pixel(rig.Device(), testsupport::ShaderKind::Pixel);
    rig.context->SetPixelProgram(pixel.Table());
    EXPECT_EQ(rig.recorded.Take(),
              std::vector<DecodedCommand>{testsupport::ExpectProgram(DL_SET_PIXEL_SHADER, pixel.program)});
    rig.context->BindComputeParameters(nullptr);
    EXPECT_TRUE(rig.recorded.Take().empty()) << "compute parameters alone write no command";
}

TEST(RenderContextPrograms, UnchangedParametersCommitNothing)
{
    ContextRig rig;
    rig.context->ApplyParameters();
    rig.recorded.Take();
    rig.context->ApplyParameters();
    EXPECT_TRUE(rig.recorded.Take().empty());
    for (uint32_t slot = 0; slot < kRenderContextSets; ++slot) {
        if (rig.context->GetSet(slot) != nullptr) {
            EXPECT_EQ(rig.context->GetSet(slot)->m_dirtyMask, 0u) << slot;
        }
    }
}

TEST(RenderContextConstants, ShadowFilterModes)
{
    ContextRig rig;
    struct Case {
        int32_t mode;
        int32_t flags[3];
        int32_t loops;
        float jitterZ;
    };
    const Case cases[] = {
        {5, {1, 1, 1}, 12, 1.0f / 32},
        {2, {1, 1, 0}, 32, 1.0f},
        {9, {1, 1, 1}, 32, 1.0f},
        {0, {0, 0, 0}, 32, 1.0f},
    };
    for (const Case& c : cases) {
        // The game writes the default loop count whenever the mode changes.
        const int32_t loops = rig.context->m_defaultShadowLoopCount;
        rig.Selectable().SetFloatVector(kSSLoop, kParameterInt, &loops);
        rig.Selectable().SetVector4(kJitter, 1, 1, 1, 1);
        rig.context->m_shadowFilterMode = c.mode;
        rig.context->ApplyShadowFilterMode();
        EXPECT_EQ(std::vector<int32_t>(rig.Words(kSM), rig.Words(kSM) + 3),
                  std::vector<int32_t>(c.flags, c.flags + 3))
            << "mode " << c.mode;
        EXPECT_EQ(rig.Words(kSSLoop)[0], c.loops) << "mode " << c.mode;
        EXPECT_EQ(rig.Floats(kJitter)[2], c.jitterZ) << "mode " << c.mode;
        EXPECT_EQ(rig.Floats(kJitter)[0], 1.0f) << "mode " << c.mode;
    }
}

// The inverse-transpose of the upper 3x3 of three rows, in double precision.
void InverseTranspose(const Math::Vector4* rows, double out[3][3])
{
    const double a[3][3] = {{rows[0].x, rows[0].y, rows[0].z},
                            {rows[1].x, rows[1].y, rows[1].z},
                            {rows[2].x, rows[2].y, rows[2].z}};
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    double inverse[3][3];
    inverse[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
    inverse[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
    inverse[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
    inverse[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det;
    inverse[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
    inverse[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
    inverse[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
    inverse[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
    inverse[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            out[i][j] = inverse[j][i];
    }
}

TEST(RenderContextConstants, InverseTransposeFollowsTheWorldRowsAndKeepsSingularOnes)
{
    ContextRig rig;
    S_RENDER_CONTEXT_STORAGE& storage = rig.context->Storage();
    CShaderParameterSet& transform = *rig.context->GetSet(kSetTransform);
    rig.Selectable().m_useMask |= 1ull << kL2WT;
    const Math::Vector4 world[3] = {{2.0f, 0.5f, -1.0f, 3.0f}, {0.25f, 1.5f, 0.75f, -2.0f}, {-0.5f, 1.0f, 4.0f, 1.0f}};
    std::memcpy(storage.l2w, world, sizeof(world));
    transform.MarkDirtyRange(kL2W, 0, 3);
    rig.context->UpdateDerivedTransforms();
    double expected[3][3];
    InverseTranspose(world, expected);
    const float* got = &storage.l2wt.r[0].x;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(got[4 * i + j], expected[i][j], 1e-6 * (1 + std::fabs(expected[i][j]))) << i << "," << j;
        EXPECT_EQ(got[4 * i + 3], 0.0f);
    }
    EXPECT_EQ(storage.l2wt.r[3].w, 1.0f);

    // A singular matrix keeps the rows but still marks them dirty.
    rig.Selectable().m_dirtyMask = 0;
    rig.Selectable().Records()[kL2WT].dirtyLength = 0;
    const Math::Matrix44 before = storage.l2wt;
    const Math::Vector4 flat[3] = {{1, 2, 3, 0}, {2, 4, 6, 0}, {0, 1, 0, 0}};
    std::memcpy(storage.l2w, flat, sizeof(flat));
    rig.context->UpdateDerivedTransforms();
    EXPECT_EQ(std::memcmp(&before, &storage.l2wt, sizeof(before)), 0);
    EXPECT_TRUE((rig.Selectable().m_dirtyMask >> kL2WT & 1) != 0);
    EXPECT_EQ(rig.Selectable().Records()[kL2WT].dirtyLength, 3);
}

TEST(RenderContextConstants, MainLightCountsAndTheView)
{
    ContextRig rig;
    S_CAMERA camera = rig.context->GetDefaultCamera();
    camera.eye = {1, 2, 3, 1};
    camera.nearPlane = 1.0f;
    camera.farPlane = 5.0f;
    const Math::Vector4 records[3 * 4] = {};
    S_LIGHT_VIEW view{};
    view.counts[1] = 3;
    view.records[1] = records;
    view.ambient = {0.5f, 0.25f, 0.125f, 1};
    view.camera = &camera;
    rig.context->m_additionalCounts[1] = 2;
    rig.context->SetView(&view);
    EXPECT_EQ(rig.Words(kPointLitCount)[0], 5);
    rig.context->SetMainLight(2);
    EXPECT_EQ(rig.Words(kPointLitCount)[0], 4);
    rig.context->SetMainLight(4);
    EXPECT_EQ(rig.Words(kPointLitCount)[0], 5) << "kind 4 is kind 0";

    CShaderParameterSet& arrays = *rig.context->GetSet(kSetLightArray);
    EXPECT_EQ(arrays.Records()[kPointLit].elementCount, 12);
    EXPECT_EQ(arrays.Records()[kPointLit].dirtyLength, 12);
    const float* eye = reinterpret_cast<const float*>(rig.context->GetSet(kSetEye)->Records()[0].value);
    EXPECT_EQ(eye[2], 3.0f);
    const float* range = reinterpret_cast<const float*>(rig.context->GetSet(kSetEye)->Records()[1].value);
    EXPECT_EQ(std::vector<float>(range, range + 4), (std::vector<float>{0.25f, -0.25f, 4.0f, 1.0f}));
    EXPECT_EQ(std::memcmp(&rig.context->Storage().w2p, &camera.viewProjection, 64), 0);
}

TEST(RenderContextConstants, ShadowDepthPlaneAndTextureStages)
{
    ContextRig rig;
    S_RENDER_CONTEXT_STORAGE& storage = rig.context->Storage();
    storage.w2s[0].r[3] = {1, 2, 3, 1};  // a translation
    rig.context->m_shadowDepthNear = 2.0f;
    rig.context->m_shadowDepthFar = 2.0f;
    rig.context->UpdateShadowDepthPlane();
    const Math::Matrix44 inverse = Math::MatrixInverse(nullptr, storage.w2s[0]);
    EXPECT_EQ(std::vector<float>(rig.Floats(kSdPlane), rig.Floats(kSdPlane) + 4),
              (std::vector<float>{inverse.r[0].w, inverse.r[1].w, inverse.r[2].w, inverse.r[3].w}));

    // One stage: no rows, dirty without a longer range.
    uint8_t list[12 + 3 * 12] = {};
    list[2] = 1;
    rig.Selectable().m_dirtyMask = 0;
    rig.context->SetTextureStages(list);
    EXPECT_TRUE((rig.Selectable().m_dirtyMask >> kTexBlend & 1) != 0);
    EXPECT_EQ(rig.Selectable().Records()[kTexBlend].dirtyLength, 0);

    // Three stages: stages 1 and 2 give three rows each.
    list[2] = 3;
    const uint16_t modes[2][2] = {{3, 1}, {9, 4}};  // 9 is beyond the table
    std::memcpy(list + 12 + 12 + 4, modes[0], 4);
    std::memcpy(list + 12 + 24 + 4, modes[1], 4);
    rig.context->SetTextureStages(list);
    EXPECT_EQ(rig.Selectable().Records()[kTexBlend].dirtyLength, 6);
    const Math::Vector4& first = storage.texBlend[0];
    EXPECT_EQ(std::vector<float>({first.x, first.y, first.z, first.w}), (std::vector<float>{0, 1, 0, 1}));
    const Math::Vector4& second = storage.texBlend[1];
    EXPECT_EQ(std::vector<float>({second.x, second.y, second.z, second.w}), (std::vector<float>{1, 0, 0, -1}));
    const Math::Vector4& last = storage.texBlend[5];
    EXPECT_EQ(std::vector<float>({last.x, last.y, last.z, last.w}), (std::vector<float>{0, 0, 0, 1}));
}

}  // namespace
