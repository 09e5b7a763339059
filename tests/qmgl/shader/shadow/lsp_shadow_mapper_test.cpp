#include "qmgl/shader/shadow/lsp_shadow_mapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "qmgl/core/math/vector_ops.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "support/recording_allocator.h"
#include "support/shader/volume_oracle.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

S_SHADOW_VIEW LspShadowMapperCamera(const Vector4& light)
{
    S_SHADOW_VIEW v;
    v.eye = {0, 5, 0, 1};
    v.target = {0, 5, 10, 1};
    v.up = {0, 1, 0, 0};
    v.nearZ = 0.5f;
    v.farZ = 40.0f;
    v.fov = 1.0f;
    v.aspect = 1.3f;
    v.lightKind = kShadowLightParallel;
    Vector4 l = light;
    Math::Vector3Normalize(&l, l);
    v.lightVector = l;
    return v;
}

std::vector<Matrix44> LspShadowMapperCasters(uint32_t seed, int count)
{
    return volumeoracle::RandomUprightBoxes(seed, count, -6.0f, 6.0f, 0.0f, 8.0f, 3.0f, 30.0f);
}

// Frame memory for the caster tests.
struct FrameWords {
    explicit FrameWords(uint32_t capacity) : words(capacity + 4, 0u)
    {
        buffer = {words.data(), 0, capacity};
    }
    std::vector<uint32_t> words;
    S_FRAME_WORD_BUFFER buffer;
};

struct MapperRig {
    testsupport::RecordingAllocator allocator;
    CLSPShadowMapper* mapper = nullptr;

    MapperRig() { mapper = CLSPShadowMapper::Create(&allocator); }
    ~MapperRig()
    {
        if (mapper != nullptr)
            mapper->ReleaseReference();
    }

    // One frame as the shadow passes run it; answers whether a caster test
    // was offered.
    bool Frame(const S_SHADOW_VIEW& view, const std::vector<Matrix44>& casters, FrameWords* frame)
    {
        mapper->ShadowView() = view;
        mapper->ShadowView().casterCount = static_cast<uint32_t>(casters.size());
        EXPECT_TRUE(mapper->ResetBounds());
        mapper->SetCasterList(casters.data());
        mapper->FitBounds();
        EXPECT_EQ(mapper->GetCasterList(), nullptr);
        ShadowObjectTest test = mapper->GetCasterTest(1, &frame->buffer, static_cast<uint32_t>(casters.size()));
        if (test != nullptr) {
            for (const Matrix44& box : casters)
                test(mapper, box);
        }
        mapper->UpdateViews();
        return test != nullptr;
    }
};

void LspShadowMapperExpectCastersInMap(CLSPShadowMapper* mapper, const S_SHADOW_VIEW& view, const std::vector<Matrix44>& casters,
                        const char* what)
{
    const Matrix44& out = mapper->GetOutputMatrix();
    Matrix44 basis;
    CConvexVolume frustum;
    BuildShadowCameraBasis(view, &basis);
    BuildShadowCameraVolume(view, basis, &frustum);
    int checked = 0;
    for (const Matrix44& box : casters) {
        CConvexVolume caster;
        BuildFrustumPlanes(&caster, box);
        caster.Close();
        CVolumePointList list;
        IntersectClosedVolumes(&list, caster, frustum);
        for (uint32_t i = 0; i < list.count; ++i) {
            const Vector4 c = Math::Vector4Transform(list.points[i], out);
            ASSERT_GT(c.w, 0.0f) << what;
            EXPECT_LE(std::fabs(c.x / c.w), 1.0f + 1e-4f) << what;
            EXPECT_LE(std::fabs(c.y / c.w), 1.0f + 1e-4f) << what;
            EXPECT_GE(c.z / c.w, -1e-4f) << what;
            EXPECT_LE(c.z / c.w, 1.0f + 1e-4f) << what;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << what;
}

TEST(LSPShadowMapperTest, CreationPlacesTheSettingsBehindAndDestroyFreesOneBlock)
{
    testsupport::RecordingAllocator allocator;
    CLSPShadowMapper* mapper = CLSPShadowMapper::Create(&allocator);
    ASSERT_NE(mapper, nullptr);
    EXPECT_EQ(allocator.LiveCount(), 1);
    EXPECT_EQ(mapper->GetReferenceCount(), 1);
    CShaderParameterSet* settings = mapper->GetSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_GT(reinterpret_cast<uintptr_t>(settings), reinterpret_cast<uintptr_t>(mapper));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(settings) % 16, 0u);
    const int32_t bias = settings->FindParameter("sbias");
    ASSERT_GE(bias, 0);
    float value[4];
    std::memcpy(value, settings->Records()[bias].value, sizeof value);
    EXPECT_EQ(value[0], 0.5f);
    EXPECT_EQ(value[1], 0.0f);
    EXPECT_EQ(value[2], 1.0f);
    EXPECT_EQ(value[3], 0.8f);
    EXPECT_EQ(mapper->Fitter().warpFrustum.nearZ, kShadowEmpty);
    EXPECT_EQ(mapper->Fitter().regionVolume.planeMask, 63u);
    EXPECT_EQ(mapper->Fitter().nearestObjectDepth, FLT_MAX);
    EXPECT_EQ(mapper->Params().useComputedN, 1);
    mapper->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);

    allocator.FailNext(1);
    EXPECT_EQ(CLSPShadowMapper::Create(&allocator), nullptr);
}

TEST(LSPShadowMapperTest, OtherLightKindsGetNoResetAndNoTests)
{
    MapperRig rig;
    ASSERT_NE(rig.mapper, nullptr);
    FrameWords frame(4096);
    for (int32_t kind : {0, 2, 3}) {
        rig.mapper->ShadowView().lightKind = kind;
        rig.mapper->Fitter().hasData = 7;
        EXPECT_FALSE(rig.mapper->ResetBounds()) << kind;
        EXPECT_EQ(rig.mapper->Fitter().hasData, 7u) << kind;
    }
    rig.mapper->ShadowView().lightKind = kShadowLightParallel;
    for (int32_t kind : {0, 2, 3}) {
        EXPECT_EQ(rig.mapper->GetCasterTest(kind, &frame.buffer, 5), nullptr) << kind;
        EXPECT_EQ(rig.mapper->GetReceiverTest(kind), nullptr) << kind;
    }
    EXPECT_EQ(frame.buffer.count, 0u);
}

TEST(LSPShadowMapperTest, WarpedFitsHoldEveryVisibleCasterInEveryMode)
{
    for (uint8_t mode = 0; mode < 4; ++mode) {
        for (uint32_t seed : {11u, 12u}) {
            MapperRig rig;
            rig.mapper->Params().mode = mode;
            const S_SHADOW_VIEW view = LspShadowMapperCamera({0.3f, -1.0f, 0.2f, 0});
            const std::vector<Matrix44> casters = LspShadowMapperCasters(seed, 10);
            FrameWords frame(192 * 10 + 64);
            ASSERT_TRUE(rig.Frame(view, casters, &frame));
            EXPECT_EQ(rig.mapper->Params().warpActive, 1);
            EXPECT_EQ(rig.mapper->GetValidMask(), 1u);
            EXPECT_TRUE(rig.mapper->ViewsReady());
            EXPECT_LE(rig.mapper->Fitter().warpFrustum.tanY, std::tan(kLspWarpHalfAngleLimit));
            LspShadowMapperExpectCastersInMap(rig.mapper, view, casters, mode == 0 ? "mode 0" : mode == 1 ? "mode 1"
                                                                           : mode == 2 ? "mode 2"
                                                                                       : "mode 3");
            EXPECT_NE(rig.mapper->GetReceiverTest(1), nullptr);
        }
    }
}

TEST(LSPShadowMapperTest, LightAlongTheViewTakesTheStraightFit)
{
    for (uint8_t stabilise : {0, 1}) {
        MapperRig rig;
        rig.mapper->Params().stabilise = stabilise;
        rig.mapper->SetTargetSize(1024, 1024);
        // |cos gamma| >= 0.99: the light travels almost along the view.
        const S_SHADOW_VIEW view = LspShadowMapperCamera({0.05f, -0.05f, 1.0f, 0});
        const std::vector<Matrix44> casters = LspShadowMapperCasters(21, 10);
        FrameWords frame(64);
        ASSERT_TRUE(rig.Frame(view, casters, &frame));
        EXPECT_EQ(rig.mapper->Params().warpActive, 0);
        EXPECT_EQ(frame.buffer.count, 0u);  // the box test reserves nothing
        LspShadowMapperExpectCastersInMap(rig.mapper, view, casters, stabilise ? "stabilised" : "straight");
    }
}

TEST(LSPShadowMapperTest, ReservationIsExactAndBounded)
{
    MapperRig rig;
    const S_SHADOW_VIEW view = LspShadowMapperCamera({0.3f, -1.0f, 0.2f, 0});
    const std::vector<Matrix44> casters = LspShadowMapperCasters(5, 3);
    rig.mapper->ShadowView() = view;
    rig.mapper->ShadowView().casterCount = 3;
    ASSERT_TRUE(rig.mapper->ResetBounds());
    rig.mapper->SetCasterList(casters.data());
    rig.mapper->FitBounds();

    FrameWords frame(10000);
    frame.words[0] = 100;
    // No objects: no test, nothing reserved.
    EXPECT_EQ(rig.mapper->GetCasterTest(1, &frame.buffer, 0), nullptr);
    EXPECT_EQ(frame.buffer.count, 0u);
    EXPECT_EQ(frame.buffer.current, frame.words.data());

    // A reservation that does not fit leaves the record alone.
    FrameWords small(192 * 3 + 4);
    EXPECT_EQ(rig.mapper->GetCasterTest(1, &small.buffer, 3), nullptr);
    EXPECT_EQ(small.buffer.count, 0u);
    EXPECT_EQ(small.buffer.current, small.words.data());

    ShadowObjectTest test = rig.mapper->GetCasterTest(1, &frame.buffer, 3);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(frame.buffer.count, 192u * 3 + 4);
    EXPECT_EQ(frame.buffer.current, frame.words.data() + 192 * 3 + 4);
    EXPECT_EQ(*frame.buffer.current, 100u + 192 * 3 + 4);
    const CLSPShadowFitter& fitter = rig.mapper->Fitter();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(fitter.pointBuffer) % 16, 0u);
    EXPECT_GE(reinterpret_cast<uintptr_t>(fitter.pointBuffer), reinterpret_cast<uintptr_t>(frame.words.data()));
    EXPECT_EQ(fitter.pointCapacity, 48u * 3);
    EXPECT_LE(reinterpret_cast<uintptr_t>(fitter.pointBuffer + fitter.pointCapacity),
              reinterpret_cast<uintptr_t>(frame.buffer.current));

    // Testing more objects than were counted stops at the capacity.
    FrameWords one(192 + 8);
    ShadowObjectTest narrow = rig.mapper->GetCasterTest(1, &one.buffer, 1);
    ASSERT_NE(narrow, nullptr);
    const std::vector<Matrix44> many = LspShadowMapperCasters(6, 30);
    for (const Matrix44& box : many)
        narrow(rig.mapper, box);
    EXPECT_LE(fitter.pointCount, 48u);
    EXPECT_EQ(fitter.pointCount, 48u);
    EXPECT_GT(fitter.droppedPoints, 0u);
}

TEST(LSPShadowMapperTest, EmptyRegionRunsTheViewUpdateAndOffersNoTest)
{
    MapperRig rig;
    S_SHADOW_VIEW view = LspShadowMapperCamera({0.3f, -1.0f, 0.2f, 0});
    // One caster behind the camera.
    Matrix44 box{};
    box.r[0] = {1, 0, 0, 0};
    box.r[1] = {0, 1, 0, 0};
    box.r[2] = {0, 0, 1, 0};
    box.r[3] = {0, 5, -20, 1};
    rig.mapper->ShadowView() = view;
    rig.mapper->ShadowView().casterCount = 1;
    ASSERT_TRUE(rig.mapper->ResetBounds());
    rig.mapper->SetCasterList(&box);
    rig.mapper->FitBounds();
    EXPECT_EQ(rig.mapper->Fitter().regionValid, 0u);
    FrameWords frame(4096);
    EXPECT_FALSE(rig.mapper->ViewsReady());
    EXPECT_EQ(rig.mapper->GetCasterTest(1, &frame.buffer, 1), nullptr);
    EXPECT_TRUE(rig.mapper->ViewsReady());
    EXPECT_EQ(frame.buffer.count, 0u);
    // No data: the camera view with [3][3] = 2 * far.
    Matrix44 want = rig.mapper->ShadowView().viewMatrix;
    want.r[3].w = 2.0f * view.farZ;
    EXPECT_EQ(0, std::memcmp(&rig.mapper->GetOutputMatrix(), &want, sizeof want));
    EXPECT_EQ(rig.mapper->GetValidMask(), 0u);
}

TEST(LSPShadowMapperTest, WeightedRecentringThatIsNotSmallerChangesNothing)
{
    MapperRig rig;
    const S_SHADOW_VIEW view = LspShadowMapperCamera({0.3f, -1.0f, 0.2f, 0});
    const std::vector<Matrix44> casters = LspShadowMapperCasters(31, 8);
    rig.mapper->ShadowView() = view;
    rig.mapper->ShadowView().casterCount = 8;
    ASSERT_TRUE(rig.mapper->ResetBounds());
    rig.mapper->SetCasterList(casters.data());
    rig.mapper->FitBounds();
    FrameWords frame(192 * 8 + 8);
    ShadowObjectTest test = rig.mapper->GetCasterTest(1, &frame.buffer, 8);
    ASSERT_NE(test, nullptr);
    for (const Matrix44& box : casters)
        test(rig.mapper, box);
    CLSPShadowFitter& fitter = rig.mapper->Fitter();
    ASSERT_GT(fitter.weightTotal, 0.0f);
    // A centre far off to the side can only make the fit larger.
    fitter.weightedSum.x = 1000.0f * fitter.weightTotal;
    const CBounds before = fitter.casterTestBounds;
    const Matrix44 viewBefore = fitter.lightView;
    Matrix44 out{};
    fitter.FitWarpWeighted(&out);
    EXPECT_EQ(0, std::memcmp(&fitter.casterTestBounds, &before, sizeof before));
    EXPECT_EQ(0, std::memcmp(&fitter.lightView, &viewBefore, sizeof viewBefore));
}

TEST(LSPShadowMapperTest, StraightSnappingNeedsATargetAndARange)
{
    MapperRig rig;
    CLSPShadowFitter& fitter = rig.mapper->Fitter();
    rig.mapper->Params().stabilise = 1;
    rig.mapper->ShadowView() = LspShadowMapperCamera({0, -1, 0, 0});
    fitter.lightView = Matrix44{};
    fitter.lightView.r[0].x = fitter.lightView.r[1].y = fitter.lightView.r[2].z = fitter.lightView.r[3].w = 1.0f;
    fitter.lightView.r[3] = {0.123f, 0.456f, 0.0f, 1.0f};
    // A region collapsed in x: its snapping step is 0.
    fitter.regionBounds.min = {2.0f, -3.0f, 0.0f, 1.0f};
    fitter.regionBounds.max = {2.0f, 3.0f, 10.0f, 1.0f};
    fitter.nearestObjectDepth = 1.0f;
    Matrix44 out = ShadowZeroMatrix();
    fitter.FitStraight(&out, 512, 512);
    EXPECT_TRUE(std::isfinite(fitter.lightView.r[3].x));
    EXPECT_TRUE(std::isfinite(fitter.lightView.r[3].y));
    const Matrix44 zero = ShadowZeroMatrix();
    EXPECT_EQ(0, std::memcmp(&out, &zero, sizeof out));  // collapsed: output untouched

    // Without a target nothing snaps: the translation is the plain centring.
    fitter.lightView.r[3] = {0.123f, 0.456f, 0.0f, 1.0f};
    fitter.regionBounds.min.x = -1.0f;
    fitter.nearestObjectDepth = 1.0f;
    fitter.FitStraight(&out, 0, 0);
    EXPECT_FLOAT_EQ(fitter.lightView.r[3].x, 0.123f - 0.5f);
    // With one, the translation lands on the texel grid.
    fitter.lightView.r[3] = {0.123f, 0.456f, 0.0f, 1.0f};
    fitter.nearestObjectDepth = 1.0f;
    fitter.FitStraight(&out, 510, 510);
    const double step = 3.0 / 512.0;
    const double cells = double(fitter.lightView.r[3].x) / step;
    EXPECT_NEAR(cells, std::round(cells), 1e-3);
}

}  // namespace
}  // namespace qmgl
