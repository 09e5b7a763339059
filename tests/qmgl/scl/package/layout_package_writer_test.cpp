// The layout package writer gives, through the package reader, the layout
// the in-memory builder gives for the same pane tree: the screens' names,
// tree, kinds, sizes, groups and animation records, so that a screen tested
// on a built layout finds the same things in the template content's files.
#include "support/layout/layout_package_writer.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/package/qscl_file_reader.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_group.h"
#include "qmgl/scl/pane/pane_records.h"
#include "qmgl/scl/pane/texture_map.h"
#include "qmgl/scl/resource/resource_value.h"
#include "qscl_reader_rig.h"
#include "qmgl/scl/pane/blur_pane.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "qmgl/scl/pane/text/text_scroller.h"
#include "qmgl/scl/text/text_style.h"
#include "support/layout/mission_select_layout_builder.h"
#include "support/layout/option_layout_builder.h"

namespace {

using qmgl::scl::CLayout;
using testsupport::LayoutPackageSpec;
using testsupport::MakeGroup;
using testsupport::MakePane;

void ExpectSameLayout(const CLayout* read, const CLayout* built)
{
    ASSERT_EQ(read->GetPaneCount(), built->GetPaneCount());
    for (uint32_t i = 0; i < built->GetPaneCount(); ++i) {
        qmgl::scl::CPane* want = built->FindPaneByIndex(static_cast<int32_t>(i));
        qmgl::scl::CPane* got = read->FindPaneByIndex(static_cast<int32_t>(i));
        ASSERT_NE(got, nullptr) << i;
        SCOPED_TRACE(want->GetName());
        EXPECT_STREQ(got->GetName(), want->GetName());
        EXPECT_NE(read->FindPane(want->GetName()), nullptr);  // names may repeat: the first is found
        EXPECT_EQ(got->GetKindCode(), want->GetKindCode());
        EXPECT_EQ(got->GetWidth(), want->GetWidth());
        EXPECT_EQ(got->GetHeight(), want->GetHeight());
        EXPECT_EQ(got->GetTranslation().x, want->GetTranslation().x);
        EXPECT_EQ(got->GetTranslation().y, want->GetTranslation().y);
        ASSERT_EQ(got->GetParent() == nullptr, want->GetParent() == nullptr);
        if (want->GetParent() != nullptr) {
            EXPECT_STREQ(got->GetParent()->GetName(), want->GetParent()->GetName());
        }
        EXPECT_EQ(got->GetChildCount(), want->GetChildCount());
        // Drawn as built: a pane the package leaves transparent or black
        // hides the screen it belongs to.
        for (int32_t corner = 0; corner < 4; ++corner)
            EXPECT_EQ(got->GetVertexColor(corner), want->GetVertexColor(corner)) << "corner " << corner;
        const qmgl::scl::SRenderState* wantState = want->GetAlphaRecord(0);
        const qmgl::scl::SRenderState* gotState = got->GetAlphaRecord(0);
        ASSERT_EQ(gotState == nullptr, wantState == nullptr);
        if (wantState != nullptr) {
            EXPECT_EQ(gotState->alpha, wantState->alpha);
            EXPECT_EQ(gotState->blendWord, wantState->blendWord);
            EXPECT_EQ(gotState->compare, wantState->compare);
        }
    }
    ASSERT_EQ(read->GetGroupCount(), built->GetGroupCount());
    for (uint32_t g = 0; g < built->GetGroupCount(); ++g) {
        const qmgl::scl::CPaneGroup* want = built->GetGroup(g);
        const qmgl::scl::CPaneGroup* got = read->FindGroup(want->GetName());
        ASSERT_NE(got, nullptr) << want->GetName();
        ASSERT_EQ(got->GetPaneCount(), want->GetPaneCount());
        for (uint32_t p = 0; p < want->GetPaneCount(); ++p)
            EXPECT_STREQ(got->GetPane(p)->GetName(), want->GetPane(p)->GetName());
    }
    ASSERT_EQ(read->GetAnimationResourceCount(), built->GetAnimationResourceCount());
    for (uint32_t a = 0; a < built->GetAnimationResourceCount(); ++a) {
        const qmgl::scl::CAnimationData* want = built->GetAnimationResource(a);
        const qmgl::scl::CAnimationData* got = read->FindAnimationResource(want->GetName());
        ASSERT_NE(got, nullptr) << want->GetName();
        EXPECT_EQ(got->GetFirstFrame(), want->GetFirstFrame());
        EXPECT_EQ(got->GetLastFrame(), want->GetLastFrame());
        ASSERT_EQ(got->GetGroupCount(), want->GetGroupCount());
        for (uint32_t g = 0; g < want->GetGroupCount(); ++g)
            EXPECT_STREQ(got->GetGroup(g)->GetName(), want->GetGroup(g)->GetName());
    }
}

TEST(LayoutPackageWriter, TheReadPackageIsTheLayoutTheBuilderGives)
{
    struct Case {
        const char* name;
        LayoutPackageSpec spec;
    };
    const Case cases[] = {
        // Nested panes of the four kinds at their places, two groups (one
        // of panes on different levels) and animations over none, one and
        // both groups.
        {"small",
         {MakeGroup("root",
                    {MakeGroup("list", {MakePane("row_text", 2, 300, 30, 5.0f, -40.0f), MakePane("row_icon", 1)}, 0),
                     MakePane("frame", 3, 200, 100, -12.5f, 8.0f), MakePane("cursor", 1, 16, 16)},
                    0, 1280, 720),
          {{"rows", {"row_text", "row_icon"}}, {"mixed", {"cursor", "list", "frame"}}},
          {{"IN", 0, 4, 0, {}}, {"ROW_IN", 2, 12, 0, {"rows"}}, {"ALL_OUT", 0, 30, 0, {"mixed", "rows"}}}}},
        {"option screen", {testsupport::OptionTopPanes(), {}, testsupport::OptionTopAnimations()}},
        {"mission select", {testsupport::MissionSelectPanes(), {}, testsupport::MissionSelectAnimations()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scltest::QsclReaderRig rig;
        testsupport::PaneTreeBuilder builder(&rig.heap);
        CLayout* built = builder.Build(c.spec.root, c.spec.groups, c.spec.animations);
        CLayout* read = rig.BuildLayout(testsupport::LayoutPackageBytes(c.spec));
        ASSERT_NE(built, nullptr);
        ASSERT_NE(read, nullptr);
        ExpectSameLayout(read, built);
        read->ReleaseReference();
        built->ReleaseReference();
    }
}

TEST(LayoutPackageWriter, AGroupOrAnimationNamingWhatIsNotThereFailsTheTest)
{
    LayoutPackageSpec spec{MakeGroup("root", {MakePane("a", 1)}), {{"g", {"a", "missing"}}}, {}};
    EXPECT_NONFATAL_FAILURE(testsupport::LayoutPackageBytes(spec), "no pane missing");
    spec.groups = {{"g", {"a"}}};
    spec.animations = {{"IN", 0, 4, 0, {"nowhere"}}};
    EXPECT_NONFATAL_FAILURE(testsupport::LayoutPackageBytes(spec), "no group nowhere");
}

// An image layout's own texture list is the package's texture-list section,
// byte for byte, where the layout system looks for it; a package without
// one has no such section.
TEST(LayoutPackageWriter, TheOwnTextureListIsThePackagesTextureSection)
{
    const std::vector<uint8_t> list = {'Q', 'S', 'L', 'T', 1, 2, 3, 4, 5};
    for (const bool given : {true, false}) {
        SCOPED_TRACE(given);
        LayoutPackageSpec spec{MakeGroup("root", {MakePane("picture", 1)}), {}, {}, given ? list : std::vector<uint8_t>{}};
        const std::vector<uint8_t> bytes = testsupport::LayoutPackageBytes(spec);
        uint64_t offset = 0;
        uint64_t length = 0;
        const bool found =
            qmgl::scl::FindQsclSectionData(bytes.data(), bytes.size(), qmgl::scl::kQsclTextureListSection, &offset, &length);
        ASSERT_EQ(found, given);
        if (given) {
            ASSERT_LE(offset + length, bytes.size());
            EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                           bytes.begin() + static_cast<std::ptrdiff_t>(offset + length)),
                      list);
        }
        scltest::QsclReaderRig rig;
        CLayout* read = rig.BuildLayout(bytes);
        ASSERT_NE(read, nullptr);
        read->ReleaseReference();
    }
}

// The pictures' texture is the package's one resource name, shown by the
// first layer of every picture (nested ones too) and by nothing else;
// without it the package names no texture and its pictures show none.
TEST(LayoutPackageWriter, ThePicturesTextureIsTheOneLayerOfEveryPicture)
{
    const testsupport::PaneSpec root =
        MakeGroup("root", {MakePane("top_picture", 1), MakeGroup("panel", {MakePane("inner_picture", 1)}),
                           MakePane("text", 2, 100, 20), MakePane("frame", 3)});
    for (const bool textured : {true, false}) {
        SCOPED_TRACE(textured);
        LayoutPackageSpec spec{root, {}, {}};
        if (textured)
            spec.pictureTexture = "screen_picture";
        scltest::QsclReaderRig rig;
        CLayout* read = rig.BuildLayout(testsupport::LayoutPackageBytes(spec));
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->GetDictionaryCount(), textured ? 1u : 0u);
        const qmgl::scl::S_RESOURCE_VALUE* texture = textured ? read->FindResource("screen_picture") : nullptr;
        EXPECT_EQ(texture != nullptr, textured);
        for (const char* name : {"top_picture", "inner_picture"}) {
            SCOPED_TRACE(name);
            qmgl::scl::CPane* picture = read->FindPane(name);
            ASSERT_NE(picture, nullptr);
            const qmgl::scl::CTextureSlot* slot = picture->GetTextureSlot(0, 0);
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(slot->GetTextureHandle(), texture);
        }
        for (const char* name : {"text", "frame"}) {
            const qmgl::scl::CTextureSlot* slot = read->FindPane(name)->GetTextureSlot(0, 0);
            EXPECT_TRUE(slot == nullptr || slot->GetTextureHandle() == nullptr) << name;
        }
        read->ReleaseReference();
    }
}

// A blur pane reads with the amount the pane is made with (a body of 0
// would blur nothing), and a text box that scrolls (a ticker name) has its
// scroller, leftwards and looping, standing until its screen gives it a
// speed: in the package and in the built layout alike.
TEST(LayoutPackageWriter, ABlurPaneAndATickerTextBoxReadAsBuilt)
{
    const LayoutPackageSpec zoom{MakeGroup("root", {MakePane("Blur", 6, 1920, 1080), MakePane("picture", 1)}), {}, {}};
    testsupport::PaneSpec name = MakePane("text_listname", 2, 400, 40);
    name.scrolls = true;
    const LayoutPackageSpec list{MakeGroup("root", {name, MakePane("still_text", 2, 400, 40)}), {}, {}};
    scltest::QsclReaderRig rig;
    testsupport::PaneTreeBuilder builder(&rig.heap);
    CLayout* readZoom = rig.BuildLayout(testsupport::LayoutPackageBytes(zoom));
    CLayout* builtZoom = builder.Build(zoom.root);
    ASSERT_NE(readZoom, nullptr);
    ASSERT_NE(builtZoom, nullptr);
    for (const CLayout* layout : {readZoom, builtZoom}) {
        qmgl::scl::CPane* blur = layout->FindPane("Blur");
        ASSERT_NE(blur, nullptr);
        ASSERT_EQ(blur->GetKindCode(), qmgl::scl::CBlurPane::kKind);
        EXPECT_EQ(static_cast<qmgl::scl::CBlurPane*>(blur)->GetBlurParameters()->amount, 50.0f);
    }
    readZoom->ReleaseReference();
    builtZoom->ReleaseReference();

    CLayout* readList = rig.BuildLayout(testsupport::LayoutPackageBytes(list));
    CLayout* builtList = builder.Build(list.root);
    ASSERT_NE(readList, nullptr);
    ASSERT_NE(builtList, nullptr);
    for (const CLayout* layout : {readList, builtList}) {
        auto* name = static_cast<qmgl::scl::CTextBoxPane*>(layout->FindPane("text_listname"));
        ASSERT_NE(name, nullptr);
        const qmgl::scl::CTextScroller* ticker = name->GetScroller();
        ASSERT_NE(ticker, nullptr) << "the name scrolls";
        EXPECT_FALSE(ticker->IsRunning()) << "no text to move yet";
        EXPECT_EQ(ticker->GetDirection(), 0);
        EXPECT_EQ(ticker->GetLoop(), 1);
        EXPECT_EQ(ticker->GetSpeed(), 0.0f);
        EXPECT_EQ(ticker->GetGap(), testsupport::PaneTreeBuilder::kTickerGap);
        const auto* still = static_cast<const qmgl::scl::CTextBoxPane*>(layout->FindPane("still_text"));
        ASSERT_NE(still, nullptr);
        EXPECT_EQ(still->GetScroller(), nullptr) << "a text box that does not scroll has none";
    }
    readList->ReleaseReference();
    builtList->ReleaseReference();
}

// Key curves bound to named panes reach the read panes as their tracks:
// sampled at an animation's frame they move, scale and fade the panes (a
// linear, an eased and a step curve), and at the last key they leave each
// where the curve ends. A curve naming no pane of the layout fails the test.
TEST(LayoutPackageWriter, KeyCurvesOfNamedPanesAnimateTheReadPanes)
{
    constexpr int8_t kTranslationY = 1;
    constexpr int8_t kScaleX = 6;
    constexpr int8_t kAlpha = 10;
    constexpr int8_t kFirstCornerChannel = 20;
    testsupport::QsclKey eased{0.0, 0.5, 0.5, 3};
    eased.handles[0] = 1.0;
    LayoutPackageSpec spec{MakeGroup("root", {MakePane("panel", 1, 100, 50), MakePane("text", 2, 300, 30)}),
                           {{"g", {"panel", "text"}}},
                           {{"IN", 0, 4, 0, {"g"}}}};
    spec.curves = {{"panel", kTranslationY, 0, {{0.0, -24.0, -24.0}, {4.0, 0.0, 0.0}}},
                   {"panel", kScaleX, 0, {eased, {4.0, 1.0, 1.0}}},
                   {"panel", kFirstCornerChannel, 0, {{0.0, 0.0, 0.0, 1}, {2.0, 1.0, 1.0}}},
                   {"text", kAlpha, 0, {{0.0, 0.0, 0.0}, {4.0, 1.0, 1.0}}}};
    scltest::QsclReaderRig rig;
    CLayout* read = rig.BuildLayout(testsupport::LayoutPackageBytes(spec));
    ASSERT_NE(read, nullptr);
    qmgl::scl::CPane* panel = read->FindPane("panel");
    qmgl::scl::CPane* text = read->FindPane("text");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(text, nullptr);
    for (const int8_t property : {kTranslationY, kScaleX, kFirstCornerChannel})
        EXPECT_NE(panel->FindBinding(0, property), nullptr) << int{property};
    EXPECT_NE(text->FindBinding(0, kAlpha), nullptr);
    EXPECT_EQ(text->FindBinding(0, kTranslationY), nullptr) << "only what the package binds";

    const qmgl::scl::S_ANIMATION_ENABLES all = qmgl::scl::S_ANIMATION_ENABLES::All();
    panel->ApplyAnimation(1.0f, all);
    text->ApplyAnimation(1.0f, all);
    EXPECT_FLOAT_EQ(panel->GetTranslation().y, -18.0f);
    EXPECT_GT(panel->GetScaleX(), 0.5f);
    EXPECT_LT(panel->GetScaleX(), 1.0f);
    EXPECT_EQ(panel->GetVertexColor(0) & 0xFFu, 0u) << "a step holds its first value";
    EXPECT_EQ(text->GetAlphaRecord(0)->alpha, 63);
    panel->ApplyAnimation(4.0f, all);
    text->ApplyAnimation(4.0f, all);
    EXPECT_FLOAT_EQ(panel->GetTranslation().y, 0.0f);
    EXPECT_FLOAT_EQ(panel->GetScaleX(), 1.0f);
    EXPECT_EQ(panel->GetVertexColor(0), 0xFFFFFFFFu);
    EXPECT_EQ(text->GetAlphaRecord(0)->alpha, 255);
    read->ReleaseReference();

    spec.curves = {{"nowhere", kAlpha, 0, {{0.0, 0.0, 0.0}}}};
    EXPECT_NONFATAL_FAILURE(testsupport::LayoutPackageBytes(spec), "no pane nowhere");
}

// A text box drawn as a window text reads with its shadow (offset and
// colour), its outline and its wrap mode, and a guide caption with its
// fit-or-scroll rule (threshold 0) beside its scroller; a plain one with none
// of them.
TEST(LayoutPackageWriter, AWindowTextBoxReadsWithItsShadowOutlineAndWrap)
{
    testsupport::PaneSpec window = MakePane("page", 2, 900, 480);
    window.textShadow = true;
    window.textOutline = true;
    window.textWrap = 1;
    testsupport::PaneSpec guide = MakePane("guide", 2, 300, 30);
    guide.scrolls = true;
    guide.fitsOrScrolls = true;
    const LayoutPackageSpec spec{MakeGroup("root", {window, guide, MakePane("plain", 2, 300, 30)}), {}, {}};
    scltest::QsclReaderRig rig;
    CLayout* read = rig.BuildLayout(testsupport::LayoutPackageBytes(spec));
    ASSERT_NE(read, nullptr);
    auto* page = static_cast<qmgl::scl::CTextBoxPane*>(read->FindPane("page"));
    auto* plain = static_cast<qmgl::scl::CTextBoxPane*>(read->FindPane("plain"));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(plain, nullptr);
    const qmgl::scl::STextStyle& drawn = *page->GetTextStyle(0);
    EXPECT_EQ(drawn.shadowOn, 1);
    EXPECT_EQ(drawn.outlineOn, 1);
    EXPECT_EQ(drawn.wrapMode, 1);
    EXPECT_EQ(drawn.shadowOffsetX, 2.0f);
    EXPECT_EQ(drawn.shadowOffsetY, -2.0f);
    EXPECT_EQ(drawn.shadowColours[0], 0xFF000000u);
    EXPECT_EQ(drawn.outlineWidth, 1.0f);
    EXPECT_EQ(drawn.outlineColour, 0xFF000000u);
    const qmgl::scl::STextStyle& still = *plain->GetTextStyle(0);
    EXPECT_EQ(still.shadowOn, 0);
    EXPECT_EQ(still.outlineOn, 0);
    EXPECT_EQ(still.wrapMode, 0);
    EXPECT_FALSE(plain->GetFitAccess()->Exists());
    auto* caption = static_cast<qmgl::scl::CTextBoxPane*>(read->FindPane("guide"));
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->GetFitAccess()->Exists());
    EXPECT_EQ(caption->GetFitAccess()->GetThreshold(), 0);
    EXPECT_NE(caption->GetScroller(), nullptr);
    EXPECT_FALSE(page->GetFitAccess()->Exists());
    read->ReleaseReference();
}

}  // namespace
