#include "game/player/player_object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "character/character_manager.h"
#include "character/script/script_services.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/story/event_script/world_opcodes/opcodes_player.h"
#include "game/story/story_player_values.h"
#include "game/touch/touchmode_manager.h"
#include "layout/finder/main_finder_layout.h"
#include "player_rig.h"
#include "support/log_capture.h"
#include "support/game/touch_rig.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "qmgl/collision/shape/collision_box.h"
#include "character/collision/collision_body.h"
#include "qmgl/core/math/trig.h"
#include "support/recording_allocator.h"
#include "support/character/one_motion_pack.h"
#include "support/game/event_script_rig.h"
#include "support/game/recording_camera.h"
#include "support/item/search_target_rig.h"
#include "system/milestone_report.h"

namespace {

using Game::Camera::CameraManager;
using Game::Player::PlayerObject;
using Game::Player::PlayerStateRecord;

using Math::kPi;

Character::CharacterUpdateContext PlayerObjectStep() { return testsupport::PlayerStep(); }

TEST(PlayerModule, EdgeCasesOfTheAccessors)
{
    testsupport::PlayerRig rig;
    struct Case {
        const char* name;
        int32_t kind;
        std::function<int64_t(PlayerObject&, Character::CharacterObject&)> run;
        int64_t expected;
    };
    const Case cases[] = {
        {"playable index of type 2", 0, [](PlayerObject&, Character::CharacterObject&) {
             return Game::Player::GetPlayableIndex(2); }, -1},
        {"playable type of kind 7", 0, [](PlayerObject&, Character::CharacterObject&) {
             return Game::Player::GetPlayableCharacterType(7); }, 0},
        {"psycho gauge -5", 0, [](PlayerObject& p, Character::CharacterObject&) {
             const int32_t r = p.SetPsychoGauge(-5);
             return r == p.GetPsychoGauge() ? r : -1; }, 0},
        {"psycho gauge 20000", 0, [](PlayerObject& p, Character::CharacterObject&) {
             return p.SetPsychoGauge(20000); }, 10000},
        {"HUD gauge 2 + 5000 at the top", 0, [](PlayerObject& p, Character::CharacterObject&) {
             p.AddHudGauge2(5000);
             return p.GetHudGauge2(); }, 10000},
        {"HUD gauge 2 set to 0", 0, [](PlayerObject& p, Character::CharacterObject&) {
             p.SetHudGauge2(0);
             return p.GetHudGauge2(); }, 2000},
        {"max life 500 over 300 of 1000", 0, [](PlayerObject& p, Character::CharacterObject& c) {
             c.hitPoints = 300;
             p.SetMaxLife(500);
             return c.hitPoints; }, 150},
        {"max life 500 over 1 of 1000", 0, [](PlayerObject& p, Character::CharacterObject& c) {
             c.hitPoints = 1;
             p.SetMaxLife(500);
             return c.hitPoints; }, 1},
        {"max life 0 changes nothing", 0, [](PlayerObject& p, Character::CharacterObject& c) {
             c.hitPoints = 300;
             p.SetMaxLife(0);
             return int64_t{c.maxHitPoints} * 10000 + c.hitPoints; }, 1000 * 10000 + 300},
        {"max life over an old maximum of 0 clamps", 0, [](PlayerObject& p, Character::CharacterObject& c) {
             c.maxHitPoints = 0;
             c.hitPoints = 900;
             p.SetMaxLife(500);
             return c.hitPoints; }, 500},
        {"damage 100 at wetness 1", 0, [](PlayerObject& p, Character::CharacterObject& c) {
             p.SetWetness(1.0f);
             p.TakeDamage(100);
             return 1000 - c.hitPoints; }, 120},
        {"damage 100 at wetness 0.5", 0, [](PlayerObject& p, Character::CharacterObject& c) {
             p.SetWetness(0.5f);
             p.TakeDamage(100);
             return 1000 - c.hitPoints; }, 105},
        {"damage while invulnerable", 0, [](PlayerObject& p, Character::CharacterObject& c) {
             p.SetInvulnerable(true);
             p.TakeDamage(100);
             return 1000 - c.hitPoints; }, 0},
        {"gauge gain of kind 2, wet level set", 2, [](PlayerObject& p, Character::CharacterObject&) {
             p.SetPsychoGauge(0);
             p.ChangeWetState(true);
             return p.AddPsychoGauge(100); }, 225},
        {"gauge gain at wetness 0.5, ability 2", 0, [](PlayerObject& p, Character::CharacterObject&) {
             p.SetPsychoGauge(0);
             p.SetWetness(0.5f);
             Game::Player::FinderCustomizeManager::GetInstance()->SetAbilityLevel(3, 3);
             return p.AddPsychoGauge(100); }, 126},
        {"low life while wet leaves the out alone", 0, [](PlayerObject& p, Character::CharacterObject&) {
             float ratio = -7.0f;
             p.ChangeWetState(true);
             const bool low = p.IsLifeLow(&ratio);
             return low && ratio == -7.0f ? 1 : 0; }, 1},
        {"low life at a tenth", 0, [](PlayerObject& p, Character::CharacterObject& c) {
             float ratio = -7.0f;
             c.hitPoints = 100;
             const bool low = p.IsLifeLow(&ratio);
             return low ? static_cast<int64_t>(ratio * 1000.0f + 0.5f) : -1; }, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerObject* player = rig.Make(c.kind);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(c.run(*player, *rig.character), c.expected);
        Character::CharacterManager::ReleaseCharacter(rig.character);
        Game::Player::ClearPlayerCharacter();
        Game::Player::FinderCustomizeManager::GetInstance()->SetAbilityLevel(3, 0);
    }
}

TEST(PlayerModule, FinderRollWrapsByPi)
{
    testsupport::PlayerRig rig;
    PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    const struct {
        float in;
        float out;
    } cases[] = {{4.0f, 4.0f - kPi}, {-4.0f, -4.0f + kPi}, {1.0f, 1.0f}, {-3.0f, -3.0f}};
    for (const auto& c : cases) {
        player->SetFinderRoll(c.in);
        EXPECT_FLOAT_EQ(player->GetFinder().roll, c.out) << c.in;
    }
    player->SetFinderRoll(NAN);  // ignored, never a hang
    EXPECT_FLOAT_EQ(player->GetFinder().roll, -3.0f + 0.0f);
}

TEST(PlayerModule, OnlyThePlayerObjectsOwnDescriptorCounts)
{
    testsupport::PlayerRig rig;
    EXPECT_EQ(Game::Player::GetPlayerObject(), nullptr);
    EXPECT_EQ(Game::Player::GetPlayerCharacter(), nullptr);
    PlayerObject* player = rig.Make(1);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(Game::Player::GetPlayerObject(), player);
    EXPECT_EQ(Game::Player::GetPlayerCharacter(), rig.character);
    EXPECT_EQ(Game::Player::GetPlayerObjectOf(rig.character), player);
    EXPECT_EQ(Character::GetPlayerCharacterKind(), 1);

    // A class derived from the player object carries its own descriptor.
    static const Character::WorkTypeDescriptor derived{&PlayerObject::kDescriptor, &derived};
    rig.character->workRef.tag = &derived;
    EXPECT_EQ(Game::Player::GetPlayerObject(), nullptr);
    EXPECT_EQ(Game::Player::GetPlayerCharacter(), nullptr);

    // The typed slot names the player object but holds no work.
    rig.character->workRef.tag = &PlayerObject::kDescriptor;
    rig.character->workRef.work = nullptr;
    EXPECT_EQ(Game::Player::GetPlayerObject(), nullptr);
    EXPECT_EQ(Game::Player::GetPlayerCharacter(), nullptr);
    rig.character->workRef.work = player;

    Game::Player::ClearPlayerCharacter();
    EXPECT_EQ(Game::Player::GetPlayerObject(), nullptr);
}

// A script follows a fight by her hit points: a change is told once,
// whoever made it, and her fall to none once more as her death.
TEST(PlayerModule, EachChangeOfHerLifeAndHerDeathAreTold)
{
    testsupport::PlayerRig rig;
    ASSERT_NE(rig.Make(0), nullptr);
    rig.character->maxHitPoints = 100;
    rig.character->hitPoints = 100;
    std::vector<std::string> lines;
    System::SetMilestoneListener(
        [](void* context, const char* line) { static_cast<std::vector<std::string>*>(context)->push_back(line); },
        &lines);
    rig.character->Update(rig.character, PlayerObjectStep());  // takes her life in
    rig.character->Update(rig.character, PlayerObjectStep());
    rig.character->hitPoints = 60;
    rig.character->Update(rig.character, PlayerObjectStep());
    rig.character->Update(rig.character, PlayerObjectStep());
    rig.character->hitPoints = 0;
    rig.character->Update(rig.character, PlayerObjectStep());
    rig.character->hitPoints = 100;  // revived
    rig.character->Update(rig.character, PlayerObjectStep());
    System::SetMilestoneListener(nullptr, nullptr);
    const std::vector<std::string> expected = {"player: hit points 60 of 100", "player: hit points 0 of 100",
                                               "player: dies", "player: hit points 100 of 100"};
    EXPECT_EQ(lines, expected);
}

TEST(PlayerModule, AnimationScriptsReachThePlayersFlags)
{
    testsupport::PlayerRig rig;
    PlayerObject* first = rig.Make(0);
    ASSERT_NE(first, nullptr);
    PlayerObject* player = Game::Player::CreatePlayerObject(0, rig.character);  // replaces the first
    ASSERT_NE(player, nullptr);
    const Animation::ScriptServices& services = Animation::GetScriptServices();
    EXPECT_EQ(services.player, &player->GetScriptState());
    EXPECT_EQ(services.playerWorkTag, rig.character->workRef.tag);
    EXPECT_EQ(player->GetScriptState().alertDirection.z, 1.0f);

    // An alert raised by a script lasts the frame after it, then ends.
    services.player->alert = 1;
    EXPECT_TRUE(player->IsEnemyAlert());
    rig.character->Update(rig.character, PlayerObjectStep());
    EXPECT_TRUE(player->IsEnemyAlert());
    rig.character->Update(rig.character, PlayerObjectStep());
    EXPECT_FALSE(player->IsEnemyAlert());

    Character::CharacterManager::ReleaseCharacter(rig.character);
    EXPECT_EQ(Animation::GetScriptServices().player, nullptr);
    EXPECT_EQ(Animation::GetScriptServices().playerWorkTag, nullptr);
}

TEST(PlayerModule, AFailedAllocationLeavesAnEmptyWork)
{
    System::ArenaSizing sizing;
    sizing.arenaBytes[System::kArenaGame] = 256;  // less than one player object
    testsupport::PlayerRig rig(sizing);
    EXPECT_EQ(rig.Make(0), nullptr);
    ASSERT_NE(rig.character, nullptr);
    EXPECT_EQ(rig.character->work, nullptr);
    EXPECT_EQ(rig.character->workRef.work, nullptr);
    EXPECT_EQ(Game::Player::GetPlayerObject(), nullptr);
}

TEST(PlayerModule, MaximumLifeByKindAndDifficultyAndFinderMode)
{
    testsupport::PlayerRig rig;
    const struct {
        int32_t kind;
        int32_t difficulty;
        int32_t life;
        int32_t finderMode;
    } cases[] = {
        {0, 0, 1000, 0}, {1, 1, 750, 2}, {2, 2, 500, 1}, {3, 0, 1000, 3},
        {3, 1, 500, 3},  {3, 2, 250, 3}, {0, 3, 1500, 0}, {3, 3, 1500, 3},
    };
    uint16_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " difficulty " << c.difficulty);
        Game::Story::SetDifficulty(c.difficulty);
        PlayerObject* player = rig.Make(c.kind, id++);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(rig.character->maxHitPoints, c.life);
        EXPECT_EQ(rig.character->hitPoints, c.life);
        EXPECT_EQ(player->GetFinder().GetMode(), c.finderMode);
    }
}

TEST(PlayerFinder, RaisingPostsTheCameraRequestOfTheCase)
{
    testsupport::PlayerRig rig;
    PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    Character::CharacterObject* other = Character::CharacterManager::CreateCharacter(40, 9, 0);
    ASSERT_NE(other, nullptr);

    // Plain: an Fps request from where the player stands, flag bit 0 cleared.
    Math::Matrix44 world = rig.character->GetWorldMatrix();
    world.r[3] = Math::Vector4{10, 20, 30, 1};
    rig.character->SetWorldMatrix(world);
    player->SetViewDirection(Math::Vector4{0, 0, 1, 0});
    player->RaiseFinder();
    Game::Camera::CameraRequest request = CameraManager::GetPendingRequest();
    EXPECT_EQ(request.mode, Game::Camera::kCameraModeFps);
    EXPECT_EQ(request.orbit.target.y, 20.0f) << "the view starts at the character";
    EXPECT_EQ(request.orbit.eye.z, 1.0f) << "looking along the view direction";
    EXPECT_TRUE(request.fpsAimAlongEye);
    EXPECT_FALSE(request.fpsAimAtTarget);
    EXPECT_EQ(rig.character->flags & 1u, 0u);
    EXPECT_TRUE(player->IsFinderRaised());
    EXPECT_EQ(CameraManager::GetNearClip(), 1.0f);
    EXPECT_EQ(player->GetFinder().raisedCalls, 1);

    // Held by a ghost: GraspFps, flag bit 0 following the link's view flag.
    Character::ActLink& link = rig.character->GetActLink();
    link.linked = 1;
    link.attackerSide = 0;
    link.partner = other;
    link.victimFlag = 1;
    player->RaiseFinder();
    EXPECT_EQ(CameraManager::GetPendingRequest().mode, Game::Camera::kCameraModeGraspFps);
    EXPECT_EQ(rig.character->flags & 1u, 1u);
    link.victimFlag = 0;
    player->RaiseFinder();
    EXPECT_EQ(CameraManager::GetPendingRequest().mode, Game::Camera::kCameraModeGraspFps);
    EXPECT_EQ(rig.character->flags & 1u, 0u);
    link.linked = 0;
    link.partner = nullptr;
}

TEST(PlayerFinder, TheLogTellsOfEachRaiseAndLowerOnce)
{
    testsupport::PlayerRig rig;
    PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    testsupport::LogCapture log;
    player->LowerFinder();  // not raised: nothing to tell
    player->RaiseFinder();
    player->RaiseFinder();  // already raised
    player->LowerFinder();
    EXPECT_EQ(log.LinesStartingWith("finder: "),
              (std::vector<std::string>{"finder: raised", "finder: lowered"}));
}

TEST(PlayerFinder, LoweringEndsTheFirstPersonModes)
{
    testsupport::PlayerRig rig;
    for (int32_t kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        PlayerObject* player = rig.Make(kind, static_cast<uint16_t>(kind + 1));
        ASSERT_NE(player, nullptr);
        player->RaiseFinder();
        EXPECT_EQ(CameraManager::GetNearClip(), 1.0f);
        // Whichever first-person mode runs, lowering ends it: the default
        // camera enters at the next frame without blend, restarting only
        // for kind 3.
        for (int32_t mode : {Game::Camera::kCameraModeFps, Game::Camera::kCameraModeGraspFps,
                             Game::Camera::kCameraModeDownFps}) {
            SCOPED_TRACE(mode);
            testsupport::RecordingCamera fallback(Game::Camera::kCameraModeWalk);
            testsupport::ModeCameraScope scope(Game::Camera::kCameraModeWalk, &fallback);
            CameraManager::SetDefaultMode(Game::Camera::kCameraModeWalk);
            player->RaiseFinder();
            testsupport::EnterCamera(Game::Camera::CameraRequest(mode));
            ASSERT_EQ(CameraManager::GetCurrentMode(), mode);
            rig.character->flags &= ~1u;
            player->LowerFinder();
            EXPECT_FALSE(player->IsFinderRaised());
            EXPECT_EQ(rig.character->flags & 1u, 1u);
            EXPECT_EQ(CameraManager::GetNearClip(), 5.0f);
            EXPECT_EQ(CameraManager::GetFarClip(), 100000.0f);
            CameraManager::ApplyPendingRequest(false);
            EXPECT_EQ(CameraManager::GetCurrentMode(), Game::Camera::kCameraModeWalk);
            ASSERT_FALSE(fallback.calls.empty());
            EXPECT_FALSE(fallback.calls[0].blend);
            EXPECT_EQ(fallback.calls[0].restart, kind == 3);
            CameraManager::Reset();
        }
        if (kind == 3) {
            // Lowering ends a charge and the special time.
            Game::Player::AltFinderState& alt = player->GetAltFinder();
            alt.charging = true;
            alt.chargeRatio = 0.5f;
            alt.specialTime = 3.0f;
            player->LowerFinder();
            EXPECT_FALSE(alt.charging);
            EXPECT_EQ(alt.chargeRatio, 0.0f);
            EXPECT_EQ(alt.specialTime, 0.0f);
        } else {
            EXPECT_EQ(player->GetFinder().loweredCalls, 3);
        }
    }
}

TEST(PlayerUpdate, KindThreeRefillsAndRegenerates)
{
    testsupport::PlayerRig rig;
    PlayerObject* player = rig.Make(3);
    ASSERT_NE(player, nullptr);
    player->RaiseFinder();
    player->SetPsychoGauge(0);
    rig.character->Update(rig.character, PlayerObjectStep());
    EXPECT_EQ(player->GetPsychoGauge(), 5000);
    player->GetAltFinder().charging = true;
    rig.character->Update(rig.character, PlayerObjectStep());
    EXPECT_EQ(player->GetPsychoGauge(), 5000);
    player->GetAltFinder().charging = false;

    // Raised: HUD gauge 1 regenerates 50 a frame, except in the frame after
    // a drop, which reads as dropped.
    player->SetHudGauge2(8000);
    EXPECT_EQ(player->SetHudGauge1(4000), 4000);
    EXPECT_TRUE(player->IsHudGauge1DropPending());
    rig.character->Update(rig.character, PlayerObjectStep());
    EXPECT_EQ(player->GetHudGauge1(), 4000);
    EXPECT_TRUE(player->WasHudGauge1Dropped());
    rig.character->Update(rig.character, PlayerObjectStep());
    EXPECT_EQ(player->GetHudGauge1(), 4050);
    EXPECT_FALSE(player->WasHudGauge1Dropped());
    // Mark strength moves a tenth of the way to (10000 - HUD gauge 2) / 8000
    // a frame: twice towards 0, then twice towards 0.25.
    float mark = 1.0f;
    for (float target : {0.0f, 0.0f, 0.25f, 0.25f})
        mark += (target - mark) * 0.1f;
    EXPECT_NEAR(player->GetMarkStrength(), mark, 1e-6f);
}

TEST(PlayerUpdate, ChillDecaysByWetnessAndExpressionFollows)
{
    testsupport::PlayerRig rig;
    PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    const float step = 1.0f / 60.0f;
    player->SetChill(0.9f);  // above 0.8 the plain rate
    rig.character->Update(rig.character, PlayerObjectStep());
    EXPECT_FLOAT_EQ(player->GetChill(), 0.9f - step * 0.1f);
    player->SetChill(0.5f);
    player->SetWetness(0.0f);  // dry: the full rate
    rig.character->Update(rig.character, PlayerObjectStep());
    EXPECT_FLOAT_EQ(player->GetChill(), 0.5f - step * 0.1f);
    player->SetWetness(1.0f);  // soaked: half of it
    player->SetChill(0.5f);
    rig.character->Update(rig.character, PlayerObjectStep());
    EXPECT_FLOAT_EQ(player->GetChill(), 0.5f - 0.5f * step * 0.1f);
    player->SetChillDecayRate(-0.1f);  // an event's rising chill
    player->SetWetness(1.0f);
    player->SetChill(0.5f);
    rig.character->Update(rig.character, PlayerObjectStep());
    EXPECT_FLOAT_EQ(player->GetChill(), 0.5f + 0.5f * step * 0.1f);
    player->ResetChillDecayRate();

    // Expression: cold above 0.25, set only when it changes.
    player->SetChill(0.5f);
    const int32_t before = Game::Player::GetExpressionChangeCount();
    rig.character->Update(rig.character, PlayerObjectStep());
    rig.character->Update(rig.character, PlayerObjectStep());
    EXPECT_EQ(Game::Player::GetExpressionMode(rig.character), 2);
    EXPECT_EQ(Game::Player::GetExpressionChangeCount(), before);  // already cold above
    player->SetChill(0.0f);
    testsupport::SearchTargetRig targets;
    targets.AddEnemy(Math::Vector4{0.0f, 0.0f, 300.0f, 1.0f}, 2);
    targets.Update(nullptr);
    rig.character->Update(rig.character, PlayerObjectStep());
    EXPECT_EQ(Game::Player::GetExpressionMode(rig.character), 3);
    rig.character->hitPoints = 50;
    rig.character->Update(rig.character, PlayerObjectStep());
    EXPECT_EQ(Game::Player::GetExpressionMode(rig.character), 5);
    EXPECT_EQ(Game::Player::GetExpressionChangeCount(), before + 2);
}

class PlayerCapsuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_system = qmgl::CCollisionSystem::Create(&m_collisionArena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
        qmgl::S_COLLISION_WORLD_DESC desc;
        m_world = m_system->CreateWorld(0, &desc);
        ASSERT_NE(m_world, nullptr);
    }
    void TearDown() override
    {
        Character::CharacterManager::ReleaseAll();
        if (m_world != nullptr) {
            m_world->Clear();
            m_world->ReleaseReference();
        }
        if (m_system != nullptr)
            m_system->ReleaseReference();
    }

    testsupport::RecordingAllocator m_collisionArena;
    testsupport::PlayerRig m_rig;
    qmgl::CCollisionSystem* m_system = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;
};

TEST_F(PlayerCapsuleTest, TheCapsuleIsMadeFilteredAndPlaced)
{
    PlayerObject* player = m_rig.Make(0);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->AttachToCollisionWorld(&m_world, Math::Vector4{100, 0, 200, 1}));
    qmgl::CCollisionObject* capsule = player->GetCapsule();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->GetShapeType(), qmgl::kCollisionShapeCapsule);
    EXPECT_EQ(capsule->world, m_world);
    EXPECT_EQ(capsule->categoryBits, 0x80u);
    EXPECT_EQ(capsule->ignoreMask, 0x4FDu);
    EXPECT_EQ(capsule->userData, &player->GetPushRecord());
    Math::Vector4 at;
    capsule->GetPosition(&at);
    EXPECT_EQ(at.x, 100.0f);
    EXPECT_EQ(at.y, 80.0f);
    EXPECT_EQ(at.z, 205.0f);
    Math::Vector4 extents;
    capsule->GetExtents(&extents);
    EXPECT_NE(extents.x + extents.y + extents.z, 0.0f);

    // UpdateCapsule adds both offsets to the character and the capsule; the
    // push-out is the record's net, its positive and negative pushes added.
    player->GetPushRecord() = Collision::ContactPushRecord{Math::Vector4{-1, 0, 0, 0}, Math::Vector4{2, 2, 3, 0}};
    player->SetExtraPushOut(Math::Vector4{10, 0, 0, 0});
    player->UpdateCapsule();
    EXPECT_EQ(m_rig.character->GetWorldMatrix().r[3].x, 11.0f);
    EXPECT_EQ(m_rig.character->GetWorldMatrix().r[3].y, 2.0f);
    capsule->GetPosition(&at);
    EXPECT_EQ(at.x, 111.0f);
    EXPECT_EQ(at.z, 208.0f);
    // A touch holds it still until its flow is over and frees the player,
    // while the touch still runs.
    Math::Matrix44 atOrigin = m_rig.character->GetWorldMatrix();
    atOrigin.r[3] = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    m_rig.character->SetWorldMatrix(atOrigin);
    {
        testsupport::TouchEntryScene scene;
        ASSERT_TRUE(scene.Offer());
        ASSERT_TRUE(scene.StartTouch());
        Game::Touchmode::TouchmodeManager* touch = Game::Touchmode::TouchmodeManager::GetInstance();
        ASSERT_FALSE(touch->IsPlayerFree());
        player->UpdateCapsule();
        EXPECT_EQ(m_rig.character->GetWorldMatrix().r[3].x, 0.0f);
        for (int i = 0; i < 60 && !touch->IsPlayerFree(); ++i)
            scene.Frame();
        ASSERT_TRUE(touch->IsActive());
        ASSERT_TRUE(touch->IsPlayerFree());
        player->UpdateCapsule();
        EXPECT_EQ(m_rig.character->GetWorldMatrix().r[3].x, 11.0f);
    }
}

TEST_F(PlayerCapsuleTest, TheUpdatePlacesTheCapsuleByFinderAndKind)
{
    // Without a model every joint is where the character stands, so the
    // three cases differ only by their offsets.
    const struct {
        int32_t kind;
        bool raised;
        Math::Vector4 centre;
    } cases[] = {
        {0, false, {7, 80, 13, 1}},
        {0, true, {7, 80, 13, 1}},
        {3, true, {7, 80, 8, 1}},
        {3, false, {7, 80, 13, 1}},
    };
    uint16_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " raised " << c.raised);
        PlayerObject* player = m_rig.Make(c.kind, id++);
        ASSERT_NE(player, nullptr);
        Math::Matrix44 world = m_rig.character->GetWorldMatrix();
        world.r[3] = Math::Vector4{7, 0, 8, 1};
        m_rig.character->SetWorldMatrix(world);
        ASSERT_TRUE(player->AttachToCollisionWorld(&m_world, world.r[3]));
        if (c.raised)
            player->RaiseFinder();
        player->GetPushRecord() = Collision::ContactPushRecord{Math::Vector4{0, 0, 0, 0}, Math::Vector4{5, 5, 5, 0}};
        player->SetExtraPushOut(Math::Vector4{1, 1, 1, 0});
        m_rig.character->Update(m_rig.character, PlayerObjectStep());
        Math::Vector4 at;
        player->GetCapsule()->GetPosition(&at);
        EXPECT_FLOAT_EQ(at.x, c.centre.x);
        EXPECT_FLOAT_EQ(at.y, c.centre.y);
        EXPECT_FLOAT_EQ(at.z, c.centre.z);
        EXPECT_EQ(player->GetPushOut().x, 0.0f);
        Character::CharacterManager::ReleaseCharacter(m_rig.character);
    }
}

// Her capsule in a world with the stage's push-normal group (kind 7,
// collecting categories 1, 0 and 7 as the stage manager's does): a wall
// body (category 2) that her capsule reaches into pushes her back out of
// it after the collision step; the ground under her (category 1), which her
// capsule also reaches into, does not lift her; leaving the world takes her
// out of the group.
TEST_F(PlayerCapsuleTest, AWallPushesHerOutAndTheGroundDoesNot)
{
    Collision::PushNormalHandler handler(m_world, 7);
    ASSERT_TRUE(handler.IsRegistered());
    for (uint32_t category : {1u, 0u, 7u})
        ASSERT_TRUE(m_world->AddPartyEventCategory(handler.groupIndex, category));
    const auto addBody = [this](float x, float y, const Math::Vector4& half, uint64_t category) {
        qmgl::CCollisionBox box;
        box.SetFromTransform(Math::Vector4{x, y, 0, 1}, Math::Quaternion{0, 0, 0, 1}, half);
        qmgl::CCollisionObject* body = m_system->CreateBox(box);
        EXPECT_NE(body, nullptr);
        body->categoryBits = category;
        EXPECT_TRUE(m_world->AddObject(body));
        EXPECT_TRUE(m_world->JoinEventGroups(body));
        body->ReleaseReference();
    };
    // The wall's face at x = 45, 5 inside her capsule's radius of 50; the
    // ground's top at y = 0, where her capsule's bottom lies 2.5 below.
    addBody(65.0f, 150.0f, Math::Vector4{20, 150, 200, 0}, 0x2);
    addBody(0.0f, -10.0f, Math::Vector4{300, 10, 300, 0}, 0x1);

    PlayerObject* player = m_rig.Make(0);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->AttachToCollisionWorld(&m_world, m_rig.character->GetWorldMatrix().r[3]));
    EXPECT_NE(player->GetCapsule()->groupBits & (1u << handler.groupIndex), 0u) << "in the group at once";
    for (int step = 0; step < 3; ++step) {
        m_rig.character->Update(m_rig.character, PlayerObjectStep());
        ASSERT_TRUE(m_world->Update(true, true, true, true, false, nullptr, nullptr, 0, false));
        ASSERT_TRUE(m_world->DispatchEvents(false, nullptr));
        player->UpdateCapsule();
    }
    const Math::Vector4& at = m_rig.character->GetWorldMatrix().r[3];
    EXPECT_NEAR(at.x, -5.0f, 0.5f) << "out of the wall";
    EXPECT_EQ(at.y, 0.0f) << "the ground does not push";
    EXPECT_EQ(at.z, 0.0f);

    qmgl::CCollisionWorld* none = nullptr;
    qmgl::CCollisionObject* capsule = player->GetCapsule();
    capsule->AddReference();
    EXPECT_FALSE(player->AttachToCollisionWorld(&none, at));
    EXPECT_EQ(capsule->groupBits, 0u);
    EXPECT_EQ(capsule->world, nullptr);
    EXPECT_EQ(capsule->userData, nullptr);
    EXPECT_EQ(capsule->GetReferenceCount(), 1) << "only the test's own reference is left";
    capsule->ReleaseReference();
}

// Mark D of the event scripts is the capsule follow switch: 0 turns it on,
// any other value off, and while it is off the capsule no longer moves her.
TEST_F(PlayerCapsuleTest, ScriptMarkDSwitchesWhetherTheCapsuleMovesHer)
{
    PlayerObject* player = m_rig.Make(0);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->AttachToCollisionWorld(&m_world, Math::Vector4{0, 0, 0, 1}));
    testsupport::EventCodeTable codes;
    testsupport::EventScriptControlRig control(&codes);
    testsupport::EventProgramRunner scripts(codes);
    constexpr float kPush = 10.0f;
    player->SetExtraPushOut(Math::Vector4{kPush, 0, 0, 0});
    struct Case {
        int32_t flag;
        bool follows;
    };
    for (const Case& c : {Case{1, false}, Case{0, true}, Case{7, false}, Case{0, true}}) {
        scripts.Run(static_cast<uint16_t>(Game::Story::EventScript::kOpSetPlayerMarkD), {c.flag});
        const float before = m_rig.character->GetWorldMatrix().r[3].x;
        player->UpdateCapsule();
        EXPECT_EQ(m_rig.character->GetWorldMatrix().r[3].x, before + (c.follows ? kPush : 0.0f)) << c.flag;
    }
}

TEST_F(PlayerCapsuleTest, NoCapsuleMeansNotAttached)
{
    PlayerObject* player = m_rig.Make(0);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->AttachToCollisionWorld(&m_world, Math::Vector4{0, 0, 0, 1}));
    // No world: the old capsule goes and nothing is held.
    qmgl::CCollisionWorld* none = nullptr;
    EXPECT_FALSE(player->AttachToCollisionWorld(&none, Math::Vector4{0, 0, 0, 1}));
    EXPECT_EQ(player->GetCapsule(), nullptr);

    // A full pool that cannot grow: CreateCapsule fails.
    m_collisionArena.FailNext(1000);
    std::vector<qmgl::CCollisionObject*> taken;
    for (int i = 0; i < 1000; ++i) {
        qmgl::CCollisionObject* sphere = m_system->CreateSphere(Math::Vector4{0, 0, 0, 1}, 1.0f);
        if (sphere == nullptr)
            break;
        taken.push_back(sphere);
    }
    EXPECT_FALSE(player->AttachToCollisionWorld(&m_world, Math::Vector4{0, 0, 0, 1}));
    EXPECT_EQ(player->GetCapsule(), nullptr);
    player->UpdateCapsule();  // nothing to move
    m_collisionArena.FailNext(0);
    for (qmgl::CCollisionObject* sphere : taken)
        sphere->ReleaseReference();
    EXPECT_TRUE(player->AttachToCollisionWorld(&m_world, Math::Vector4{0, 0, 0, 1}));
}

TEST_F(PlayerCapsuleTest, ACollisionThreadReadsTheFilterUnderTheLockDuringTheAttach)
{
    PlayerObject* player = m_rig.Make(0);
    ASSERT_NE(player, nullptr);
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(player->AttachToCollisionWorld(&m_world, Math::Vector4{0, 0, 0, 1}));
        qmgl::CCollisionObject* capsule = player->GetCapsule();
        std::atomic<bool> stop{false};
        uint64_t seen = 0;
        std::thread reader([&] {
            while (!stop.load(std::memory_order_acquire)) {
                qmgl::CCollisionSpinLockScope lock(&capsule->lock);
                seen |= capsule->ignoreMask | capsule->categoryBits;
            }
        });
        // Attach again while the reader runs: the old capsule leaves the
        // world and a fresh one is filtered; the reader, kept alive by its
        // own reference, only ever sees the player's bits.
        capsule->AddReference();
        ASSERT_TRUE(player->AttachToCollisionWorld(&m_world, Math::Vector4{0, 0, 0, 1}));
        stop.store(true, std::memory_order_release);
        reader.join();
        capsule->ReleaseReference();
        EXPECT_EQ(seen & ~uint64_t{0x4FD}, 0u);
    }
}

TEST(PlayerState, RecordLayoutAndRoundTrip)
{
    testsupport::PlayerRig rig;
    PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    PlayerStateRecord empty;
    Game::Player::ClearPlayerCharacter();
    Game::Player::CapturePlayerState(&empty);
    EXPECT_EQ(empty.kind, 2);
    EXPECT_EQ(empty.characterType, 1);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&empty);
    for (size_t i = 8; i < sizeof(empty); ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    player = Game::Player::CreatePlayerObject(0, rig.character);
    ASSERT_NE(player, nullptr);

    PlayerStateRecord record{};
    record.kind = 2;
    record.characterType = 1;
    record.stageId = 0x01020304;
    record.position = Math::Vector4{1, 2, 3, 1};
    record.yaw = 0.75f;
    record.life = 600;
    record.maxLife = 1000;
    record.wetness = 0.25f;
    record.dryingRate = 0.01f;
    record.saturated = 1;
    record.respawnPoint = Math::Vector4{4, 5, 6, 1};
    record.respawnValid = 1;
    record.psychoGauge = 7000;
    record.hudGauge2 = 6000;
    EXPECT_TRUE(Game::Player::ApplyPlayerState(&record));
    PlayerStateRecord back;
    Game::Player::CapturePlayerState(&back);
    EXPECT_EQ(back.kind, 2);
    EXPECT_EQ(back.stageId, record.stageId);
    EXPECT_EQ(back.position.x, 1.0f);
    EXPECT_EQ(back.position.z, 3.0f);
    EXPECT_NEAR(back.yaw, 0.75f, 1e-6f);
    EXPECT_EQ(back.life, 600);
    EXPECT_EQ(back.maxLife, 1000);
    EXPECT_EQ(back.wetness, 0.25f);
    EXPECT_EQ(back.dryingRate, 0.01f);
    EXPECT_EQ(back.saturated, 1);
    EXPECT_EQ(back.respawnPoint.y, 5.0f);
    EXPECT_EQ(back.respawnValid, 1);
    EXPECT_EQ(back.psychoGauge, 7000);
    EXPECT_EQ(back.hudGauge2, 6000);
    EXPECT_EQ(player->GetHudGauge1(), 6000);
    EXPECT_TRUE(player->IsHudGauge1DropPending());

    // Kind 1 refills the gauges.
    record.kind = 1;
    EXPECT_TRUE(Game::Player::ApplyPlayerState(&record));
    EXPECT_EQ(player->GetPsychoGauge(), 10000);
    EXPECT_EQ(player->GetHudGauge2(), 10000);
    EXPECT_EQ(player->GetHudGauge1(), 10000);
}

TEST(PlayerState, YawComesBackOverATableOfAngles)
{
    testsupport::PlayerRig rig;
    PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    const float angles[] = {0.1f, 0.5f, 1.0f, 1.5707964f, 2.0f, 2.5f, 3.0f, -0.1f, -0.7f, -1.6f, -2.4f, -3.0f};
    for (float yaw : angles) {
        PlayerStateRecord record{};
        record.kind = 2;
        record.maxLife = 1000;
        record.life = 1000;
        record.yaw = yaw;
        ASSERT_TRUE(player->ApplyState(record));
        PlayerStateRecord back{};
        player->CaptureState(&back);
        EXPECT_NEAR(back.yaw, yaw, 1e-6f) << yaw;
    }
}

TEST(PlayerState, ARecordItCannotTakeWholeIsRefused)
{
    testsupport::PlayerRig rig;
    PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    PlayerStateRecord good{};
    good.kind = 2;
    good.maxLife = 1000;
    good.life = 400;
    good.position = Math::Vector4{1, 1, 1, 1};
    const struct {
        const char* name;
        std::function<void(PlayerStateRecord&)> spoil;
    } cases[] = {
        {"maximum life 0", [](PlayerStateRecord& r) { r.maxLife = 0; }},
        {"maximum life negative", [](PlayerStateRecord& r) { r.maxLife = -5; }},
        {"position NaN", [](PlayerStateRecord& r) { r.position.y = NAN; }},
        {"yaw infinite", [](PlayerStateRecord& r) { r.yaw = INFINITY; }},
        {"wetness NaN", [](PlayerStateRecord& r) { r.wetness = NAN; }},
        {"drying rate NaN", [](PlayerStateRecord& r) { r.dryingRate = NAN; }},
    };
    rig.character->hitPoints = 777;
    for (const auto& c : cases) {
        PlayerStateRecord bad = good;
        c.spoil(bad);
        EXPECT_FALSE(Game::Player::ApplyPlayerState(&bad)) << c.name;
        EXPECT_EQ(rig.character->hitPoints, 777) << c.name;
        EXPECT_EQ(rig.character->GetWorldMatrix().r[3].x, 0.0f) << c.name;
    }
    EXPECT_FALSE(Game::Player::ApplyPlayerState(nullptr));
    EXPECT_TRUE(Game::Player::ApplyPlayerState(&good));
    EXPECT_EQ(rig.character->hitPoints, 400);
}

}  // namespace

namespace {

TEST(PlayerAim, RollWrapsOnceAndTheFlagsNeedTheControlType)
{
    const struct {
        float start;
        float add;
        float expected;
    } cases[] = {
        {3.0f, 0.5f, 3.5f - 2.0f * kPi},
        {-3.0f, -0.5f, -3.5f + 2.0f * kPi},
        {0.5f, 1.0f, 1.5f},
        {kPi - 0.25f, 0.25f, -kPi},  // pi itself wraps to -pi
    };
    for (const auto& c : cases) {
        Game::Player::PlayerAim aim;
        aim.roll = c.start;
        aim.AddRoll(c.add);
        EXPECT_FLOAT_EQ(aim.GetRoll(), c.expected) << c.start << " + " << c.add;
    }
    Game::Player::PlayerAim aim;
    aim.inputFlagA = aim.inputFlagB = true;
    Game::Player::SetControlTypeOption(0);
    EXPECT_FALSE(aim.GetInputFlagA());
    EXPECT_FALSE(aim.GetInputFlagB());
    Game::Player::SetControlTypeOption(1);
    EXPECT_TRUE(aim.GetInputFlagA());
    EXPECT_TRUE(aim.GetInputFlagB());
    Game::Player::SetControlTypeOption(0);
    aim.activity1 = true;
    EXPECT_TRUE(aim.IsInputActive());
    aim.activity2 = true;
    EXPECT_FALSE(aim.IsInputActive());

    // A rising reset latch starts the aim over; holding it does not.
    testsupport::PlayerRig rig;
    PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    player->GetAim().yaw = 1.0f;
    player->GetAim().origin = Math::Vector4{1, 2, 3, 1};
    player->SetAimResetLatch(true);
    EXPECT_EQ(player->GetAim().yaw, 0.0f);
    EXPECT_EQ(player->GetAimOrigin().y, 0.0f);
    player->GetAim().yaw = 1.0f;
    player->SetAimResetLatch(true);
    EXPECT_EQ(player->GetAim().yaw, 1.0f);
}

TEST(PlayerFinder, ForwardsReachOnlyTheKindsOwnFinder)
{
    for (const int32_t kind : {0, 2, 3}) {
        SCOPED_TRACE(kind);
        testsupport::PlayerRig rig;
        PlayerObject* player = rig.Make(kind);
        ASSERT_NE(player, nullptr);
        const bool alt = kind == 3;
        Layout::MainFinderLayout kind3Hud(nullptr);
        player->GetAltFinder().hudLayout = &kind3Hud;
        qmgl::CCamera view;
        qmgl::CCollisionWorld* world = nullptr;
        player->UpdateTool(&world, &view);
        player->BindHud();
        // No Finder layout is loaded: a bind that reaches the kind-3 Finder
        // leaves it without a HUD.
        EXPECT_EQ(player->GetAltFinder().hudLayout, alt ? nullptr : &kind3Hud);
        player->GetAltFinder().hudLayout = &kind3Hud;
        player->ResetHud();
        EXPECT_TRUE(player->IsHudIdle());
        const auto& finder = player->GetFinder();
        const auto& altFinder = player->GetAltFinder();
        EXPECT_EQ(finder.updateCalls, alt ? 0 : 1);
        // The kind-3 charge refills by the step of 1/60 s over 3 s.
        EXPECT_FLOAT_EQ(altFinder.charge, alt ? 1.0f / 180.0f : 0.0f);
        if (!alt) {
            EXPECT_FLOAT_EQ(finder.lastStep, 1.0f / 60.0f);
        }
        EXPECT_EQ(finder.hudBound, !alt);
        EXPECT_EQ(finder.hudResets, alt ? 0 : 1);

        // Roll values: angle + offset, none for kind 3.
        player->SetFinderRoll(0.5f);
        player->SetFinderRollOffset(0.25f);
        EXPECT_FLOAT_EQ(player->GetFinderTotalRoll(), alt ? 0.0f : 0.75f);
        EXPECT_FLOAT_EQ(player->GetFinderRollOffset(), alt ? 0.0f : 0.25f);

        // The aim correction asks the Finder only while it is raised.
        Math::Vector4 a{}, b{};
        EXPECT_FALSE(player->ComputeAimCorrection(&a, &b, &view, nullptr));
        EXPECT_EQ(finder.aimCorrectionCalls, 0);
        player->RaiseFinder();
        EXPECT_FALSE(player->ComputeAimCorrection(&a, &b, &view, nullptr));
        EXPECT_EQ(finder.aimCorrectionCalls, alt ? 0 : 1);
        player->GetAltFinder().hudLayout = nullptr;
    }
}

TEST(PlayerState, ApplyingThroughAHandleNeedsAPlayerAndItsObject)
{
    testsupport::PlayerRig rig;
    PlayerStateRecord record{};
    record.kind = 2;
    record.maxLife = 800;
    record.life = 400;
    record.hudGauge2 = 10000;
    record.position = Math::Vector4{1, 2, 3, 1};
    Character::CharacterHandle handle;
    EXPECT_FALSE(Game::Player::ApplyPlayerState(handle, &record)) << "no player character";
    PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    Character::CharacterObject* other = Character::CharacterManager::CreateCharacter(7, 40, 0);
    ASSERT_NE(other, nullptr);
    handle.character = other;
    EXPECT_FALSE(Game::Player::ApplyPlayerState(handle, &record)) << "that work is no player object";
    handle.character = rig.character;
    EXPECT_FALSE(Game::Player::ApplyPlayerState(handle, nullptr));
    EXPECT_TRUE(Game::Player::ApplyPlayerState(handle, &record));
    EXPECT_FLOAT_EQ(rig.character->GetWorldMatrix().r[3].y, 2.0f);
    PlayerObject* replaced = Game::Player::CreatePlayerObject(1, handle);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced, Game::Player::GetPlayerObject());
    EXPECT_EQ(replaced->GetCharacterKind(), 1);
}

}  // namespace

namespace {

// The control countdown holds at 15 while the running camera is steered by
// the pad and runs down a frame at a time once a kind-1 motion plays
// without it;
// an event camera, a suppressed look or a motion of kind 15 stop it from
// holding.
TEST(PlayerControlCountdown, HoldsWhileThePadSteersTheCameraAndRunsDownAfter)
{
    testsupport::PlayerRig rig;
    PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    testsupport::RecordingCamera walk(Game::Camera::kCameraModeWalk);
    testsupport::ModeCameraScope scope(Game::Camera::kCameraModeWalk, &walk);
    Game::Camera::CameraRequest request;
    request.InitWalk(false, false);
    testsupport::EnterCamera(request);
    ASSERT_EQ(CameraManager::GetRunningCamera(), &walk);
    auto step = [&] { rig.character->Update(rig.character, PlayerObjectStep()); };

    step();
    EXPECT_FALSE(player->IsUnderControl()) << "a camera the pad does not steer";
    walk.manualControl = true;
    step();
    EXPECT_EQ(player->GetControlCountdown(), PlayerObject::kControlCountdownStart);
    step();
    EXPECT_EQ(player->GetControlCountdown(), PlayerObject::kControlCountdownStart) << "held, not counted";
    EXPECT_TRUE(player->IsCameraLookActive());

    walk.manualControl = false;
    step();
    EXPECT_EQ(player->GetControlCountdown(), PlayerObject::kControlCountdownStart)
        << "standing still, an engaged look stays engaged";
    // A kind-1 motion without the pad on the camera lets it run down.
    testsupport::OneMotionPack walking(1);
    ASSERT_TRUE(walking.Ready());
    rig.character->animation.Bind(walking.Pack(), nullptr);
    for (int32_t left = PlayerObject::kControlCountdownStart - 1; left >= 0; --left) {
        step();
        ASSERT_EQ(player->GetControlCountdown(), left);
    }
    EXPECT_FALSE(player->IsUnderControl());
    step();
    EXPECT_EQ(player->GetControlCountdown(), 0) << "never below 0";

    walk.manualControl = true;
    step();
    ASSERT_TRUE(player->IsUnderControl());
    walk.eventCamera = true;
    step();
    EXPECT_EQ(player->GetControlCountdown(), 0) << "an event camera ends it at once";
    walk.eventCamera = false;
    step();
    ASSERT_TRUE(player->IsUnderControl());
    player->SetLookSuppressed(true);
    step();
    EXPECT_EQ(player->GetControlCountdown(), 0) << "a suppressed look ends it at once";
    rig.character->animation.Bind(nullptr, nullptr);
}

}  // namespace
