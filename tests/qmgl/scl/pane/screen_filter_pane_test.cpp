#include "qmgl/scl/pane/screen_filter_pane.h"

#include <gtest/gtest.h>

#include "host/gpu/failure_injector.h"
#include "../pane_test_kind.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/geometry/layout_render_settings.h"
#include "qmgl/scl/pane/pane_kind_sizes.h"
#include "../recording_renderer.h"
#include "support/device/device_creation_rig.h"

namespace {

using qmgl::CTexture;
using qmgl::scl::CLayout;
using qmgl::scl::CScreenFilterPane;
using scltest::PaneRig;
using scltest::RecordingRenderer;

// Tokens the test passes by hand.
class ScriptedTokens final : public qmgl::scl::ILayoutGpuTokens {
public:
    uint64_t IssueToken() override { return next; }
    bool IsTokenPassed(uint64_t token) override { return token <= passed; }

    uint64_t next = 7;
    uint64_t passed = 0;
};

// A layout on a device: screen and reference 640 x 480.
struct FilterRig {
    FilterRig()
    {
        EXPECT_NE(device.Make(), nullptr);
        EXPECT_TRUE(device.device->Create(testsupport::MakeDisplayDesc(320, 240), nullptr));
        holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
        layout = CLayout::Create(&heap, device.device, nullptr, 0, 16384, true);
        EXPECT_TRUE(layout->ReserveStorage(holder, 0, 4, 1, 2));
        layout->SetScreenSize(640, 480);
        layout->SetReferenceSize(640, 480);
        layout->SetGpuTokens(&tokens);
    }
    ~FilterRig()
    {
        DropLayout();
        qmgl::scl::CAllocatorHolder::Drop(holder);
    }
    // The layout and its panes go now.
    void DropLayout()
    {
        if (layout != nullptr)
            layout->ReleaseReference();
        layout = nullptr;
    }
    FilterRig(const FilterRig&) = delete;
    FilterRig& operator=(const FilterRig&) = delete;

    CScreenFilterPane* Pane(const char* name, int32_t kind = 11, uint16_t width = 200, uint16_t height = 100)
    {
        auto* pane = static_cast<CScreenFilterPane*>(layout->CreatePaneSized(name, kind, width, height, 0));
        if (pane != nullptr)
            pane->UpdateMatrixTree(nullptr, false);
        return pane;
    }

    testsupport::DeviceCreationRig device;
    testsupport::RecordingAllocator heap;
    qmgl::scl::CAllocatorHolder* holder = nullptr;
    CLayout* layout = nullptr;
    ScriptedTokens tokens;
};

void SetTarget(RecordingRenderer* renderer, int32_t width, int32_t height)
{
    renderer->hasTarget = true;
    renderer->target.width = width;
    renderer->target.height = height;
    renderer->target.viewProjection = Math::Matrix44{};
    renderer->target.viewProjection.r[0].x = 2.0f / static_cast<float>(width);
    renderer->target.viewProjection.r[1].y = 2.0f / static_cast<float>(height);
    renderer->target.viewProjection.r[2].z = 1.0f;
    renderer->target.viewProjection.r[3].w = 1.0f;
}

TEST(ScreenFilterPane, EachKindHasItsTypeDefaultsGroupsAndLevels)
{
    const struct {
        int32_t kind;
        int32_t type;
        float first;
        float fourth;
        uint32_t groups;  // bit n: track group n accepted
        int32_t levels;
    } cases[] = {
        {11, 0, 0.166f, 39.0f, 0x041, 1},
        {12, 2, 0.0f, 0.0f, 0x200, 1},
        {13, 3, 0.0f, 0.0f, 0x000, 3},
    };
    for (const auto& c : cases) {
        PaneRig rig;
        qmgl::scl::S_PANE_CREATE_PARAMS params = qmgl::scl::S_PANE_CREATE_PARAMS::FromSize(20, 10);
        qmgl::scl::CPaneFactory factory;
        factory.Init(nullptr, &rig.arena, nullptr, 0);
        auto* pane = static_cast<CScreenFilterPane*>(
            qmgl::scl::CreatePaneByKind(&factory, c.kind, "f", nullptr, params, true));
        ASSERT_NE(pane, nullptr) << c.kind;
        EXPECT_EQ(pane->GetKindCode(), c.kind);
        EXPECT_EQ(pane->GetFilterType(), c.type) << c.kind;
        EXPECT_EQ(pane->GetCaptureMipLevels(), c.levels) << c.kind;
        if (c.type == 0) {
            EXPECT_FLOAT_EQ(pane->GetFilterParameters()->constants[0], c.first);
            EXPECT_FLOAT_EQ(pane->GetFilterParameters()->constants[1], 0.0833f);
            EXPECT_FLOAT_EQ(pane->GetFilterParameters()->constants[2], 0.75f);
            EXPECT_FLOAT_EQ(pane->GetFilterParameters()->constants[3], c.fourth);
        } else if (c.type == 2) {
            EXPECT_EQ(pane->GetFilterParameters()->samples[0], 0.0f);
            EXPECT_EQ(pane->GetFilterParameters()->samples[1], 0.0f);
        } else {
            const qmgl::scl::S_FILTER_SPREAD_PARAMETERS& spread = pane->GetFilterParameters()->spread;
            EXPECT_EQ(spread.textures[0], nullptr);
            EXPECT_FLOAT_EQ(spread.level, 100.0f);
            EXPECT_FLOAT_EQ(spread.lowerSpread, 50.0f);
            EXPECT_FLOAT_EQ(spread.upperSpread, 500.0f);
            EXPECT_EQ(spread.passCount, 3);
            EXPECT_FLOAT_EQ(spread.passStrength, 25.0f);
        }
        for (int32_t group = 0; group <= 10; ++group)
            EXPECT_EQ(pane->HasAnimationTarget(0, group), ((c.groups >> group) & 1) != 0)
                << "kind " << c.kind << " group " << group;
        // One quad with its two snapshots, so that a deferred list has room for it.
        EXPECT_EQ(pane->GetQuadCount(), 1);
        EXPECT_EQ(pane->GetCacheBytes(),
                  uint64_t{pane->GetGeometry()->GetSnapshotSize()} + pane->GetFilterItem()->GetSnapshotSize());
        EXPECT_EQ(qmgl::scl::GetPaneKindAllocationSize(c.kind, "f", "u") -
                      qmgl::scl::GetPaneKindAllocationSize(c.kind, "f", nullptr),
                  2u);
        pane->ReleaseReference();
        EXPECT_EQ(rig.heap.LiveCount(), 1) << c.kind;
    }
}

TEST(ScreenFilterPane, TheSampleAmountCurveWritesTheSecondValue)
{
    PaneRig rig;
    qmgl::scl::CScreenFilterPaneB* pane = qmgl::scl::CScreenFilterPaneB::Create(&rig.arena, "f", nullptr, 8, 8, true);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->PrepareStorage(0, 4, rig.holder));
    qmgl::scl::CAnimationCurve* curve = scltest::MakeConstantCurve(rig, 0.25f);
    EXPECT_FALSE(pane->BindCurve(0, curve, false, 0)) << "transform curves have no effect";
    EXPECT_TRUE(pane->BindCurve(75, curve, false, 0));
    pane->ApplyAnimation(0.0f, qmgl::scl::S_ANIMATION_ENABLES::All());
    EXPECT_FLOAT_EQ(pane->GetFilterParameters()->samples[1], 0.25f);
    curve->ReleaseReference();
    pane->ReleaseReference();
}

TEST(ScreenFilterPane, NoCaptureTextureAnswersFalse)
{
    PaneRig rig;
    qmgl::scl::CScreenFilterPaneA* pane = qmgl::scl::CScreenFilterPaneA::Create(&rig.arena, "f", nullptr, 8, 8, true);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->PrepareStorage(0, 0, rig.holder));
    RecordingRenderer renderer;
    SetTarget(&renderer, 640, 480);
    EXPECT_FALSE(pane->Draw(&renderer, false));
    EXPECT_TRUE(renderer.submissions.empty());
    pane->ReleaseReference();
}

TEST(ScreenFilterPane, EqualPanesOfOneLayoutShareOneTarget)
{
    FilterRig rig;
    CScreenFilterPane* a = rig.Pane("a");
    CScreenFilterPane* b = rig.Pane("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a->GetCaptureTexture(), nullptr);
    EXPECT_EQ(a->GetCaptureTexture(), b->GetCaptureTexture());
    EXPECT_EQ(a->GetCaptureTexture()->Record().width, 200);
    EXPECT_EQ(a->GetCaptureTexture()->Record().height, 100);
    EXPECT_EQ(rig.layout->GetRenderTargetCount(), 1u);

    // The capture scales by screen / reference; a spread pane keeps a
    // three-level screen target and a half-size one.
    rig.layout->SetReferenceSize(1280, 960);
    CScreenFilterPane* small = rig.Pane("small");
    ASSERT_NE(small, nullptr);
    ASSERT_NE(small->GetCaptureTexture(), nullptr);
    EXPECT_EQ(small->GetCaptureTexture()->Record().width, 100);
    EXPECT_EQ(small->GetCaptureTexture()->Record().height, 50);
    CScreenFilterPane* spread = rig.Pane("spread", 13);
    ASSERT_NE(spread, nullptr);
    ASSERT_NE(spread->GetCaptureTexture(), nullptr);
    EXPECT_EQ(spread->GetCaptureTexture()->Record().width, 640);
    EXPECT_EQ(spread->GetCaptureTexture()->Record().MipCount(), 3u);
    ASSERT_NE(spread->GetSpreadTexture(1), nullptr);
    EXPECT_EQ(spread->GetSpreadTexture(1)->Record().width, 320);
}

// Kind 13 with the private-targets switch on makes its capture (three
// levels, kept by the layout), B (half size) and D (the depth format) when
// it joins a layout; with the switch off it counts on the shared capture,
// half-size and depth textures and stops at the first one missing. Either
// way every draw hands on this frame's shared A and C, uncounted.
TEST(ScreenFilterPane, TheSpreadKindMakesOrSharesItsTargetsAndReadsTheFrameTextures)
{
    struct Case {
        const char* name;
        uint8_t privateTargets;
        uint32_t sharedSlots;  // bit n: shared texture n is set
        bool capture;
        bool b;
        bool d;
    };
    const Case cases[] = {
        {"own targets", 1, 0x1F, true, true, true},
        {"own targets without shared ones", 1, 0x18, true, true, true},
        {"shared targets", 0, 0x1F, true, true, true},
        {"no shared half-size texture", 0, 0x1D, true, false, false},
        {"no shared capture", 0, 0x1E, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterRig rig;
        CTexture* shared[qmgl::scl::kSharedFilterTextureCount] = {};
        for (uint32_t slot = 0; slot < qmgl::scl::kSharedFilterTextureCount; ++slot) {
            shared[slot] = rig.device.device->CreateRenderTarget(64, 32, 1, 1, 0, false);
            ASSERT_NE(shared[slot], nullptr);
            ASSERT_TRUE(qmgl::scl::SetSharedFilterTexture(slot, ((c.sharedSlots >> slot) & 1) != 0 ? shared[slot]
                                                                                                   : nullptr));
        }
        qmgl::scl::GetLayoutRenderSettings().privateTargets = c.privateTargets;
        CScreenFilterPane* pane = rig.Pane("spread", 13);
        ASSERT_NE(pane, nullptr);
        CTexture* capture = pane->GetCaptureTexture();
        ASSERT_EQ(capture != nullptr, c.capture);
        ASSERT_EQ(pane->GetSpreadTexture(1) != nullptr, c.b);
        ASSERT_EQ(pane->GetSpreadTexture(3) != nullptr, c.d);
        const qmgl::scl::S_FILTER_SPREAD_PARAMETERS& spread = pane->GetFilterParameters()->spread;
        EXPECT_EQ(spread.textures[1], pane->GetSpreadTexture(1));
        EXPECT_EQ(spread.textures[3], pane->GetSpreadTexture(3));
        if (c.privateTargets != 0) {
            EXPECT_EQ(capture->Record().width, 640);
            EXPECT_EQ(capture->Record().MipCount(), 3u);
            EXPECT_EQ(pane->GetSpreadTexture(1)->Record().width, 320);
            EXPECT_EQ(pane->GetSpreadTexture(3)->Record().width, 640);
            EXPECT_EQ(pane->GetSpreadTexture(3)->Record().EngineFormat(), 108) << "the depth format";
            EXPECT_EQ(rig.layout->GetRenderTargetCount(), 1u) << "only the capture is kept";
        } else {
            EXPECT_EQ(rig.layout->GetRenderTargetCount(), 0u) << "shared ones are not the layout's";
            if (c.capture) {
                EXPECT_EQ(capture, shared[qmgl::scl::kSharedFilterCapture]);
            }
            if (c.d) {
                EXPECT_EQ(pane->GetSpreadTexture(1), shared[qmgl::scl::kSharedFilterHalfSize]);
                EXPECT_EQ(pane->GetSpreadTexture(3), shared[qmgl::scl::kSharedFilterDepth]);
            }
        }
        RecordingRenderer renderer;
        SetTarget(&renderer, 640, 480);
        EXPECT_EQ(pane->Draw(&renderer, false), c.capture) << "no capture: false";
        if (c.capture) {
            EXPECT_EQ(spread.textures[0], shared[qmgl::scl::kSharedFilterFrameA]);
            EXPECT_EQ(spread.textures[2], shared[qmgl::scl::kSharedFilterFrameC]);
            // A new frame's textures are read at the next draw.
            ASSERT_TRUE(qmgl::scl::SetSharedFilterTexture(qmgl::scl::kSharedFilterFrameA, nullptr));
            EXPECT_TRUE(pane->Draw(&renderer, false));
            EXPECT_EQ(spread.textures[0], nullptr);
        }
        rig.DropLayout();
        qmgl::scl::ReleaseSharedFilterTextures();
        for (CTexture* texture : shared) {
            EXPECT_EQ(texture->GetReferenceCount(), 1) << "every count the pane took goes with it";
            texture->ReleaseReference();
        }
    }
    qmgl::scl::GetLayoutRenderSettings().privateTargets = 1;
}

// A copy of a spread pane starts with none of the source's textures: with
// no shared ones to take it has none at all; its values are the source's.
TEST(ScreenFilterPane, ACopiedSpreadPaneKeepsNoneOfTheSourcesTextures)
{
    FilterRig rig;
    CScreenFilterPane* source = rig.Pane("spread", 13);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->GetSpreadTexture(1), nullptr);
    qmgl::scl::GetLayoutRenderSettings().privateTargets = 0;
    auto* copy = static_cast<CScreenFilterPane*>(rig.layout->ClonePane("copy", source));
    qmgl::scl::GetLayoutRenderSettings().privateTargets = 1;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetCaptureTexture(), nullptr);
    for (const void* texture : copy->GetFilterParameters()->spread.textures)
        EXPECT_EQ(texture, nullptr);
    EXPECT_FLOAT_EQ(copy->GetFilterParameters()->spread.upperSpread, 500.0f) << "the values are copied";
}

TEST(ScreenFilterPane, AZeroReferenceSizeMakesNoTarget)
{
    FilterRig rig;
    rig.layout->SetReferenceSize(0, 480);
    CScreenFilterPane* pane = rig.Pane("a");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetCaptureTexture(), nullptr);
    RecordingRenderer renderer;
    SetTarget(&renderer, 640, 480);
    EXPECT_FALSE(pane->Draw(&renderer, false));
}

TEST(ScreenFilterPane, AResizeReplacesTheTargetAndReleasesTheOldOneLater)
{
    FilterRig rig;
    CScreenFilterPane* pane = rig.Pane("a");
    ASSERT_NE(pane, nullptr);
    CTexture* old = pane->GetCaptureTexture();
    ASSERT_NE(old, nullptr);
    old->AddReference();  // the test's own, to watch the others go
    RecordingRenderer renderer;
    SetTarget(&renderer, 640, 480);
    ASSERT_TRUE(pane->Draw(&renderer, false));
    EXPECT_EQ(pane->GetCaptureTexture(), old) << "the size has not changed";
    qmgl::scl::S_FILTER_RECORD record{};
    static_cast<qmgl::scl::IFilterDrawItem*>(renderer.submissions[0].item)->GetFilterRecord(&record);
    EXPECT_EQ(record.capture, old);
    EXPECT_EQ(pane->GetGeometry()->GetTexCoords()[3].u, 1.0f);

    rig.layout->SetScreenSize(1280, 960);
    ASSERT_TRUE(pane->Draw(&renderer, false));
    CTexture* replacement = pane->GetCaptureTexture();
    ASSERT_NE(replacement, old);
    EXPECT_EQ(replacement->Record().width, 400);
    EXPECT_EQ(replacement->Record().height, 200);
    EXPECT_EQ(pane->GetPreviousCaptureTexture(), old);
    EXPECT_EQ(pane->GetReleaseToken(), 7u);

    const Math::Vector4 here{};
    pane->UpdateTree(&here, 1.0f);  // the GPU has not passed the token
    EXPECT_EQ(pane->GetPreviousCaptureTexture(), old);
    rig.tokens.passed = 7;
    pane->UpdateTree(&here, 1.0f);  // passed: the token is cleared, the target stays this frame
    EXPECT_EQ(pane->GetPreviousCaptureTexture(), old);
    EXPECT_EQ(pane->GetReleaseToken(), 0u);
    EXPECT_EQ(old->GetReferenceCount(), 3);
    pane->UpdateTree(&here, 1.0f);  // the next update releases it
    EXPECT_EQ(pane->GetPreviousCaptureTexture(), nullptr);
    EXPECT_EQ(old->GetReferenceCount(), 1);
    EXPECT_EQ(rig.layout->GetRenderTargetCount(), 1u);
    old->ReleaseReference();
}

TEST(ScreenFilterPane, AFailedResizeKeepsDrawingWithTheOldTarget)
{
    FilterRig rig;
    CScreenFilterPane* pane = rig.Pane("a");
    ASSERT_NE(pane, nullptr);
    CTexture* old = pane->GetCaptureTexture();
    ASSERT_NE(old, nullptr);
    RecordingRenderer renderer;
    SetTarget(&renderer, 640, 480);
    rig.layout->SetScreenSize(1280, 960);

    // No token: no replacement.
    rig.tokens.next = 0;
    ASSERT_TRUE(pane->Draw(&renderer, false));
    EXPECT_EQ(pane->GetCaptureTexture(), old);
    // A token, but the new target cannot be made.
    rig.tokens.next = 9;
    rig.device.hostDevice->Failures().Inject(host::gpu::Call::CreateTexture2D, host::gpu::kErrorOutOfMemory, 0, 1);
    ASSERT_TRUE(pane->Draw(&renderer, false));
    EXPECT_EQ(pane->GetCaptureTexture(), old);
    EXPECT_EQ(pane->GetPreviousCaptureTexture(), nullptr);
    EXPECT_EQ(pane->GetReleaseToken(), 0u);
    EXPECT_EQ(renderer.submissions.size(), 2u);
    // A target without a size changes nothing either.
    SetTarget(&renderer, 0, 0);
    renderer.target.viewProjection.r[3].w = 1.0f;
    ASSERT_TRUE(pane->Draw(&renderer, false));
    EXPECT_EQ(pane->GetCaptureTexture(), old);
}

}  // namespace
