// The position glide: armed by the first pass, then a fixed share of the
// rest per pass, applied to the character's world matrix.
#include "character/control/position_glide.h"

#include <gtest/gtest.h>

#include <vector>

#include "character/character_manager.h"
#include "qmgl/core/math/math_constants.h"
#include "support/arena_scope.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;
using Character::PositionGlide;

class PositionGlideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        m_character = CharacterManager::CreateCharacter(12, 1, 0);
        ASSERT_NE(m_character, nullptr);
    }
    void TearDown() override { CharacterManager::Shutdown(); }
    float X() const { return m_character->GetWorldMatrix().r[3].x; }

    testsupport::ArenaScope m_arenas;
    CharacterObject* m_character = nullptr;
};

TEST_F(PositionGlideTest, EachPassCoversAFifthOfTheRestAfterTheArmingPass)
{
    PositionGlide& glide = m_character->positionGlide;
    glide.Start(Math::Vector4{100.0f, 0.0f, 0.0f, 0.0f}, 5.0f);
    glide.Update(0.0f, m_character);
    EXPECT_EQ(glide.state, PositionGlide::kGliding);
    EXPECT_EQ(X(), 0.0f) << "the first pass only arms";
    const std::vector<float> pieces = {20.0f, 16.0f, 12.8f, 10.24f};
    float x = 0.0f;
    for (float piece : pieces) {
        glide.Update(0.0f, m_character);
        x += piece;
        EXPECT_NEAR(X(), x, 1e-3f);
    }
    int passes = static_cast<int>(pieces.size());
    while (glide.state != PositionGlide::kIdle && passes < 100) {
        glide.Update(0.0f, m_character);
        ++passes;
    }
    EXPECT_EQ(glide.state, PositionGlide::kIdle);
    EXPECT_NEAR(X(), 100.0f, 0.01f) << "the ending pass applies its piece too";
    EXPECT_EQ(passes, 42) << "100 x 0.8^42 is the first rest below 0.01";
    const float end = X();
    glide.Update(0.0f, m_character);
    EXPECT_EQ(X(), end);
}

TEST_F(PositionGlideTest, ADivisorOfOneOrLessMovesTheWholeOffsetAtOnce)
{
    for (float divisor : {1.0f, 0.5f, -2.0f}) {
        SCOPED_TRACE(divisor);
        CharacterObject::SetWorldMatrix(m_character, Math::IdentityMatrix());
        PositionGlide& glide = m_character->positionGlide;
        glide.Start(Math::Vector4{3.0f, -4.0f, 5.0f, 0.0f}, divisor);
        glide.Update(0.0f, m_character);
        glide.Update(0.0f, m_character);
        EXPECT_EQ(glide.state, PositionGlide::kIdle);
        const Math::Vector4& t = m_character->GetWorldMatrix().r[3];
        EXPECT_FLOAT_EQ(t.x, 3.0f);
        EXPECT_FLOAT_EQ(t.y, -4.0f);
        EXPECT_FLOAT_EQ(t.z, 5.0f);
        EXPECT_FLOAT_EQ(t.w, 1.0f);
    }
}

TEST_F(PositionGlideTest, AResetStopsWhereItIsAndKeepsTheAppliedPartAndTheDivisor)
{
    PositionGlide& glide = m_character->positionGlide;
    glide.Start(Math::Vector4{100.0f, 0.0f, 0.0f, 0.0f}, 4.0f);
    glide.Update(0.0f, m_character);
    glide.Update(0.0f, m_character);
    glide.Reset();
    EXPECT_EQ(glide.state, PositionGlide::kIdle);
    EXPECT_EQ(glide.applied.x, 0.0f);
    EXPECT_EQ(glide.divisor, 4.0f);
    EXPECT_FLOAT_EQ(X(), 25.0f);
    glide.Update(0.0f, m_character);
    EXPECT_FLOAT_EQ(X(), 25.0f);
}

}  // namespace
