// Broken layout packages: each gives no layout and leaves nothing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/pane/null_pane.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_factory.h"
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

constexpr const char* kDigits = "0055";

// Sections of a valid '0055' package: 0 names, 1 panes (root + child),
// 3 group, 4 animation, 5 settings; optional ones are added by the cases.
struct Package {
    Package()
    {
        QsclSection& names = writer.Add(0);
        names.AddRecord(testsupport::QsclResourceRecord(names.AddString(0, "tex"), 0));
        QsclSection& panes = writer.Add(1);
        for (int i = 0; i < 2; ++i) {
            QsclPane pane;
            pane.name = i == 0 ? "root" : "child";
            pane.links[0] = i == 0 ? 0xFFFF : 0;
            testsupport::QsclAddPane(&panes, pane, kDigits);
            paneSpecs.push_back(pane);
        }
        QsclSection& groups = writer.Add(3);
        groups.AddRecord(testsupport::QsclGroupRecord(groups.AddString(7, "g"), groups.AddList(8, {0, 1})));
        QsclSection& animations = writer.Add(4);
        animations.AddRecord(testsupport::QsclAnimationRecord(animations.AddString(9, "a"),
                                                              animations.AddList(10, {0}), 0x1FFFF, 0, 10));
        writer.Add(5).AddRecord(testsupport::QsclSettingsRecord(0, 0, 0));
        writer.counts.resourceNames = 1;
        writer.counts.panes = 2;
        writer.counts.kindCounts[0] = 2;
        writer.counts.groups = 1;
        writer.counts.animations = 1;
    }
    QsclSection& Section(uint32_t type)
    {
        for (QsclSection& section : writer.sections) {
            if (section.type == type)
                return section;
        }
        return writer.Add(type);
    }
    // Rewrites section 1 from the pane specs.
    void RewritePanes()
    {
        QsclSection& panes = Section(1);
        panes = QsclSection(1);
        for (const QsclPane& pane : paneSpecs)
            testsupport::QsclAddPane(&panes, pane, kDigits);
    }
    // Section 9 with one curve over `keys`, and section 2 binding it.
    void AddCurve(const std::vector<testsupport::QsclKey>& keys, uint32_t curve = 0, uint16_t pane = 1)
    {
        QsclSection& curves = writer.Add(9);
        curves.AddRecord(testsupport::QsclCurveRecord(0, -1000, 1000, curves.AddItem(3, testsupport::QsclKeys(keys))));
        writer.Add(2).AddRecord(testsupport::QsclBindingRecord(curve, pane, 0, 0));
        writer.counts.keyCurves = 1;
        writer.counts.section2 = 1;
    }
    QsclWriter writer{kDigits};
    std::vector<QsclPane> paneSpecs;
};

struct FaultCase {
    const char* name;
    std::function<void(Package*)> mutate;
    std::function<void(QsclBytes*)> patch;  // applied to the built bytes, may be empty
};

const testsupport::QsclKey kLine[2] = {{0.0, 0.0, 0.0}, {10.0, 100.0, 100.0}};

TEST(QsclReaderFaults, BrokenPackagesGiveNoLayout)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const FaultCase cases[] = {
        {"section total below its record", [](Package* p) { p->Section(3).totalSizeOverride = 10; }, {}},
        {"total unlike its parts", [](Package* p) { p->Section(3).totalSizeOverride = 28 + 4 + 4; }, {}},
        {"rest size past the file", [](Package* p) { p->Section(5).restSizeOverride = 4096; }, {}},
        {"body cut short", {}, [](QsclBytes* b) { b->erase(b->end() - 20, b->end()); }},
        {"dictionary offset before the body", [](Package* p) { p->Section(3).dictionaryOffsetOverride = 4; }, {}},
        {"dictionary offset past the body", [](Package* p) { p->Section(3).dictionaryOffsetOverride = 100000; }, {}},
        {"data offset before the body", [](Package* p) { p->Section(1).dataOffsetOverride = 12; }, {}},
        {"more dictionary entries than bytes", [](Package* p) { p->Section(3).dictionaryCountOverride = 500; }, {}},
        {"item offset off the walk", [](Package* p) { p->Section(4).lastItemOffsetSkew = 2; }, {}},
        {"item length wraps", [](Package* p) { p->Section(3).firstItemLengthOverride = 0xFFFFFFFF; }, {}},
        {"more animation records than record bytes", [](Package* p) { p->Section(4).recordCountOverride = 7658; }, {}},
        {"record longer than understood", [](Package* p) { p->Section(3).records[0].resize(6, 0); }, {}},
        {"resource name empty",
         [](Package* p) {
             QsclSection& names = p->Section(0);
             names = QsclSection(0);
             names.AddRecord(testsupport::QsclResourceRecord(names.AddString(0, ""), 0));
         },
         {}},
        {"resource name index negative",
         [](Package* p) { p->Section(0).records[0] = testsupport::QsclResourceRecord(0x8000, 0); }, {}},
        {"group member past the panes",
         [](Package* p) {
             QsclSection& groups = p->Section(3);
             groups = QsclSection(3);
             groups.AddRecord(testsupport::QsclGroupRecord(groups.AddString(7, "g"), groups.AddList(8, {0, 2})));
         },
         {}},
        {"animation group past the groups",
         [](Package* p) {
             QsclSection& animations = p->Section(4);
             animations = QsclSection(4);
             animations.AddRecord(testsupport::QsclAnimationRecord(animations.AddString(9, "a"),
                                                                   animations.AddList(10, {1}), 0, 0, 10));
         },
         {}},
        {"parent past the panes",
         [](Package* p) {
             p->paneSpecs[1].links[0] = 7;
             p->RewritePanes();
         },
         {}},
        {"second link past the panes",
         [](Package* p) {
             p->paneSpecs[1].links[2] = 2;
             p->RewritePanes();
         },
         {}},
        // The root's chain runs into the child before the child's own
        // links are checked: its parent must not be followed.
        {"parent chain into a later pane whose parent is past the panes",
         [](Package* p) {
             p->paneSpecs[0].links[0] = 1;
             p->paneSpecs[1].links[0] = 0xFFFE;
             p->RewritePanes();
         },
         {}},
        {"own parent",
         [](Package* p) {
             p->paneSpecs[1].links[0] = 1;
             p->RewritePanes();
         },
         {}},
        {"parent cycle",
         [](Package* p) {
             p->paneSpecs[0].links[0] = 1;
             p->RewritePanes();
         },
         {}},
        {"kind 5 pane",
         [](Package* p) {
             p->paneSpecs[1].kind = 5;
             p->RewritePanes();
         },
         {}},
        {"kind 9 pane",
         [](Package* p) {
             p->paneSpecs[1].kind = 9;
             p->RewritePanes();
         },
         {}},
        {"kind past the kind table",
         [](Package* p) {
             p->paneSpecs[1].kind = 15;
             p->RewritePanes();
         },
         {}},
        {"pane translation not finite",
         [](Package* p) {
             p->paneSpecs[1].translation[1] = std::numeric_limits<float>::infinity();
             p->RewritePanes();
         },
         {}},
        {"key time not finite", [nan](Package* p) { p->AddCurve({{0.0, 0.0, 0.0}, {nan, 1.0, 1.0}}); }, {}},
        {"binding curve past the curves", [](Package* p) { p->AddCurve({kLine[0], kLine[1]}, 1); }, {}},
        {"binding pane past the panes", [](Package* p) { p->AddCurve({kLine[0], kLine[1]}, 0, 2); }, {}},
        {"vertex handle record short",
         [](Package* p) {
             p->writer.Add(7).AddRecord(QsclBytes(40, 0));
             p->writer.counts.section7 = 1;
         },
         {}},
        {"vertex curve without a handle",
         [](Package* p) {
             p->AddCurve({kLine[0], kLine[1]});
             testsupport::ByteWriter record;
             record.U32(0).U16(0).I8(0).Fill(13);
             p->writer.Add(8).AddRecord(record.Take());
             p->writer.counts.section8 = 1;
         },
         {}},
        {"events section missing",
         [](Package* p) { p->writer.counts.events = 1; }, {}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        scltest::QsclReaderRig rig;
        const int32_t baseline = rig.heap.LiveCount();
        Package package;
        if (c.mutate)
            c.mutate(&package);
        QsclBytes bytes = package.writer.Build();
        if (c.patch)
            c.patch(&bytes);
        CLayout* layout = rig.BuildLayout(bytes);
        EXPECT_EQ(layout, nullptr);
        if (layout != nullptr)
            layout->ReleaseReference();
        EXPECT_EQ(rig.heap.LiveCount(), baseline);
    }
}

TEST(QsclReaderFaults, TheUnbrokenPackageAndItsHarmlessVariantsBuild)
{
    const FaultCase cases[] = {
        {"as written", {}, {}},
        // No records: nothing to divide by, no names.
        {"resource section without records", [](Package* p) { p->Section(0).recordCountOverride = 0; }, {}},
        // A vertex handle on a pane without vertices is skipped.
        {"vertex handle on a null pane",
         [](Package* p) {
             p->writer.Add(7).AddRecord(QsclBytes(80, 0));
             p->writer.counts.section7 = 1;
         },
         {}},
        {"short stored records read with a zero tail",
         [](Package* p) { p->Section(0).records[0].resize(5); }, {}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        scltest::QsclReaderRig rig;
        Package package;
        if (c.mutate)
            c.mutate(&package);
        CLayout* layout = rig.BuildLayout(package.writer.Build());
        ASSERT_NE(layout, nullptr);
        layout->ReleaseReference();
        EXPECT_EQ(rig.heap.LiveCount(), 1);
    }
}

// Mesh bodies are checked before any creator sees them: at most 65,536
// vertices, arrays as long as their counts in 64 bits, every index in range.
TEST(QsclReaderFaults, MeshArraysAreCheckedBeforeCreation)
{
    static int32_t created = 0;
    const auto meshCreator = [](qmgl::scl::CPaneFactory* factory, const char* name, const char* user,
                                const qmgl::scl::S_PANE_CREATE_PARAMS& /*params*/, bool own) -> qmgl::scl::CPane* {
        ++created;
        return qmgl::scl::CNullPane::Create(factory->GetArena(), name, user, 0, 0, own);
    };
    const qmgl::scl::S_PANE_KIND_ENTRY previous =
        qmgl::scl::SetPaneKindEntry(8, qmgl::scl::S_PANE_KIND_ENTRY{meshCreator, nullptr, nullptr});
    struct Case {
        const char* name;
        uint32_t vertexCount;
        uint32_t indexCount;
        uint32_t badIndex;  // written at index 0 when not 0
        bool builds;
    };
    const Case cases[] = {
        {"valid", 3, 3, 0, true},
        {"index past the vertices", 3, 3, 3, false},
        {"index count beyond its item", 3, 4, 0, false},
        {"vertex count beyond its item", 4, 3, 0, false},
        {"vertex count wrapping 32 bits", 0x6666667, 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scltest::QsclReaderRig rig;
        Package package;
        QsclSection& panes = package.Section(1);
        QsclPane mesh;
        mesh.name = "mesh";
        mesh.kind = 8;
        mesh.links[0] = 0;
        QsclBytes body = testsupport::QsclPaneBody(&panes, mesh, kDigits);
        const uint16_t vertices = panes.AddItem(11, QsclBytes(3 * 40, 0));
        testsupport::ByteWriter indices;
        indices.U32(c.badIndex).U32(1).U32(2);
        const uint16_t indexItem = panes.AddItem(12, indices.Take());
        const auto put16 = [&body](size_t at, uint32_t v) {
            body[at] = static_cast<uint8_t>(v);
            body[at + 1] = static_cast<uint8_t>(v >> 8);
        };
        put16(128, vertices);
        put16(130, indexItem);
        put16(132, c.vertexCount);
        put16(134, c.vertexCount >> 16);
        put16(136, c.indexCount);
        put16(138, c.indexCount >> 16);
        panes.data.insert(panes.data.end(), body.begin(), body.end());
        ++panes.dataRecordCount;
        package.writer.counts.panes = 3;
        package.writer.counts.kindCounts[8] = 1;
        created = 0;
        CLayout* layout = rig.BuildLayout(package.writer.Build());
        EXPECT_EQ(layout != nullptr, c.builds);
        EXPECT_EQ(created, c.builds ? 1 : 0);
        if (layout != nullptr)
            layout->ReleaseReference();
        EXPECT_EQ(rig.heap.LiveCount(), 1);
    }
    qmgl::scl::SetPaneKindEntry(8, previous);
}

}  // namespace
