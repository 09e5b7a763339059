// The companion holds an opened door: her door mode, published in the
// shared mode slots by her own behaviour, keeps the open-door touch in its
// after-act while she stands by the door, and her countdown lets it close.
#include <gtest/gtest.h>

#include "game/touch/control/touch_control.h"
#include "prg/act/buddy/buddy_rig.h"
#include "support/game/touch_door_stage.h"

namespace {

using namespace buddytest;
namespace BMode = Buddy::BuddyMode;
using Game::Touchmode::OpenDoorControl;
using Game::Touchmode::OpenDoorExtension;

// The door's reach; she holds it from up to 40 units further out.
constexpr float kDoorDistance = 100.0f;
// The length of her door mode once nothing pushes her, in decisions.
constexpr int32_t kDoorModeSteps = 30;

class BuddyDoorHoldTest : public BuddyRigTest {
protected:
    void SetUp() override
    {
        BuddyRigTest::SetUp();
        ASSERT_NE(doors.door, nullptr);
        doors.PlaceAt(0.0f, 0.0f);
        // The player has walked on, out of the door's reach but within the
        // distance at which the touch still waits for her.
        Place(playerCharacter, Math::Vector4{200.0f, 0.0f, 0.0f, 1.0f});
        Place(companion, Math::Vector4{120.0f, 0.0f, 0.0f, 1.0f});
        extension.targetStageId = testsupport::TouchDoorStage::kStageId;
        extension.targetObject = doors.door;
        extension.doorKind = 7;
        extension.doorDistance = kDoorDistance;
        extension.objectRecord = &doors.record;
        request.kind = 15;
    }
    bool DoorCloses(OpenDoorControl& control)
    {
        Game::Touchmode::TickContext tick{1.0f / 60.0f, nullptr, {}};
        return control.IsPostActDone(&tick);
    }
    // Her scripted door macro, taken in a calm scene beside the player;
    // the player brushing past starts her countdown.
    void EnterDoorMode()
    {
        Calm(60.0f);
        Board().GetVector(Keys::HomePosition) = companion->GetWorldMatrix().r[3];
        Board().GetFloat(Keys::HomeRange) = 300.0f;
        Board().GetBool(Keys::SameAreaAsPlayer) = true;
        PostMacro(Buddy::BuddyMacro::BUDDY_DOOR_MODE_SET);
        Board().GetBool(Keys::BodyContact) = true;
        Step();
        Board().GetBool(Keys::BodyContact) = false;
    }

    testsupport::TouchDoorStage doors;
    OpenDoorExtension extension;
    Game::Touchmode::TouchRequest request;
};

TEST_F(BuddyDoorHoldTest, HerDoorModeHoldsTheDoorUntilHerCountdownEnds)
{
    OpenDoorControl control(nullptr, request, extension);
    EXPECT_TRUE(DoorCloses(control)) << "not in door mode, she does not hold the door";
    EnterDoorMode();
    ASSERT_EQ(Slot(Buddy::kDoorSlot), BMode::DOOR_ON);
    EXPECT_FALSE(DoorCloses(control)) << "in door mode beside the door";

    // Out of her reach of the door, the door mode alone does not hold it.
    Place(companion, Math::Vector4{141.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(DoorCloses(control));
    Place(companion, Math::Vector4{0.0f, 0.0f, 140.0f, 1.0f});
    EXPECT_FALSE(DoorCloses(control)) << "the reach is a distance, in any direction";

    for (int32_t n = 1; n < kDoorModeSteps; ++n)
        Step();
    ASSERT_EQ(Slot(Buddy::kDoorSlot), BMode::DOOR_ON);
    EXPECT_FALSE(DoorCloses(control));
    Step();
    ASSERT_EQ(Slot(Buddy::kDoorSlot), BMode::DOOR_OFF);
    EXPECT_TRUE(DoorCloses(control)) << "her door mode over, the door closes";
}

}  // namespace
