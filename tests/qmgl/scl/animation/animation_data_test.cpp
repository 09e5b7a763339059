#include "qmgl/scl/animation/animation_data.h"

#include <gtest/gtest.h>

#include <string>

#include "../pane_test_kind.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane_group.h"

namespace {

using qmgl::scl::CAnimationData;

TEST(AnimationData, ANewRecordHasTheResetValues)
{
    scltest::PaneRig rig;
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own);
        CAnimationData* data = CAnimationData::Create(&rig.arena, static_cast<qmgl::scl::CLayout*>(nullptr), own);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetReferenceCount(), 1);
        EXPECT_EQ(data->GetOptionBits(), 0xFFFu | (own ? 0x2000u : 0u));
        EXPECT_EQ(data->GetSubTrackBits(), 0x7Fu);
        EXPECT_EQ(data->GetFirstFrame(), 0);
        EXPECT_EQ(data->GetLastFrame(), 0);
        EXPECT_EQ(data->GetFirstItem(), 0);
        EXPECT_EQ(data->GetLastItem(), 9999);
        EXPECT_EQ(data->GetValue(), 1);
        EXPECT_STREQ(data->GetName(), "");
        data->ReleaseReference();
    }
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(AnimationData, AttachedStorageIsOneBlockAndKeepsNamesOfFortyCharacters)
{
    scltest::PaneRig rig;
    CAnimationData* data = CAnimationData::Create(&rig.arena, static_cast<qmgl::scl::CLayout*>(nullptr), false);
    const int32_t live = rig.heap.LiveCount();
    const int64_t used = rig.heap.GetUsedSize();
    ASSERT_TRUE(data->ReserveArrays(rig.holder, 3, 2));
    EXPECT_EQ(rig.heap.LiveCount(), live + 1);
    EXPECT_EQ(rig.heap.GetUsedSize() - used, 3 * 8 + 2 * 32 + 41);
    EXPECT_EQ(data->GetGroupCapacity(), 3u);

    const std::string fortyOne(41, 'n');
    EXPECT_EQ(data->SetName(fortyOne.c_str()), 0);
    EXPECT_STREQ(data->GetName(), "");
    const std::string forty(40, 'n');
    EXPECT_EQ(data->SetName(forty.c_str()), 40);
    EXPECT_EQ(data->GetName(), forty);

    // Events fill their part without touching the name behind them.
    qmgl::scl::S_ANIMATION_EVENT event{};
    event.word0 = 0xFFFFFFFF;
    EXPECT_TRUE(data->AddEvent(event));
    EXPECT_TRUE(data->AddEvent(event));
    EXPECT_FALSE(data->AddEvent(event));
    EXPECT_EQ(data->GetName(), forty);
    data->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);

    CAnimationData* own = CAnimationData::Create(&rig.arena, static_cast<qmgl::scl::CLayout*>(nullptr), true);
    ASSERT_TRUE(own->ReserveArrays(rig.holder, 3, 2));
    EXPECT_EQ(own->SetName(fortyOne.c_str()), 41);
    own->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(AnimationData, TheLastReferenceReleasesItsGroupsAndItsLayout)
{
    scltest::PaneRig rig;
    qmgl::scl::CLayout* layout = qmgl::scl::CLayout::Create(&rig.heap, nullptr, nullptr, 0, 4096, true);
    CAnimationData* data = CAnimationData::Create(layout->GetObjectAllocator(), layout, true);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(layout->GetDependentCount(), 1);
    ASSERT_TRUE(data->ReserveArrays(rig.holder, 1, 0));
    qmgl::scl::CPaneGroup* group = qmgl::scl::CPaneGroup::Create(&rig.arena, nullptr, true);
    ASSERT_TRUE(data->AddGroup(group));
    group->ReleaseReference();  // the record holds the only one now
    EXPECT_EQ(group->GetReferenceCount(), 1);
    // The layout goes first; its memory waits for the record.
    layout->ReleaseReference();
    const int32_t live = rig.heap.LiveCount();
    data->ReleaseReference();
    EXPECT_LT(rig.heap.LiveCount(), live);
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

}  // namespace
