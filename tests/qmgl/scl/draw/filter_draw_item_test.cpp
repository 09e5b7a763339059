// The screen filter's item: draw kind 5, never masked, the default render
// state, the pane's filter state in the record (the caller's type word left
// alone), the parameter defaults per type, and a snapshot that keeps its
// record after the pane and its state are gone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "../pane_test_kind.h"
#include "qmgl/scl/draw/filter_draw_item.h"
#include "../recording_renderer.h"

namespace {

using namespace qmgl::scl;

int g_capture;

TEST(FilterDrawItem, ParameterDefaultsPerType)
{
    const S_FILTER_PARAMETERS constants = S_FILTER_PARAMETERS::Defaults(kFilterConstants);
    EXPECT_EQ(0.166f, constants.constants[0]);
    EXPECT_EQ(0.0833f, constants.constants[1]);
    EXPECT_EQ(0.75f, constants.constants[2]);
    EXPECT_EQ(39.0f, constants.constants[3]);
    const S_FILTER_PARAMETERS samples = S_FILTER_PARAMETERS::Defaults(kFilterSamples);
    EXPECT_EQ(0.0f, samples.samples[0]);
    EXPECT_EQ(0.0f, samples.samples[1]);
    const S_FILTER_PARAMETERS spread = S_FILTER_PARAMETERS::Defaults(kFilterSpread);
    for (const void* texture : spread.spread.textures)
        EXPECT_EQ(nullptr, texture);
    EXPECT_EQ(100.0f, spread.spread.level);
    EXPECT_EQ(50.0f, spread.spread.lowerSpread);
    EXPECT_EQ(500.0f, spread.spread.upperSpread);
    EXPECT_EQ(3, spread.spread.passCount);
    EXPECT_EQ(25.0f, spread.spread.passStrength);
}

TEST(FilterDrawItem, AnswersFromThePaneStateAndSnapshotKeepsThem)
{
    scltest::PaneRig rig;
    scltest::TestPane* pane = rig.Pane("filter");
    pane->SetTranslation(3.0f, 0.0f, 0.0f);
    pane->SetMaskWord(0x2);
    pane->SetMaskId(4);
    pane->UpdateMatrixTree(nullptr, false);
    auto state = std::make_unique<S_FILTER_STATE>();
    state->type = kFilterSpread;
    state->parameters = S_FILTER_PARAMETERS::Defaults(kFilterSpread);
    state->parameters.spread.passCount = 5;
    state->rect = S_PIXEL_RECT{1, 2, 30, 40};
    state->capture = &g_capture;

    CPaneFilterItem item(pane, state.get());
    EXPECT_FALSE(item.HasTextures());
    EXPECT_EQ(kDrawKindEffect, item.GetDrawKind());
    EXPECT_FALSE(item.IsMasked()) << "the pane's mask bit is not the filter's";
    EXPECT_EQ(-1, item.GetMaskNumber());
    EXPECT_EQ(1.0f, item.GetAlphaScale());
    EXPECT_EQ(kFilterSpread, item.GetEffectVariant());
    S_NODE_RENDER_STATE stateBytes{};
    item.GetRenderState(&stateBytes);
    const uint8_t expected[8] = {0x00, 0x44, 0x55, 0x00, 0x07, 0x00, 0x00, 0xFF};
    EXPECT_EQ(0, std::memcmp(expected, &stateBytes, 8));
    S_FILTER_RECORD record{};
    record.type = 77;
    item.GetFilterRecord(&record);
    EXPECT_EQ(77, record.type) << "the routine's own type word stays";
    EXPECT_EQ(30, record.rect.right);
    EXPECT_EQ(&g_capture, record.capture);
    EXPECT_EQ(5, record.parameters.spread.passCount);

    scltest::SnapshotArena arena;
    auto* copy = static_cast<IFilterDrawItem*>(arena.Snapshot(item));
    ASSERT_NE(nullptr, copy);
    scltest::ExpectSameAnswers(item, *copy);
    pane->ReleaseReference();
    state.reset();
    S_FILTER_RECORD kept{};
    copy->GetFilterRecord(&kept);
    EXPECT_EQ(0, kept.type);
    EXPECT_EQ(40, kept.rect.bottom);
    EXPECT_EQ(&g_capture, kept.capture);
    EXPECT_EQ(5, kept.parameters.spread.passCount);
    EXPECT_EQ(500.0f, kept.parameters.spread.upperSpread);
    EXPECT_EQ(kFilterSpread, copy->GetFilterType());
    EXPECT_EQ(3.0f, copy->GetWorldMatrix()->r[3].x);
    S_NODE_RENDER_STATE copied{};
    copy->GetRenderState(&copied);
    EXPECT_EQ(0, std::memcmp(expected, &copied, 8));
    scltest::ExpectSameAnswers(*copy, *arena.Snapshot(*copy));
}

}  // namespace
