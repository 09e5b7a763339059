// Finder target records: what Release does with the circles that still
// track a record, and that a circle gone first leaves nothing behind.
#include "item/battle/fragment_target.h"

#include <gtest/gtest.h>

#include "game/finder/target_circle/fragment_target_circle.h"
#include "support/recording_allocator.h"

namespace {

using Game::Player::NormalFragmentTargetCircle;
using Game::Player::SlowFragmentTargetCircle;
using Game::Player::TargetCircleBase;

TEST(FragmentTargetTest, ACreatedRecordIsClearAndAReleaseWithoutCirclesOnlyFreesIt)
{
    testsupport::RecordingAllocator allocator;
    Item::FragmentTarget* record = Item::FragmentTarget::Create(&allocator);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->normalCircle, nullptr);
    EXPECT_EQ(record->slowCircle, nullptr);
    EXPECT_EQ(record->source, nullptr);
    EXPECT_EQ(record->active, 0);
    EXPECT_EQ(record->captured, 0);
    EXPECT_EQ(record->position.x, 0.0f);
    EXPECT_EQ(allocator.LiveCount(), 1);
    Item::FragmentTarget::Release(record, &allocator);
    EXPECT_EQ(allocator.LiveCount(), 0);
    Item::FragmentTarget::Release(nullptr, &allocator);  // nothing for null

    allocator.FailNext(1);
    EXPECT_EQ(Item::FragmentTarget::Create(&allocator), nullptr);
}

TEST(FragmentTargetTest, ReleaseSwitchesBothCirclesOffAndUnlinksThemBeforeTheRecordIsFreed)
{
    testsupport::RecordingAllocator allocator;
    Item::FragmentTarget* record = Item::FragmentTarget::Create(&allocator);
    ASSERT_NE(record, nullptr);
    record->active = 1;
    NormalFragmentTargetCircle normal(record, 1.0f, true);
    SlowFragmentTargetCircle slow(record, 1.0f);
    ASSERT_EQ(record->normalCircle, &normal);
    ASSERT_EQ(record->slowCircle, &slow);
    normal.SetLockLevel(3);
    slow.SetLockLevel(3);
    Item::FragmentTarget::Release(record, &allocator);
    EXPECT_EQ(allocator.LiveCount(), 0);
    EXPECT_EQ(normal.GetLockLevel(), TargetCircleBase::kLevelLost);
    EXPECT_EQ(slow.GetLockLevel(), TargetCircleBase::kLevelLost);
    EXPECT_EQ(normal.GetSubject(), nullptr);
    EXPECT_EQ(slow.GetSubject(), nullptr);
    // Neither touches the freed record again (ASan would see it).
    normal.MarkFragmentCaptured();
    slow.MarkFragmentCaptured();
    normal.Update(nullptr, nullptr, 100.0f);
    slow.Update(nullptr, nullptr, 100.0f);
}

TEST(FragmentTargetTest, ACircleDestroyedFirstLeavesNothingForReleaseToTouch)
{
    testsupport::RecordingAllocator allocator;
    Item::FragmentTarget* record = Item::FragmentTarget::Create(&allocator);
    ASSERT_NE(record, nullptr);
    auto* slow = new SlowFragmentTargetCircle(record, 1.0f);
    {
        NormalFragmentTargetCircle normal(record, 1.0f, false);
        EXPECT_EQ(record->normalCircle, &normal);
    }
    EXPECT_EQ(record->normalCircle, nullptr) << "the circle clears its own link";
    delete slow;
    EXPECT_EQ(record->slowCircle, nullptr);
    Item::FragmentTarget::Release(record, &allocator);  // ASan: no freed circle is read
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
