// While the touch mode offers a touch point, the player's head turns to it
// and the sense button starts no sense action.
#include <gtest/gtest.h>

#include "game/event2d/layout_handle.h"
#include "game/player/player_object.h"
#include "game/touch/touch_tables.h"
#include "game/touch/touchmode_manager.h"
#include "support/game/touch_rig.h"

namespace {

using Game::Touchmode::TouchmodeManager;

constexpr float kTouchLookFrame = 1.0f / 60.0f;
constexpr int32_t kTouchLookSenseAction = 37;

class PlayerTouchLookTest : public testsupport::TouchRig {
protected:
    void SetUp() override
    {
        TouchRig::SetUp();
        ASSERT_NE(MakePlayer(), nullptr);
        object = Game::Player::GetPlayerObject();
        manager = TouchmodeManager::GetInstance();
        Game::Event2D::LayoutHandle::GetInstance()->SetUnderWordPanelState(-1);
        HoldTouch(false);
    }
    void TearDown() override
    {
        manager->DestroyRunner();
        manager->SetTableSource(nullptr);
        TouchRig::TearDown();
    }
    // One touch entry of kind 1 at the player, its target on screen.
    void OfferTouch()
    {
        tables.Write({testsupport::TouchTableFixture::Row{1, 0}});
        tables.SetArea(0, 0.0f, 0.0f, 0.0f);
        tables.SetTarget(0, 0.5f, 0.5f, 0.0f);
        tables.Install();
        ASSERT_TRUE(manager->CreateRunner(&sceneContext));
        ASSERT_TRUE(manager->LoadStageEntries(Game::Touchmode::kTouchTableSetGame));
        ASSERT_TRUE(manager->SetEntryEnabled(0, true));
        manager->Update(kTouchLookFrame);
        ASSERT_TRUE(manager->HasTouchCandidate());
    }
    void Step()
    {
        Character::CharacterUpdateContext context;
        context.dt = kTouchLookFrame;
        context.realDt = kTouchLookFrame;
        player->Update(player, context);
    }

    Game::Player::PlayerObject* object = nullptr;
    TouchmodeManager* manager = nullptr;
    testsupport::TouchTableFixture tables;
    testsupport::TouchViewScope view;
    int sceneContext = 0;
};

TEST_F(PlayerTouchLookTest, AnOfferedTouchPointTakesTheLookAndHoldsBackTheSense)
{
    ASSERT_NE(object, nullptr);
    object->script.pointValid = true;
    object->script.point = Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f};
    OfferTouch();
    HoldAction(kTouchLookSenseAction, false);
    HoldAction(kTouchLookSenseAction, true);
    Step();
    EXPECT_FALSE(object->IsSenseBuilding()) << "no sense start while a touch point is offered";
    ASSERT_TRUE(player->lookAt.HasTarget());
    const Math::Vector4 point = manager->GetTouchCandidatePoint();
    EXPECT_EQ(player->lookAt.GetTargetPoint().x, point.x);
    EXPECT_EQ(player->lookAt.GetTargetPoint().y, point.y);
    EXPECT_EQ(player->lookAt.GetTargetPoint().z, point.z);
}

}  // namespace
