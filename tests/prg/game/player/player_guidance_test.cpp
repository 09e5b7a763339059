// The player's facing choice and the guide's direction, the latter over a
// stage world with a wall and a route graph of four areas in two room
// groups read from a route fixture.
#include "game/player/player_guidance.h"

#include <gtest/gtest.h>

#include <cmath>

#include <memory>

#include "character/act/blackboard.h"
#include "character/act/blackboard_keys.h"
#include "character/character_manager.h"
#include "character/camera/camera_request.h"
#include "system/singleton_ptr.h"
#include "game/environment/zone/zone_manager.h"
#include "game/ghost/ghost_manager.h"
#include "game/route_search/char_path.h"
#include "game/player/player_object.h"
#include "game/route_search/area_lookup.h"
#include "game/route_search/route_search_resource.h"
#include "game/story/story_manager.h"
#include "support/game/recording_camera.h"
#include "support/game/route_image_writer.h"
#include "prg/character/stage_world_fixture.h"
#include "prg/game/player/player_rig.h"

namespace {

using Character::CharacterObject;
using Math::Vector4;

Math::Matrix44 StandingAt(float x, float z)
{
    return Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, 0, z, 1}}};
}

class PlayerGuidanceTest : public charactertest::StageWorldTest {
protected:
    void SetUp() override
    {
        StageWorldTest::SetUp();
        testsupport::ResetPlayerSurroundings();
        CharacterObject* c =
            Character::CharacterManager::CreateCharacter(Game::Player::GetPlayableCharacterType(0), 1, 0);
        ASSERT_NE(c, nullptr);
        m_player = Game::Player::CreatePlayerObject(0, c);
        ASSERT_NE(m_player, nullptr);
        m_c = c;
        CharacterObject::SetWorldMatrix(m_c, StandingAt(0, 0));
    }
    void TearDown() override
    {
        // The trace's parts live in this test's arenas.
        System::SingletonPtr<Game::Ghost::GhostManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        Game::Player::ClearPlayerCharacter();
        testsupport::ResetPlayerSurroundings();
        StageWorldTest::TearDown();
    }
    CharacterObject* Other(int32_t type, uint16_t id, float x, float z, uint32_t flags)
    {
        CharacterObject* c = Character::CharacterManager::CreateCharacter(type, id, 0);
        EXPECT_NE(c, nullptr);
        if (c != nullptr) {
            CharacterObject::SetWorldMatrix(c, StandingAt(x, z));
            c->flags = flags;
        }
        return c;
    }
    Game::Player::PlayerObject* m_player = nullptr;
    CharacterObject* m_c = nullptr;
};

TEST_F(PlayerGuidanceTest, FacingTakesTheLockTheStickTheStoredFacingOrTheCamera)
{
    m_player->storedFacing = Vector4{-1, 0, 0, 0};
    m_player->GetAim().direction = Vector4{0, 0, 1, 0};
    struct Case {
        const char* name;
        Vector4 stick;
        uint8_t action45;
        int32_t timer;
        Vector4 facing;
        uint8_t inputFacing;
    } cases[] = {
        {"stick at rest: the stored facing", {0.05f, 0, 0, 0}, 0, 0, {-1, 0, 0, 0}, 0},
        {"stick pushed", {0, 0, 3, 0}, 0, 0, {0, 0, 1, 0}, 1},
        {"stick pushed with action 45: the camera", {0, 0, 3, 0}, 1, 0, {0, 0, 1, 0}, 1},
        {"an action running: the camera", {0, 0, 0, 0}, 0, 5, {0, 0, 1, 0}, 1},
    };
    for (const Case& c : cases) {
        m_player->stickVector = c.stick;
        m_player->actWork.carefulFlag = c.action45;
        m_player->actionTimer = c.timer;
        m_player->facingSet = 0;
        Character::UpdatePlayerFacing();
        EXPECT_NEAR(m_player->facingTarget.x, c.facing.x, 1e-5f) << c.name;
        EXPECT_NEAR(m_player->facingTarget.z, c.facing.z, 1e-5f) << c.name;
        EXPECT_EQ(m_player->inputFacing, c.inputFacing) << c.name;
        EXPECT_NEAR(m_c->blackboard.FindVector(Act::Keys::ActTarget).x, c.facing.x, 1e-5f) << c.name;
        const float m = std::sqrt(c.stick.x * c.stick.x + c.stick.z * c.stick.z);
        EXPECT_FLOAT_EQ(m_c->blackboard.FindFloat(Act::Keys::TargetDistance), m) << c.name;
    }

    // An enemy 45 degrees off the aim is not locked; one at 30 degrees is.
    m_player->stickVector = Vector4{};
    m_player->actionTimer = 0;
    m_player->actWork.carefulFlag = 0;
    CharacterObject* wide = Other(30, 2, 500.0f * std::sin(0.7853982f), 500.0f * std::cos(0.7853982f), 0x10);
    Character::UpdatePlayerFacing();
    EXPECT_NEAR(m_player->facingTarget.x, -1.0f, 1e-5f) << "not locked at 45 degrees";
    wide->flags = 0;
    Other(30, 3, 500.0f * std::sin(0.5235988f), 500.0f * std::cos(0.5235988f), 0x4000000);
    Character::UpdatePlayerFacing();
    EXPECT_NEAR(m_player->facingTarget.x, 0.5f, 1e-4f) << "locked at 30 degrees";
    EXPECT_NEAR(m_player->facingTarget.z, 0.8660254f, 1e-4f);
    EXPECT_EQ(m_player->facingSet, 1);
    EXPECT_EQ(m_player->inputFacing, 1);
}

class GuideDirectionTest : public PlayerGuidanceTest {
protected:
    void SetUp() override
    {
        PlayerGuidanceTest::SetUp();
        // Four areas: 0 and 1 in room group 101000, 2 and 3 in 102000,
        // linked in a row, each room reaching over the whole test.
        testsupport::RouteImageWriter w;
        const float at[4][2] = {{0, 0}, {-400, 400}, {400, 600}, {0, 1000}};
        const int32_t rooms[4] = {101001, 101002, 102001, 102002};
        for (int32_t i = 0; i < 4; ++i) {
            w.AddNode({at[i][0], 0, at[i][1], 0, rooms[i], -1, 0, i});
            w.AddArea({{at[i][0] - 2000, -500, at[i][1] - 2000}, {4000, 1000, 4000}, {0, 0, 0}, i});
        }
        w.AddLink(0, 1, -1).AddLink(1, 2, -1).AddLink(2, 3, -1);
        Game::RouteSearch::AreaLookup* graph = Game::Story::StoryManager::GetInstance()->GetRouteGraph();
        ASSERT_TRUE(Game::RouteSearch::RouteSearchResource::ReadXmlText(graph, w.Xml().c_str()));
        ASSERT_EQ(graph->GetNodes().size(), 4u);
        // The wall hides area 3 from the player but neither 1 nor 2.
        AddWall(0, 250, 100);
        m_camera = std::make_unique<testsupport::RecordingCamera>(Game::Camera::kCameraModeFps);
        m_scope = std::make_unique<testsupport::ModeCameraScope>(Game::Camera::kCameraModeFps, m_camera.get());
        Game::Camera::CameraRequest request;
        request.InitFps();
        testsupport::EnterCamera(request);
        ASSERT_NE(Game::Camera::CameraManager::GetActiveView(), nullptr);
    }
    void TearDown() override
    {
        m_scope.reset();
        m_camera.reset();
        PlayerGuidanceTest::TearDown();
    }
    static void ExpectTowards(const Character::GuideResult& r, float x, float z, const char* name)
    {
        const float length = std::sqrt(x * x + z * z);
        EXPECT_NEAR(r.direction.x, x / length, 1e-4f) << name;
        EXPECT_NEAR(r.direction.z, z / length, 1e-4f) << name;
        EXPECT_NEAR(r.distance, length, 1e-2f) << name;
    }

    std::unique_ptr<testsupport::RecordingCamera> m_camera;
    std::unique_ptr<testsupport::ModeCameraScope> m_scope;
};

TEST_F(GuideDirectionTest, WithoutATargetThereIsNoGuide)
{
    Character::GuideResult r;
    EXPECT_FALSE(Character::FindGuideDirection(&r));
    // The ghost trace's point is the last choice: a route the player's
    // area has no way to, so the route node nearest the player.
    Game::RouteSearch::AreaLookup* graph = Game::Story::StoryManager::GetInstance()->GetRouteGraph();
    Game::RouteSearch::CharPath* route = graph->AddCharPath(9);
    ASSERT_NE(route, nullptr);
    route->nodes.push_back(graph->AddNode(Vector4{-300, 0, -400, 1}, 0, 101009, -1, 0, -1));
    EXPECT_FALSE(Character::FindGuideDirection(&r)) << "no trace route yet";
    Game::ZoneManager::GetInstance()->SetCurrentZone(0);
    Game::Ghost::GhostManager::GetInstance()->SetTraceRoute(0, 9);
    ASSERT_TRUE(Character::FindGuideDirection(&r));
    ExpectTowards(r, -300, -400, "the ghost point");
    Game::Ghost::GhostManager::GetInstance()->ClearTraceRoutes();
}

TEST_F(GuideDirectionTest, AVisibleEnemyIsGuidedToDirectly)
{
    Character::GuideResult r;
    Other(30, 2, 300, -400, 0x10);
    ASSERT_TRUE(Character::FindGuideDirection(&r));
    ExpectTowards(r, 300, -400, "in plain view");
}

// The view starts inside her own capsule and the room's wind area and
// crosses a pool on its way: none of them hides a target in plain view,
// which is guided to directly, not by the route.
TEST_F(GuideDirectionTest, TheViewLeavesHerCapsuleAndCrossesAreasAndWater)
{
    AddBox(Vector4{0, 80, 0, 1}, Vector4{30, 80, 30, 0}, 0x80);
    AddBox(Vector4{0, 150, 0, 1}, Vector4{2000, 150, 2000, 0}, 0x40);
    AddBox(Vector4{-200, 50, 200, 1}, Vector4{60, 50, 60, 0}, 0x810);
    Character::GuideResult r;
    Other(30, 2, -400, 400, 0x4000000);
    ASSERT_TRUE(Character::FindGuideDirection(&r));
    ExpectTowards(r, -400, 400, "in plain view");
}

TEST_F(GuideDirectionTest, BehindTheWallTheGuideTakesTheFirstAreaOfAnotherGroup)
{
    Character::GuideResult r;
    CharacterObject* flagged = Other(30, 2, 0, 1000, 0x4000000);
    ASSERT_TRUE(Character::FindGuideDirection(&r));
    ExpectTowards(r, 400, 600, "area 2, the first of the target's group");

    // An enemy behind the wall is never routed.
    flagged->flags = 0x10;
    ASSERT_TRUE(Character::FindGuideDirection(&r));
    ExpectTowards(r, 0, 1000, "an enemy");
    flagged->flags = 0x4000000;

    // With area 2 hidden as well the guide steps back to area 1.
    AddWall(266, 400, 60);
    ASSERT_TRUE(Character::FindGuideDirection(&r));
    ExpectTowards(r, -400, 400, "stepped back to area 1");

    // With area 1 hidden too it reaches the player's own area: the point
    // where the last ray stopped.
    // The ray from the head (75 up) meets the new wall's face at z 290.
    AddWall(-300, 300, 60);
    ASSERT_TRUE(Character::FindGuideDirection(&r));
    const float stopped = std::sqrt(290.0f * 290.0f * 2.0f + 75.0f * 75.0f);
    EXPECT_NEAR(r.direction.x, -290.0f / stopped, 1e-3f);
    EXPECT_NEAR(r.direction.y, 75.0f / stopped, 1e-3f);
    EXPECT_NEAR(r.distance, stopped, 0.1f);

    // Without the camera view the target stays.
    m_scope.reset();
    ASSERT_TRUE(Character::FindGuideDirection(&r));
    ExpectTowards(r, 0, 1000, "no view");
}

}  // namespace
