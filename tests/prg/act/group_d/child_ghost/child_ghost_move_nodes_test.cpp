// The child ghosts' distance and facing bands, node by node: each Check
// asked alone on a ghost's blackboard, at the edges of its band.
#include <gtest/gtest.h>

#include <cstdint>

#include "character/act/blackboard.h"
#include "act/group_d/child_ghost/child_ghost_nodes.h"
#include "act/group_d/group_d_keys.h"
#include "support/act/child_ghost_kinds.h"
#include "support/act/fake_character_world.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace Child = CharacterAct::ChildGhost;

template <class K>
class ChildGhostBandTest : public testsupport::FakeCharacterWorld {
protected:
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        ghost = Spawn(testsupport::ChildKindCase<K>::type, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(ghost, nullptr);
    }
    // Check of a lone node of class T with the target at `distance`,
    // `facing` degrees off the target's facing, at attack rank `rank`.
    template <template <class> class T>
    bool Passes(float distance, float facing = 0.0f, uint32_t rank = 0)
    {
        Act::Blackboard& bb = ghost->blackboard;
        bb.GetFloat(ActKey::TargetDistance) = distance;
        bb.GetFloat(ActKey::AngleFromTargetFacing) = facing;
        bb.GetUInt(ActKey::OthersAttacking) = rank;
        T<K> node;
        return node.Check(bb);
    }
    Character::CharacterObject* ghost = nullptr;
};
TYPED_TEST_SUITE(ChildGhostBandTest, testsupport::ChildKinds);

TYPED_TEST(ChildGhostBandTest, TheAttackBandIsTheKindsAndOnlyInFrontAtRankZero)
{
    const Child::ChildKind& k = TypeParam::kConstants;
    const bool lowerEnd = k.attackFrom > 0.0f;
    EXPECT_EQ(this->template Passes<Child::ATTACK>(0.0f), !lowerEnd);
    if (lowerEnd) {
        EXPECT_FALSE(this->template Passes<Child::ATTACK>(199.9f));
        EXPECT_TRUE(this->template Passes<Child::ATTACK>(200.0f));
    }
    EXPECT_TRUE(this->template Passes<Child::ATTACK>(k.attackBelow - 0.1f));
    EXPECT_FALSE(this->template Passes<Child::ATTACK>(k.attackBelow));
    EXPECT_FALSE(this->template Passes<Child::ATTACK>(k.attackBelow - 0.1f, 60.0f));
    EXPECT_TRUE(this->template Passes<Child::ATTACK>(k.attackBelow - 0.1f, 59.9f));
    EXPECT_FALSE(this->template Passes<Child::ATTACK>(k.attackBelow - 0.1f, 0.0f, 1));
    // The three kinds' bands as named.
    const float below[] = {230.0f, 400.0f, 270.0f};
    const auto kind = static_cast<int32_t>(testsupport::ChildKindCase<TypeParam>::type);
    EXPECT_EQ(k.attackBelow, below[kind == 62 ? 0 : kind == 64 ? 1 : 2]);
}

TYPED_TEST(ChildGhostBandTest, TheMovementBandsAtTheirEdges)
{
    const Child::ChildKind& k = TypeParam::kConstants;
    EXPECT_FALSE(this->template Passes<Child::MOVE_BACK>(130.0f));
    EXPECT_TRUE(this->template Passes<Child::MOVE_BACK>(129.9f));
    EXPECT_TRUE(this->template Passes<Child::MOVE_TO_TARGET_STOP>(400.0f));
    EXPECT_FALSE(this->template Passes<Child::MOVE_TO_TARGET_STOP>(399.9f));
    EXPECT_TRUE(this->template Passes<Child::MOVE_TO_TARGET>(200.0f, 59.9f));
    EXPECT_FALSE(this->template Passes<Child::MOVE_TO_TARGET>(199.9f));
    // Only BOY_K approaches just from in front of the target.
    EXPECT_EQ(this->template Passes<Child::MOVE_TO_TARGET>(200.0f, 60.0f), !k.approachNeedsFront);
    EXPECT_TRUE(this->template Passes<Child::MOVE_TO_TARGET_SHORT>(200.0f, 90.0f));
    EXPECT_TRUE(this->template Passes<Child::MOVE_LEFT>(200.0f));
    EXPECT_FALSE(this->template Passes<Child::MOVE_RIGHT>(199.9f));
    EXPECT_TRUE(this->template Passes<Child::MOVE_TO_TARGET_ATTACK>(400.0f, 59.9f));
    EXPECT_FALSE(this->template Passes<Child::MOVE_TO_TARGET_ATTACK>(400.0f, 60.0f));
    EXPECT_FALSE(this->template Passes<Child::MOVE_TO_TARGET_ATTACK>(400.0f, 0.0f, 1));
}

}  // namespace
