#include <gtest/gtest.h>

#include "character/act/blackboard.h"
#include "support/arena_scope.h"
#include "support/expect_debug_checks.h"

namespace {

using Act::Blackboard;
namespace Keys = Act::Keys;

template <class Key>
constexpr bool kCanFindInt = requires(Blackboard& b, const Key& k) { b.FindInt(k); };
template <class Key>
constexpr bool kCanGetVector = requires(Blackboard& b, const Key& k) { b.GetVector(k); };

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
    // A get or find of the wrong type does not compile.
    using FloatKey = decltype(Keys::TargetDistance);
    static_assert(!kCanFindInt<FloatKey>);
    static_assert(!kCanGetVector<FloatKey>);
    static_assert(kCanGetVector<decltype(Keys::MoveDirection)>);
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
    const Act::BlackboardKey<int32_t> a = Keys::ModeIndex;  // copies: distinct descriptors, same hash
    const Act::BlackboardKey<int32_t> b = Keys::ModeIndex;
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

namespace {

TEST(BlackboardTest, AnEntryOfAnotherTypeIsReportedAndNotReinterpreted)
{
    testsupport::ArenaScope arenas;
    Blackboard board;
    // An entry made by hand, filled as an int where the key holds a float.
    Blackboard::Entry* entry = board.InsertNode(Keys::TargetDistance, sizeof(int32_t));
    ASSERT_NE(entry, nullptr);
    // Without a value yet, a get fills it as a new entry.
    EXPECT_FLOAT_EQ(board.GetFloat(Keys::TargetDistance), -1.0f);
    EXPECT_EQ(board.GetEntryCount(), 1u);
    entry->type = Act::BlackboardType::Int32;
    testsupport::ExpectDebugChecks checks;
    float& value = board.GetFloat(Keys::TargetDistance);
    EXPECT_EQ(checks.Count(), 1u);
    EXPECT_FLOAT_EQ(value, -1.0f);
    EXPECT_NE(static_cast<void*>(&value), static_cast<void*>(entry->storage));
}

}  // namespace
