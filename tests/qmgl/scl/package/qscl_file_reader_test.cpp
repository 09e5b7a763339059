#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/animation/animation_curve.h"
#include "qmgl/scl/pane/null_pane.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_group.h"
#include "qmgl/scl/package/qscl_format.h"
#include "qscl_reader_rig.h"
#include "support/byte_writer.h"
#include "support/scl/qscl_writer.h"

namespace {

using qmgl::scl::CLayout;
using testsupport::QsclBytes;
using testsupport::QsclPane;
using testsupport::QsclSection;
using testsupport::QsclWriter;

// A 32-byte old-form key-curve record (before '0048') binding to (pane, kind, target).
QsclBytes OlderCurveRecord(uint16_t keyItem, uint16_t pane, int8_t kind, uint8_t target)
{
    QsclBytes record = testsupport::QsclCurveRecord(0.0, -1000.0, 1000.0, keyItem);
    record.resize(32, 0);
    record[26] = static_cast<uint8_t>(pane);
    record[27] = static_cast<uint8_t>(pane >> 8);
    record[29] = static_cast<uint8_t>(kind);
    record[30] = target;
    return record;
}

// Sections 0 and 1 (two null panes, the second a child of the first) of a
// package of `digits`.
void AddNamesAndPanes(QsclWriter* writer, std::string_view digits)
{
    QsclSection& names = writer->Add(0);
    names.AddRecord(testsupport::QsclResourceRecord(names.AddString(0, "atlas.tex.dds"), 1));
    QsclSection& panes = writer->Add(1);
    QsclPane root;
    root.name = "root";
    QsclPane child;
    child.name = "child";
    child.links[0] = 0;
    testsupport::QsclAddPane(&panes, root, digits);
    testsupport::QsclAddPane(&panes, child, digits);
    writer->counts.resourceNames = 1;
    writer->counts.panes = 2;
    writer->counts.kindCounts[0] = 2;
}

void AddGroupsAnimationsSettings(QsclWriter* writer)
{
    QsclSection& groups = writer->Add(3);
    groups.AddRecord(testsupport::QsclGroupRecord(groups.AddString(7, "g"), groups.AddList(8, {0, 1})));
    QsclSection& animations = writer->Add(4);
    animations.AddRecord(
        testsupport::QsclAnimationRecord(animations.AddString(9, "a"), animations.AddList(10, {0}), 0x1FFFF, 0, 10));
    writer->Add(5).AddRecord(testsupport::QsclSettingsRecord(0, 0, 0));
    writer->counts.groups = 1;
    writer->counts.animations = 1;
}

// A package of a version before '0032': 56-byte pane records, 20-byte
// animation records, the 16-byte settings record and one old-form curve on
// the child's corner colour (kind 20, target `target`) and x (kind 0).
QsclBytes OldPackage(std::string_view digits, uint8_t target, uint8_t settingsFlagByte13)
{
    QsclWriter writer(digits);
    AddNamesAndPanes(&writer, digits);
    QsclSection& curves = writer.Add(2);
    const uint16_t keys = curves.AddItem(3, testsupport::QsclKeys({{0.0, 0.0, 0.0}, {10.0, 100.0, 100.0}}));
    curves.AddRecord(OlderCurveRecord(keys, 1, 0, target));
    writer.counts.section2 = 1;
    QsclSection& groups = writer.Add(3);
    groups.AddRecord(testsupport::QsclGroupRecord(groups.AddString(7, "g"), groups.AddList(8, {0, 1})));
    QsclSection& animations = writer.Add(4);
    testsupport::ByteWriter record;
    record.U16(animations.AddString(9, "a")).U16(animations.AddList(10, {0})).U16(2).U16(30);
    record.U8(1).U8(0).U8(0).U8(1).U8(1).U8(0).U16(77).U8(0xFE).Fill(3);  // bytes 8-13, 14, 16
    animations.AddRecord(record.Take());
    testsupport::ByteWriter settings;
    settings.U32(0).I32(3).I32(4).U8(1).U8(settingsFlagByte13).Fill(2);
    writer.Add(5).AddRecord(settings.Take());
    writer.counts.groups = 1;
    writer.counts.animations = 1;
    return writer.Build();
}

// A package that builds at `digits` (from '0052'): names, panes, groups,
// one animation and the settings; '0054' and older get an empty section 2.
QsclWriter MinimalPackage(std::string_view digits)
{
    QsclWriter writer(digits);
    AddNamesAndPanes(&writer, digits);
    if (digits < std::string_view("0055"))
        writer.Add(2);
    AddGroupsAnimationsSettings(&writer);
    return writer;
}

TEST(QsclHeader, EveryLayoutFillsTheOneForm)
{
    // Distinct counts, so that a field read from the wrong place shows.
    testsupport::QsclCounts counts;
    counts.explicitSectionCount = true;
    counts.sectionCount = 3;
    counts.resourceNames = 11;
    counts.keyCurves = 12;
    counts.panes = 13;
    for (int k = 0; k < 15; ++k)
        counts.kindCounts[k] = static_cast<uint16_t>(20 + k);
    counts.section2 = 14;
    counts.groups = 15;
    counts.animations = 16;
    counts.events = 17;
    counts.section8 = 18;
    counts.keyCount = 0x10000 + 19;
    counts.curveKeys = 0x20000 + 21;
    counts.section7 = 22;

    struct Case {
        const char* digits;
        uint32_t size;
        bool layoutA;
        bool layoutB;
    };
    const Case cases[] = {
        {"0055", 8 + 68, false, true},   // stored "5500"
        {"0054", 8 + 68, true, false},   // "4500"
        {"0030", 8 + 92, false, false},  // "0300"
        {"0027", 8 + 48, false, false},  // "7200"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        QsclWriter writer(c.digits);
        writer.counts = counts;
        const QsclBytes bytes = writer.BuildHeader();
        qmgl::scl::qscl::S_QSCL_HEADER h{};
        uint64_t consumed = 0;
        ASSERT_TRUE(qmgl::scl::qscl::ReadHeader(bytes.data(), bytes.size(), &h, &consumed));
        EXPECT_EQ(consumed, c.size);
        EXPECT_EQ(h.magic, qmgl::scl::qscl::kMagic);
        EXPECT_EQ(h.sectionCount, 3u);
        EXPECT_EQ(h.resourceNameCount, 11);
        EXPECT_EQ(h.paneCount, 13);
        EXPECT_EQ(h.kind0Count, 20);
        EXPECT_EQ(h.kind1Count, 21);
        EXPECT_EQ(h.kind2Count, 22);
        EXPECT_EQ(h.section2Count, 14);
        EXPECT_EQ(h.groupCount, 15);
        EXPECT_EQ(h.animationCount, 16);
        const bool wide = c.layoutA || c.layoutB;
        EXPECT_EQ(h.kind3Count, wide ? 23 : 0);
        EXPECT_EQ(h.eventCount, wide ? 17 : 0);
        EXPECT_EQ(h.kind4Count, wide ? 24 : 0);
        EXPECT_EQ(h.kind6Count, wide ? 26 : 0);
        EXPECT_EQ(h.kind7Count, wide ? 27 : 0);
        EXPECT_EQ(h.kind8Count, wide ? 28 : 0);
        EXPECT_EQ(h.section8Count, wide ? 18 : 0);
        EXPECT_EQ(h.keyCount, wide ? 0x10000u + 19 : 0u);
        EXPECT_EQ(h.keyCountCopy, h.keyCount);
        EXPECT_EQ(h.section7Count, wide ? 22 : 0);
        EXPECT_EQ(h.kind10Count, wide ? 30 : 0);
        EXPECT_EQ(h.kind11Count, wide ? 31 : 0);
        EXPECT_EQ(h.keyCurveCount, c.layoutB ? 12 : 0);
        EXPECT_EQ(h.kind12Count, c.layoutB ? 32 : 0);
        EXPECT_EQ(h.curveKeyCount, c.layoutB ? 0x20000u + 21 : 0u);
        EXPECT_EQ(h.oldCurveKeyCount, c.layoutA ? 0x20000u + 21 : 0u);
        EXPECT_EQ(h.kind13Count, 0u);
        EXPECT_EQ(h.unusedWord, 0u);
    }
}

TEST(QsclHeader, VersionsOutsideTheRangeAndBadHeadsAreRefused)
{
    scltest::QsclReaderRig rig;
    const struct {
        const char* digits;
        bool accepted;
    } versions[] = {{"0061", false}, {"0023", false}, {"0024", true}, {"0060", true}};
    for (const auto& v : versions) {
        SCOPED_TRACE(v.digits);
        QsclWriter writer(v.digits);
        QsclSection& names = writer.Add(0);
        names.AddRecord(testsupport::QsclResourceRecord(names.AddString(0, "a"), 0));
        EXPECT_EQ(rig.Open(writer.Build()), v.accepted);
    }
    QsclBytes bytes = MinimalPackage("0055").Build();
    QsclBytes badMagic = bytes;
    badMagic[0] = 'X';
    EXPECT_FALSE(rig.Open(badMagic));
    EXPECT_FALSE(rig.Open(QsclBytes(bytes.begin(), bytes.begin() + 40)));  // header short
    EXPECT_FALSE(rig.Open(QsclBytes(bytes.begin(), bytes.begin() + 7)));
    EXPECT_EQ(rig.heap.LiveCount(), 1);  // the default holder  // the holder only... and its allocator record
}

TEST(QsclHeader, APackageEndingBehindAShortHeaderOpens)
{
    // Magic, version, the 48-byte header of '0024' and an empty section 0:
    // 84 bytes, fewer than the largest header (Open used to read 100 at once).
    scltest::QsclReaderRig rig;
    QsclWriter writer("0024");
    writer.Add(0);
    const QsclBytes bytes = writer.Build();
    ASSERT_EQ(bytes.size(), 84u);
    EXPECT_TRUE(rig.Open(bytes));
    EXPECT_FALSE(rig.Open(QsclBytes(bytes.begin(), bytes.end() - 1)));  // the section record is short
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(QsclReader, SectionCountZeroIsAnEmptySectionZero)
{
    scltest::QsclReaderRig rig;
    QsclWriter writer("0055");
    writer.counts.explicitSectionCount = true;
    writer.counts.sectionCount = 0;
    const QsclBytes bytes = writer.Build();
    EXPECT_TRUE(rig.Open(bytes));
    // Section 1 is then missing.
    EXPECT_EQ(rig.BuildLayout(bytes), nullptr);
}

TEST(QsclReader, SectionsBeforeTheFirstOfTypeZeroAreSkipped)
{
    scltest::QsclReaderRig rig;
    QsclWriter writer = MinimalPackage("0055");
    QsclSection stray(7);
    stray.AddRecord(QsclBytes(80, 0xEE));
    writer.sections.insert(writer.sections.begin(), stray);
    CLayout* layout = rig.BuildLayout(writer.Build());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetPaneCount(), 2u);
    layout->ReleaseReference();
}

TEST(QsclReader, SectionTwoComesBetweenOneAndThreeOnlyBeforeVersion55)
{
    scltest::QsclReaderRig rig;
    CLayout* old = rig.BuildLayout(MinimalPackage("0054").Build());
    ASSERT_NE(old, nullptr);
    old->ReleaseReference();

    // The same sections marked '0055' put a section 2 where section 3 must be.
    QsclWriter marked = MinimalPackage("0054");
    QsclWriter relabelled("0055");
    relabelled.counts = marked.counts;
    relabelled.sections = marked.sections;
    EXPECT_EQ(rig.BuildLayout(relabelled.Build()), nullptr);
    // And '0054' without its section 2 fails too.
    QsclWriter missing = MinimalPackage("0055");
    QsclWriter missingOld("0054");
    missingOld.counts = missing.counts;
    missingOld.sections = missing.sections;
    EXPECT_EQ(rig.BuildLayout(missingOld.Build()), nullptr);
}

TEST(QsclReader, AnEventSectionWithoutItsCountStandsInForTheNextRequiredSection)
{
    scltest::QsclReaderRig rig;
    QsclSection events(6);
    events.AddRecord(testsupport::QsclEventRecord(1, 2, 0, 3));

    // Nothing is required after the settings: the section is never read.
    QsclWriter optional = MinimalPackage("0055");
    optional.sections.push_back(events);
    CLayout* layout = rig.BuildLayout(optional.Build());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetAnimationResource(0)->GetEventCount(), 0u);
    layout->ReleaseReference();

    // Key curves are required next, and the type-6 section is taken for them.
    QsclWriter required = MinimalPackage("0055");
    required.sections.push_back(events);
    QsclSection& curves = required.Add(9);
    curves.AddRecord(testsupport::QsclCurveRecord(0, 0, 1, 0xFFFF));
    required.counts.keyCurves = 1;
    EXPECT_EQ(rig.BuildLayout(required.Build()), nullptr);

    // With its count the same section is read.
    optional.counts.events = 1;
    layout = rig.BuildLayout(optional.Build());
    ASSERT_NE(layout, nullptr);
    const qmgl::scl::CAnimationData* data = layout->GetAnimationResource(0);
    ASSERT_EQ(data->GetEventCount(), 1u);
    EXPECT_EQ(data->GetEvent(0)->word0, 1u);
    EXPECT_EQ(data->GetEvent(0)->word4, 2u);
    EXPECT_EQ(data->GetEvent(0)->byte10, 3);
    EXPECT_EQ(data->GetEvent(0)->values[4], 104u);
    layout->ReleaseReference();
}

// The package of the scenario: a parent and two children, one group, two
// animations and two curves.
QsclBytes ScenarioPackage()
{
    const std::string_view digits = "0055";
    QsclWriter writer(digits);
    QsclSection& names = writer.Add(0);
    names.AddRecord(testsupport::QsclResourceRecord(names.AddString(0, "frame.v2.dds"), 1));
    names.AddRecord(testsupport::QsclResourceRecord(names.AddString(0, "plain"), 0));
    QsclSection& panes = writer.Add(1);
    QsclPane parent;
    parent.name = "parent";
    parent.width = 640;
    parent.height = 360;
    parent.translation[0] = 10.0f;
    parent.values[0] = 3;
    parent.values[1] = 4;
    QsclPane left;
    left.name = "left";
    left.userString = "hello";
    left.links[0] = 0;
    left.alpha = 0.5f;
    left.stateFlags = 3;
    QsclPane right;
    right.name = "right";
    right.links[0] = 0;
    right.visible = false;
    // 90 degrees about Z.
    right.rotation[2] = std::sqrt(0.5f);
    right.rotation[3] = std::sqrt(0.5f);
    right.scale[0] = 2.0f;
    testsupport::QsclAddPane(&panes, parent, digits);
    testsupport::QsclAddPane(&panes, left, digits);
    testsupport::QsclAddPane(&panes, right, digits);
    QsclSection& groups = writer.Add(3);
    groups.AddRecord(testsupport::QsclGroupRecord(groups.AddString(7, "kids"), groups.AddList(8, {1, 2})));
    QsclSection& animations = writer.Add(4);
    const uint16_t list = animations.AddList(10, {0});
    animations.AddRecord(testsupport::QsclAnimationRecord(animations.AddString(9, "slide"), list, 0x1FFFF, 0, 10));
    animations.AddRecord(testsupport::QsclAnimationRecord(animations.AddString(9, "blink"), 0xFFFF, 0x2, 0, 20,
                                                          -3, 12, -2));
    writer.Add(5).AddRecord(testsupport::QsclSettingsRecord(0x7, -5, 6, 0.25f));
    QsclSection& curves = writer.Add(9);
    const uint16_t keys = curves.AddItem(3, testsupport::QsclKeys({{0.0, 0.0, 0.0}, {10.0, 100.0, 100.0}}));
    curves.AddRecord(testsupport::QsclCurveRecord(0.0, -1000.0, 1000.0, keys));
    curves.AddRecord(testsupport::QsclCurveRecord(0.0, 0.0, 1.0, keys));
    QsclSection& bindings = writer.Add(2);
    bindings.AddRecord(testsupport::QsclBindingRecord(0, 1, 0, 0));   // left's x
    bindings.AddRecord(testsupport::QsclBindingRecord(1, 2, 54, 0));  // right's visibility
    bindings.AddRecord(testsupport::QsclBindingRecord(1, 1, 0, 0));   // same pair again: refused
    writer.counts.resourceNames = 2;
    writer.counts.panes = 3;
    writer.counts.kindCounts[0] = 3;
    writer.counts.groups = 1;
    writer.counts.animations = 2;
    writer.counts.keyCurves = 2;
    writer.counts.section2 = 3;
    writer.counts.curveKeys = 2;
    return writer.Build();
}

TEST(QsclReader, ScenarioPackageBuildsItsLayout)
{
    scltest::QsclReaderRig rig;
    const QsclBytes bytes = ScenarioPackage();
    CLayout* layout = rig.BuildLayout(bytes);
    ASSERT_NE(layout, nullptr);

    // Resource names: extension cut at the last dot, unresolved, flag kept.
    ASSERT_EQ(layout->GetDictionaryCount(), 2u);
    EXPECT_STREQ(layout->GetResourceEntry(0)->name, "frame.v2");
    EXPECT_EQ(layout->GetResourceEntry(0)->descriptor[0], 1);
    EXPECT_STREQ(layout->GetResourceEntry(1)->name, "plain");
    EXPECT_EQ(layout->GetUnresolvedCount(), 2);

    // Tree, names, user strings, values and transforms.
    ASSERT_EQ(layout->GetPaneCount(), 3u);
    qmgl::scl::CPane* parent = layout->FindPaneByIndex(0);
    qmgl::scl::CPane* left = layout->FindPane("left");
    qmgl::scl::CPane* right = layout->FindPane("right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(layout->GetRootPane(), parent);
    EXPECT_STREQ(parent->GetName(), "parent");
    ASSERT_EQ(parent->GetChildCount(), 2u);
    EXPECT_EQ(parent->GetChild(0), left);
    EXPECT_EQ(parent->GetChild(1), right);
    EXPECT_EQ(left->GetParent(), parent);
    EXPECT_STREQ(left->GetText(), "hello");
    EXPECT_EQ(parent->GetText(), nullptr);
    EXPECT_EQ(parent->GetWidth(), 640);
    EXPECT_EQ(parent->GetTranslation().x, 10.0f);
    EXPECT_EQ(parent->GetPaneValue(0), 3);
    EXPECT_EQ(parent->GetPaneValue(1), 4);
    EXPECT_EQ(parent->GetKindCode(), 0);
    EXPECT_FALSE(right->IsVisibleInTree());
    EXPECT_NEAR(right->GetRotation().z, 90.0f, 1e-3f);
    EXPECT_EQ(right->GetScaleX(), 2.0f);
    const auto* state = static_cast<qmgl::scl::CNullPane*>(left)->GetRenderState(0);
    EXPECT_EQ(state->alpha, 127);
    EXPECT_NE(left->GetFlags() & qmgl::scl::kPaneInheritAlpha, 0u);
    EXPECT_NE(left->GetFlags() & qmgl::scl::kPaneBlendOff, 0u);

    // Groups and animation records.
    ASSERT_EQ(layout->GetGroupCount(), 1u);
    qmgl::scl::CPaneGroup* group = layout->FindGroup("kids");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetPaneCount(), 2u);
    EXPECT_EQ(group->GetPane(0), left);
    EXPECT_EQ(group->GetPane(1), right);
    ASSERT_EQ(layout->GetAnimationResourceCount(), 2u);
    const qmgl::scl::CAnimationData* slide = layout->FindAnimationResource("slide");
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->GetNameLength(), 5);
    EXPECT_EQ(slide->GetLastFrame(), 10);
    ASSERT_EQ(slide->GetGroupCount(), 1u);
    EXPECT_EQ(slide->GetGroup(0), group);
    const qmgl::scl::CAnimationData* blink = layout->FindAnimationResource("blink");
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->GetGroupCount(), 0u);
    EXPECT_EQ(blink->GetFirstItem(), 0);  // -3 raised to 0
    EXPECT_EQ(blink->GetLastItem(), 12);
    EXPECT_EQ(blink->GetValue(), -2);

    // Curve bindings: the first of two for one (pane, kind, target) stays.
    ASSERT_EQ(left->GetTrackCount(), 1u);
    ASSERT_EQ(right->GetTrackCount(), 1u);
    const qmgl::scl::CAnimationCurve* curve = left->GetTrack(0)->curve;
    EXPECT_EQ(curve->GetKeyCount(), 2u);
    EXPECT_EQ(curve->GetEndTime(), 10.0f);
    EXPECT_EQ(curve->GetMaximum(), 1000.0f);
    EXPECT_EQ(right->GetTrack(0)->property, 54);

    // Settings.
    EXPECT_EQ(layout->GetScreenOffsetX(), -5);
    EXPECT_EQ(layout->GetInitialScreenOffsetY(), 6);
    EXPECT_NE(layout->GetLayoutFlags() & CLayout::kFlagDepthSort, 0u);
    EXPECT_EQ(layout->GetSettingsSwitch(), 1);
    EXPECT_EQ(layout->GetPaneOption(), 0);
    EXPECT_NE(parent->GetFlags() & qmgl::scl::kPaneLayoutOption, 0u);
    EXPECT_EQ(layout->GetSettingValue(0), 1.0f);
    EXPECT_EQ(layout->GetSettingValue(3), 1.0f);
    EXPECT_EQ(layout->GetSettingValue(12), 0.25f);

    // Playing "slide" to frame 5 moves left halfway to 100.
    qmgl::scl::CAnimation* animation = layout->CreateLayoutAnimation("slide");
    ASSERT_NE(animation, nullptr);
    animation->SetFrame(5.0f, true);
    layout->ApplyAnimations();
    EXPECT_FLOAT_EQ(left->GetTranslation().x, 50.0f);
    layout->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);  // the default holder
}

TEST(QsclReader, BuildingAllocatesTheSameNumberOfBlocksForAnyPaneCount)
{
    int32_t peaks[2] = {};
    const uint32_t paneCounts[2] = {10, 200};
    for (int i = 0; i < 2; ++i) {
        scltest::QsclReaderRig rig;
        const QsclBytes bytes = testsupport::QsclSamplePackage(paneCounts[i], 5, 3, 20);
        const int32_t before = rig.heap.LiveCount();
        CLayout* layout = rig.BuildLayout(bytes);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->GetPaneCount(), paneCounts[i]);
        peaks[i] = rig.heap.LiveCount() - before;
        layout->ReleaseReference();
        EXPECT_EQ(rig.heap.LiveCount(), before);
    }
    EXPECT_EQ(peaks[0], peaks[1]);
}

TEST(QsclReader, OldFormsAreWidened)
{
    scltest::QsclReaderRig rig;
    struct Case {
        const char* digits;
        uint8_t storedTarget;
        int32_t boundTarget;
        bool depthSort;  // flag byte 13 set in both
    };
    // The target index counts from '0028', flag bit 1 from '0025'.
    const Case cases[] = {{"0027", 2, 0, true}, {"0028", 2, 2, true}, {"0024", 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        CLayout* layout = rig.BuildLayout(OldPackage(c.digits, c.storedTarget, 1));
        ASSERT_NE(layout, nullptr);
        qmgl::scl::CPane* child = layout->FindPane("child");
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->GetParent(), layout->FindPane("root"));
        ASSERT_EQ(child->GetTrackCount(), 1u);
        EXPECT_EQ(child->GetTrack(0)->target, c.boundTarget);
        EXPECT_EQ(child->GetTrack(0)->curve->GetKeyCount(), 2u);
        EXPECT_EQ((layout->GetLayoutFlags() & CLayout::kFlagDepthSort) != 0, c.depthSort);
        EXPECT_EQ(layout->GetScreenOffsetX(), 3);
        EXPECT_EQ(layout->GetPaneOption(), 0);  // flag byte 12
        const qmgl::scl::CAnimationData* data = layout->GetAnimationResource(0);
        EXPECT_EQ(data->GetFirstFrame(), 2);
        EXPECT_EQ(data->GetLastFrame(), 30);
        EXPECT_EQ(data->GetLastItem(), 0);
        EXPECT_EQ(data->GetValue(), -2);
        // 0x3880 | bits 0, 3, 4-6 (byte 13 clear: none), 8-10 (byte 12).
        const uint32_t flags = 0x3880u | 0x1u | 0x8u | 0x700u;
        EXPECT_EQ(data->GetOptionBits() & 0xFFF, qmgl::scl::qscl::MapAnimationOptionBits(flags, 0, 0));
        layout->ReleaseReference();
    }
    EXPECT_EQ(rig.heap.LiveCount(), 1);  // the default holder
}

TEST(QsclReader, BuildWithoutASuccessfulOpenAnswersNull)
{
    scltest::QsclReaderRig rig;
    qmgl::scl::CQSCLFileReader reader(&rig.heap, &rig.heap, nullptr, rig.holder);
    EXPECT_EQ(reader.Build({}), nullptr);
    QsclBytes bytes = MinimalPackage("0055").Build();
    bytes[5] = '9';  // version 0069
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    EXPECT_FALSE(reader.Open(&stream, 0));
    EXPECT_EQ(reader.Build({}), nullptr);
    reader.Close();
    reader.Close();
}

}  // namespace
