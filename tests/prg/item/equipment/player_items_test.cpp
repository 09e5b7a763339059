// The player's items, the room it stands in, the reduced update of an
// externally driven player and the attention point, through Update.
#include <gtest/gtest.h>

#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "character/character_manager.h"
#include "item/equipment/player_items.h"
#include "game/player/player_object.h"
#include "game/route_search/route_node.h"
#include "layout/map/sub_screen_map_manager.h"
#include "game/touch/touchmode_manager.h"
#include "graphics/frame/render_frame.h"
#include "prg/game/player/player_rig.h"
#include "item/item_manager.h"
#include "support/app/game_services_scope.h"
#include "support/item/item_manager_scope.h"
#include "support/save/map_save_fixture.h"
#include "system/memory/arenas.h"
#include "support/game/touch_rig.h"

namespace {

using Game::Camera::CameraManager;
using Game::Player::PlayerObject;

Character::CharacterUpdateContext PlayerItemsStep() { return testsupport::PlayerStep(); }

// The main-pass, forward-pass and shadow flags all on or all off.
bool AllVisible(const Item::ItemObject* item, bool on)
{
    const uint8_t value = on ? 1 : 0;
    return item->mainPass == value && item->forwardPass == value && item->shadow == value;
}

// A player with a flashlight, a camera item and a spiritual light.
class PlayerItemsTest : public ::testing::Test {
protected:
    testsupport::GameItemServicesScope m_itemServices;  // the player, touch and inventory partners
    void SetUp() override
    {
        player = rig.Make(0);
        ASSERT_NE(player, nullptr);
        qmgl::IMemoryAllocator* arena = System::get_game_allocator();
        other = testsupport::MakeItem<Item::ItemWork>(arena, 7, 1, rig.character, Item::kDefaultWorkTag);
        flashItem = testsupport::MakeItem<Item::FlashLight>(arena, Item::kItemKindFlashLight, 2, rig.character,
                                                           Item::FlashLight::kTypeTag);
        cameraItem = testsupport::MakeItem<Item::SpiritualCamera>(arena, 33, 3, rig.character,
                                                             Item::SpiritualCamera::kTypeTag);
        lightItem =
            testsupport::MakeItem<Item::SpiritualLight>(arena, Item::kItemKindSpiritualLight, 4, rig.character,
                                                        Item::SpiritualLight::kTypeTag);
        ASSERT_TRUE(other != nullptr && flashItem != nullptr && cameraItem != nullptr && lightItem != nullptr);
        flashlight = Item::GetTypedWork<Item::FlashLight>(flashItem);
        light = Item::GetTypedWork<Item::SpiritualLight>(lightItem);
        ASSERT_TRUE(flashlight != nullptr && light != nullptr);
        ASSERT_EQ(flashlight->lights.spot[4].y, 1300.0f) << "each light has its own records";
        ASSERT_EQ(light->lights.spot[4].y, 900.0f);
        testsupport::ResetMapForTest();
        Map::SubScreenMapManager::GetInstance().SetMapStageId(3);
    }
    void TearDown() override { testsupport::ResetMapForTest(); }
    // The player's map cursor: where the last room handed over put it.
    static int32_t MapPosition() { return Map::SubScreenMapManager::GetInstance().GetPositionId(); }

    void Update() { rig.character->Update(rig.character, PlayerItemsStep()); }

    testsupport::PlayerRig rig;
    PlayerObject* player = nullptr;
    testsupport::ItemManagerScope items;
    Item::ItemObject* other = nullptr;
    Item::ItemObject* flashItem = nullptr;
    Item::ItemObject* cameraItem = nullptr;
    Item::ItemObject* lightItem = nullptr;
    Item::FlashLight* flashlight = nullptr;
    Item::SpiritualLight* light = nullptr;
};

TEST_F(PlayerItemsTest, TheFlashlightFollowsTheFinderTheEnableFlagAndTheTouch)
{
    // A running touch leaves the light lit only while the touch of the
    // offered entry is in phase 5 or 6 (its control's OUT is phase 6).
    enum Touch { kNone, kEarly, kOut, kOutOfAnotherEntry };
    struct Case {
        bool enabled, raised;
        Touch touch;
        bool lit;
    };
    const Case cases[] = {
        {true, false, kNone, true},
        {false, false, kNone, false},
        {true, true, kNone, false},
        {true, false, kEarly, false},
        {true, false, kOut, true},
        {true, false, kOutOfAnotherEntry, false},
        {false, false, kOut, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabled << c.raised << c.touch);
        player->LowerFinder();
        testsupport::TouchEntryScene scene;
        if (c.touch != kNone) {
            ASSERT_TRUE(scene.Offer());
            ASSERT_TRUE(scene.StartTouch(c.touch == kOutOfAnotherEntry ? 1 : 0));
            ASSERT_TRUE(scene.FramesToPhase(c.touch == kEarly ? 0 : 6));
        }
        player->SetFlashlightEnabled(c.enabled);
        if (c.raised)
            player->RaiseFinder();
        Update();
        EXPECT_EQ(flashlight->beam, c.enabled);
        EXPECT_TRUE(AllVisible(flashItem, c.enabled));
        EXPECT_EQ(flashlight->lit, c.lit);
        EXPECT_EQ(flashlight->raised, c.raised);
        // Every item of the player knows whether the Finder is up.
        EXPECT_EQ(other->hiddenWhileRaised, !c.raised);
        EXPECT_EQ(rig.character->flags & (1u << 30), c.raised ? 0u : (1u << 30));
    }
    player->LowerFinder();

    // A flashlight that is not enabled is left alone.
    flashlight->SetEnabled(false);
    EXPECT_EQ(flashlight->lit + flashlight->beam, 0) << "off puts out the light and the beam";
    player->SetFlashlightEnabled(true);
    Update();
    EXPECT_FALSE(flashlight->beam);
}

// While a touch runs the flash light shines along the view, not the lamp.
TEST_F(PlayerItemsTest, DuringATouchTheFlashlightShinesAlongTheView)
{
    flashItem->world = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    flashlight->lit = 1;
    Graphics::RenderFrame frame;
    frame.mainCamera.eye = {0.0f, 0.0f, 0.0f, 1.0f};
    frame.mainCamera.target = {0.0f, -10.0f, 0.0f, 1.0f};
    flashItem->work->Draw(&frame, flashItem);
    EXPECT_EQ(frame.flashlight.record[1].z, 1.0f) << "no touch: the lamp's forward axis";
    testsupport::TouchEntryScene scene;
    ASSERT_TRUE(scene.Offer());
    ASSERT_TRUE(scene.StartTouch(0));
    ASSERT_TRUE(Game::Touchmode::TouchmodeManager::GetInstance()->IsActive());
    frame.Reset();
    flashItem->work->Draw(&frame, flashItem);
    EXPECT_EQ(frame.flashlight.record[1].y, -1.0f) << "a touch: along the view";
    EXPECT_EQ(frame.flashlight.record[1].z, 0.0f);
    frame.Reset();
}

TEST_F(PlayerItemsTest, TheSpiritualLightShowsWithTheControlModeAndChargesRaised)
{
    player->SetControlMode(false);
    Update();
    EXPECT_TRUE(AllVisible(lightItem, false));
    EXPECT_FALSE(light->lit);
    player->SetControlMode(true);
    player->RaiseFinder();
    player->GetAltFinder().charge = 1.0f;
    Update();
    EXPECT_TRUE(AllVisible(lightItem, true));
    EXPECT_TRUE(light->lit);
    player->GetAltFinder().charge = 0.5f;
    Update();
    EXPECT_FALSE(light->lit);
}

TEST_F(PlayerItemsTest, TheCameraItemShowsByFinderFadeAndControlMode)
{
    Update();
    EXPECT_TRUE(AllVisible(cameraItem, false));  // down, no fade running
    EXPECT_FALSE(player->IsCameraItemShown());

    // A request while down starts the third-of-a-second fade once, from
    // the fade's current weight (full here, so it has already run out).
    player->SetCameraItemRequest(true);
    Update();
    EXPECT_TRUE(player->IsCameraItemShown());
    EXPECT_FLOAT_EQ(player->GetCameraItemFade().fadeOutLength, 0.33333334f);
    EXPECT_EQ(player->GetCameraItemFade().fadeOutRemaining, 0.0f);
    EXPECT_EQ(player->GetCameraItemFade().fadeInRemaining, 0.0f);
    EXPECT_TRUE(AllVisible(cameraItem, false));
    player->SetCameraItemRequest(false);
    Update();
    EXPECT_FALSE(player->IsCameraItemShown());

    // Raised: visible whatever the fade, and only in control mode.
    player->RaiseFinder();
    Update();
    EXPECT_TRUE(AllVisible(cameraItem, true));
    player->SetControlMode(false);
    Update();
    EXPECT_TRUE(AllVisible(cameraItem, false));
    player->SetControlMode(true);
    // Lowered from full weight: the lowering fade has nothing left to run.
    player->LowerFinder();
    EXPECT_EQ(player->GetCameraItemFade().fadeInRemaining, 0.0f);
    Update();
    EXPECT_TRUE(AllVisible(cameraItem, false));
    // The request does not restart a fade while it is already shown.
    player->SetCameraItemRequest(true);
    Update();
    const System::FadeTimer before = player->GetCameraItemFade();
    Update();
    EXPECT_EQ(player->GetCameraItemFade().fadeOutLength, before.fadeOutLength);
    EXPECT_EQ(player->GetCameraItemFade().fadeInRemaining, before.fadeInRemaining);
}

// The placement record gives the speed factor; the map takes the room of
// her current route node (the room lookup's), never the record's area code.
TEST_F(PlayerItemsTest, ThePlacementGivesTheSpeedFactorAndHerRoomTheMapsRoom)
{
    Update();
    EXPECT_EQ(MapPosition(), 300000);  // in no room
    EXPECT_FALSE(player->GetPlacementFlag());
    EXPECT_EQ(player->GetSpeedFactor(), 1.0f);

    Character::CharacterPlacementRecord placement;
    placement.placementFlag = true;
    placement.areaCode = 301002;
    rig.character->placement = &placement;
    Update();
    EXPECT_EQ(MapPosition(), 300000) << "the record's area code is no room she stands in";
    EXPECT_TRUE(player->GetPlacementFlag());
    EXPECT_FLOAT_EQ(player->GetSpeedFactor(), 1.3f);  // type 1
    placement.placementFlag = false;
    Update();
    EXPECT_EQ(player->GetSpeedFactor(), 1.0f);
    rig.character->placement = nullptr;

    Game::RouteSearch::RouteNode room{};
    room.room = 301002;
    rig.character->currentRoom = &room;
    Update();
    EXPECT_EQ(MapPosition(), 301002);
    EXPECT_EQ(Map::SubScreenMapManager::GetInstance().IsRoomVisited(2), 1);
    room.room = 300004;
    Update();
    EXPECT_EQ(MapPosition(), 300004) << "handed over on every update";
    rig.character->currentRoom = nullptr;
}

TEST_F(PlayerItemsTest, AnExternallyDrivenPlayerRunsOnlyTheReducedUpdate)
{
    Game::RouteSearch::RouteNode room{};
    room.room = 300005;
    rig.character->currentRoom = &room;
    player->SetFlashlightEnabled(false);
    player->RaiseFinder();
    player->SetPsychoGaugeGained(true);
    player->SetChill(0.5f);
    flashlight->beam = 1;
    rig.character->externalControl = true;
    Update();
    // The lights' Finder flags follow ...
    EXPECT_TRUE(flashlight->raised);
    EXPECT_TRUE(light->lit == (player->GetAltFinder().charge >= 1.0f));
    EXPECT_TRUE(AllVisible(lightItem, true));
    // ... and nothing else moves.
    EXPECT_TRUE(flashlight->beam);
    EXPECT_TRUE(player->WasPsychoGaugeGained());
    EXPECT_EQ(player->GetChill(), 0.5f);
    EXPECT_EQ(other->hiddenWhileRaised, false);
    EXPECT_EQ(MapPosition(), 300000);
    rig.character->externalControl = false;
    Update();
    EXPECT_FALSE(flashlight->beam);
    EXPECT_FALSE(player->WasPsychoGaugeGained());
    EXPECT_EQ(MapPosition(), 300005);
    rig.character->currentRoom = nullptr;
}

TEST(PlayerAttention, TheAssistPointIsTheHoldersTypeOffsetOnItsAttentionJoint)
{
    testsupport::PlayerRig rig;
    PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    struct Case {
        int32_t holderType;
        float dy;  // the type's offset: entry 0 (and types from 6 on) lift by 3
    };
    const Case cases[] = {{0, 3.0f}, {2, 0.0f}, {40, 3.0f}};
    uint16_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holderType);
        Character::CharacterObject* holder = Character::CharacterManager::CreateCharacter(c.holderType, id++, 0);
        ASSERT_NE(holder, nullptr);
        Math::Matrix44 world{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {100, 20, -40, 1}}};
        holder->SetWorldMatrix(world);
        Character::ActLink& link = rig.character->GetActLink();
        link.linked = 1;
        link.attackerSide = 0;
        link.partner = holder;
        player->RaiseFinder();
        rig.RunFpsCamera();
        rig.character->Update(rig.character, PlayerItemsStep());
        Math::Vector4 point{};
        ASSERT_TRUE(CameraManager::GetFpsAimPoint(&point, nullptr));
        EXPECT_FLOAT_EQ(point.x, 100.0f);
        EXPECT_FLOAT_EQ(point.y, 20.0f + c.dy);
        EXPECT_FLOAT_EQ(point.z, -40.0f);
        link.linked = 0;
        link.partner = nullptr;
        player->LowerFinder();
        rig.character->Update(rig.character, PlayerItemsStep());
        EXPECT_FALSE(CameraManager::GetFpsAimPoint(&point, nullptr));
    }
}

TEST(PlayerQueries, SensingSlowsByHalfTheBlendAndDownMotionsNeedThePartnersSet)
{
    testsupport::PlayerRig rig;
    PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    rig.character->moveState.blendValue = 0.6f;
    EXPECT_EQ(player->GetSensingSpeedFactor(), 1.0f);  // not sensing
    player->SetSensing(true);
    EXPECT_FLOAT_EQ(player->GetSensingSpeedFactor(), 0.7f);
    rig.character->moveState.blendValue = 0.0f;
    EXPECT_EQ(player->GetSensingSpeedFactor(), 1.0f);

    // A grapple plays its motion from the partner's set: the down motions
    // are told by the partner's type and the motion's id, once the player's
    // update has taken the request. The player's own motion 540 is the
    // Finder's down motion; the same number from a partner's set is not.
    Character::CharacterObject* typeA = Character::CharacterManager::CreateCharacter(69, 30, 0);
    Character::CharacterObject* typeB = Character::CharacterManager::CreateCharacter(70, 31, 0);
    ASSERT_NE(typeA, nullptr);
    ASSERT_NE(typeB, nullptr);
    const bool ownFinderType = rig.character->GetType() == 1 || rig.character->GetType() == 3;
    int modelStandIn = 0;
    rig.character->model = &modelStandIn;  // the step runs only with a model; it is not read
    struct Case {
        Character::CharacterObject* source;
        int32_t motion;
        bool setA;
        bool setB;
    };
    const Case cases[] = {
        {nullptr, 16, false, false}, {typeA, 0, false, false}, {typeA, 16, true, false},
        {typeA, 20, true, false},    {typeA, 21, false, false}, {typeB, 21, false, true},
        {typeB, 25, false, true},    {typeB, 18, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motion);
        rig.character->animation.PlayMotionOf(c.source, c.motion, 5, 0.0f, 1.0f, 0.0f);
        rig.character->Update(rig.character, PlayerItemsStep());
        ASSERT_EQ(rig.character->animation.GetMotionId(), c.motion);
        EXPECT_EQ(player->IsInDownMotionOfSetA(), c.setA);
        EXPECT_EQ(player->IsInDownMotionOfSetB(), c.setB);
    }
    if (ownFinderType) {
        const int32_t down = rig.character->GetType() == 1 ? 540 : 526;
        rig.character->animation.PlayMotionOf(typeA, down, 5, 0.0f, 1.0f, 0.0f);
        rig.character->Update(rig.character, PlayerItemsStep());
        EXPECT_FALSE(player->IsInDownFinderMotion());
        rig.character->animation.PlayMotionOf(nullptr, down, 5, 0.0f, 1.0f, 0.0f);
        rig.character->Update(rig.character, PlayerItemsStep());
        EXPECT_TRUE(player->IsInDownFinderMotion());
    }
    rig.character->model = nullptr;
}

}  // namespace
