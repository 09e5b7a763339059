// The game's shadow mappers: the end-of-slice pop flags, the cascade clip
// and its switch, creation and its failure.
#include <gtest/gtest.h>

#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "qmgl/model/camera.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "support/recording_allocator.h"

namespace {

using Graphics::Tarq5CascadeShadowMapper;
using Graphics::Tarq5ShadowMapper;

TEST(Tarq5ShadowMapper, EndPopFlagsFollowTheTargetKindAndKeepDepth)
{
    struct Case {
        uint32_t n;
        bool depthTarget;
        bool keepDepth;
        uint32_t flags;
    };
    const Case cases[] = {
        {0, false, false, 0x1},        {3, false, false, 0xF},        {8, false, false, 0xFF},
        {9, false, true, 0xFF},        {0, true, true, 0x40000000},   {2, true, true, 0x40000003},
        {2, true, false, 0x3},         {8, true, true, 0x400000FF},   {0, true, false, 0x0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tarq5ShadowMapper::EndPopFlags(c.n, c.depthTarget, c.keepDepth), c.flags)
            << c.n << " " << c.depthTarget << " " << c.keepDepth;
}

TEST(Tarq5ShadowMapper, CreationKeepsDepthADepthViewDoesNotAndAFailedBlockGivesNull)
{
    testsupport::RecordingAllocator allocator;
    // Frames keep their mappers in their memory: other tests' may still count.
    const int32_t before = Tarq5ShadowMapper::GetLiveCount();
    Tarq5ShadowMapper* kept = Tarq5ShadowMapper::Create(&allocator);
    Tarq5ShadowMapper* view = Tarq5ShadowMapper::CreateDepthView(&allocator);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(kept->GetKeepDepth());
    EXPECT_FALSE(view->GetKeepDepth());
    ASSERT_NE(kept->GetSettings(), nullptr);
    EXPECT_GE(kept->GetSettings()->FindParameter("sbias"), 0) << "the engine's default settings";
    EXPECT_EQ(Tarq5ShadowMapper::GetLiveCount(), before + 2);
    kept->ReleaseReference();
    view->ReleaseReference();
    EXPECT_EQ(Tarq5ShadowMapper::GetLiveCount(), before);

    allocator.FailNext(2);
    EXPECT_EQ(Tarq5ShadowMapper::CreateDepthView(&allocator), nullptr);
    EXPECT_EQ(Tarq5CascadeShadowMapper::Create(&allocator), nullptr);
}

TEST(Tarq5ShadowMapper, ReversedDepthIsTheViewCamerasFlag)
{
    testsupport::RecordingAllocator allocator;
    Tarq5ShadowMapper* mapper = Tarq5ShadowMapper::Create(&allocator);
    ASSERT_NE(mapper, nullptr);
    EXPECT_FALSE(Graphics::IsReversedDepthMapper(mapper));
    mapper->m_viewCamera.flags = qmgl::kCameraReversedDepth;
    EXPECT_TRUE(Graphics::IsReversedDepthMapper(mapper));
    EXPECT_FALSE(Graphics::IsReversedDepthMapper(nullptr));
    mapper->ReleaseReference();
}

// An oriented box of half size h around c.
Math::Matrix44 Box(const Math::Vector4& c, float h)
{
    Math::Matrix44 box{};
    box.r[0] = Math::Vector4{h, 0, 0, 0};
    box.r[1] = Math::Vector4{0, h, 0, 0};
    box.r[2] = Math::Vector4{0, 0, h, 0};
    box.r[3] = Math::Vector4{c.x, c.y, c.z, 1.0f};
    return box;
}

Math::Matrix44 Tarq5ShadowMapperIdentity()
{
    Math::Matrix44 m{};
    m.r[0].x = m.r[1].y = m.r[2].z = m.r[3].w = 1.0f;
    return m;
}

// Cascade 0 is world space itself; cascade 1 is shifted 4 to the left, so
// its window covers world x in [3, 5].
struct CascadeRig {
    testsupport::RecordingAllocator allocator;
    Tarq5CascadeShadowMapper* mapper = Tarq5CascadeShadowMapper::Create(&allocator);
    CascadeRig()
    {
        mapper->ShadowView().lightKind = qmgl::kShadowLightParallel;
        mapper->SetCascadeViewProjection(0, Tarq5ShadowMapperIdentity());
        Math::Matrix44 shifted = Tarq5ShadowMapperIdentity();
        shifted.r[3].x = -4.0f;
        mapper->SetCascadeViewProjection(1, shifted);
        mapper->SetCascadeMask(0x80000003u);
    }
    ~CascadeRig() { mapper->ReleaseReference(); }
};

TEST(Tarq5CascadeShadowMapper, TheClipSetsTheCascadesABoxReachesAndGrowsTheirLimits)
{
    CascadeRig rig;
    Tarq5CascadeShadowMapper* m = rig.mapper;
    EXPECT_TRUE(m->GetClipPerCaster()) << "on after construction";
    EXPECT_EQ(m->GetReceiverBoxMin().x, 0.0f);
    EXPECT_EQ(m->GetActiveCascades(), 3u) << "bit 31 is not a cascade";

    struct Case {
        Math::Vector4 centre;
        float half;
        uint32_t bits;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f, 1.0f}, 0.5f, 0x1},    // inside cascade 0 only
        {{2.0f, 0.0f, 0.0f, 1.0f}, 1.5f, 0x3},    // spans x 0.5 to 3.5: both windows
        {{4.0f, 0.0f, 0.0f, 1.0f}, 0.5f, 0x2},    // cascade 1 only
        {{0.0f, 5.0f, 0.0f, 1.0f}, 0.5f, 0x0},    // above both windows
        {{0.0f, 0.0f, 1.5f, 1.0f}, 0.25f, 0x0},   // nearest depth 1.25: behind the far depth
        {{0.0f, 0.0f, 1.25f, 1.0f}, 0.5f, 0x1},   // nearest depth 0.75 reaches in
    };
    for (const Case& c : cases) {
        m->ResetBounds();
        EXPECT_EQ(m->ClipToCascades(Box(c.centre, c.half)), c.bits) << c.centre.x << "," << c.centre.y;
        EXPECT_EQ(m->GetUsedCascades(), c.bits);
    }

    // Limits grow over several boxes; the depth value is the last box's nearest.
    m->ResetBounds();
    m->ClipToCascades(Box({0.0f, 0.0f, 0.0f, 1.0f}, 0.25f));
    m->ClipToCascades(Box({0.5f, -0.5f, 0.5f, 1.0f}, 0.25f));
    const auto& r = m->GetCascadeReceiver(0);
    EXPECT_TRUE(r.touched);
    EXPECT_FLOAT_EQ(r.minimum.x, -0.25f);
    EXPECT_FLOAT_EQ(r.maximum.x, 0.75f);
    EXPECT_FLOAT_EQ(r.minimum.y, -0.75f);
    EXPECT_FLOAT_EQ(r.maximum.z, 0.75f);
    EXPECT_FLOAT_EQ(r.depth, 0.25f);
    EXPECT_FALSE(m->GetCascadeReceiver(1).touched);

    // Only active cascades take part.
    m->ResetBounds();
    m->SetCascadeMask(0x80000002u);
    EXPECT_EQ(m->ClipToCascades(Box({2.5f, 0.0f, 0.0f, 1.0f}, 1.0f)), 0x2u);
}

TEST(Tarq5CascadeShadowMapper, TheCasterTestFollowsTheSwitchTheKindAndTheMask)
{
    CascadeRig rig;
    Tarq5CascadeShadowMapper* m = rig.mapper;
    EXPECT_EQ(m->GetCasterTest(qmgl::kShadowLightParallel, nullptr, 0), nullptr) << "no casters";
    EXPECT_EQ(m->GetCasterTest(qmgl::kShadowLightPoint, nullptr, 4), nullptr) << "not a parallel light";
    qmgl::ShadowObjectTest test = m->GetCasterTest(qmgl::kShadowLightParallel, nullptr, 4);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test(m, Box({4.0f, 0.0f, 0.0f, 1.0f}, 0.5f)), 0x2u);

    // Switch off: every caster goes to all cascades and the fit clips the
    // receiver box instead.
    m->ResetBounds();
    m->SetClipPerCaster(false);
    EXPECT_EQ(test(m, Box({0.0f, 9.0f, 0.0f, 1.0f}, 0.5f)), Graphics::kAllCascadesResult);
    EXPECT_EQ(m->GetUsedCascades(), 0u);
    m->SetReceiverBox(Math::Vector4{3.5f, -0.5f, -0.5f, 0.0f}, Math::Vector4{4.5f, 0.5f, 0.5f, 0.0f});
    m->UpdateViews();
    EXPECT_EQ(m->GetUsedCascades(), 0x2u);
    EXPECT_FLOAT_EQ(m->GetCascadeReceiver(1).minimum.x, -0.5f);

    // No active cascade: the fit is finished at once and there is no test.
    m->ResetBounds();
    m->SetCascadeMask(0x80000000u);
    EXPECT_EQ(m->GetCasterTest(qmgl::kShadowLightParallel, nullptr, 4), nullptr);
    EXPECT_EQ(m->GetUsedCascades(), 0u) << "the receiver box reaches no inactive cascade";
}

}  // namespace
