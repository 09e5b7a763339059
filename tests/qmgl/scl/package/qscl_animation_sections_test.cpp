#include <gtest/gtest.h>

#include "qmgl/scl/animation/animation_curve.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/package/qscl_format.h"
#include "qscl_reader_rig.h"
#include "support/scl/qscl_writer.h"

namespace {

using qmgl::scl::CLayout;
using qmgl::scl::qscl::VersionCode;
using testsupport::QsclBytes;
using testsupport::QsclSection;

TEST(QsclAnimationBits, FlagWordMapsToOptionAndSubTrackBits)
{
    struct Case {
        const char* name;
        uint32_t flags;
        uint32_t version;
        uint32_t options;    // bits 0-11
        uint32_t subTracks;  // bits 0-6
    };
    const uint32_t v59 = VersionCode("0059");
    const uint32_t v60 = VersionCode("0060");
    const Case cases[] = {
        {"nothing before 0060 still sizes", 0, v59, 0x002, 0x00},
        {"nothing from 0060", 0, v60, 0x000, 0x00},
        {"bit 16 from 0060 sizes", 1u << 16, v60, 0x002, 0x00},
        {"bit 0 transform", 0x1, v60, 0x001, 0x00},
        {"bit 1 visibility", 0x2, v60, 0x040, 0x00},
        {"bits 2 and 3 cross", 0x4, v60, 0x008, 0x00},
        {"bit 3", 0x8, v60, 0x004, 0x00},
        {"bit 5 one texture sub-track", 0x20, v60, 0x010, 0x02},
        {"bit 7 texture scale", 0x80, v60, 0x010, 0x08},
        {"bit 9 one pattern sub-track", 0x200, v60, 0x020, 0x20},
        {"bit 10", 0x400, v60, 0x020, 0x40},
        {"bit 11", 0x800, v60, 0x100, 0x00},
        {"bit 12", 0x1000, v60, 0x200, 0x00},
        {"bit 13 item range", 0x2000, v60, 0x080, 0x00},
        {"bit 14", 0x4000, v60, 0x400, 0x00},
        {"bit 15", 0x8000, v60, 0x800, 0x00},
        {"all", 0x1FFFF, v60, 0xFFF, 0x7F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bits above the mapped ones keep their values (bit 13: own storage).
        const uint32_t keep = 0x2000 | 0x80000000u;
        EXPECT_EQ(qmgl::scl::qscl::MapAnimationOptionBits(c.flags, c.version, keep | 0xFFF), keep | c.options);
        EXPECT_EQ(qmgl::scl::qscl::MapAnimationSubTrackBits(c.flags, 0x180), 0x180u | c.subTracks);
    }
}

// A '0055' package whose one curve (on pane 0's x) takes its keys from
// `keyItem`; `record` overrides the animation record's flag word.
QsclBytes CurvePackage(const QsclBytes& keyItem, const char* digits = "0055", uint32_t animationFlags = 0)
{
    testsupport::QsclWriter writer(digits);
    QsclSection& names = writer.Add(0);
    names.AddRecord(testsupport::QsclResourceRecord(names.AddString(0, "t"), 0));
    QsclSection& panes = writer.Add(1);
    testsupport::QsclPane pane;
    pane.name = "p";
    testsupport::QsclAddPane(&panes, pane, digits);
    QsclSection& groups = writer.Add(3);
    groups.AddRecord(testsupport::QsclGroupRecord(groups.AddString(7, "g"), groups.AddList(8, {0})));
    QsclSection& animations = writer.Add(4);
    animations.AddRecord(
        testsupport::QsclAnimationRecord(animations.AddString(9, "a"), 0xFFFF, animationFlags, 0, 10));
    writer.Add(5).AddRecord(testsupport::QsclSettingsRecord(0, 0, 0));
    QsclSection& curves = writer.Add(9);
    curves.AddRecord(testsupport::QsclCurveRecord(2.0, -50.0, 500.0, curves.AddItem(3, keyItem)));
    writer.Add(2).AddRecord(testsupport::QsclBindingRecord(0, 0, 0, 0));
    writer.counts.resourceNames = 1;
    writer.counts.panes = 1;
    writer.counts.kindCounts[0] = 1;
    writer.counts.groups = 1;
    writer.counts.animations = 1;
    writer.counts.keyCurves = 1;
    writer.counts.section2 = 1;
    return writer.Build();
}

TEST(QsclKeyCurves, KeysLimitsAndEndTimeComeFromTheRecord)
{
    struct Case {
        const char* name;
        QsclBytes keys;
        uint32_t keyCount;
        float endTime;
    };
    QsclBytes twoAndABit = testsupport::QsclKeys({{0.0, 0.0, 0.0}, {12.0, 4.0, 4.0}});
    twoAndABit.resize(130, 0xAB);  // 2 bytes past the second key are ignored
    const Case cases[] = {
        {"130-byte item", twoAndABit, 2, 12.0f},
        {"last key before 0", testsupport::QsclKeys({{-9.0, 0.0, 0.0}, {-5.0, 1.0, 1.0}}), 2, 0.0f},
        {"empty item", QsclBytes{}, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scltest::QsclReaderRig rig;
        CLayout* layout = rig.BuildLayout(CurvePackage(c.keys));
        ASSERT_NE(layout, nullptr);
        qmgl::scl::CPane* pane = layout->FindPane("p");
        ASSERT_EQ(pane->GetTrackCount(), 1u);
        const qmgl::scl::CAnimationCurve* curve = pane->GetTrack(0)->curve;
        EXPECT_EQ(curve->GetKeyCount(), c.keyCount);
        EXPECT_EQ(curve->GetEndTime(), c.endTime);
        EXPECT_EQ(curve->GetDefaultValue(), 2.0f);
        EXPECT_EQ(curve->GetMinimum(), -50.0f);
        EXPECT_EQ(curve->GetMaximum(), 500.0f);
        if (c.keyCount == 2) {
            EXPECT_EQ(curve->GetKey(1)->outValue, c.keys == twoAndABit ? 4.0f : 1.0f);
            EXPECT_EQ(curve->GetKey(1)->kind, 2);
        }
        layout->ReleaseReference();
        EXPECT_EQ(rig.heap.LiveCount(), 1);
    }
}

TEST(QsclAnimations, RecordFlagsReachTheAnimationData)
{
    struct Case {
        const char* digits;
        uint32_t flags;
        uint32_t options;
        uint32_t subTracks;
    };
    const Case cases[] = {
        {"0059", 0, 0x002, 0x00},
        {"0060", 0, 0x000, 0x00},
        {"0060", 0x200, 0x020, 0x20},
    };
    const QsclBytes keys = testsupport::QsclKeys({{0.0, 0.0, 0.0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        scltest::QsclReaderRig rig;
        CLayout* layout = rig.BuildLayout(CurvePackage(keys, c.digits, c.flags));
        ASSERT_NE(layout, nullptr);
        const qmgl::scl::CAnimationData* data = layout->GetAnimationResource(0);
        EXPECT_EQ(data->GetOptionBits() & 0xFFF, c.options);
        EXPECT_EQ(data->GetSubTrackBits(), c.subTracks);
        // A static layout's records share one block.
        EXPECT_FALSE(data->HasOwnStorage());
        layout->ReleaseReference();
    }
}

}  // namespace
