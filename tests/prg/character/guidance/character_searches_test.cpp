#include "character/guidance/character_searches.h"

#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "support/arena_scope.h"

namespace {

using Character::CharacterObject;

class CharacterSearchesTest : public ::testing::Test {
protected:
    void SetUp() override { Character::CharacterManager::Initialize(); }
    void TearDown() override { Character::CharacterManager::Shutdown(); }
    CharacterObject* Place(uint16_t id, float x, float z, uint32_t flags)
    {
        CharacterObject* c = Character::CharacterManager::CreateCharacter(30, id, 0);
        EXPECT_NE(c, nullptr);
        c->flags = flags;
        CharacterObject::SetWorldMatrix(c, Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, 0, z, 1}}});
        return c;
    }

    testsupport::ArenaScope m_arenas;
};

TEST_F(CharacterSearchesTest, ConeTakesTheSmallestAngleWithinTheLimit)
{
    CharacterObject* onAxis = Place(1, 0.0f, 100.0f, 0x10);
    CharacterObject* offAxis = Place(2, 30.0f, 100.0f, 0x10);
    Place(3, 0.0f, 50.0f, 0);  // qualifies by no flag
    CharacterObject* flagged = Place(4, -100.0f, 1.0f, 0x4000000);

    Character::CharacterConeQuery query;
    query.includeEnemies = 1;
    Character::CharacterConeResult result;
    result.bestAngle = 0.0f;
    ASSERT_TRUE(Character::FindNearestCharacterInCone(query, &result)) << "bestAngle 0: exactly on the axis";
    EXPECT_EQ(result.character, onAxis);
    EXPECT_FLOAT_EQ(result.direction.z, 1.0f);

    Character::CharacterConeResult ringed;
    query.useRing = 1;
    query.ringMin = 101.0f;
    query.ringMax = 1000.0f;
    ASSERT_TRUE(Character::FindNearestCharacterInCone(query, &ringed)) << "the ring keeps out the one on the axis";
    EXPECT_EQ(ringed.character, offAxis);

    query.useRing = 0;
    query.includeEnemies = 0;
    query.includeFlagged = 1;
    Character::CharacterConeResult side;
    side.bestAngle = 1.0f;
    EXPECT_FALSE(Character::FindNearestCharacterInCone(query, &side)) << "the flagged one lies 90 degrees off";
    side.bestAngle = 2.0f;
    ASSERT_TRUE(Character::FindNearestCharacterInCone(query, &side));
    EXPECT_EQ(side.character, flagged);
}

TEST_F(CharacterSearchesTest, RingTakesTheNearestWithinItsRadiiAndAnswersTheDistance)
{
    Place(1, 3.0f, 0.0f, 0x10);  // inside ringMin
    CharacterObject* near = Place(2, 0.0f, 40.0f, 0x10);
    Place(3, 0.0f, 80.0f, 0x10);
    Character::CharacterRingQuery query;
    query.includeEnemies = 1;
    query.ringMin = 5.0f;
    query.ringMax = 100.0f;
    Character::CharacterRingResult result;
    result.bestDistance = 1000000.0f;
    ASSERT_TRUE(Character::FindNearestCharacterInRing(query, &result));
    EXPECT_EQ(result.character, near);
    EXPECT_FLOAT_EQ(result.bestDistance, 40.0f) << "the square root of the squared distance";

    Character::CharacterRingResult tight;
    tight.bestDistance = 100.0f;  // squared: 10 units
    EXPECT_FALSE(Character::FindNearestCharacterInRing(query, &tight));
    EXPECT_EQ(tight.character, nullptr);
}

}  // namespace
