#include "qmgl/scl/pane/blur_pane.h"

#include <gtest/gtest.h>

#include "../pane_test_kind.h"
#include "qmgl/scl/animation/animation_curve.h"
#include "qmgl/scl/pane/pane_kind_sizes.h"
#include "../recording_renderer.h"

namespace {

using qmgl::scl::CBlurPane;
using qmgl::scl::IBlurQuadDrawItem;
using qmgl::scl::S_PIXEL_RECT;
using scltest::PaneRig;
using scltest::RecordingRenderer;

// A 640 x 480 target whose view-projection maps layout units to pixels
// (origin at the centre, Y up).
void SetScreenTarget(RecordingRenderer* renderer)
{
    renderer->hasTarget = true;
    renderer->target.target = renderer;
    renderer->target.width = 640;
    renderer->target.height = 480;
    Math::Matrix44& m = renderer->target.viewProjection;
    m = Math::Matrix44{};
    m.r[0].x = 2.0f / 640.0f;
    m.r[1].y = 2.0f / 480.0f;
    m.r[2].z = 1.0f;
    m.r[3].w = 1.0f;
}

// A drawable 200 x 100 blur pane with its world matrix current.
CBlurPane* MakeBlurPane(PaneRig& rig)
{
    CBlurPane* pane = CBlurPane::Create(&rig.arena, "frost", nullptr, 200, 100, true);
    if (pane == nullptr || !pane->PrepareStorage(2, 4, rig.holder))
        return pane;
    pane->UpdateMatrixTree(nullptr, false);
    return pane;
}

TEST(BlurPane, CreatesWithItsDefaultsAndCountsOneQuad)
{
    PaneRig rig;
    CBlurPane* pane = MakeBlurPane(rig);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetKindCode(), 6);
    EXPECT_FLOAT_EQ(pane->GetBlurParameters()->amount, 50.0f);
    EXPECT_FLOAT_EQ(pane->GetBlurParameters()->scale, 1.0f);
    EXPECT_EQ(pane->GetBlurParameters()->mode, 0);
    const S_PIXEL_RECT& rect = pane->GetPixelRect();
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 100);
    EXPECT_EQ(rect.bottom, 100);
    ASSERT_NE(pane->GetAlphaRecord(0), nullptr);
    EXPECT_EQ(pane->GetAlphaRecord(0)->blendWord, 0x00554400u);
    EXPECT_EQ(pane->GetAlphaRecord(0)->alpha, 255);
    EXPECT_EQ(pane->GetAlphaRecord(1), nullptr);
    EXPECT_EQ(pane->GetBlurItem()->GetQuadKind(), qmgl::scl::kQuadRoutine);
    EXPECT_EQ(pane->GetBlurItem()->GetPassCount(), 0);
    EXPECT_EQ(pane->GetPlaceholder()->GetDrawKind(), qmgl::scl::kDrawKindPlaceholder);
    EXPECT_FLOAT_EQ(pane->GetPlaceholder()->GetAlphaScale(), 1.0f);

    // The counts cover what Draw submits: one quad with its two snapshots.
    EXPECT_EQ(pane->GetQuadCount(), 1);
    EXPECT_GT(pane->GetVertexBytes(), 0u);
    EXPECT_EQ(pane->GetDrawRecordBytes(), 24u);
    EXPECT_EQ(pane->GetCacheBytes(),
              uint64_t{pane->GetGeometry()->GetSnapshotSize()} + pane->GetBlurItem()->GetSnapshotSize());
    EXPECT_EQ(qmgl::scl::GetPaneKindAllocationSize(6, "frost", nullptr),
              CBlurPane::GetAllocationSize("frost", nullptr));
    pane->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(BlurPane, DrawsOnlyAboveAnAmountOfOne)
{
    const struct {
        float amount;
        bool drawn;
    } cases[] = {{1.0f, false}, {0.99999f, false}, {1.00001f, false}, {0.0f, false}, {-3.0f, false},
                 {1.5f, true},  {50.0f, true}};
    for (const auto& c : cases) {
        PaneRig rig;
        CBlurPane* pane = MakeBlurPane(rig);
        ASSERT_NE(pane, nullptr);
        RecordingRenderer renderer;
        SetScreenTarget(&renderer);
        pane->GetBlurParameters()->amount = c.amount;
        EXPECT_TRUE(pane->Draw(&renderer, false)) << c.amount;
        EXPECT_EQ(renderer.submissions.size(), c.drawn ? 1u : 0u) << c.amount;
        pane->ReleaseReference();
    }
}

TEST(BlurPane, NoRenderTargetDrawsNothingAndReportsSuccess)
{
    PaneRig rig;
    CBlurPane* pane = MakeBlurPane(rig);
    ASSERT_NE(pane, nullptr);
    RecordingRenderer renderer;
    EXPECT_TRUE(pane->Draw(&renderer, false));
    EXPECT_TRUE(renderer.submissions.empty());
    EXPECT_NE(pane->GetFlags() & qmgl::scl::kPaneDrawn, 0u);
    pane->ReleaseReference();
}

TEST(BlurPane, TheScreenRectangleAndCornersReachTheItemAndItsSnapshot)
{
    PaneRig rig;
    CBlurPane* pane = MakeBlurPane(rig);
    ASSERT_NE(pane, nullptr);
    RecordingRenderer renderer;
    renderer.deferred = true;
    SetScreenTarget(&renderer);
    pane->SetOrigin(0x00);  // top-left
    ASSERT_TRUE(pane->Draw(&renderer, false));
    ASSERT_EQ(renderer.submissions.size(), 1u);
    EXPECT_EQ(renderer.submissions[0].geometry, pane->GetGeometry());
    EXPECT_EQ(renderer.submissions[0].item, pane->GetBlurItem());

    // Origin top-left at the screen centre: 200 x 100 pixels right and down.
    const S_PIXEL_RECT expected{320, 240, 520, 340};
    for (qmgl::scl::IDrawItem* item : {renderer.submissions[0].item, renderer.snapshots[0].item}) {
        const auto* blur = static_cast<const IBlurQuadDrawItem*>(item->AsQuad());
        ASSERT_NE(blur, nullptr);
        S_PIXEL_RECT rect{};
        blur->GetScreenRect(&rect);
        EXPECT_EQ(rect.left, expected.left);
        EXPECT_EQ(rect.top, expected.top);
        EXPECT_EQ(rect.right, expected.right);
        EXPECT_EQ(rect.bottom, expected.bottom);
        qmgl::scl::S_BLUR_PARAMETERS parameters{};
        blur->GetBlurParameters(&parameters);
        EXPECT_FLOAT_EQ(parameters.amount, 50.0f);
        EXPECT_EQ(blur->GetQuadKind(), 3);
    }
    const qmgl::scl::S_TEXCOORD* uv = pane->GetGeometry()->GetTexCoords();
    EXPECT_FLOAT_EQ(uv[0].u, 0.5f);
    EXPECT_FLOAT_EQ(uv[0].v, 0.5f);
    EXPECT_FLOAT_EQ(uv[3].u, 520.0f / 640.0f);
    EXPECT_FLOAT_EQ(uv[3].v, 340.0f / 480.0f);
    EXPECT_FLOAT_EQ(uv[1].u, uv[3].u);
    EXPECT_FLOAT_EQ(uv[2].v, uv[3].v);
    pane->ReleaseReference();
}

TEST(BlurPane, AnAmountCurveStartsTheDrawingOncePastOne)
{
    PaneRig rig;
    CBlurPane* pane = MakeBlurPane(rig);
    ASSERT_NE(pane, nullptr);
    qmgl::scl::CAnimationCurve* curve = qmgl::scl::CAnimationCurve::Create(&rig.arena, true);
    ASSERT_NE(curve, nullptr);
    curve->ReserveKeys(rig.holder, 2);
    qmgl::scl::S_ANIMATION_KEY key{};
    key.kind = qmgl::scl::kSegmentLinear;
    curve->Add(key);  // 0 at frame 0
    key.time = 50.0f;
    key.outValue = key.inValue = 50.0f;
    curve->Add(key);  // 50 at frame 50
    curve->SetEndTime(50);
    curve->SetLimits(-1000, 1000);
    ASSERT_TRUE(pane->BindCurve(57, curve, false, 0));

    RecordingRenderer renderer;
    SetScreenTarget(&renderer);
    const struct {
        float frame;
        size_t submitted;
    } steps[] = {{0.0f, 0}, {1.0f, 0}, {2.0f, 1}, {30.0f, 2}};
    for (const auto& step : steps) {
        pane->ApplyAnimation(step.frame, qmgl::scl::S_ANIMATION_ENABLES::All());
        EXPECT_FLOAT_EQ(pane->GetBlurParameters()->amount, step.frame) << step.frame;
        EXPECT_TRUE(pane->Draw(&renderer, false));
        EXPECT_EQ(renderer.submissions.size(), step.submitted) << step.frame;
    }
    curve->ReleaseReference();
    pane->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(BlurPane, TransparentPanesSubmitNothingButTheirChildrenDraw)
{
    PaneRig rig;
    CBlurPane* pane = MakeBlurPane(rig);
    ASSERT_NE(pane, nullptr);
    CBlurPane* child = MakeBlurPane(rig);
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(pane->AddChild(child, false));
    child->ReleaseReference();
    RecordingRenderer renderer;
    SetScreenTarget(&renderer);

    pane->GetAlphaRecord(0)->alpha = 0;
    pane->UpdateTree(nullptr, 1.0f);
    EXPECT_TRUE(pane->DrawTree(&renderer, false));
    ASSERT_EQ(renderer.submissions.size(), 1u);  // the child only
    EXPECT_EQ(renderer.submissions[0].item, child->GetBlurItem());

    // A refused submit is the drawing pane's own result, which never stops
    // the walk.
    renderer.refuseAfter = 1;
    EXPECT_TRUE(pane->DrawTree(&renderer, false));
    pane->ReleaseReference();
}

}  // namespace
