// The attribute records the drawing panes embed: defaults, the node form of
// the render state, the copy rules, the pane text style and its draw form,
// and the alpha byte that curve kind 10 writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "../pane_test_kind.h"
#include "qmgl/scl/geometry/layout_render_settings.h"
#include "qmgl/scl/pane/pane_attribute_records.h"
#include "qmgl/scl/pane/pane_records.h"
#include "qmgl/scl/text/text_style.h"

namespace {

using namespace qmgl::scl;

TEST(PaneAttributeRecords, RenderStateNodeFormOfTheDefaults)
{
    SRenderState state;
    state.alpha = 3;
    state.reserved = 0x77;
    SRenderState::Init(&state);
    S_NODE_RENDER_STATE node;
    std::memset(&node, 0xAA, sizeof(node));
    state.ToNodeForm(&node);
    const uint8_t expected[8] = {0x00, 0x44, 0x55, 0x00, 0x07, 0x00, 0x00, 0xFF};
    EXPECT_EQ(0, std::memcmp(&node, expected, sizeof(expected)));
}

TEST(PaneAttributeRecords, DefaultsAndCopies)
{
    SShaderParameters parameters{};
    SShaderParameters::Init(&parameters);
    EXPECT_EQ(0u, parameters.colours[0]);
    EXPECT_EQ(0xFFFFFFFFu, parameters.colours[1]);
    EXPECT_EQ(1.0f, parameters.value);
    EXPECT_EQ(1.0f, parameters.secondValue);
    SShaderParameters copy{};
    SShaderParameters::Copy(&copy, SShaderParameters{{1, 2}, 3.0f, 4.0f});
    EXPECT_EQ(2u, copy.colours[1]);
    EXPECT_EQ(4.0f, copy.secondValue);

    SBorderRecord border{};
    SBorderRecord::Init(&border);
    EXPECT_EQ(16.0f, border.top);
    EXPECT_EQ(16.0f, border.right);
    EXPECT_EQ(0, border.slicingMode);

    SParameterTriple source{};
    std::memset(&source, 0x5A, sizeof(source));
    source.words[0] = 7;
    source.byte = 9;
    SParameterTriple triple;
    std::memset(&triple, 0xFF, sizeof(triple));
    SParameterTriple::Copy(&triple, source);
    EXPECT_EQ(7u, triple.words[0]);
    EXPECT_EQ(9u, triple.byte);
    EXPECT_EQ(0u, triple.padding[0]);  // cleared first, not copied
}

TEST(PaneAttributeRecords, BindingValueCopiesItsTailOnlyForTagZero)
{
    const SBindingValue tagged{1, {10, 11, 12, 13, 14}};
    SBindingValue destination{9, {90, 91, 92, 93, 94}};
    SBindingValue::Copy(&destination, tagged);
    EXPECT_EQ(1, destination.tag);
    EXPECT_EQ(10u, destination.words[0]);
    EXPECT_EQ(11u, destination.words[1]);
    EXPECT_EQ(92u, destination.words[2]);
    EXPECT_EQ(94u, destination.words[4]);

    const SBindingValue plain{0, {20, 21, 22, 23, 24}};
    SBindingValue::Copy(&destination, plain);
    EXPECT_EQ(0, destination.tag);
    EXPECT_EQ(22u, destination.words[2]);
    EXPECT_EQ(24u, destination.words[4]);
}

TEST(PaneAttributeRecords, FreshTextStyleConvertsToTheDrawDefaults)
{
    CLayoutRenderSettings& settings = GetLayoutRenderSettings();
    const uint32_t savedRules = settings.defaultRuleSwitches;
    settings.defaultRuleSwitches = 0x15;
    STextStyle style;
    std::memset(&style, 0, sizeof(style));
    style.wrapMode = -2;      // Init leaves it
    style.carriedByte = 0x33; // and this one
    STextStyle::Init(&style);
    settings.defaultRuleSwitches = savedRules;

    S_TEXT_STYLE draw;
    std::memset(&draw, 0xEE, sizeof(draw));
    style.ToDrawStyle(&draw);
    EXPECT_EQ(nullptr, draw.text);
    EXPECT_EQ(0x11, draw.alignment);
    EXPECT_EQ(1, draw.alignToWidest);
    EXPECT_EQ(1, draw.controlCodes);
    EXPECT_EQ(0, draw.shadowOn);
    EXPECT_EQ(0, draw.outlineOn);
    EXPECT_EQ(3.0f, draw.outlineWidth);
    EXPECT_EQ(0xFF000000u, draw.outlineColour);
    EXPECT_EQ(0xFF000000u, draw.shadowColours[3]);
    EXPECT_EQ(0xFFFFFFFFu, draw.mainColours[0]);
    EXPECT_EQ(-1, draw.rubyFont);
    EXPECT_EQ(1.0f, draw.spacingFactor);
    EXPECT_EQ(0x15, draw.ruleSwitches);
    EXPECT_EQ(-2, draw.wrapMode);  // widened with its sign
    EXPECT_EQ(0x33, draw.carriedByte);
}

TEST(PaneAttributeRecords, AlphaCurveValuesClampToTheByte)
{
    scltest::PaneRig rig;
    scltest::TestPane* pane = rig.Pane("alpha");
    ASSERT_NE(nullptr, pane);
    constexpr int32_t kMaterialGroup = 2;
    constexpr int32_t kAlphaCurve = 10;
    const struct {
        double value;
        uint8_t alpha;
    } cases[] = {{1.2, 255}, {-0.1, 0}, {0.5, 127}, {1.0, 255}};
    for (const auto& c : cases) {
        pane->ApplyAnimatedValue(0, kMaterialGroup, kAlphaCurve, c.value);
        EXPECT_EQ(c.alpha, pane->m_state.alpha) << c.value;
    }
    pane->ReleaseReference();
}

}  // namespace
