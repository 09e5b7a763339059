#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/scl/layout.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/screen_filter_pane.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "support/device/device_creation_rig.h"
#include "support/layout/layout_package_writer.h"
#include "support/scl/qscl_writer.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::scl::CLayout;
using qmgl::scl::CLayoutSystem;
using testsupport::QsclBytes;
using testsupport::QsclPane;
using testsupport::QsclSection;
using testsupport::QsclWriter;

// One resource name, two null panes (the second a child of the first), one
// group and one animation, at version '0060'.
QsclBytes SmallPackage()
{
    constexpr std::string_view digits = "0060";
    QsclWriter writer(digits);
    QsclSection& names = writer.Add(0);
    names.AddRecord(testsupport::QsclResourceRecord(names.AddString(0, "atlas.tex.dds"), 1));
    QsclSection& panes = writer.Add(1);
    QsclPane root;
    root.name = "root";
    QsclPane child;
    child.name = "child";
    child.links[0] = 0;
    testsupport::QsclAddPane(&panes, root, digits);
    testsupport::QsclAddPane(&panes, child, digits);
    QsclSection& groups = writer.Add(3);
    groups.AddRecord(testsupport::QsclGroupRecord(groups.AddString(7, "g"), groups.AddList(8, {0, 1})));
    QsclSection& animations = writer.Add(4);
    animations.AddRecord(
        testsupport::QsclAnimationRecord(animations.AddString(9, "a"), animations.AddList(10, {0}), 0x1FFFF, 0, 10));
    writer.Add(5).AddRecord(testsupport::QsclSettingsRecord(0, 0, 0));
    writer.counts.resourceNames = 1;
    writer.counts.panes = 2;
    writer.counts.kindCounts[0] = 2;
    writer.counts.groups = 1;
    writer.counts.animations = 1;
    return writer.Build();
}

struct CreationRig {
    CreationRig() : system(qmgl::scl::CreateLayoutSystem(nullptr, nullptr, &heap, 1)), bytes(SmallPackage())
    {
        system->SetScreenSize(1280, 720);
    }
    ~CreationRig()
    {
        system->ReleaseReference();
        EXPECT_EQ(heap.LiveCount(), 0);
    }
    qmgl::CByteArrayInputStream* Stream()
    {
        stream.Open(bytes.data(), 0, bytes.size());
        return &stream;
    }
    testsupport::RecordingAllocator heap;
    CLayoutSystem* system;
    QsclBytes bytes;
    qmgl::CByteArrayInputStream stream;
};

TEST(LayoutCreation, EveryCallGivesAnIndependentLayout)
{
    CreationRig rig;
    CLayout* first = rig.system->CreateLayout(rig.Stream());
    CLayout* second = rig.system->CreateLayout(rig.Stream());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetPaneCount(), 2u);
    EXPECT_EQ(second->GetPaneCount(), 2u);
    EXPECT_NE(first->FindPane("child"), second->FindPane("child"));
    EXPECT_EQ(first->GetScreenWidth(), 1280);
    first->FindPane("child")->SetVisible(false);
    EXPECT_TRUE(second->FindPane("child")->IsVisibleInTree());
    EXPECT_FALSE(first->FindPane("child")->IsVisibleInTree());
    first->ReleaseReference();
    second->ReleaseReference();
}

// A text box of a package lays its text out with the font system of the
// layout system that built it, and posts its text work to that system's
// job queue: without them it would never lay out a text.
TEST(LayoutCreation, PackageTextBoxesTakeTheSystemsFontsAndJobs)
{
    CreationRig rig;
    constexpr int32_t kTextBoxKind = 2;
    testsupport::LayoutPackageSpec spec;
    spec.root = testsupport::MakePane("root", 0, 1280, 720);
    spec.root.children = {testsupport::MakePane("sfnt_msg", kTextBoxKind, 800, 100)};
    rig.bytes = testsupport::LayoutPackageBytes(spec);
    CLayout* layout = rig.system->CreateLayout(rig.Stream());
    ASSERT_NE(layout, nullptr);
    const auto* box = static_cast<const qmgl::scl::CTextBoxPane*>(layout->FindPane("sfnt_msg"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(rig.system->GetFontSystem(), nullptr);
    EXPECT_EQ(box->GetServices().fonts, rig.system->GetFontSystem());
    EXPECT_EQ(box->GetServices().queue, rig.system->GetJobQueue());
    EXPECT_EQ(box->GetServices().system, rig.system);
    layout->ReleaseReference();
}

TEST(LayoutCreation, ExtraCountsAndTheObjectAllocator)
{
    CreationRig rig;
    testsupport::RecordingAllocator objects;
    CLayout* layout = rig.system->CreateLayout(rig.Stream(), 1, 3, 2, 1, &objects);
    ASSERT_NE(layout, nullptr);
    EXPECT_GT(objects.LiveCount(), 0);
    EXPECT_GE(layout->GetPaneCapacity(), 5u);
    EXPECT_GE(layout->GetGroupCapacity(), 3u);
    layout->ReleaseReference();
    EXPECT_EQ(objects.LiveCount(), 0);
}

TEST(LayoutCreation, SizedCreationAsksForExtraMemoryOfItsOwnCounts)
{
    EXPECT_EQ(CLayoutSystem::SizedExtraBytes(0, 0, 0, 0), 0u);
    EXPECT_EQ(CLayoutSystem::SizedExtraBytes(1, 2, 3, 4), (22u + 10u + 3u + 4u) * 8u);
    CreationRig rig;
    CLayout* plain = rig.system->CreateLayoutSized(rig.Stream(), 0, 0, 0, 0, 0, 1, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetPaneCount(), 2u);
    const uint8_t option = 0;
    CLayout* sized = rig.system->CreateLayoutSized(rig.Stream(), 0, 2, 4, 1, 1, 1, nullptr, &option);
    ASSERT_NE(sized, nullptr);
    EXPECT_GE(sized->GetPaneCapacity(), 6u);
    plain->ReleaseReference();
    sized->ReleaseReference();
}

// Broken packages give null and leave every allocator as it was: a cut at
// every length, and a bad magic.
TEST(LayoutCreation, BrokenPackagesLeaveNothingBehind)
{
    CreationRig rig;
    const int32_t baseline = rig.heap.LiveCount();
    for (size_t length = 0; length < rig.bytes.size(); length += 7) {
        QsclBytes cut(rig.bytes.begin(), rig.bytes.begin() + static_cast<std::ptrdiff_t>(length));
        qmgl::CByteArrayInputStream stream;
        stream.Open(cut.data(), 0, cut.size());
        CLayout* layout = rig.system->CreateLayout(&stream);
        EXPECT_EQ(layout, nullptr) << length;
        if (layout != nullptr)
            layout->ReleaseReference();
        EXPECT_EQ(rig.heap.LiveCount(), baseline) << length;
    }
    QsclBytes bad = rig.bytes;
    bad[0] ^= 0xFF;
    qmgl::CByteArrayInputStream stream;
    stream.Open(bad.data(), 0, bad.size());
    EXPECT_EQ(rig.system->CreateLayout(&stream), nullptr);
    EXPECT_EQ(rig.heap.LiveCount(), baseline);
    EXPECT_EQ(rig.system->CreateLayout(nullptr), nullptr);
}

}  // namespace

namespace {

// Panes that size themselves by the screen do so as they join the layout,
// while the reader builds it: the layout carries the system's screen size
// and the reference size (view 0) from its creation on.
TEST(LayoutCreation, LayoutsCarryTheScreenAndReferenceSize)
{
    CreationRig rig;
    rig.system->SetView(rig.system->GetView(0), rig.system->GetView(0)->mode, 640, 360);
    CLayout* layout = rig.system->CreateLayout(rig.Stream());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetScreenWidth(), 1280);
    EXPECT_EQ(layout->GetScreenHeight(), 720);
    EXPECT_EQ(layout->GetReferenceWidth(), 640);
    EXPECT_EQ(layout->GetReferenceHeight(), 360);
    layout->ReleaseReference();
}

}  // namespace

namespace {

// A root null pane with one screen filter (kind 11, 200 x 100) under it;
// the sections every package has (names, groups, animations) are empty.
QsclBytes FilterPackage()
{
    constexpr std::string_view digits = "0060";
    QsclWriter writer(digits);
    writer.Add(0);
    QsclSection& panes = writer.Add(1);
    QsclPane root;
    root.name = "root";
    QsclPane filter;
    filter.name = "filter";
    filter.kind = 11;
    filter.width = 200;
    filter.height = 100;
    filter.links[0] = 0;
    testsupport::QsclAddPane(&panes, root, digits);
    testsupport::QsclAddPane(&panes, filter, digits);
    writer.Add(3);
    writer.Add(4);
    writer.Add(5).AddRecord(testsupport::QsclSettingsRecord(0, 0, 0));
    writer.counts.panes = 2;
    writer.counts.kindCounts[0] = 1;
    writer.counts.kindCounts[11] = 1;
    return writer.Build();
}

// A filter pane joins its layout while the reader builds it, and makes its
// capture target then: pane size x screen / reference.
TEST(LayoutCreation, FilterPanesReadFromAPackageMakeTheirCaptureTarget)
{
    testsupport::DeviceCreationRig device;
    ASSERT_NE(device.Make(), nullptr);
    ASSERT_TRUE(device.device->Create(testsupport::MakeDisplayDesc(320, 240), nullptr));
    testsupport::RecordingAllocator heap;
    CLayoutSystem* system = qmgl::scl::CreateLayoutSystem(device.device, nullptr, &heap, 1);
    ASSERT_NE(system, nullptr);
    system->SetScreenSize(1280, 720);
    system->SetView(system->GetView(0), system->GetView(0)->mode, 640, 360);
    const QsclBytes bytes = FilterPackage();
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    CLayout* layout = system->CreateLayout(&stream);
    ASSERT_NE(layout, nullptr);
    auto* filter = static_cast<qmgl::scl::CScreenFilterPane*>(layout->FindPane("filter"));
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filter->GetKindCode(), 11);
    ASSERT_NE(filter->GetCaptureTexture(), nullptr);
    EXPECT_EQ(filter->GetCaptureTexture()->Record().width, 400);
    EXPECT_EQ(filter->GetCaptureTexture()->Record().height, 200);
    EXPECT_EQ(layout->GetRenderTargetCount(), 1u);
    layout->ReleaseReference();
    system->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
}

}  // namespace
