// Pane kind bodies of layout packages: each kind's fields reach the pane
// the reader builds (they used to be dropped: only kind 0's render state
// was read), texture layers are bound to the layout's resource names, and
// bad layer data fails the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "qmgl/scl/pane/blur_pane.h"
#include "qmgl/scl/pane/cylinder_pane.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/mesh_pane.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/pane/picture_pane.h"
#include "qmgl/scl/package/qscl_pane_bodies.h"
#include "qmgl/scl/pane/render_target_pane.h"
#include "qmgl/scl/resource/resource_value.h"
#include "qmgl/scl/pane/screen_filter_pane.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "qmgl/scl/pane/text/text_scroller.h"
#include "qmgl/scl/pane/texture_map.h"
#include "qmgl/scl/pane/window_pane.h"
#include "qscl_reader_rig.h"
#include "support/byte_writer.h"
#include "support/device/device_creation_rig.h"
#include "support/scl/qscl_body_writer.h"
#include "support/scl/qscl_writer.h"

namespace {

using qmgl::scl::CLayout;
using qmgl::scl::CPane;
using qmgl::scl::CTextureSlot;
using testsupport::QsclBytes;
using testsupport::QsclLayer;
using testsupport::QsclPane;
using testsupport::QsclSection;
using testsupport::QsclWriter;

// A package of three resource names ("tex_a", "tex_b", "tex_c"), a null
// root and `pane` (named "pane", 64 x 32) as its child; the test sets the
// pane's kind fields and adds their items to Panes().
struct OnePanePackage {
    explicit OnePanePackage(uint8_t kind, std::string_view version = "0060") : digits(version), writer(version)
    {
        QsclSection& names = writer.Add(0);
        for (const char* name : {"tex_a.dds", "tex_b.dds", "tex_c.dds"})
            names.AddRecord(testsupport::QsclResourceRecord(names.AddString(0, name), 0));
        writer.Add(1);
        pane.name = "pane";
        pane.kind = kind;
        pane.width = 64;
        pane.height = 32;
        pane.links[0] = 0;
    }
    QsclSection* Panes() { return &writer.sections[1]; }
    QsclBytes Build() const
    {
        QsclWriter out = writer;
        QsclPane root;
        root.name = "root";
        testsupport::QsclAddPane(&out.sections[1], root, digits);
        testsupport::QsclAddPane(&out.sections[1], pane, digits);
        testsupport::QsclAddTrailingSections(&out, digits, {0, 1});
        out.counts.resourceNames = 3;
        out.counts.panes = 2;
        out.counts.kindCounts[0] = 1;
        ++out.counts.kindCounts[pane.kind];
        return out.Build();
    }

    std::string digits;
    QsclWriter writer;
    QsclPane pane;
};

const qmgl::scl::S_RESOURCE_VALUE* NameValue(const CLayout* layout, uint32_t index)
{
    return layout->GetResourceEntry(index)->value;
}

// The texture of layer `layer` of `material`; null when the pane has no such layer.
const qmgl::scl::S_RESOURCE_VALUE* LayerTexture(CPane* pane, int32_t layer, int32_t material)
{
    const CTextureSlot* slot = pane->GetTextureSlot(layer, material);
    return slot != nullptr ? slot->GetTextureHandle() : nullptr;
}

void ExpectState(CPane* pane, int32_t material, uint32_t blend, uint8_t alpha, uint8_t compare, uint8_t second)
{
    const qmgl::scl::SRenderState* state = pane->GetAlphaRecord(material);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->blendWord, blend);
    EXPECT_EQ(state->alpha, alpha);
    EXPECT_EQ(state->compare, compare);
    EXPECT_EQ(state->byte5, second);
}

void ExpectShader(CPane* pane, int32_t material, uint32_t c0, uint32_t c1, float v0, float v1)
{
    const qmgl::scl::SShaderParameters* parameters = pane->GetColorPairRecord(material);
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(parameters->colours[0], c0);
    EXPECT_EQ(parameters->colours[1], c1);
    EXPECT_EQ(parameters->value, v0);
    EXPECT_EQ(parameters->secondValue, v1);
}

TEST(QsclPaneBodies, PictureTakesColoursStateLayersAndShaderParameters)
{
    scltest::QsclReaderRig rig;
    OnePanePackage package(1);
    QsclLayer first;
    const float coords[8] = {0.1f, 0.2f, 0.9f, 0.2f, 0.1f, 0.8f, 0.9f, 0.8f};
    std::copy(coords, coords + 8, first.texCoords);
    first.resource = 1;
    first.options[0] = 1;
    first.options[1] = 2;
    first.options[2] = 3;
    first.options[3] = 2;
    first.fitSize[0] = 16.0f;
    first.fitSize[1] = 8.0f;
    first.patterns = {2, 0};
    QsclLayer second;
    second.resource = 2;
    package.pane.Put(64, testsupport::QsclWords({0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80808080}));
    package.pane.Put(80, testsupport::QsclStateBlock(3, 0x12345678, 0.5f, 3, 9));
    package.pane.Put(104, testsupport::QsclLayerReference(package.Panes(), {first, second}, 2.0f, 3.0f));
    package.pane.Put(116, testsupport::QsclShaderBlock(0x11223344, 0x55667788, 0.25f, 0.75f));
    CLayout* layout = rig.BuildLayout(package.Build());
    ASSERT_NE(layout, nullptr);
    CPane* pane = layout->FindPane("pane");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetVertexColor(0), 0xFF0000FFu);
    EXPECT_EQ(pane->GetVertexColor(3), 0x80808080u);
    ExpectState(pane, 0, 0x12345678, 127, 3, 9);
    EXPECT_NE(pane->GetFlags() & qmgl::scl::kPaneInheritAlpha, 0u);
    EXPECT_NE(pane->GetFlags() & qmgl::scl::kPaneBlendOff, 0u);
    ExpectShader(pane, 0, 0x11223344, 0x55667788, 0.25f, 0.75f);
    const float* scale = pane->GetFloatPairRecord(0);
    EXPECT_EQ(scale[0], 2.0f);
    EXPECT_EQ(scale[1], 3.0f);

    ASSERT_EQ(pane->GetTextureMapCount(0), 2);
    CTextureSlot* slot = pane->GetTextureSlot(0, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetTextureHandle(), NameValue(layout, 1));
    EXPECT_EQ(slot->GetSamplerByte(0), 1);
    EXPECT_EQ(slot->GetSamplerByte(2), 3);
    EXPECT_EQ(slot->GetFitMode(), 2);
    EXPECT_EQ(slot->GetFitWidth(), 16.0f);
    EXPECT_EQ(slot->GetFitHeight(), 8.0f);
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_EQ(slot->GetMap()->texCoords[corner].u, coords[2 * corner]);
        EXPECT_EQ(slot->GetMap()->texCoords[corner].v, coords[2 * corner + 1]);
    }
    ASSERT_EQ(slot->GetPatternCount(), 2u);
    EXPECT_EQ(slot->GetPattern(0), NameValue(layout, 2));
    EXPECT_EQ(slot->GetPattern(1), NameValue(layout, 0));
    const CTextureSlot* secondSlot = pane->GetTextureSlot(1, 0);
    ASSERT_NE(secondSlot, nullptr);
    EXPECT_EQ(secondSlot->GetTextureHandle(), NameValue(layout, 2));
    EXPECT_EQ(secondSlot->GetSamplerByte(0), 4);
    EXPECT_EQ(secondSlot->GetPatternCount(), 0u);
    layout->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);  // the default holder
}

TEST(QsclPaneBodies, EffectPictureTakesItsEffectValuesButNotTheTextureScale)
{
    scltest::QsclReaderRig rig;
    OnePanePackage package(10);
    QsclLayer layer;
    layer.resource = 2;
    package.pane.Put(64, testsupport::QsclWords({1, 2, 3, 4}));
    package.pane.Put(104, testsupport::QsclLayerReference(package.Panes(), {layer}, 5.0f, 6.0f));
    package.pane.Put(116, testsupport::QsclShaderBlock(7, 8, 0.5f, 2.0f));
    package.pane.Put(144, testsupport::QsclFloats({45.0f, 0.5f, 0.125f, 3.0f}));
    CLayout* layout = rig.BuildLayout(package.Build());
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->FindPane("pane")->GetKindCode(), 10);
    auto* pane = static_cast<qmgl::scl::CEffectPicturePane*>(layout->FindPane("pane"));
    EXPECT_EQ(pane->GetVertexColor(2), 3u);
    ExpectShader(pane, 0, 7, 8, 0.5f, 2.0f);
    EXPECT_EQ(pane->GetFloatPairRecord(0)[0], 1.0f);
    EXPECT_EQ(LayerTexture(pane, 0, 0), NameValue(layout, 2));
    const qmgl::scl::S_EFFECT_VALUES* values = pane->GetEffectValues();
    EXPECT_EQ(values->fourth, 45.0f);
    EXPECT_EQ(values->fifth, 0.5f);
    EXPECT_EQ(values->sixth, 0.125f);
    EXPECT_EQ(values->strength, 3.0f);
    EXPECT_EQ(values->mode, 0);
    layout->ReleaseReference();
}

// The 108-byte text-box settings with `flags`.
QsclBytes TextBoxSettings(QsclSection* panes, uint32_t flags)
{
    testsupport::ByteWriter text;
    text.U16(u'H').U16(u'i');
    testsupport::ByteWriter w;
    w.U32(flags).U32(0xFF112233).U32(0xFF445566).U32(0xFF778899).U32(0xFFAABBCC);
    w.F32(1.5f).F32(2.0f).I16(3).I16(24).I16(static_cast<int16_t>(panes->AddItem(6, text.Take())));
    w.U8(0x12).U8(1).U8(2).U8(0).I8(-1).I8(1).I16(2).I16(-2);
    w.U32(0xFF000001).U32(0xFF000002).U32(0xFF000003).U32(0xFF000004);
    w.F32(1.25f).U32(0xFF00FF00).U8(1).U8(2).U8(3).U8(4);
    w.F32(2.5f).U16(20).U16(30).I8(1).I8(2).U16(8).F32(4.0f).F32(6.0f).Fill(16);
    return w.Take();
}

TEST(QsclPaneBodies, TextBoxTakesItsStateStyleAndText)
{
    scltest::QsclReaderRig rig;
    OnePanePackage package(2);
    package.pane.width = 200;
    package.pane.height = 40;
    package.pane.Put(64, testsupport::QsclStateBlock(0, 0x0000AA00, 0.25f, 2, 1));
    package.pane.Put(88, testsupport::QsclShaderBlock(5, 6, 1.5f, 2.5f));
    // Shadow, outline, fixed line height, spacing and size scales; no scroller.
    package.pane.Put(116, TextBoxSettings(package.Panes(), 0xC7));
    CLayout* layout = rig.BuildLayout(package.Build());
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->FindPane("pane")->GetKindCode(), 2);
    auto* box = static_cast<qmgl::scl::CTextBoxPane*>(layout->FindPane("pane"));
    ExpectState(box, 0, 0x0000AA00, 63, 2, 1);
    ExpectShader(box, 0, 5, 6, 1.5f, 2.5f);
    const qmgl::scl::STextStyle* style = box->GetTextStyle(0);
    EXPECT_EQ(style->shadowOn, 1);
    EXPECT_EQ(style->outlineOn, 1);
    EXPECT_EQ(style->fixedLineHeight, 1);
    EXPECT_EQ(style->spacingScales, 1);
    EXPECT_EQ(style->sizeScales, 1);
    EXPECT_EQ(style->mainColours[0], 0xFF112233u);
    EXPECT_EQ(style->mainColours[3], 0xFFAABBCCu);
    EXPECT_EQ(style->scaleX, 1.5f);
    EXPECT_EQ(style->scaleY, 2.0f);
    EXPECT_EQ(style->characterSpacing, 3);
    EXPECT_EQ(style->baseSize, 24);
    EXPECT_EQ(style->alignment, 0x12);
    EXPECT_EQ(style->fontIndex, 1);
    EXPECT_EQ(style->paletteIndex, 2);
    EXPECT_EQ(style->alignToWidest, 0);
    EXPECT_EQ(style->textMode, -1);  // sign-extended
    EXPECT_EQ(style->wrapMode, 1);
    EXPECT_EQ(style->shadowOffsetX, 2.0f);
    EXPECT_EQ(style->shadowOffsetY, -2.0f);
    EXPECT_EQ(style->shadowColours[3], 0xFF000004u);
    EXPECT_EQ(style->outlineWidth, 1.25f);
    EXPECT_EQ(style->outlineColour, 0xFF00FF00u);
    EXPECT_EQ(style->writerValues[3], 4);
    EXPECT_EQ(style->originX, 4.0f);
    EXPECT_EQ(style->indent, 6.0f);
    EXPECT_EQ(style->controlCodes, 1);
    EXPECT_EQ(std::u16string(box->GetCurrentText()), u"Hi");
    EXPECT_EQ(box->GetScroller(), nullptr);
    EXPECT_EQ(box->GetVertexColor(1), 0xFFFFFFFFu);
    layout->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(QsclPaneBodies, TextBoxScrollerAndFitRuleAreSetUpWhenLinked)
{
    scltest::QsclReaderRig rig;
    OnePanePackage package(2);
    package.pane.width = 200;
    package.pane.height = 40;
    // Scroller, fit-or-scroll rule and the scroller's length check.
    package.pane.Put(116, TextBoxSettings(package.Panes(), 0x38));
    CLayout* layout = rig.BuildLayout(package.Build());
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->FindPane("pane")->GetKindCode(), 2);
    auto* box = static_cast<qmgl::scl::CTextBoxPane*>(layout->FindPane("pane"));
    const qmgl::scl::CTextScroller* scroller = box->GetScroller();
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(scroller->GetSpeed(), 2.5f);
    EXPECT_EQ(scroller->GetDelay(), 30);
    EXPECT_EQ(scroller->GetGap(), 8);
    EXPECT_EQ(scroller->GetDirection(), 1);
    EXPECT_EQ(scroller->GetLoop(), 2);
    EXPECT_EQ(scroller->GetLengthCheck(), 1);
    const qmgl::scl::S_FIT_OR_SCROLL* fit = box->GetFitRule();
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->threshold, 20);
    EXPECT_EQ(fit->fitMode, -1);  // the style's text mode
    layout->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(QsclPaneBodies, TextBoxCreationValuesAreBitsZeroAndOneOfItsFlags)
{
    const struct {
        uint32_t flags;
        uint8_t second;
        uint8_t third;
    } cases[] = {{0x0, 0, 0}, {0x1, 1, 0}, {0x2, 0, 1}, {0xFF, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        QsclBytes body(224, 0);
        for (int i = 0; i < 4; ++i)
            body[116 + i] = static_cast<uint8_t>(c.flags >> (8 * i));
        auto params = qmgl::scl::S_PANE_CREATE_PARAMS::FromSize(1, 1);
        qmgl::scl::qscl::SetCreationValues(2, body.data(), &params);
        EXPECT_EQ(params.bytes[4], c.second);
        EXPECT_EQ(params.bytes[5], c.third);
        auto other = qmgl::scl::S_PANE_CREATE_PARAMS::FromSize(1, 1);
        qmgl::scl::qscl::SetCreationValues(1, body.data(), &other);
        EXPECT_EQ(other.bytes[4], 0);
    }
}

TEST(QsclPaneBodies, WindowTakesItsTenMaterialsAndBorders)
{
    scltest::QsclReaderRig rig;
    OnePanePackage package(3);
    package.pane.width = 100;
    package.pane.height = 60;
    QsclLayer layer;
    layer.resource = 2;
    package.pane.Put(64, testsupport::QsclWords({0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80808080}));
    package.pane.Put(80, testsupport::QsclStateBlock(0, 0x0A0A0A0A, 1.0f, 1, 2));
    package.pane.Put(80 + 24 * 5, testsupport::QsclStateBlock(0, 0x05050505, 0.2f, 4, 5));
    package.pane.Put(320 + 12 * 4, testsupport::QsclLayerReference(package.Panes(), {layer}, 2.0f, 4.0f));
    package.pane.Put(428 + 28 * 8, testsupport::QsclShaderBlock(9, 10, 0.5f, 0.25f));
    package.pane.Put(680, testsupport::QsclFloats({10.0f, 20.0f, 8.0f, 12.0f}));
    package.pane.Put(696, {2});
    CLayout* layout = rig.BuildLayout(package.Build());
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->FindPane("pane")->GetKindCode(), 3);
    auto* window = static_cast<qmgl::scl::CWindowPane*>(layout->FindPane("pane"));
    EXPECT_EQ(window->GetVertexColor(0), 0xFF0000FFu);
    EXPECT_EQ(window->GetVertexColor(3), 0x80808080u);
    ExpectState(window, 0, 0x0A0A0A0A, 255, 1, 2);
    ExpectState(window, 5, 0x05050505, 51, 4, 5);
    ExpectShader(window, 9, 9, 10, 0.5f, 0.25f);
    // Window part 4 (material 5) has its layer; the other parts have none.
    EXPECT_EQ(window->GetTextureMapCount(5), 1);
    EXPECT_EQ(window->GetTextureMapCount(1), 0);
    EXPECT_EQ(LayerTexture(window, 0, 5), NameValue(layout, 2));
    EXPECT_EQ(window->GetFloatPairRecord(5)[1], 4.0f);
    const qmgl::scl::SBorderRecord* borders = window->GetBorders();
    EXPECT_EQ(borders->top, 10.0f);
    EXPECT_EQ(borders->bottom, 20.0f);
    EXPECT_EQ(borders->left, 8.0f);
    EXPECT_EQ(borders->right, 12.0f);
    EXPECT_EQ(borders->slicingMode, 2);
    // Mode 2 lays out parts 3-5 only: part 4 spans the width between the borders.
    EXPECT_EQ(window->GetPart(4)->enabled, 1);
    EXPECT_EQ(window->GetPart(0)->enabled, 0);
    EXPECT_EQ(window->GetPart(4)->height, 30);
    layout->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(QsclPaneBodies, BlurStateIsFixedBefore56AndItsOwnFrom56)
{
    struct Case {
        const char* version;
        uint32_t blend;
        uint8_t compare;
        uint8_t alpha;
        float scale;
        uint8_t mode;
    };
    const Case cases[] = {
        {"0055", 0x1100, 7, 255, 1.0f, 0},        // fixed state; scale and mode not stored yet
        {"0056", 0x00ABCDEF, 2, 127, 1.0f, 0},    // the block at 104
        {"0057", 0x00ABCDEF, 2, 127, 3.0f, 1},    // and scale and mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        scltest::QsclReaderRig rig;
        OnePanePackage package(6, c.version);
        package.pane.Put(64, testsupport::QsclFloats({12.0f, 3.0f}));
        package.pane.Put(72, {1});
        package.pane.Put(104, testsupport::QsclStateBlock(0, 0x00ABCDEF, 0.5f, 2, 6));
        CLayout* layout = rig.BuildLayout(package.Build());
        ASSERT_NE(layout, nullptr);
        ASSERT_EQ(layout->FindPane("pane")->GetKindCode(), 6);
        auto* blur = static_cast<qmgl::scl::CBlurPane*>(layout->FindPane("pane"));
        EXPECT_EQ(blur->GetBlurParameters()->amount, 12.0f);
        EXPECT_EQ(blur->GetBlurParameters()->scale, c.scale);
        EXPECT_EQ(blur->GetBlurParameters()->mode, c.mode);
        const bool own = c.blend != 0x1100;
        ExpectState(blur, 0, c.blend, c.alpha, c.compare, own ? 6 : 0);
        layout->ReleaseReference();
    }
}

TEST(QsclPaneBodies, CylinderTakesStateLayerAndShape)
{
    scltest::QsclReaderRig rig;
    OnePanePackage package(7);
    QsclLayer layer;
    layer.resource = 1;
    layer.texCoords[1] = 0.5f;
    package.pane.Put(64, testsupport::QsclStateBlock(0, 0x77, 1.0f, 6, 0));
    package.pane.Put(88, testsupport::QsclLayerReference(package.Panes(), {layer}, 9.0f, 9.0f));
    package.pane.Put(100, QsclBytes{8, 0, 4, 0});
    CLayout* layout = rig.BuildLayout(package.Build());
    ASSERT_NE(layout, nullptr);
    CPane* pane = layout->FindPane("pane");
    ASSERT_EQ(pane->GetKindCode(), 7);
    ExpectState(pane, 0, 0x77, 255, 6, 0);
    const auto* shape = static_cast<const qmgl::scl::S_CYLINDER_SHAPE*>(
        pane->GetKindRecord(qmgl::scl::kCylinderShapeSlot, 0));
    EXPECT_EQ(shape->segments, 8);
    EXPECT_EQ(shape->rings, 4);
    EXPECT_EQ(pane->GetTexCoordVertexCount(), 8 * (4 + 3) + 2);
    const CTextureSlot* slot = pane->GetTextureSlot(0, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetTextureHandle(), NameValue(layout, 1));
    EXPECT_EQ(slot->GetMap()->texCoords[0].v, 0.5f);
    layout->ReleaseReference();
}

TEST(QsclPaneBodies, MeshTakesStateLayersAndShaderParameters)
{
    scltest::QsclReaderRig rig;
    OnePanePackage package(8);
    QsclSection* panes = package.Panes();
    testsupport::ByteWriter vertices;
    for (int v = 0; v < 3; ++v)
        vertices.F32(static_cast<float>(v)).F32(1.0f).F32(0.0f).Fill(24).U32(0xFFFFFFFF);
    QsclLayer first;
    first.resource = 2;
    QsclLayer second;
    second.resource = 0;
    second.patterns = {1};
    package.pane.Put(64, testsupport::QsclStateBlock(0, 0x88, 0.0f, 7, 3));
    package.pane.Put(88, testsupport::QsclLayerReference(panes, {first, second}, 4.0f, 4.0f));
    package.pane.Put(100, testsupport::QsclShaderBlock(1, 2, 3.0f, 4.0f));
    // A one-byte item first puts the arrays at odd places in the section:
    // the mesh pane reads them as words (the reader used to hand it the
    // section's bytes in place).
    panes->AddItem(11, QsclBytes(1, 0));
    testsupport::ByteWriter arrays;
    arrays.U16(panes->AddItem(11, vertices.Take())).U16(panes->AddItem(12, testsupport::QsclWords({0, 1, 2})));
    arrays.U32(3).U32(3);
    package.pane.Put(128, arrays.Take());
    CLayout* layout = rig.BuildLayout(package.Build());
    ASSERT_NE(layout, nullptr);
    CPane* pane = layout->FindPane("pane");
    ASSERT_EQ(pane->GetKindCode(), 8);
    ExpectState(pane, 0, 0x88, 0, 7, 3);
    ExpectShader(pane, 0, 1, 2, 3.0f, 4.0f);
    EXPECT_EQ(pane->GetFloatPairRecord(0)[0], 1.0f);  // the mesh's texture scale is not stored
    ASSERT_EQ(pane->GetTextureMapCount(0), 2);
    EXPECT_EQ(LayerTexture(pane, 0, 0), NameValue(layout, 2));
    EXPECT_EQ(LayerTexture(pane, 1, 0), NameValue(layout, 0));
    ASSERT_NE(pane->GetTextureSlot(1, 0), nullptr);
    EXPECT_EQ(pane->GetTextureSlot(1, 0)->GetPattern(0), NameValue(layout, 1));
    layout->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(QsclPaneBodies, ScreenFiltersTakeTheirParameters)
{
    for (uint8_t kind : {11, 12, 13}) {
        SCOPED_TRACE(kind);
        scltest::QsclReaderRig rig;
        OnePanePackage package(kind);
        if (kind == 11)
            package.pane.Put(192, testsupport::QsclFloats({0.5f, 0.25f, 0.125f, 9.0f}));
        else
            package.pane.Put(64, testsupport::QsclFloats({6.0f, 0.5f, 400.0f}));
        package.pane.Put(76, testsupport::QsclWords({2}));
        package.pane.Put(80, testsupport::QsclFloats({20.0f}));
        CLayout* layout = rig.BuildLayout(package.Build());
        ASSERT_NE(layout, nullptr);
        ASSERT_EQ(layout->FindPane("pane")->GetKindCode(), kind);
        auto* filter = static_cast<qmgl::scl::CScreenFilterPane*>(layout->FindPane("pane"));
        const qmgl::scl::S_FILTER_PARAMETERS* parameters = filter->GetFilterParameters();
        if (kind == 11) {
            EXPECT_EQ(parameters->constants[0], 0.5f);
            EXPECT_EQ(parameters->constants[3], 9.0f);
        } else if (kind == 12) {
            EXPECT_EQ(parameters->samples[0], 6.0f);
            EXPECT_EQ(parameters->samples[1], 0.5f);
        } else {
            EXPECT_EQ(parameters->spread.level, 6.0f);
            EXPECT_EQ(parameters->spread.lowerSpread, 0.5f);
            EXPECT_EQ(parameters->spread.upperSpread, 400.0f);
            EXPECT_EQ(parameters->spread.passCount, 2);
            EXPECT_EQ(parameters->spread.passStrength, 20.0f);
        }
        layout->ReleaseReference();
    }
}

TEST(QsclPaneBodies, RenderTargetPaneIsBuiltOnTheReadersDeviceWithItsState)
{
    testsupport::DeviceCreationRig device;
    ASSERT_NE(device.Make(), nullptr);
    ASSERT_TRUE(device.device->Create(testsupport::MakeDisplayDesc(320, 240), nullptr));
    {
        scltest::QsclReaderRig rig;
        rig.device = device.device;
        OnePanePackage package(14);
        package.pane.Put(64, testsupport::QsclStateBlock(2, 0x00CAFE00, 0.5f, 5, 1));
        CLayout* layout = rig.BuildLayout(package.Build());
        // The package reader's panes used to get no device: a kind-14 pane failed the build.
        ASSERT_NE(layout, nullptr);
        ASSERT_EQ(layout->FindPane("pane")->GetKindCode(), 14);
        auto* pane = static_cast<qmgl::scl::CRenderTargetPane*>(layout->FindPane("pane"));
        ASSERT_NE(pane->GetRenderTarget(), nullptr);
        ExpectState(pane, 0, 0x00CAFE00, 127, 5, 1);
        EXPECT_NE(pane->GetFlags() & qmgl::scl::kPaneBlendOff, 0u);
        layout->ReleaseReference();
        EXPECT_EQ(rig.heap.LiveCount(), 1);
    }
}

// A layer record (28 bytes) naming its extra list, coordinates and texture.
QsclBytes LayerRecord(uint16_t list, uint16_t coords, uint16_t resource)
{
    testsupport::ByteWriter w;
    w.U16(list).U16(coords).U16(resource).U8(4).Fill(3).Fill(18);
    return w.Take();
}

QsclBytes LayerReference(uint16_t recordItem, int8_t count)
{
    testsupport::ByteWriter w;
    w.F32(1.0f).F32(1.0f).U16(recordItem).I8(count).U8(0);
    return w.Take();
}

TEST(QsclPaneBodies, BadLayerDataFailsTheBuild)
{
    struct Case {
        const char* name;
        // Puts the picture's layer reference (and whatever else) into the package.
        void (*fill)(QsclSection* panes, QsclPane* pane);
        bool builds;
    };
    const Case cases[] = {
        {"a valid layer",
         [](QsclSection* s, QsclPane* p) {
             QsclBytes records = LayerRecord(0xFFFF, s->AddItem(5, QsclBytes(32, 0)), 1);
             p->Put(104, LayerReference(s->AddItem(4, records), 1));
         },
         true},
        {"a texture index past the names leaves the texture empty",
         [](QsclSection* s, QsclPane* p) {
             QsclBytes records = LayerRecord(0xFFFF, s->AddItem(5, QsclBytes(32, 0)), 3);
             p->Put(104, LayerReference(s->AddItem(4, records), 1));
         },
         true},
        {"layer count 4",
         [](QsclSection* s, QsclPane* p) { p->Put(104, LayerReference(s->AddItem(4, QsclBytes(84, 0)), 4)); },
         false},
        {"negative layer count",
         [](QsclSection* s, QsclPane* p) { p->Put(104, LayerReference(s->AddItem(4, QsclBytes(84, 0)), -1)); },
         false},
        {"record item missing", [](QsclSection*, QsclPane* p) { p->Put(104, LayerReference(5, 1)); }, false},
        {"record item shorter than its layers",
         [](QsclSection* s, QsclPane* p) { p->Put(104, LayerReference(s->AddItem(4, QsclBytes(55, 0)), 2)); },
         false},
        {"coordinates missing",
         [](QsclSection* s, QsclPane* p) { p->Put(104, LayerReference(s->AddItem(4, LayerRecord(0xFFFF, 9, 0)), 1)); },
         false},
        {"coordinates short",
         [](QsclSection* s, QsclPane* p) {
             QsclBytes records = LayerRecord(0xFFFF, s->AddItem(5, QsclBytes(31, 0)), 0);
             p->Put(104, LayerReference(s->AddItem(4, records), 1));
         },
         false},
        {"extra resource list missing",
         [](QsclSection* s, QsclPane* p) {
             QsclBytes records = LayerRecord(7, s->AddItem(5, QsclBytes(32, 0)), 0);
             p->Put(104, LayerReference(s->AddItem(4, records), 1));
         },
         false},
        {"extra resource list empty",
         [](QsclSection* s, QsclPane* p) {
             const uint16_t list = s->AddItem(2, QsclBytes(1, 0));
             QsclBytes records = LayerRecord(list, s->AddItem(5, QsclBytes(32, 0)), 0);
             p->Put(104, LayerReference(s->AddItem(4, records), 1));
         },
         false},
        {"coordinates not finite",
         [](QsclSection* s, QsclPane* p) {
             QsclBytes coords = testsupport::QsclFloats({0, 0, 1, 0, 0, 1, 1, std::numeric_limits<float>::infinity()});
             QsclBytes records = LayerRecord(0xFFFF, s->AddItem(5, coords), 0);
             p->Put(104, LayerReference(s->AddItem(4, records), 1));
         },
         false},
        {"a shader value not finite",
         [](QsclSection*, QsclPane* p) {
             p->Put(116, testsupport::QsclShaderBlock(0, 0, std::numeric_limits<float>::quiet_NaN(), 1.0f));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scltest::QsclReaderRig rig;
        OnePanePackage package(1);
        c.fill(package.Panes(), &package.pane);
        CLayout* layout = rig.BuildLayout(package.Build());
        EXPECT_EQ(layout != nullptr, c.builds);
        if (layout != nullptr) {
            const CTextureSlot* slot = layout->FindPane("pane")->GetTextureSlot(0, 0);
            ASSERT_NE(slot, nullptr);
            const bool named = slot->GetTextureHandle() != nullptr;
            EXPECT_EQ(named, std::string_view(c.name) == "a valid layer");
            layout->ReleaseReference();
        }
        EXPECT_EQ(rig.heap.LiveCount(), 1);
    }
}

// `count` pictures under a null root, each with three layers and a pattern
// list per layer.
QsclBytes LayeredPictures(uint32_t count)
{
    OnePanePackage package(1);
    QsclWriter& writer = package.writer;
    QsclSection* panes = package.Panes();
    QsclPane root;
    root.name = "root";
    testsupport::QsclAddPane(panes, root, package.digits);
    QsclLayer layer;
    layer.resource = 1;
    layer.patterns = {0, 1, 2};
    for (uint32_t i = 0; i < count; ++i) {
        QsclPane picture = package.pane;
        picture.name = "picture" + std::to_string(i);
        picture.Put(104, testsupport::QsclLayerReference(panes, {layer, layer, layer}));
        testsupport::QsclAddPane(panes, picture, package.digits);
    }
    testsupport::QsclAddTrailingSections(&writer, package.digits, {0});
    writer.counts.resourceNames = 3;
    writer.counts.panes = static_cast<uint16_t>(count + 1);
    writer.counts.kindCounts[0] = 1;
    writer.counts.kindCounts[1] = static_cast<uint16_t>(count);
    return writer.Build();
}

TEST(QsclPaneBodies, LayeredPanesBuildInAFixedNumberOfBlocks)
{
    int32_t blocks[2] = {};
    const uint32_t counts[2] = {10, 200};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(counts[i]);
        scltest::QsclReaderRig rig;
        const int32_t before = rig.heap.LiveCount();
        CLayout* layout = rig.BuildLayout(LayeredPictures(counts[i]));
        ASSERT_NE(layout, nullptr);
        CPane* last = layout->FindPaneByIndex(static_cast<int32_t>(counts[i]));
        ASSERT_EQ(last->GetTextureMapCount(0), 3);
        ASSERT_NE(last->GetTextureSlot(2, 0), nullptr);
        EXPECT_EQ(last->GetTextureSlot(2, 0)->GetPatternCount(), 3u);
        blocks[i] = rig.heap.LiveCount() - before;
        layout->ReleaseReference();
    }
    // The layers and their pattern lists fit the arena the reader sized.
    EXPECT_EQ(blocks[0], blocks[1]);
}

TEST(QsclPaneBodies, EveryKindPackageBuilds)
{
    scltest::QsclReaderRig rig;
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own);
        qmgl::scl::S_QSCL_BUILD_PARAMS params;
        params.dynamicLayout = own;
        params.paneOwnStorage = own;
        CLayout* layout = rig.BuildLayout(testsupport::QsclEveryKindPackage(), params);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->GetPaneCount(), 13u);
        CPane* picture = layout->FindPane("kind1");
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->GetTextureSlot(0, 0), nullptr);
        EXPECT_EQ(picture->GetTextureSlot(0, 0)->GetPatternCount(), 2u);
        layout->ReleaseReference();
    }
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

}  // namespace
