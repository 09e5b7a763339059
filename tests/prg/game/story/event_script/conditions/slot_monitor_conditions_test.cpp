// Conditions on the persistent character slots and the monitoring-camera view.
#include <gtest/gtest.h>

#include "system/singleton_ptr.h"
#include "game/direction/monitoring_camera_manager.h"
#include "game/story/character_slot/character_slots.h"
#include "item/put/put_item.h"
#include "support/game/story_rig.h"

namespace {

namespace Story = Game::Story;

class SlotMonitorConditionsTest : public testsupport::StoryRig {
protected:
    void TearDown() override
    {
        for (int32_t n = 0; n < Story::kCharacterSlotCount; ++n) {
            Story::CharacterSlot* slot = Story::GetCharacterSlot(n);
            Story::AssignCharacter(slot, Item::PutObject{});
            slot->characterType = 0;
            slot->hitPoints = 0;
        }
        StoryRig::TearDown();
    }
};

TEST_F(SlotMonitorConditionsTest, SlotsOutsideTheTable)
{
    for (int32_t n : {-1, 6}) {
        EXPECT_FALSE(Test(62, {n})) << n;
        EXPECT_FALSE(Test(63, {n})) << n;
        EXPECT_TRUE(Test(64, {n})) << n;
    }
}

TEST_F(SlotMonitorConditionsTest, FilledSpawnedAndLoaded)
{
    Story::CharacterSlot* slot = Story::GetCharacterSlot(2);
    EXPECT_FALSE(Test(62, {2}));
    EXPECT_TRUE(Test(64, {2})) << "an empty slot has nothing to load";
    Character::CharacterObject* spawned = MakeCharacter(40, 100);
    Story::AssignCharacter(slot, Item::PutObject{spawned, nullptr});
    EXPECT_TRUE(Test(62, {2}));
    EXPECT_TRUE(Test(63, {2})) << "id below 9990";
    Character::CharacterObject* own = MakeCharacter(40, Story::kSlotCharacterIdBase + 2);
    Story::AssignCharacter(slot, Item::PutObject{own, nullptr});
    EXPECT_TRUE(Test(62, {2}));
    EXPECT_FALSE(Test(63, {2})) << "a slot character";
    slot->characterType = 40;
    EXPECT_FALSE(Test(64, {2})) << "its load set is not in the character bank";
    Character::CharacterManager::ReleaseCharacter(own);
    EXPECT_FALSE(Test(62, {2})) << "the link empties with the character";
}

TEST_F(SlotMonitorConditionsTest, MonitoringViewStates)
{
    using Game::Direction::MonitoringCameraManager;
    ASSERT_EQ(System::SingletonPtr<MonitoringCameraManager>::Holder().Peek(), nullptr);
    EXPECT_FALSE(Test(87));
    EXPECT_FALSE(Test(88));
    EXPECT_EQ(System::SingletonPtr<MonitoringCameraManager>::Holder().Peek(), nullptr) << "asking makes none";
    MonitoringCameraManager::GetInstance()->Reset();
    EXPECT_FALSE(Test(87)) << "there, but no view is requested";
    EXPECT_FALSE(Test(88));
    EXPECT_FALSE(Test(89));
    EXPECT_FALSE(Test(90));
}

}  // namespace
