#include "character/collision/move_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "support/game/recording_camera.h"
#include "character/character_manager.h"
#include "character/character_update.h"
#include "character/collision/collision_probe.h"
#include "game/environment/zone/zone_manager.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "../character_world_fixture.h"
#include "support/collision/collision_writer.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;
using Character::GroundProbe;
using Character::MoveState;
using Math::Matrix44;
using Math::Vector4;

constexpr float kMoveStateStep = 1.0f / 60.0f;

Matrix44 MoveStatePlaced(float x, float y, float z, const Vector4& forward = Vector4{0, 0, 1, 0})
{
    const Vector4 right{forward.z, 0.0f, -forward.x, 0.0f};
    return Matrix44{{right, Vector4{0, 1, 0, 0}, forward, Vector4{x, y, z, 1}}};
}

float Length3(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A collision world with ground and marked-surface boxes, and one
// character on a character manager.
class MoveStateTest : public charactertest::CharacterWorldTest {
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        m_character = CharacterManager::CreateCharacter(33, 1, 0);
        ASSERT_NE(m_character, nullptr);
        m_context.collisionWorld = m_world;
        Game::Camera::CameraManager::Reset();
    }
    void TearDown() override
    {
        Character::SetPlayerMoveFlags(nullptr);
        Game::Camera::CameraManager::Reset();
        Game::ZoneManager::GetInstance()->SetCurrentZone(0);
        CharacterWorldTest::TearDown();
    }
    void ReleaseResources() override
    {
        if (m_map != nullptr)
            m_map->ReleaseReference();
    }

    // A flat slab, 4000 wide, whose top lies at `top`.
    qmgl::CCollisionObject* Slab(float top, uint64_t kind, float x = 0.0f, float halfWidth = 2000.0f,
                                 const Collision::SurfaceAttributes* attributes = nullptr)
    {
        qmgl::CCollisionBox box;
        box.centre = Vector4{x, top - 10.0f, 0.0f, 1.0f};
        box.axes[0] = Vector4{1, 0, 0, 0};
        box.axes[1] = Vector4{0, 1, 0, 0};
        box.axes[2] = Vector4{0, 0, 1, 0};
        box.halfExtents = Vector4{halfWidth, 10.0f, 2000.0f, 0.0f};
        qmgl::CCollisionObject* object = Keep(m_system->CreateBox(box));
        object->categoryBits = kind;
        object->attributes = attributes;
        EXPECT_TRUE(m_world->AddObject(object));
        return object;
    }
    void Step() { ASSERT_TRUE(m_world->UpdateBroadPhase(false, nullptr, nullptr, 0, false)); }
    MoveState& State() { return m_character->moveState; }
    void Run(float t = kMoveStateStep) { State().Update(t, m_character, m_context); }

    qmgl::CHeightMapResource* m_map = nullptr;
    CharacterObject* m_character = nullptr;
    Character::CharacterUpdateContext m_context;
};

TEST_F(MoveStateTest, InitAndSetDirection)
{
    MoveState s;
    s.mode = 7;
    s.speed = 3.0f;
    s.groundBelow.flag = 1;
    s.Init();
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.speed, 0.0f);
    EXPECT_EQ(s.groundBelow.flag, 0);
    EXPECT_EQ(s.groundBelow.height, GroundProbe::kNoHit);
    EXPECT_EQ(s.targetPoint.w, 1.0f);
    EXPECT_EQ(s.maximumSpeed, 50.0f);
    EXPECT_EQ(s.acceleration, 100.0f);

    s.SetDirection(Vector4{3.0f, 9.0f, 4.0f, 0.5f});
    EXPECT_FLOAT_EQ(s.direction.x, 0.6f);
    EXPECT_EQ(s.direction.y, 0.0f);
    EXPECT_FLOAT_EQ(s.direction.z, 0.8f);
    EXPECT_EQ(s.direction.w, 0.5f);
    s.SetDirection(Vector4{0.001f, 5.0f, 0.002f, 0.0f});
    EXPECT_EQ(s.direction.x, 0.001f) << "nearly zero: stored undivided";
    EXPECT_EQ(s.direction.z, 0.002f);
}

// The rules of the step, one row each: where the character stands, its
// mode, the world (with ground at 0 or none) and what must follow.
TEST_F(MoveStateTest, ModesGravityAndLanding)
{
    Slab(0.0f, MoveState::kGroundMask);
    Step();
    const struct {
        const char* what;
        bool world;
        int32_t mode;
        float y;
        float t;
        float expectY;
        uint8_t landed;
    } rows[] = {
        {"no world: no ground, no gravity", false, 9, 1000.0f, kMoveStateStep, 1000.0f, 0},
        {"standing on the ground is snapped and lands", true, 9, 0.0f, kMoveStateStep, 0.0f, 1},
        {"within one step's fall it snaps", true, 9, 11.0f, kMoveStateStep, 0.0f, 1},
        {"1000 up falls 12 units in 1/60 s", true, 9, 1000.0f, kMoveStateStep, 988.0f, 0},
        {"mode 0 does not fall", true, 0, 1000.0f, kMoveStateStep, 1000.0f, 0},
        {"mode 14 does not fall", true, 14, 1000.0f, kMoveStateStep, 1000.0f, 0},
        {"mode 13 falls", true, 13, 1000.0f, kMoveStateStep, 988.0f, 0},
        {"mode 12 falls", true, 12, 1000.0f, kMoveStateStep, 988.0f, 0},
        {"a frozen step (t 0) does not land (0 < 0 fails)", true, 9, 0.0f, 0.0f, 0.0f, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        State().Init();
        State().SetMode(row.mode);
        m_character->SetWorldMatrix(MoveStatePlaced(5.0f, row.y, 5.0f));
        m_context.collisionWorld = row.world ? m_world : nullptr;
        Run(row.t);
        EXPECT_NEAR(m_character->GetWorldMatrix().r[3].y, row.expectY, 1e-3f);
        EXPECT_EQ(State().groundBelow.flag, row.landed);
        if (!row.world)
            EXPECT_EQ(State().groundBelow.height, GroundProbe::kNoHit);
        else
            EXPECT_NEAR(State().groundBelow.height, row.y, 1e-3f);
    }
}

TEST_F(MoveStateTest, NegativeStepDoesNothingAndLandedNeverClears)
{
    Slab(0.0f, MoveState::kGroundMask);
    Step();
    State().SetMode(9);
    m_character->SetWorldMatrix(MoveStatePlaced(0, 0, 0));
    Run();
    ASSERT_EQ(State().groundBelow.flag, 1);
    m_character->SetWorldMatrix(MoveStatePlaced(0, 500, 0));
    Run();
    EXPECT_EQ(State().groundBelow.flag, 1) << "landed stays set in the air";
    State().groundBelow.height = 123.0f;
    Run(-1.0f);
    EXPECT_EQ(State().groundBelow.height, 123.0f) << "a negative step probes nothing";
}

TEST_F(MoveStateTest, Mode12KeepsTheRotationAndWithoutGroundEverything)
{
    const Matrix44 skewed{{Vector4{2, 0, 0.5f, 0}, Vector4{0, 3, 0, 0}, Vector4{0.1f, 0, 1, 0},
                           Vector4{7, 1000, 9, 1}}};
    State().SetMode(12);
    State().speed = 10.0f;
    m_character->SetWorldMatrix(skewed);
    Run();
    const Matrix44& after = m_character->GetWorldMatrix();
    EXPECT_EQ(std::memcmp(&after, &skewed, sizeof after), 0) << "nothing below: untouched";
    EXPECT_EQ(State().speed, 10.0f) << "nor the speed";

    Slab(0.0f, MoveState::kGroundMask);
    Step();
    Run();
    Matrix44 expected = skewed;
    expected.r[3].y = 988.0f;
    EXPECT_EQ(std::memcmp(&m_character->GetWorldMatrix(), &expected, sizeof expected), 0)
        << "the rotation is written back exactly";
    EXPECT_EQ(State().speed, 10.0f) << "mode 12 returns before the speed update";
}

TEST_F(MoveStateTest, Mode13ChasesTurnsAndStops)
{
    // Target 0.5 away: no move; facing rule 1 turns at most 1.6 t.
    State().SetMode(13);
    State().facingRule = MoveState::kFaceTargetPoint;
    State().speed = 30.0f;
    m_character->SetWorldMatrix(MoveStatePlaced(0, 0, 0));
    State().SetTargetPoint(Vector4{0.5f, 0.0f, 0.0f, 1.0f});
    Run();
    EXPECT_EQ(m_character->GetWorldMatrix().r[3].x, 0.0f);
    EXPECT_EQ(Length3(State().stepVector), 0.0f);

    // Speed 0: the character turns toward a far target but does not move.
    State().speed = 0.0f;
    State().maximumSpeed = 0.0f;
    State().SetTargetPoint(Vector4{100.0f, 0.0f, 0.0f, 1.0f});
    m_character->SetWorldMatrix(MoveStatePlaced(0, 0, 0));
    Run();
    const Matrix44& turned = m_character->GetWorldMatrix();
    EXPECT_EQ(turned.r[3].x, 0.0f);
    EXPECT_EQ(turned.r[3].z, 0.0f);
    const float turn = std::atan2(turned.r[2].x, turned.r[2].z);
    EXPECT_NEAR(turn, 1.6f * kMoveStateStep, 1e-5f) << "turned toward +x by the rate";

    // With speed: a step of speed x t toward the target, or the rest when
    // it is nearer.
    State().maximumSpeed = 600.0f;
    State().speed = 120.0f;
    m_character->SetWorldMatrix(MoveStatePlaced(0, 0, 0));
    Run();
    EXPECT_NEAR(m_character->GetWorldMatrix().r[3].x, 2.0f, 1e-4f);
    EXPECT_NEAR(State().stepVector.x, 2.0f, 1e-4f);
    State().speed = 600.0f;
    m_character->SetWorldMatrix(MoveStatePlaced(95, 0, 0));
    Run();
    EXPECT_NEAR(m_character->GetWorldMatrix().r[3].x, 100.0f, 1e-4f) << "lands on the target";
}

TEST_F(MoveStateTest, Mode13FacingRules)
{
    CharacterObject* other = CharacterManager::CreateCharacter(33, 2, 0);
    ASSERT_NE(other, nullptr);
    other->SetWorldMatrix(MoveStatePlaced(-50, 0, 0));
    const struct {
        const char* what;
        int32_t rule;
        bool withTarget;
        float expectTurn;  // sign of the turn about y (+: toward +x)
    } rows[] = {
        {"rule 1 toward the target point (+x)", 1, false, 1.0f},
        {"rule 2 away from it", 2, false, -1.0f},
        {"rule 4 the face target (-x)", 4, true, -1.0f},
        {"rule 4 without one: no turn", 4, false, 0.0f},
        {"rule 3 without a player: no turn", 3, false, 0.0f},
        {"rule 0: no turn", 0, false, 0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        State().Init();
        State().SetMode(14);
        State().facingRule = row.rule;
        State().SetFaceTarget(row.withTarget ? other : nullptr);
        State().SetTargetPoint(Vector4{100.0f, 0.0f, 0.0f, 1.0f});
        m_character->SetWorldMatrix(MoveStatePlaced(0, 0, 0));
        Run();
        const float turn = std::atan2(m_character->GetWorldMatrix().r[2].x, m_character->GetWorldMatrix().r[2].z);
        EXPECT_NEAR(turn, row.expectTurn * 1.6f * kMoveStateStep, 1e-5f);
    }
}

TEST_F(MoveStateTest, Mode15FacesAwayAndMovesAtMost500PerSecond)
{
    State().SetMode(15);
    State().SetTargetPoint(Vector4{0.0f, 0.0f, 100.0f, 1.0f});
    m_character->SetWorldMatrix(MoveStatePlaced(0, 0, 0, Vector4{1, 0, 0, 0}));
    Run(0.1f);
    const Matrix44& after = m_character->GetWorldMatrix();
    EXPECT_NEAR(after.r[2].z, -1.0f, 1e-6f) << "faces away from the target";
    EXPECT_NEAR(after.r[3].z, 50.0f, 1e-4f) << "500 x 0.1";
    EXPECT_NEAR(State().stepVector.z, 50.0f, 1e-4f);
    Run(1.0f);
    EXPECT_NEAR(m_character->GetWorldMatrix().r[3].z, 100.0f, 1e-4f) << "no overshoot";
}

TEST_F(MoveStateTest, ModeAbove15ReOrthonormalisesAndKeepsThePosition)
{
    State().SetMode(16);
    State().speed = 0.0f;
    m_character->SetWorldMatrix(Matrix44{{Vector4{2, 0, 0, 0}, Vector4{0, 2, 0.2f, 0}, Vector4{0, 0, 3, 0},
                                          Vector4{4, 1000, 6, 1}}});
    Slab(0.0f, MoveState::kGroundMask);
    Step();
    Run();
    const Matrix44& m = m_character->GetWorldMatrix();
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(Length3(m.r[r]), 1.0f, 1e-5f) << "row " << r;
    EXPECT_NEAR(m.r[2].z, 1.0f, 1e-6f);
    EXPECT_NEAR(m.r[1].y, 1.0f, 1e-6f);
    EXPECT_EQ(m.r[3].y, 1000.0f) << "no gravity";
    EXPECT_FLOAT_EQ(State().speed, 100.0f * kMoveStateStep) << "the speed still updates";
}

TEST_F(MoveStateTest, SpeedClampsAndPosedCharactersHold)
{
    State().SetMode(9);
    State().speed = 49.5f;
    Run();
    EXPECT_EQ(State().speed, 50.0f) << "lowered to the maximum";
    State().speed = -5.0f;
    State().minimumSpeed = 2.0f;
    Run(0.0f);
    EXPECT_EQ(State().speed, 2.0f) << "raised to the minimum";

    Slab(0.0f, MoveState::kGroundMask);
    Step();
    m_character->figureFlag = 1;
    m_character->SetWorldMatrix(MoveStatePlaced(0, 500, 0));
    Run();
    EXPECT_EQ(m_character->GetWorldMatrix().r[3].y, 500.0f) << "posed: mode 0";
}

TEST_F(MoveStateTest, TurningModesAndTheWetPlayer)
{
    Character::PlayerMoveFlags player;
    const struct {
        const char* what;
        int32_t mode;
        uint8_t wetLevel;
        float wetness;
        uint8_t speedUp;
        float limit;
    } rows[] = {
        {"mode 2", 2, 0, 0.0f, 0, 0.1308997f},
        {"mode 2 wet", 2, 1, 0.0f, 0, 0.1308997f * 0.6f},
        {"mode 2 wetness above 0.1", 2, 0, 0.2f, 0, 0.1308997f * 0.6f},
        {"mode 5", 5, 0, 0.0f, 0, 0.3926991f},
        {"mode 6 wet", 6, 1, 0.0f, 0, 0.07853982f},
        {"mode 7", 7, 0, 0.0f, 0, 0.02617994f},
        {"mode 7 sped up", 7, 0, 0.0f, 1, 0.04363323f},
        {"mode 10", 10, 0, 0.0f, 0, 0.2617994f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        player.wetLevel = row.wetLevel;
        player.wetness = row.wetness;
        player.speedUp = row.speedUp;
        Character::SetPlayerMoveFlags(&player);
        State().Init();
        State().SetMode(row.mode);
        // Mode 5 turns the direction round: aim it so that the goal is +x.
        State().SetDirection(row.mode == 5 ? Vector4{-1, 0, 0, 0} : Vector4{1, 0, 0, 0});
        m_character->SetWorldMatrix(MoveStatePlaced(0, 0, 0));
        Run();
        const float turn = std::atan2(m_character->GetWorldMatrix().r[2].x, m_character->GetWorldMatrix().r[2].z);
        EXPECT_NEAR(turn, row.limit, 1e-5f);
    }
    // Within the limit the facing lands on the direction.
    Character::SetPlayerMoveFlags(nullptr);
    State().SetMode(10);
    State().SetDirection(Vector4{0.1f, 0, 1, 0});
    m_character->SetWorldMatrix(MoveStatePlaced(0, 0, 0));
    Run();
    EXPECT_NEAR(m_character->GetWorldMatrix().r[2].x, State().direction.x, 1e-6f);
}

TEST_F(MoveStateTest, Mode1FollowsTheViewAndKeepsFacingWithoutOne)
{
    State().SetMode(1);
    m_character->SetWorldMatrix(MoveStatePlaced(0, 0, 0));
    Run();
    EXPECT_NEAR(m_character->GetWorldMatrix().r[2].z, 1.0f, 1e-6f) << "no camera: the facing stays";

    Game::Camera::CameraRequest view;
    int32_t id = Game::Camera::kAutomaticRequestId;
    view.InitFixed(id);
    view.orbit.eye = Vector4{0, 50, 0, 1};
    view.orbit.target = Vector4{-10, 0, 0, 1};
    testsupport::EnterCamera(view);
    Run();
    EXPECT_NEAR(State().direction.x, -1.0f, 1e-6f);
    const float turn = std::atan2(m_character->GetWorldMatrix().r[2].x, m_character->GetWorldMatrix().r[2].z);
    EXPECT_NEAR(turn, -0.09599311f, 1e-5f);
}

TEST_F(MoveStateTest, Modes8And11MoveByTheTarget)
{
    State().SetMode(8);
    State().SetDirection(Vector4{1, 0, 0, 0});
    State().SetTargetPoint(Vector4{0, 0, 10, 1});
    m_character->SetWorldMatrix(MoveStatePlaced(5, 3, 0));
    Run();
    const Matrix44& onLine = m_character->GetWorldMatrix();
    EXPECT_NEAR(onLine.r[3].x, 5.0f, 1e-5f);
    EXPECT_NEAR(onLine.r[3].z, 10.0f, 1e-5f) << "onto the line through the target";
    EXPECT_NEAR(onLine.r[2].x, 1.0f, 1e-6f) << "facing the direction";

    Character::PlayerMoveFlags player;
    Character::SetPlayerMoveFlags(&player);
    State().SetMode(11);
    State().SetTargetPoint(Vector4{4, 0, 0, 0});
    m_character->SetWorldMatrix(MoveStatePlaced(0, 0, 0));
    Run();
    EXPECT_NEAR(m_character->GetWorldMatrix().r[3].x, 5.0f, 1e-5f);
    player.wetLevel = 1;
    Run();
    EXPECT_NEAR(m_character->GetWorldMatrix().r[3].x, 6.5f, 1e-5f);

    State().SetMode(6);
    State().SetDirection(Vector4{0, 0, 1, 0});
    State().SetTargetPoint(Vector4{0, 0, 1, 0});
    m_character->motion.rootDisplacement = Vector4{3, 0, 4, 0};
    m_character->SetWorldMatrix(MoveStatePlaced(0, 0, 0));
    Run();
    EXPECT_NEAR(m_character->GetWorldMatrix().r[3].z, 5.0f, 1e-5f) << "root displacement length x target";
}

TEST_F(MoveStateTest, ProbesSurfacesAndAttributes)
{
    const Collision::SurfaceAttributes groundAttributes{0x400, nullptr, 0};
    const Collision::SurfaceAttributes waterAttributes{0x80, nullptr, 0};
    Slab(0.0f, MoveState::kGroundMask, 0.0f, 2000.0f, &groundAttributes);
    qmgl::CCollisionObject* water = Slab(40.0f, MoveState::kSurfaceMask, 0.0f, 2000.0f, &waterAttributes);
    Step();
    m_character->SetWorldMatrix(MoveStatePlaced(0, 0, 0));
    qmgl::CCollisionObject* ground = nullptr;
    State().UpdateProbes(m_character, m_context, &ground);
    ASSERT_NE(ground, nullptr);
    EXPECT_NE(ground, water);
    EXPECT_EQ(State().groundBelow.attribute, 0x400u);
    EXPECT_EQ(State().surfaceBelow.flag, 1);
    EXPECT_EQ(State().surfaceBelow.attribute, 0x80u);
    EXPECT_NEAR(State().surfaceBelow.height, -40.0f, 1e-3f);
    EXPECT_NEAR(State().surfaceAhead30.height, -40.0f, 1e-3f);
    EXPECT_EQ(State().surfaceAhead30.flag, 1);
    EXPECT_TRUE(State().HasGroundFlag80());
    EXPECT_TRUE(State().HasGroundFlags());
    EXPECT_FALSE(State().HasGroundFlag4000000());
    EXPECT_TRUE(State().HasGroundFlag80Ahead());
    // Depth 40: (40 - 30) / 20.
    EXPECT_NEAR(State().depth, 0.5f, 1e-4f);
}

TEST_F(MoveStateTest, DepthOverTheBand)
{
    const Collision::SurfaceAttributes deep{0x4000000, nullptr, 0};
    const struct {
        float surfaceTop;
        float depth;
    } rows[] = {{20.0f, 0.0f}, {30.0f, 0.0f}, {45.0f, 0.75f}, {50.0f, 1.0f}, {80.0f, 1.0f}};
    Slab(0.0f, MoveState::kGroundMask);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.surfaceTop);
        qmgl::CCollisionObject* surface = Slab(row.surfaceTop, MoveState::kSurfaceMask, 0.0f, 2000.0f, &deep);
        Step();
        m_character->SetWorldMatrix(MoveStatePlaced(0, 0, 0));
        State().UpdateProbes(m_character, m_context, nullptr);
        EXPECT_NEAR(State().depth, row.depth, 1e-4f);
        m_world->RemoveObject(surface);
    }
    // A surface below the ground is no surface: no depth.
    Slab(-5.0f, MoveState::kSurfaceMask, 0.0f, 2000.0f, &deep);
    Step();
    State().UpdateProbes(m_character, m_context, nullptr);
    EXPECT_EQ(State().surfaceBelow.flag, 0);
    EXPECT_EQ(State().depth, 0.0f);
}

TEST_F(MoveStateTest, SlopeQueriesAgainstThree)
{
    // Flat ground to x 15, a step from there on: the 30 and 60 probes ahead
    // (+x) find it.
    const struct {
        float aheadTop;
        bool down;
        bool up;
        float slope;
    } rows[] = {
        {4.1f, false, true, 4.1f * 0.75f}, {3.9f, false, false, 3.9f * 0.75f}, {0.0f, false, false, 0.0f},
        {-3.9f, false, false, -3.9f * 0.75f}, {-4.1f, true, false, -4.1f * 0.75f},
    };
    Slab(0.0f, MoveState::kGroundMask, -1000.0f, 1015.0f);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.aheadTop);
        qmgl::CCollisionObject* ahead = Slab(row.aheadTop, MoveState::kGroundMask, 1015.0f, 1000.0f);
        Step();
        m_character->SetWorldMatrix(MoveStatePlaced(0, 0, 0, Vector4{1, 0, 0, 0}));
        State().UpdateProbes(m_character, m_context, nullptr);
        float slope = 99.0f;
        EXPECT_EQ(State().IsSlopeDownAhead(&slope), row.down);
        EXPECT_NEAR(slope, row.slope, 1e-3f);
        EXPECT_EQ(State().IsSlopeUpAhead(nullptr), row.up);
        m_world->RemoveObject(ahead);
    }
}

TEST_F(MoveStateTest, ObstacleAheadPullsTheProbeBack)
{
    Slab(0.0f, MoveState::kGroundMask);
    // A wall (kind 0x4) 20 units ahead, and raised ground behind it.
    qmgl::CCollisionBox wall;
    wall.centre = Vector4{25.0f, 0.0f, 0.0f, 1.0f};
    wall.axes[0] = Vector4{1, 0, 0, 0};
    wall.axes[1] = Vector4{0, 1, 0, 0};
    wall.axes[2] = Vector4{0, 0, 1, 0};
    wall.halfExtents = Vector4{5.0f, 100.0f, 100.0f, 0.0f};
    qmgl::CCollisionObject* object = Keep(m_system->CreateBox(wall));
    ASSERT_NE(object, nullptr);
    object->categoryBits = 0x4;
    ASSERT_TRUE(m_world->AddObject(object));
    Step();
    m_character->SetWorldMatrix(MoveStatePlaced(0, 0, 0, Vector4{1, 0, 0, 0}));
    State().UpdateProbes(m_character, m_context, nullptr);
    EXPECT_NEAR(State().groundAhead30.point.x, 19.0f, 1e-3f) << "0.95 of the way to the wall";
    EXPECT_NEAR(State().groundAhead60.point.x, 19.0f, 1e-3f);
}

TEST_F(MoveStateTest, QueryZoneNeedsTheZoneLandingAndGround)
{
    const Collision::SurfaceAttributes zoneGround{0x80000, nullptr, 0};
    Slab(0.0f, MoveState::kGroundMask, 0.0f, 2000.0f, &zoneGround);
    Step();
    State().SetMode(9);
    m_character->SetWorldMatrix(MoveStatePlaced(0, 100, 0));
    Run();
    Game::ZoneManager::GetInstance()->SetCurrentZone(1);
    EXPECT_FALSE(State().QueryZone()) << "not yet landed";
    m_character->SetWorldMatrix(MoveStatePlaced(0, 0, 0));
    Run();
    for (int32_t zone : {0, 1, 2, 3, 24, 25, 26}) {
        Game::ZoneManager::GetInstance()->SetCurrentZone(zone);
        EXPECT_EQ(State().QueryZone(), zone == 1 || zone == 2 || zone == 25) << "zone " << zone;
    }
}

TEST_F(MoveStateTest, HeightMapGroundReadsItsCellAttribute)
{
    // A 2 x 2 map of 100-unit cells; the probe's cell words name column and
    // row, the object's record maps each cell to its attribute.
    testsupport::HeightMapSpec spec;
    spec.cellsX = spec.cellsZ = 2;
    spec.cellSize = 100.0f;
    spec.minHeight = spec.maxHeight = 0.0f;
    const std::vector<uint8_t> image = testsupport::HeightMapImage(spec);
    m_map = m_system->LoadHeightMap(image.data(), image.size());
    ASSERT_NE(m_map, nullptr);
    const uint64_t perCell[4] = {0x10, 0x20, 0x30, 0x40};
    const Collision::SurfaceAttributes record{0x1, perCell, 4};
    qmgl::CCollisionObject* map = Keep(m_system->MakeHeightMap(m_map));
    ASSERT_NE(map, nullptr);
    map->categoryBits = MoveState::kGroundMask;
    map->attributes = &record;
    ASSERT_TRUE(m_world->AddObject(map));
    Step();

    qmgl::CCollisionAabb bounds;
    map->GetWorldBounds(&bounds);
    const struct {
        float x, z;
        uint64_t attribute;
    } rows[] = {{50, 50, 0x10}, {150, 50, 0x20}, {50, 150, 0x30}, {150, 150, 0x40}};
    for (const auto& row : rows) {
        m_character->SetWorldMatrix(MoveStatePlaced(bounds.min.x + row.x, 10, bounds.min.z + row.z));
        State().UpdateProbes(m_character, m_context, nullptr);
        EXPECT_EQ(State().groundBelow.attribute, row.attribute) << row.x << ", " << row.z;
    }
    // A short table: cells past it read the object's word.
    const Collision::SurfaceAttributes shortRecord{0x1, perCell, 2};
    map->attributes = &shortRecord;
    m_character->SetWorldMatrix(MoveStatePlaced(bounds.min.x + 150, 10, bounds.min.z + 150));
    State().UpdateProbes(m_character, m_context, nullptr);
    EXPECT_EQ(State().groundBelow.attribute, 0x1u);
}

}  // namespace
