#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "character/navigation/ground_height.h"
#include "support/arena_scope.h"

namespace {

using Character::CharacterObject;

class CharacterFacingPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Character::CharacterManager::Initialize();
        m_c = Character::CharacterManager::CreateCharacter(30, 1, 0);
        ASSERT_NE(m_c, nullptr);
        CharacterObject::SetWorldMatrix(m_c, Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}});
    }
    void TearDown() override { Character::CharacterManager::Shutdown(); }
    const Math::Vector4& Position() const { return m_c->GetWorldMatrix().r[3]; }

    testsupport::ArenaScope m_arenas;
    CharacterObject* m_c = nullptr;
};

TEST_F(CharacterFacingPlacementTest, ValidHeightsLieAboveTheNoGroundHeight)
{
    EXPECT_FALSE(Character::IsValidHeight(-10000.0f));
    EXPECT_TRUE(Character::IsValidHeight(-9999.99f));
    EXPECT_FALSE(Character::IsValidHeight(-10001.0f));
    EXPECT_TRUE(Character::IsNoGroundHeight(-10000.001f));
    EXPECT_FALSE(Character::IsNoGroundHeight(-10000.01f));
}

TEST_F(CharacterFacingPlacementTest, PlaceFacingRefusesShortDirectionsAndTheNoGroundHeight)
{
    struct Case {
        const char* name;
        Math::Vector4 direction;
        Math::Vector4 position;
        bool placed;
    } cases[] = {
        {"shorter than the minimum", {0.5f, 9.0f, 0.5f, 0}, {1, 2, 3, 1}, false},
        // A missed probe's height: placing there would drop the character.
        {"at the no-ground height", {1, 0, 0, 0}, {1, -10000.0f, 3, 1}, false},
        {"within the no-ground margin", {1, 0, 0, 0}, {1, -9999.999f, 3, 1}, false},
        {"below the no-ground height", {1, 0, 0, 0}, {1, -10000.01f, 3, 1}, true},
        {"ordinary ground", {0, 5, 4, 0}, {1, 2, 3, 1}, true},
    };
    for (const Case& c : cases) {
        CharacterObject::SetWorldMatrix(m_c, Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}});
        EXPECT_EQ(CharacterObject::PlaceFacing(m_c, c.direction, c.position, 1.0f), c.placed) << c.name;
        if (c.placed) {
            EXPECT_FLOAT_EQ(Position().y, c.position.y) << c.name;
            const Math::Vector4& forward = m_c->GetWorldMatrix().r[2];
            EXPECT_NEAR(forward.y, 0.0f, 1e-6f) << c.name;
            EXPECT_NEAR(forward.x * forward.x + forward.z * forward.z, 1.0f, 1e-5f) << "normalised: " << c.name;
        } else {
            EXPECT_EQ(Position().x, 5.0f) << c.name;
            EXPECT_EQ(Position().y, 6.0f) << c.name;
        }
    }
}

TEST_F(CharacterFacingPlacementTest, SetPositionSkipsTheNoGroundHeightButSetWorldMatrixDoesNot)
{
    CharacterObject::SetPosition(m_c, Math::Vector4{1.0f, -10000.0f, 2.0f, 1.0f});
    EXPECT_EQ(Position().y, 6.0f);
    EXPECT_EQ(Position().x, 5.0f);
    CharacterObject::SetPosition(m_c, Math::Vector4{1.0f, 4.0f, 2.0f, 9.0f});
    EXPECT_EQ(Position().x, 1.0f);
    EXPECT_EQ(Position().y, 4.0f);
    EXPECT_EQ(Position().w, 1.0f) << "only x, y and z move";

    // The world matrix itself is not checked, so the fall rule still sees it.
    CharacterObject::SetWorldMatrix(m_c, Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, -10000, 0, 1}}});
    EXPECT_EQ(Position().y, -10000.0f);
}

}  // namespace
