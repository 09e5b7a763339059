#include <gtest/gtest.h>

#include "act/blackboard.h"
#include "support/arena_scope.h"

namespace {

using Act::Blackboard;
namespace Keys = Act::Keys;

TEST(BlackboardTest, FindAnswersTheDefaultWithoutInsertingAndGetInsertsIt)
{
    testsupport::ArenaScope arenas;
    Blackboard board;
    EXPECT_FLOAT_EQ(board.FindFloat(Keys::TargetDistance), -1.0f);
    EXPECT_TRUE(board.IsEmpty());
    EXPECT_EQ(board.Find(Keys::TargetDistance), nullptr);

    float& distance = board.GetFloat(Keys::TargetDistance);
    EXPECT_FLOAT_EQ(distance, -1.0f);
    EXPECT_EQ(board.GetEntryCount(), 1u);
    distance = 12.5f;
    EXPECT_FLOAT_EQ(board.FindFloat(Keys::TargetDistance), 12.5f);
    // A second get answers the same storage.
    EXPECT_EQ(&board.GetFloat(Keys::TargetDistance), &distance);

    // Each type starts at its key's default.
    EXPECT_TRUE(board.GetBool(Keys::Visible));
    EXPECT_EQ(board.GetInt(Keys::ModeIndex), -1);
    EXPECT_EQ(board.GetUInt(Keys::EnemyCount), 0u);
    EXPECT_EQ(board.GetPointer(Keys::BehaviourRecord), nullptr);
    const Math::Vector4& v = board.GetVector(Keys::MoveDirection);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.w, 0.0f);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&v) % 16, 0u);
    // A find of the wrong type falls back to zero.
    EXPECT_EQ(board.FindInt(Keys::TargetDistance), 0);
}

TEST(BlackboardTest, AliasesAreTheSameKey)
{
    testsupport::ArenaScope arenas;
    Blackboard board;
    board.GetInt(Keys::Mode) = 7;
    board.GetBool(Keys::ActRestart) = true;
    EXPECT_EQ(board.FindInt(Keys::ModeIndex), 7);
    EXPECT_TRUE(board.FindBool(Keys::EndActRequest));
    EXPECT_EQ(board.GetEntryCount(), 2u);
}

TEST(BlackboardTest, ResetToDefaultAndClear)
{
    testsupport::ArenaScope arenas;
    Blackboard board;
    board.ResetToDefault(Keys::NextAct);
    EXPECT_EQ(board.Find(Keys::NextAct), nullptr);  // absent stays absent
    board.GetInt(Keys::NextAct) = 4;
    board.ResetToDefault(Keys::NextAct);
    EXPECT_EQ(board.FindInt(Keys::NextAct), -1);

    board.Clear();
    EXPECT_TRUE(board.IsEmpty());
    board.Clear();  // empty: nothing
    EXPECT_EQ(board.FindInt(Keys::NextAct), -1);
    board.GetInt(Keys::NextAct) = 2;  // the buckets come back
    EXPECT_FALSE(board.IsEmpty());
    EXPECT_EQ(board.FindInt(Keys::NextAct), 2);
}

TEST(BlackboardTest, KeysSharingABucketChainNewestFirst)
{
    testsupport::ArenaScope arenas;
    // Two keys whose hashes share the low five bits.
    const Act::BlackboardKey a = Keys::ModeIndex;  // copies: distinct descriptors, same hash
    const Act::BlackboardKey b = Keys::ModeIndex;
    Blackboard board;
    board.GetInt(a) = 1;
    board.GetInt(b) = 2;
    EXPECT_EQ(board.FindInt(a), 1);
    EXPECT_EQ(board.FindInt(b), 2);
    EXPECT_EQ(board.Find(a)->next, nullptr);
    EXPECT_EQ(board.Find(b)->next, board.Find(a));
    // And a key that has no entry is not found through another's chain.
    EXPECT_EQ(board.Find(Keys::ModeIndex), nullptr);
}

TEST(BlackboardTest, WithoutMemoryAGetAnswersTheDefaultAndKeepsNothing)
{
    Blackboard board;  // no behaviour arena
    EXPECT_EQ(board.GetInt(Keys::ModeIndex), -1);
    board.GetInt(Keys::ModeIndex) = 5;
    EXPECT_EQ(board.GetInt(Keys::ModeIndex), -1);
    EXPECT_TRUE(board.IsEmpty());
}

}  // namespace
