// The blur pane's items: the blur quad (quad kind 3, never masked, the
// pane's blur parameters, its own pass count and the pane's screen
// rectangle) and the placeholder, with snapshots that keep their answers
// after the pane and its records are gone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "../pane_test_kind.h"
#include "qmgl/scl/draw/blur_draw_items.h"
#include "../recording_renderer.h"

namespace {

using namespace qmgl::scl;
using scltest::ExpectSameAnswers;

struct BlurRig {
    BlurRig()
    {
        pane = rig.Pane("blur");
        pane->SetTranslation(10.0f, 20.0f, 0.0f);
        pane->SetMaskWord(0x3);
        pane->SetMaskId(5);
        pane->GetAlphaRecord(0)->alpha = 100;
        pane->UpdateMatrixTree(nullptr, false);
        pane->UpdateTree(nullptr, 0.0f);
        parameters->amount = 12.5f;
        parameters->mode = 2;
    }
    ~BlurRig()
    {
        if (pane != nullptr)
            pane->ReleaseReference();
    }

    scltest::PaneRig rig;
    scltest::TestPane* pane = nullptr;
    std::unique_ptr<S_BLUR_PARAMETERS> parameters = std::make_unique<S_BLUR_PARAMETERS>(S_BLUR_PARAMETERS::Defaults());
    std::unique_ptr<S_PIXEL_RECT> rect = std::make_unique<S_PIXEL_RECT>(S_PIXEL_RECT{4, 8, 104, 58});
};

TEST(BlurDrawItems, BlurQuadAnswersFromThePaneRecordsWithoutAMask)
{
    BlurRig r;
    CPaneBlurItem item(r.pane, r.parameters.get(), r.rect.get());
    EXPECT_EQ(&item, item.AsQuad());
    EXPECT_EQ(kQuadRoutine, item.GetQuadKind());
    EXPECT_FALSE(item.IsMasked()) << "the pane's mask bit is not the blur's";
    EXPECT_EQ(-1, item.GetMaskNumber());
    item.SetMaskId(9);
    EXPECT_EQ(5, r.pane->GetMaskId());
    EXPECT_FLOAT_EQ(100.0f / 255.0f, item.GetAlphaScale());
    S_BLUR_PARAMETERS parameters{};
    item.GetBlurParameters(&parameters);
    EXPECT_EQ(12.5f, parameters.amount);
    EXPECT_EQ(1.0f, parameters.scale);
    EXPECT_EQ(2, parameters.mode);
    EXPECT_EQ(0, item.GetPassCount());
    S_PIXEL_RECT rect{};
    item.GetScreenRect(&rect);
    EXPECT_EQ(104, rect.right);
    EXPECT_EQ(58, rect.bottom);
}

TEST(BlurDrawItems, BlurSnapshotKeepsItsAnswersAfterThePaneIsGone)
{
    BlurRig r;
    scltest::SnapshotArena arena;
    CPaneBlurItem item(r.pane, r.parameters.get(), r.rect.get());
    item.SetPassCount(2);
    auto* copy = static_cast<IBlurQuadDrawItem*>(arena.Snapshot(item));
    ASSERT_NE(nullptr, copy);
    ExpectSameAnswers(item, *copy);
    EXPECT_EQ(2, copy->GetPassCount());

    r.pane->ReleaseReference();
    r.pane = nullptr;
    r.parameters.reset();
    r.rect.reset();
    S_BLUR_PARAMETERS parameters{};
    copy->GetBlurParameters(&parameters);
    EXPECT_EQ(12.5f, parameters.amount);
    EXPECT_EQ(2, parameters.mode);
    S_PIXEL_RECT rect{};
    copy->GetScreenRect(&rect);
    EXPECT_EQ(4, rect.left);
    EXPECT_EQ(58, rect.bottom);
    EXPECT_EQ(10.0f, copy->GetWorldMatrix()->r[3].x);
    EXPECT_EQ(kQuadRoutine, copy->GetQuadKind());
    ExpectSameAnswers(*copy, *arena.Snapshot(*copy));
}

TEST(BlurDrawItems, PlaceholderIsCountedWithItsOwnMatrixAndAlpha)
{
    CPlaceholderItem placeholder;
    EXPECT_EQ(kDrawKindPlaceholder, placeholder.GetDrawKind());
    EXPECT_FALSE(placeholder.HasTextures());
    EXPECT_EQ(nullptr, placeholder.AsQuad());
    EXPECT_EQ(1.0f, placeholder.GetAlphaScale());
    EXPECT_EQ(1.0f, placeholder.GetWorldMatrix()->r[3].w);
    placeholder.GetMutableMatrix()->r[3].x = 7.0f;
    placeholder.SetAlphaScale(0.5f);
    scltest::SnapshotArena arena;
    IDrawItem* copy = arena.Snapshot(placeholder);
    ASSERT_NE(nullptr, copy);
    ExpectSameAnswers(placeholder, *copy);
    placeholder.GetMutableMatrix()->r[3].x = 0.0f;
    EXPECT_EQ(7.0f, copy->GetWorldMatrix()->r[3].x);
    EXPECT_EQ(0.5f, copy->GetAlphaScale());
}

}  // namespace
