// The stage facts the characters read: their owners' answers once those
// are made, and a fresh owner's answers before (zone 0, no touch flow, no
// guide point).
#include <gtest/gtest.h>

#include "character/services/stage_facts.h"
#include "game/environment/zone/zone_manager.h"

namespace {

class StageFactsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Character::SetCurrentZoneSource(m_zone);
        Character::SetTouchFlowSource(m_touch);
        Character::SetGuidePointSource(m_guide);
    }
    // What the owners installed, put back after each test.
    Character::CurrentZoneSource m_zone = Character::SetCurrentZoneSource(nullptr);
    Character::TouchFlowSource m_touch = Character::SetTouchFlowSource(nullptr);
    Character::GuidePointSource m_guide = Character::SetGuidePointSource(nullptr);
};

TEST_F(StageFactsTest, WithoutTheirOwnersTheFactsAreAFreshOwnersAnswers)
{
    EXPECT_EQ(Character::GetStageZone(), 0);
    EXPECT_FALSE(Character::IsTouchFlowActive());
    Math::Vector4 point{1.0f, 2.0f, 3.0f, 4.0f};
    EXPECT_FALSE(Character::GetGhostGuidePoint(&point));
    EXPECT_EQ(point.y, 2.0f) << "untouched";
}

TEST_F(StageFactsTest, InstalledSourcesAnswer)
{
    Character::SetCurrentZoneSource([] { return 25; });
    Character::SetTouchFlowSource([] { return true; });
    Character::SetGuidePointSource([](Math::Vector4* out) {
        *out = Math::Vector4{7.0f, 0.0f, 0.0f, 1.0f};
        return true;
    });
    EXPECT_EQ(Character::GetStageZone(), 25);
    EXPECT_TRUE(Character::IsTouchFlowActive());
    Math::Vector4 point;
    ASSERT_TRUE(Character::GetGhostGuidePoint(&point));
    EXPECT_EQ(point.x, 7.0f);
}

// The zone manager tells the characters its zone once it is made.
TEST_F(StageFactsTest, TheZoneManagerInstallsItsZone)
{
    Game::ZoneManager* zones = Game::ZoneManager::GetInstance();  // made now or before
    ASSERT_NE(zones, nullptr);
    // Made in this test, its own source is what stays installed.
    if (const Character::CurrentZoneSource madeNow = Character::SetCurrentZoneSource(nullptr); m_zone == nullptr)
        m_zone = madeNow;
    Character::SetCurrentZoneSource(m_zone);
    ASSERT_NE(m_zone, nullptr);
    const int32_t before = zones->GetCurrentZone();
    zones->SetCurrentZone(25);
    EXPECT_EQ(Character::GetStageZone(), 25);
    zones->SetCurrentZone(before);
}

}  // namespace
