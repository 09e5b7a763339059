#include "qmgl/scl/animation/animation_bindings.h"

#include <gtest/gtest.h>

#include "../pane_test_kind.h"
#include "qmgl/scl/animation/animation_curve.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane_group.h"

namespace {

using qmgl::scl::CAnimationBinding;
using qmgl::scl::CAnimationData;

TEST(AnimationBindings, TrackEnableBitsFollowOptionsAndSubTracks)
{
    struct Case {
        uint32_t options;
        uint32_t subTracks;
        uint32_t bits;
    };
    const Case cases[] = {
        {0x001, 0x00, 0x80},      {0x002, 0x00, 0x100},     {0x004, 0x00, 0x200},     {0x008, 0x00, 0x400},
        {0x010, 0x01, 0x800},     {0x010, 0x02, 0x1000},    {0x010, 0x04, 0x2000},    {0x010, 0x08, 0x4000},
        {0x020, 0x10, 0x8000},    {0x020, 0x20, 0x10000},   {0x020, 0x40, 0x20000},   {0x040, 0x00, 0x40000},
        {0x080, 0x00, 0x80000},   {0x100, 0x00, 0x100000},  {0x200, 0x00, 0x200000},  {0x400, 0x00, 0x400000},
        {0x800, 0x00, 0x800000},
        // Without option bit 4 or 5 their sub-tracks enable nothing.
        {0x000, 0x7F, 0x0},       {0x020, 0x0F, 0x0},       {0x010, 0x70, 0x0},
        {0xFFF, 0x7F, 0xFFFF80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options * 0x100 + c.subTracks);
        EXPECT_EQ(CAnimationBinding::ComputeTrackEnableBits(c.options, c.subTracks), c.bits);
    }
}

// A pane whose x follows its one curve (x = frame over 0..20) and a record
// over frames 2..10.
struct BindingRig {
    BindingRig()
    {
        pane = rig.Pane("p", 0, 1);
        curve = qmgl::scl::CAnimationCurve::Create(&rig.arena, true);
        curve->ReserveKeys(rig.holder, 2);
        for (float time : {0.0f, 20.0f}) {
            qmgl::scl::S_ANIMATION_KEY key{};
            key.time = time;
            key.outValue = time;
            key.inValue = time;
            key.kind = qmgl::scl::kSegmentLinear;
            curve->Add(key);
        }
        curve->SetEndTime(20.0f);
        curve->SetLimits(-100.0f, 100.0f);
        pane->BindCurve(0, curve, false, 0);
        curve->ReleaseReference();
        record = CAnimationData::Create(&rig.arena, static_cast<qmgl::scl::CLayout*>(nullptr), true);
        record->ReserveArrays(rig.holder, 1, 0);
        record->SetFrameRange(2, 10);
        record->SetItemRange(-3, 12);
    }
    ~BindingRig()
    {
        record->ReleaseReference();
        pane->ReleaseReference();
    }
    float X() const { return pane->GetTranslation().x; }

    scltest::PaneRig rig;
    scltest::TestPane* pane = nullptr;
    qmgl::scl::CAnimationCurve* curve = nullptr;
    CAnimationData* record = nullptr;
};

TEST(AnimationBindings, ApplyClampsUnlessTheFrameWasSetFreely)
{
    BindingRig b;
    qmgl::scl::CPaneAnimation* binding = qmgl::scl::CPaneAnimation::Create(&b.rig.arena, b.rig.holder, b.record, b.pane);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->GetFirstItem(), 0);  // -3 raised to 0
    EXPECT_EQ(binding->GetLastItem(), 12);
    EXPECT_EQ(binding->GetFlags() & CAnimationBinding::kEnableMask, 0xFFFF80u);

    // Nothing pending: Apply writes nothing.
    binding->Apply();
    EXPECT_EQ(b.X(), 0.0f);

    struct Step {
        float frame;
        bool hold;
        float x;
    };
    const Step steps[] = {
        {15.0f, true, 10.0f},   // held: clamped to the last frame
        {15.0f, false, 15.0f},  // free: applied as set
        {1.0f, true, 2.0f},     // below the first frame
        {6.0f, false, 6.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.frame);
        binding->SetFrame(s.frame, s.hold);
        binding->Apply();
        EXPECT_FLOAT_EQ(b.X(), s.x);
        EXPECT_EQ(binding->GetFlags() & (qmgl::scl::CAnimation::kFrameChanged | qmgl::scl::CAnimation::kFrameSetFree),
                  0u);
    }
    // A free frame past the end is clamped again once it changes by advancing.
    binding->SetFrame(15.0f, false);
    binding->Apply();
    binding->Play(1, 1.0f, false);
    binding->Advance(0.0f);
    binding->Apply();
    EXPECT_LE(b.X(), 10.0f);
    binding->ReleaseReference();
    EXPECT_EQ(b.pane->GetReferenceCount(), 1);
}

TEST(AnimationBindings, GroupBindingsFollowTheirGroupsAndRelease)
{
    BindingRig b;
    qmgl::scl::CPaneGroup* group = qmgl::scl::CPaneGroup::Create(&b.rig.arena, nullptr, true);
    ASSERT_TRUE(group->Reserve(b.rig.holder, 1));
    ASSERT_TRUE(group->AddPane(b.pane));
    ASSERT_TRUE(b.record->AddGroup(group));
    qmgl::scl::CGroupAnimation* single = qmgl::scl::CGroupAnimation::Create(&b.rig.arena, b.rig.holder, b.record, group);
    qmgl::scl::CMultiGroupAnimation* multi =
        qmgl::scl::CMultiGroupAnimation::CreateFromRecord(&b.rig.arena, b.rig.holder, b.record);
    ASSERT_NE(single, nullptr);
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->GetGroupCount(), 1u);
    EXPECT_EQ(group->GetReferenceCount(), 4);  // creator, record and two bindings

    single->SetFrame(4.0f, true);
    single->Apply();
    EXPECT_FLOAT_EQ(b.X(), 4.0f);
    multi->SetFrame(8.0f, true);
    multi->Apply();
    EXPECT_FLOAT_EQ(b.X(), 8.0f);

    // An emptied group moves nothing.
    group->Clear();
    single->SetFrame(5.0f, true);
    single->Apply();
    EXPECT_FLOAT_EQ(b.X(), 8.0f);

    multi->ReleaseTargets();
    EXPECT_EQ(multi->GetGroupCount(), 0u);
    EXPECT_EQ(multi->GetLastItem(), 9999);
    single->ReleaseTargets();
    EXPECT_EQ(group->GetReferenceCount(), 2);
    single->ReleaseReference();
    multi->ReleaseReference();
    group->ReleaseReference();
}

TEST(AnimationBindings, NamedGroupsAreFoundInTheLayoutAndUnknownNamesSkipped)
{
    scltest::PaneRig rig;
    qmgl::scl::CLayout* layout = qmgl::scl::CLayout::Create(&rig.heap, nullptr, nullptr, 0, 8192, true);
    ASSERT_TRUE(layout->ReserveStorage(rig.holder, 0, 1, 2, 1));
    ASSERT_NE(layout->CreateGroup("a", 1), nullptr);
    ASSERT_NE(layout->CreateGroup("b", 1), nullptr);
    CAnimationData* record = layout->CreateAnimationResource("r", 0, 0);
    ASSERT_NE(record, nullptr);
    const char* names[] = {"b", "nobody", "a"};
    qmgl::scl::CAnimation* binding = layout->CreateGroupsAnimation("r", names, 3);
    ASSERT_NE(binding, nullptr);
    auto* multi = static_cast<qmgl::scl::CMultiGroupAnimation*>(binding);
    ASSERT_EQ(multi->GetGroupCount(), 2u);
    EXPECT_EQ(multi->GetGroup(0), layout->FindGroup("b"));
    EXPECT_EQ(multi->GetGroup(1), layout->FindGroup("a"));
    auto* none = static_cast<qmgl::scl::CMultiGroupAnimation*>(layout->CreateGroupsAnimation("r", names, -1));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetGroupCount(), 0u);
    EXPECT_EQ(layout->CreateGroupsAnimation("missing", names, 3), nullptr);
    EXPECT_EQ(layout->GetAnimationCount(), 2u);
    layout->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

}  // namespace
