#include "qmgl/scl/pane/attachment_pane.h"

#include <gtest/gtest.h>

#include "../pane_test_kind.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/scl/animation/animation_curve.h"
#include "qmgl/scl/pane/null_pane.h"
#include "../recording_renderer.h"

namespace {

using qmgl::scl::CAttachmentPane;
using qmgl::scl::CPane;
using scltest::PaneRig;

void ExpectSameMatrix(const Math::Matrix44& a, const Math::Matrix44& b)
{
    const float* x = &a.r[0].x;
    const float* y = &b.r[0].x;
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(x[i], y[i]) << "element " << i;
}

TEST(AttachmentPane, CreatesAKindFourPaneThatCountsNothing)
{
    PaneRig rig;
    CAttachmentPane* pane = CAttachmentPane::Create(&rig.arena, "hook", "user", 20, 10, true);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetKindCode(), 4);
    EXPECT_EQ(pane->GetReferenceCount(), 1);
    EXPECT_EQ(pane->GetWidth(), 20);
    EXPECT_NE(pane->GetFlags() & qmgl::scl::kPaneSelfOwned, 0u);
    EXPECT_EQ(pane->GetAlphaRecord(0), nullptr);  // no render state
    EXPECT_EQ(pane->GetTexCoordVertexCount(), 0);
    EXPECT_EQ(pane->GetQuadCount(), 0);
    EXPECT_EQ(pane->GetVertexBytes(), 0u);
    EXPECT_EQ(pane->GetDrawRecordBytes(), 0u);
    EXPECT_EQ(pane->GetCacheBytes(), 0u);
    EXPECT_EQ(CAttachmentPane::GetAllocationSize("hook", "user") - CAttachmentPane::GetAllocationSize("hook", nullptr),
              5u);
    pane->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);

    // A failed block gives no pane.
    rig.heap.FailNext(1);
    EXPECT_EQ(CAttachmentPane::Create(&rig.arena, "hook", nullptr, 20, 10, true), nullptr);
}

TEST(AttachmentPane, OnlyTheAttachmentKindOffersAnAttachment)
{
    PaneRig rig;
    CAttachmentPane* pane = CAttachmentPane::Create(&rig.arena, "hook", nullptr, 20, 10, true);
    qmgl::scl::CNullPane* other = qmgl::scl::CNullPane::Create(&rig.arena, "other", nullptr, 20, 10, true);
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(pane->GetModelAttachment(), nullptr);
    EXPECT_EQ(other->GetModelAttachment(), nullptr);
    other->ReleaseReference();
    pane->ReleaseReference();
}

TEST(AttachmentPane, TheAttachmentFollowsTheWorldMatrixAlsoWhileHidden)
{
    PaneRig rig;
    scltest::TestPane* parent = rig.Pane("parent");
    CAttachmentPane* pane = CAttachmentPane::Create(&rig.arena, "hook", nullptr, 20, 10, true);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->PrepareStorage(2, 4, rig.holder));
    ASSERT_TRUE(parent->AddChild(pane, false));
    pane->SetTranslation(5.0f, 0.0f, 0.0f);
    parent->SetTranslation(10.0f, 20.0f, 0.0f);
    parent->UpdateMatrixTree(nullptr, false);

    const qmgl::IModelAttachment* attachment = pane->GetModelAttachment();
    Math::Matrix44 seen{};
    attachment->GetMatrix(3, &seen);
    ExpectSameMatrix(seen, *pane->GetWorldMatrix());
    EXPECT_FLOAT_EQ(seen.r[3].x, 15.0f);
    EXPECT_FLOAT_EQ(seen.r[3].y, 20.0f);

    // Hidden: the matrix queries still answer with the current world matrix.
    pane->SetVisible(false);
    pane->SetTranslation(-5.0f, 1.0f, 0.0f);
    pane->UpdateMatrixTree(nullptr, false);
    attachment->GetMatrix(0, &seen);
    ExpectSameMatrix(seen, *pane->GetWorldMatrix());
    EXPECT_FLOAT_EQ(seen.r[3].x, 5.0f);
    EXPECT_EQ(attachment->GetMatrixPointer(0), pane->GetWorldMatrix());
    Math::Matrix44 inverse{};
    attachment->GetInverseMatrix(0, &inverse);
    EXPECT_NEAR(inverse.r[3].x, -5.0f, 1e-5f);
    parent->ReleaseReference();
}

TEST(AttachmentPane, TakesOnlyTransformAndVisibilityCurves)
{
    PaneRig rig;
    CAttachmentPane* pane = CAttachmentPane::Create(&rig.arena, "hook", nullptr, 20, 10, true);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->PrepareStorage(0, 8, rig.holder));
    qmgl::scl::CAnimationCurve* curve = scltest::MakeConstantCurve(rig, 0.0f);
    const struct {
        int32_t property;
        bool taken;
    } cases[] = {{0, true}, {3, true}, {6, true}, {54, true}, {8, false}, {9, false}, {10, false}, {12, false},
                 {20, false}, {57, false}};
    for (const auto& c : cases)
        EXPECT_EQ(pane->BindCurve(c.property, curve, false, 0), c.taken) << "property " << c.property;

    pane->ApplyAnimation(0.0f, qmgl::scl::S_ANIMATION_ENABLES::All());
    EXPECT_NE(pane->GetFlags() & qmgl::scl::kPaneHidden, 0u);  // visibility 0 hides
    curve->ReleaseReference();
    pane->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(AttachmentPane, DrawTreeDrawsItselfButNotItsChildren)
{
    PaneRig rig;
    CAttachmentPane* pane = CAttachmentPane::Create(&rig.arena, "hook", nullptr, 20, 10, true);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->PrepareStorage(2, 0, rig.holder));
    qmgl::scl::CNullPane* child = qmgl::scl::CNullPane::Create(&rig.arena, "child", nullptr, 4, 4, true);
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(pane->AddChild(child, false));
    child->ReleaseReference();

    scltest::RecordingRenderer renderer;
    EXPECT_TRUE(pane->DrawTree(&renderer, false));
    EXPECT_NE(pane->GetFlags() & qmgl::scl::kPaneDrawn, 0u);
    EXPECT_EQ(child->GetFlags() & qmgl::scl::kPaneDrawn, 0u);
    EXPECT_TRUE(renderer.submissions.empty());
    pane->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

}  // namespace
