#include <gtest/gtest.h>

#include <limits>

#include "../pane_test_kind.h"
#include "qmgl/scl/animation/animation_curve.h"
#include "qmgl/scl/pane/pane.h"

namespace {

using qmgl::scl::CAnimationCurve;
using qmgl::scl::S_ANIMATION_ENABLES;
using qmgl::scl::S_ANIMATION_KEY;
using scltest::PaneRig;
using scltest::TestPane;

CAnimationCurve* PaneAnimationConstant(PaneRig& rig, float value)
{
    return scltest::MakeConstantCurve(rig, value);
}

TEST(PaneAnimation, BindCurveChecksThePropertyTargetAndExistingTracks)
{
    PaneRig rig;
    TestPane* pane = rig.Pane("pane");
    CAnimationCurve* first = PaneAnimationConstant(rig, 1);
    CAnimationCurve* second = PaneAnimationConstant(rig, 2);

    // Properties outside the table are refused instead of indexing past it.
    for (int32_t property : {-128, -1, 77, 127})
        EXPECT_FALSE(pane->BindCurve(property, first, false, 0)) << property;
    EXPECT_FALSE(pane->BindCurve(36, first, false, 0));  // texture transforms: not this kind's
    EXPECT_FALSE(pane->BindCurve(0, first, false, 1));   // no material 1
    EXPECT_FALSE(pane->BindCurve(0, nullptr, false, 0));
    EXPECT_EQ(first->GetReferenceCount(), 1);

    EXPECT_TRUE(pane->BindCurve(0, first, false, 0));
    EXPECT_EQ(first->GetReferenceCount(), 2);
    EXPECT_FALSE(pane->BindCurve(0, second, false, 0));  // the first binding stays
    EXPECT_EQ(second->GetReferenceCount(), 1);
    EXPECT_TRUE(pane->BindCurve(0, second, true, 0));    // replaced: the old curve is released
    EXPECT_EQ(first->GetReferenceCount(), 1);
    EXPECT_EQ(second->GetReferenceCount(), 2);
    EXPECT_EQ(pane->GetTrackCount(), 1u);
    EXPECT_EQ(pane->FindBinding(0, 0)->curve, second);
    EXPECT_EQ(pane->FindBinding(0, 1), nullptr);

    first->ReleaseReference();
    second->ReleaseReference();
    pane->ReleaseReference();  // drops the track's reference too
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(PaneAnimation, AFullTrackBlockDropsTheReferenceItWasGiven)
{
    PaneRig rig;
    TestPane* pane = TestPane::MakeReady(&rig.arena, rig.holder, "pane", 0, 1, false);
    CAnimationCurve* curve = PaneAnimationConstant(rig, 1);
    EXPECT_TRUE(pane->BindCurve(0, curve, false, 0));
    EXPECT_FALSE(pane->BindCurve(1, curve, false, 0));
    EXPECT_EQ(curve->GetReferenceCount(), 2);
    curve->ReleaseReference();
    pane->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(PaneAnimation, AppliedValuesLandInThePane)
{
    const struct {
        const char* name;
        int32_t property;
        float value;
        void (*check)(TestPane* pane);
    } cases[] = {
        {"translation x times its factor", 0, 7.0f, [](TestPane* p) {
             EXPECT_FLOAT_EQ(p->GetTranslation().x, 14.0f);
             EXPECT_TRUE(p->GetFlags() & qmgl::scl::kPaneTranslationDirty);
         }},
        {"translation within the epsilon", 1, 0.0005f, [](TestPane* p) {
             EXPECT_EQ(p->GetTranslation().y, 0.0f);
             EXPECT_FALSE(p->GetFlags() & qmgl::scl::kPaneTranslationDirty);
         }},
        {"rotation z", 5, 30.0f, [](TestPane* p) {
             EXPECT_FLOAT_EQ(p->GetRotation().z, 30.0f);
             EXPECT_TRUE(p->GetFlags() & qmgl::scl::kPaneRotScaleDirty);
             EXPECT_FALSE(p->GetFlags() & qmgl::scl::kPaneLocalComposed);
         }},
        {"scale y", 7, 3.0f, [](TestPane* p) { EXPECT_FLOAT_EQ(p->GetScaleY(), 3.0f); }},
        {"width times the base width", 8, 2.5f, [](TestPane* p) { EXPECT_EQ(p->GetWidth(), 10); }},
        {"height without a change test", 9, 1.0f, [](TestPane* p) { EXPECT_EQ(p->GetHeight(), 1); }},
        {"alpha 1.0", 10, 1.0f, [](TestPane* p) { EXPECT_EQ(p->m_state.alpha, 255); }},
        {"alpha 1.5", 10, 1.5f, [](TestPane* p) { EXPECT_EQ(p->m_state.alpha, 255); }},
        {"alpha -0.2", 10, -0.2f, [](TestPane* p) { EXPECT_EQ(p->m_state.alpha, 0); }},
        {"alpha 0.5", 10, 0.5f, [](TestPane* p) { EXPECT_EQ(p->m_state.alpha, 127); }},
        {"byte 5", 11, 1.0f, [](TestPane* p) { EXPECT_EQ(p->m_state.byte5, 255); }},
        {"corner 1 channel 2", 26, 0.0f, [](TestPane* p) { EXPECT_EQ(p->GetVertexColor(1), 0xFF00FFFFu); }},
        {"visible at 0.99999", 54, 0.99999f, [](TestPane* p) { EXPECT_TRUE(p->IsVisibleInTree()); }},
        {"hidden at 0.5", 54, 0.5f, [](TestPane* p) { EXPECT_FALSE(p->IsVisibleInTree()); }},
        {"hidden at 0", 54, 0.0f, [](TestPane* p) { EXPECT_FALSE(p->IsVisibleInTree()); }},
        {"hidden at 256 (low byte 0)", 54, 256.0f, [](TestPane* p) { EXPECT_FALSE(p->IsVisibleInTree()); }},
    };
    for (const auto& c : cases) {
        PaneRig rig;
        TestPane* pane = rig.Pane("pane");
        pane->SetTranslationFactor(Math::Vector4{2.0f, 2.0f, 2.0f, 0.0f});
        pane->SetBaseSize(4.0f, 1.0f);
        pane->SetVisible(c.property != 54 || c.value < 0.9f);  // start from the other state
        pane->UpdateMatrix(nullptr, false);
        CAnimationCurve* curve = PaneAnimationConstant(rig, c.value);
        ASSERT_TRUE(pane->BindCurve(c.property, curve, false, 0)) << c.name;
        curve->ReleaseReference();
        pane->ApplyAnimation(3.0f, S_ANIMATION_ENABLES::All());
        SCOPED_TRACE(c.name);
        c.check(pane);
        pane->ReleaseReference();
    }
}

TEST(PaneAnimation, ValuesOutsideTheRangeAreDefined)
{
    PaneRig rig;
    TestPane* pane = rig.Pane("pane");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Sizes and visibility convert to integers: NaN and huge values give
    // 0 and hidden instead of an undefined conversion.
    pane->ApplyAnimatedValue(0, 1, 8, nan);
    EXPECT_EQ(pane->GetWidth(), 0);
    pane->ApplyAnimatedValue(0, 1, 9, 1e300);
    EXPECT_EQ(pane->GetHeight(), 0);
    pane->ApplyAnimatedValue(0, 1, 9, 70000.0);
    EXPECT_EQ(pane->GetHeight(), static_cast<int16_t>(70000 - 65536));
    for (double value : {nan, 1e300, -1e300}) {
        pane->SetVisible(true);
        pane->ApplyAnimatedValue(0, 6, 54, value);
        EXPECT_FALSE(pane->IsVisibleInTree()) << value;
    }
    pane->ApplyAnimatedValue(0, 2, 10, nan);
    EXPECT_EQ(pane->m_state.alpha, 0);
    pane->ReleaseReference();
}

TEST(PaneAnimation, DisabledCategoriesAndEmptyCurvesAreSkipped)
{
    PaneRig rig;
    TestPane* pane = rig.Pane("pane");
    CAnimationCurve* move = PaneAnimationConstant(rig, 9.0f);
    CAnimationCurve* empty = CAnimationCurve::Create(&rig.arena, true);
    ASSERT_TRUE(pane->BindCurve(0, move, false, 0));
    ASSERT_TRUE(pane->BindCurve(10, empty, false, 0));
    pane->m_state.alpha = 77;

    S_ANIMATION_ENABLES enables = S_ANIMATION_ENABLES::All();
    enables.categories[0] = false;
    pane->ApplyAnimation(1.0f, enables);
    EXPECT_EQ(pane->GetTranslation().x, 0.0f);
    EXPECT_EQ(pane->m_state.alpha, 77);  // no keys: untouched
    enables.categories[0] = true;
    pane->ApplyAnimation(1.0f, enables);
    EXPECT_EQ(pane->GetTranslation().x, 9.0f);

    move->ReleaseReference();
    empty->ReleaseReference();
    pane->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

}  // namespace
