// The player's attention: the enemy presence scan and its linger, the
// camera-look counter, the sense action's start, turn, hold, release and
// aborts, and the look-at target they add up to.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "character/character_manager.h"
#include "character/motion/animation/motion_keys.h"
#include "game/buddy/buddy_character.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/story/search/search_object.h"
#include "game/story/story_player_values.h"
#include "player_world_rig.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "support/log_capture.h"

namespace {

using Game::Camera::CameraManager;
using Game::Player::PlayerObject;

constexpr int32_t kSenseSoundKey = 0x800001;
constexpr int32_t kSenseSound = 128;
constexpr int32_t kSenseTurnAct = 393;
// A type no flag makes hostile by itself.
constexpr int32_t kBystanderType = 7;

class PlayerAttentionTest : public testsupport::PlayerWorldTest {
protected:
    void TearDown() override
    {
        Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
        while (Character::CharacterObject* c = walk.Next()) {
            if (c->GetType() == kBystanderType) {
                c->model = nullptr;
                c->modelOps = nullptr;
            }
        }
        Game::Buddy::ClearBuddyCharacter();
        Game::SearchObject::Destroy();
        CameraManager::Clear();
        Sound::GameSoundManager::GetSeManager().StopAllSe(0);
        PlayerWorldTest::TearDown();
    }
    // A character at (x, 0, z) with a head to look at, an enemy unless
    // told otherwise.
    Character::CharacterObject* Spawn(float x, float z, bool enemy = true)
    {
        Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(kBystanderType, m_nextId++, 0);
        EXPECT_NE(c, nullptr);
        if (c == nullptr)
            return nullptr;
        c->flags &= ~0x14u;
        if (enemy)
            c->flags |= 0x10u;
        c->SetWorldMatrix(Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, 0, z, 1}}});
        testsupport::CompanionModel& model = models.emplace_back();
        model.skeleton.SetJoints({0, 11, 12});
        c->model = model.Model();
        c->modelOps = &testsupport::CompanionModelOperations();
        return c;
    }
    // Lists `enemy` in the search object in act mode `actMode`: 2 blocks
    // the player's search, 1 alerts, 0 neither.
    static void ListInSearch(Character::CharacterObject* enemy, int32_t actMode)
    {
        enemy->flags |= Character::kCharacterFlagSearchable;
        enemy->hitPoints = 100;
        enemy->sneakMode = actMode;
        Game::SearchObject::Destroy();
        Game::SearchObject::Update(nullptr);
    }
    // The enemy the scan counts last: the last in the manager's order.
    static Character::CharacterObject* LastEnemy()
    {
        Character::CharacterObject* last = nullptr;
        Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
        while (Character::CharacterObject* c = walk.Next())
            if ((c->flags & 0x14u) == 0x10u)
                last = c;
        return last;
    }
    // The sense target: the player's guide point.
    void SenseTarget(const Math::Vector4& point)
    {
        player->script.pointValid = true;
        player->script.point = point;
    }
    // Busy slot of the sense sound's keys, as a started sound leaves it.
    static void PlantSenseSound()
    {
        Sound::SeSlot& slot = Sound::GameSoundManager::GetSeManager().GetSlots()[0];
        slot.Reset();
        slot.key1 = kSenseSoundKey;
        slot.key2 = kSenseSound;
    }
    static bool IsSenseSoundPlanted()
    {
        const Sound::SeSlot& slot = Sound::GameSoundManager::GetSeManager().GetSlots()[0];
        return slot.IsBusy() && slot.key1 == kSenseSoundKey && slot.key2 == kSenseSound;
    }

    std::deque<testsupport::CompanionModel> models;
    uint16_t m_nextId = 100;
};

TEST_F(PlayerAttentionTest, EnemiesNearOrFarSetThePresenceAndTheLastCountedIsTheNearest)
{
    struct Case {
        const char* name;
        std::vector<float> distances;
        int32_t expected;
    };
    const Case cases[] = {
        {"near then far", {300.0f, 800.0f}, 2},
        {"far then near", {800.0f, 300.0f}, 2},
        {"one far", {800.0f}, 1},
        {"500 is not near", {500.0f}, 1},
        {"none", {}, 0},
    };
    for (const Case& c : cases) {
        ASSERT_NE(Make(0), nullptr) << c.name;
        std::vector<Character::CharacterObject*> enemies;
        for (const float d : c.distances)
            enemies.push_back(Spawn(0.0f, d));
        Character::CharacterObject* ignored = Spawn(0.0f, 100.0f);
        ignored->flags |= 0x4u;
        Spawn(0.0f, 50.0f, false);
        Step();
        EXPECT_EQ(player->GetEnemyPresence(), c.expected) << c.name;
        EXPECT_EQ(player->GetNearestEnemy(), LastEnemy()) << c.name;
        if (c.distances.size() == 2) {
            EXPECT_TRUE(LastEnemy() == enemies[0] || LastEnemy() == enemies[1]) << c.name;
        }
        Character::ReleaseCharactersIf([](const Character::CharacterObject& o) { return o.GetType() == kBystanderType; });
    }
}

TEST_F(PlayerAttentionTest, Type5NoticesEnemiesByTheirActMode)
{
    ASSERT_NE(Make(3), nullptr);
    Character::CharacterObject* enemy = Spawn(0.0f, 5000.0f);
    enemy->sneakMode = 0;
    Step();
    EXPECT_EQ(player->GetEnemyPresence(), 0) << "wandering enemies go unnoticed";
    EXPECT_EQ(player->GetNearestEnemy(), enemy);
    enemy->sneakMode = 1;
    Step();
    EXPECT_EQ(player->GetEnemyPresence(), 1);
    enemy->sneakMode = 2;
    Step();
    EXPECT_EQ(player->GetEnemyPresence(), 2) << "at any distance";
    enemy->sneakMode = 1;
    Step();
    EXPECT_EQ(player->GetEnemyPresence(), 2) << "watching makes 1 only from 0";
}

TEST_F(PlayerAttentionTest, ThePresenceLingersASecondAndThenEndsTheDrenchedState)
{
    ASSERT_NE(Make(0), nullptr);
    PlayMotionOfKind(0);
    GiveMotionVariant(10);
    Character::CharacterObject* enemy = Spawn(0.0f, 300.0f);
    player->ChangeWetState(true);
    Step(1, 0.25f);
    ASSERT_EQ(player->GetEnemyPresence(), 2);
    enemy->flags &= ~0x10u;
    Step(1, 0.25f);
    EXPECT_EQ(player->GetEnemyPresence(), 3);
    EXPECT_EQ(player->GetNearestEnemy(), nullptr);

    // An input lock holds the linger.
    System::Input::SetTouchModeInputLock(true);
    Step(10, 0.25f);
    System::Input::SetTouchModeInputLock(false);
    EXPECT_EQ(player->GetWetLevel(), 1);

    character->effects.Start(0, kDrenchedEffectA, Character::CharacterEffectList::kEndNever);
    character->effects.Start(0, kDrenchedEffectB, Character::CharacterEffectList::kEndNever);
    Character::CharacterObject::RequestAct(character, -1);
    Step(3, 0.25f);
    EXPECT_EQ(player->GetWetLevel(), 1) << "0.25 s of the second left";
    EXPECT_EQ(player->GetEnemyPresence(), 3);
    character->effects.Start(0, kDrenchedEffectA, Character::CharacterEffectList::kEndNever);
    character->effects.Start(0, kDrenchedEffectB, Character::CharacterEffectList::kEndNever);
    Step(1, 0.25f);
    EXPECT_EQ(player->GetWetLevel(), 0) << "the 4th update after";
    EXPECT_FALSE(character->effects.Has(kDrenchedEffectA));
    EXPECT_FALSE(character->effects.Has(kDrenchedEffectB));
    EXPECT_EQ(RequestedAct(), kDrenchedEndAct);
    EXPECT_EQ(player->GetEnemyPresence(), 3);
    Step(1, 0.25f);
    EXPECT_EQ(player->GetEnemyPresence(), 0);
}

TEST_F(PlayerAttentionTest, TheCameraLookHoldsUntilAKind1MotionWithoutAPadSteeredCamera)
{
    ASSERT_NE(Make(0), nullptr);
    testsupport::RecordingCamera walk(Game::Camera::kCameraModeWalk);
    testsupport::ModeCameraScope scope(Game::Camera::kCameraModeWalk, &walk);
    Game::Camera::CameraRequest request;
    request.InitWalk(false, false);
    testsupport::EnterCamera(request);
    Step();
    EXPECT_EQ(player->GetControlCountdown(), 0) << "never engaged";
    walk.manualControl = true;
    Step();
    EXPECT_EQ(player->GetControlCountdown(), PlayerObject::kControlCountdownStart);
    walk.manualControl = false;
    Step(30);
    EXPECT_EQ(player->GetControlCountdown(), PlayerObject::kControlCountdownStart) << "idle, it stays engaged";
    PlayMotionOfKind(1);
    for (int32_t left = PlayerObject::kControlCountdownStart - 1; left >= 0; --left) {
        Step();
        ASSERT_EQ(player->GetControlCountdown(), left);
    }
    walk.manualControl = true;
    Step();
    EXPECT_EQ(player->GetControlCountdown(), PlayerObject::kControlCountdownStart) << "a steered camera holds it";
    Hold({kActionCancelCameraLook});
    Step();
    EXPECT_EQ(player->GetControlCountdown(), 0) << "action 38";
    Hold({});
    Step();
    ASSERT_EQ(player->GetControlCountdown(), PlayerObject::kControlCountdownStart);
    walk.eventCamera = true;
    Step();
    EXPECT_EQ(player->GetControlCountdown(), 0) << "an event camera";
    StopMotion();
}

TEST_F(PlayerAttentionTest, ATapStartsAndStopsTheSenseSound)
{
    ASSERT_NE(Make(0), nullptr);
    SenseTarget(Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
    Sound::GameSeManager& se = Sound::GameSoundManager::GetSeManager();
    Hold({kActionSense});
    Step();
    EXPECT_TRUE(player->IsSenseBuilding());
    PlantSenseSound();
    se.SwitchToLoops25645();
    Hold({});
    Step();
    EXPECT_FALSE(player->IsSenseBuilding());
    EXPECT_FALSE(IsSenseSoundPlanted()) << "StopSeByKeyPair (0x800001, 128)";
    EXPECT_FALSE(se.AreLoops25645On()) << "the held loop ends";
    EXPECT_FALSE(player->IsSensing());

    // An idle release stops nothing.
    PlantSenseSound();
    Step();
    EXPECT_TRUE(IsSenseSoundPlanted());
}

TEST_F(PlayerAttentionTest, HoldingTurnsOnThe15thUpdateAndLooksOnThe35th)
{
    ASSERT_NE(Make(0), nullptr);
    testsupport::RecordingCamera lookat(Game::Camera::kCameraModeLookat);
    testsupport::ModeCameraScope scope(Game::Camera::kCameraModeLookat, &lookat);
    const Math::Vector4 point{300.0f, 120.0f, 400.0f, 1.0f};
    const float distance = std::sqrt(300.0f * 300.0f + 120.0f * 120.0f + 400.0f * 400.0f);
    SenseTarget(point);
    Hold({kActionSense});
    Step();
    Hold({kActionSense});  // held, no longer pressed
    Step(13);
    EXPECT_TRUE(player->IsSenseBuilding());
    EXPECT_FALSE(player->IsLookSuppressed()) << "14 updates: not yet turned";
    Step();
    EXPECT_TRUE(player->IsLookSuppressed()) << "the 15th update turns";
    EXPECT_EQ(RequestedAct(), kSenseTurnAct);
    const Math::Vector4& move = character->moveState.direction;
    EXPECT_NEAR(move.x, 0.6f, 1e-5f);
    EXPECT_EQ(move.y, 0.0f);
    EXPECT_NEAR(move.z, 0.8f, 1e-5f);
    EXPECT_NEAR(CameraManager::GetLookPoint().x, 300.0f, 1e-3f);
    EXPECT_NEAR(CameraManager::GetLookPoint().y, 120.0f, 1e-3f);
    EXPECT_NEAR(player->GetViewDirection().y, 120.0f / distance, 1e-5f);
    EXPECT_EQ(player->GetControlCountdown(), 0) << "a suppressed look keeps the camera look off";

    Step(19);
    EXPECT_EQ(CameraManager::GetPendingRequest().mode, 0) << "34 updates: no Lookat yet";
    EXPECT_FALSE(player->IsSenseComplete());
    EXPECT_FALSE(player->IsLookActionActive());
    EXPECT_NEAR(character->lookAt.GetTargetPoint().z, 400.0f, 1e-3f) << "holding looks at the target";
    Step();
    EXPECT_EQ(CameraManager::GetPendingRequest().mode, Game::Camera::kCameraModeLookat) << "the 35th";
    EXPECT_TRUE(player->IsSensing());
    EXPECT_TRUE(player->IsSenseComplete());
    EXPECT_TRUE(player->IsLookActionActive()) << "the look action holds the Walk camera's heading";
    CameraManager::ApplyPendingRequest(false);
    ASSERT_EQ(CameraManager::GetCurrentMode(), Game::Camera::kCameraModeLookat);
    Step(5);
    EXPECT_TRUE(player->IsSenseComplete()) << "it stays at 35";
    EXPECT_TRUE(player->IsLookActionActive());
    EXPECT_EQ(CameraManager::GetPendingRequest().mode, 0) << "none while the Lookat camera runs";

    // Letting go ends the Lookat camera.
    Hold({});
    Step();
    EXPECT_FALSE(player->IsSenseComplete());
    EXPECT_FALSE(player->IsSensing());
    EXPECT_FALSE(player->IsLookActionActive()) << "the release ends the look action with its camera";
    CameraManager::ApplyPendingRequest(false);
    EXPECT_NE(CameraManager::GetCurrentMode(), Game::Camera::kCameraModeLookat);
}

TEST_F(PlayerAttentionTest, RaisingTheFinderAbortsTheSenseAction)
{
    ASSERT_NE(Make(0), nullptr);
    testsupport::RecordingCamera lookat(Game::Camera::kCameraModeLookat);
    testsupport::ModeCameraScope scope(Game::Camera::kCameraModeLookat, &lookat);
    SenseTarget(Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
    Hold({kActionSense});
    Step();
    Hold({kActionSense});
    Step(40);
    CameraManager::ApplyPendingRequest(false);
    ASSERT_EQ(CameraManager::GetCurrentMode(), Game::Camera::kCameraModeLookat);
    ASSERT_TRUE(player->IsSenseComplete());
    ASSERT_TRUE(player->IsLookActionActive());
    PlantSenseSound();
    player->RaiseFinder();
    Step();
    EXPECT_FALSE(player->IsLookActionActive()) << "an abort ends the look action";
    EXPECT_FALSE(player->IsSenseBuilding());
    EXPECT_FALSE(player->IsSenseComplete());
    EXPECT_FALSE(player->IsSensing());
    EXPECT_FALSE(IsSenseSoundPlanted());
    EXPECT_TRUE(CameraManager::EndMode(Game::Camera::kCameraModeLookat, false, true))
        << "the Lookat camera is still the running one, its end scheduled";
}

TEST_F(PlayerAttentionTest, NoTargetOrAnEmptyGaugeKeepsTheSenseActionIdle)
{
    ASSERT_NE(Make(0), nullptr);
    Hold({kActionSense});
    Step();
    EXPECT_FALSE(player->IsSenseBuilding()) << "nothing to sense";

    SenseTarget(Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
    Hold({});
    Hold({kActionSense});
    Step();
    ASSERT_TRUE(player->IsSenseBuilding());
    player->script.pointValid = false;
    Hold({kActionSense});
    Step();
    EXPECT_FALSE(player->IsSenseBuilding()) << "the target gone: released";

    ASSERT_NE(Make(3), nullptr);
    SenseTarget(Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
    player->SetPsychoGauge(0);
    Hold({});
    Hold({kActionSense});
    Step();
    EXPECT_FALSE(player->IsSenseBuilding()) << "type 5 with an empty gauge";
    player->SetPsychoGauge(100);
    Hold({});
    Hold({kActionSense});
    Step();
    EXPECT_TRUE(player->IsSenseBuilding());
}

TEST_F(PlayerAttentionTest, TheSensingHoldNeedsANegativeSubStateAndForType5LifeAndNoWetLevel)
{
    ASSERT_NE(Make(3), nullptr);
    character->maxHitPoints = 1000;
    character->hitPoints = 500;
    player->GetMoveRecord().SetSubState(-1);
    Hold({kActionSensingHold});
    Step();
    EXPECT_TRUE(player->IsSensing());
    character->hitPoints = 100;
    Step();
    EXPECT_FALSE(player->IsSensing()) << "a tenth of the life";
    character->hitPoints = 500;
    player->SetWetLevel(1);
    Step();
    EXPECT_FALSE(player->IsSensing()) << "drenched";
    player->SetWetLevel(0);
    player->GetMoveRecord().SetSubState(0);
    Step();
    EXPECT_FALSE(player->IsSensing()) << "a sub-state in use";

    // Action 39 on release puts a negative sub-state back to 0.
    player->GetMoveRecord().SetSubState(-1);
    Hold({kActionResetSubState});
    Step();
    EXPECT_EQ(player->GetMoveRecord().GetSubState(), 0);
}

// The careful step is the sensing hold's action held; type 5 also needs to
// be dry and above a tenth of her life. Unlike the sensing hold it does not
// wait for a free sub-state (the move record's is 0 here).
TEST_F(PlayerAttentionTest, HoldingTheSensingActionMakesHerCarefulUnlessType5IsUnfit)
{
    struct Case {
        const char* name;
        int32_t kind;
        bool held;
        bool drenched;
        int32_t life;  // of 1000
        bool careful;
    };
    const Case cases[] = {
        {"held", 0, true, false, 500, true},
        {"let go", 0, false, false, 500, false},
        {"drenched, another type", 0, true, true, 100, true},
        {"type 5 held", 3, true, false, 500, true},
        {"type 5 drenched", 3, true, true, 500, false},
        {"type 5 at a tenth of her life", 3, true, false, 100, false},
        {"type 5 let go", 3, false, false, 500, false},
    };
    for (const Case& c : cases) {
        ASSERT_NE(Make(c.kind), nullptr);
        character->maxHitPoints = 1000;
        character->hitPoints = c.life;
        player->ChangeWetState(c.drenched);
        if (c.held)
            Hold({kActionSensingHold});
        else
            Hold({});
        Step();
        EXPECT_EQ(player->IsCareful(), c.careful) << c.name;
        EXPECT_FALSE(player->IsSensing()) << c.name << ": no free sub-state, no sensing";
    }
}

// The log tells each careful step once, as it starts: not again while the
// action stays held, and again after she has let go and holds it anew.
TEST_F(PlayerAttentionTest, EachCarefulStepIsToldOnceAsItStarts)
{
    ASSERT_NE(Make(0), nullptr);
    testsupport::LogCapture log;
    const bool held[] = {false, true, true, true, false, false, true, true};
    for (const bool h : held) {
        if (h)
            Hold({kActionSensingHold});
        else
            Hold({});
        Step();
    }
    EXPECT_EQ(log.LinesStartingWith("player: careful"),
              (std::vector<std::string>{"player: careful step", "player: careful step"}));
}

// Type 5's motion columns follow her own state as the player's update
// leaves it: drenched the weak column 2, careful the sneak column 5 (until
// the sense action completes), a blocking target in the search column 3.
TEST_F(PlayerAttentionTest, Type5sMotionColumnsFollowHerWetLevelCarefulStepSenseAndSearch)
{
    ASSERT_NE(Make(3), nullptr);
    // Key 3 with a motion in every column: the motion names the column.
    const int32_t row[Character::MotionKeyRecord::kColumnCount] = {10, 11, 12, 13, 14, 15};
    const Character::MotionKeyRecord key{3, {row, nullptr, nullptr}};
    Character::InstallMotionKeyTable(character->GetType(), &key, &key + 1);
    const auto column = [this] { return Character::CharacterObject::ResolveMotion(character, 3) - 10; };
    Step();
    EXPECT_EQ(column(), 4) << "nothing particular";

    Hold({kActionSensingHold});
    Step();
    EXPECT_EQ(column(), 5) << "careful";
    SenseTarget(Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
    Hold({kActionSensingHold, kActionSense});
    Step();
    Hold({kActionSensingHold, kActionSense});  // held, no longer pressed
    Step(33);
    EXPECT_EQ(column(), 5) << "careful, the sense action not complete yet";
    Step();
    ASSERT_TRUE(player->IsSenseComplete());
    EXPECT_EQ(column(), 4) << "careful with the sense action complete";
    Hold({});
    Step();

    Character::CharacterObject* enemy = Spawn(0.0f, 3000.0f);
    ListInSearch(enemy, 2);
    EXPECT_EQ(column(), 3) << "a blocking target";
    Hold({kActionSensingHold});
    Step();
    EXPECT_EQ(column(), 5) << "careful comes before the blocking target";
    player->ChangeWetState(true);
    EXPECT_EQ(column(), 2) << "drenched: weak, and no longer careful once updated";
    Step();
    ListInSearch(enemy, 0);
    EXPECT_EQ(column(), 2);
    player->ChangeWetState(false);
    Step();
    EXPECT_EQ(column(), 5) << "dry again, still holding";
}

TEST_F(PlayerAttentionTest, TheLookAtTargetFollowsTheFirstRuleThatHolds)
{
    ASSERT_NE(Make(0), nullptr);
    Character::CharacterObject* buddy = Spawn(0.0f, 999.0f, false);
    ASSERT_NE(Game::Buddy::SetBuddyCharacter(buddy), nullptr);
    Character::CharacterObject* enemy = Spawn(0.0f, 3000.0f);
    const Character::LookAtControl& look = character->lookAt;
    PlayMotionOfKind(0);

    ListInSearch(enemy, 1);
    Step();
    EXPECT_EQ(look.GetTarget(), buddy) << "a kind-0 motion near the companion (type 1 ignores the alert)";
    ListInSearch(enemy, 2);
    Step();
    EXPECT_EQ(look.GetTarget(), enemy) << "a blocking target and an enemy";
    ListInSearch(enemy, 0);
    buddy->SetWorldMatrix(Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 1000, 1}}});
    Step();
    EXPECT_FALSE(look.HasTarget()) << "the companion at 1000 is not near";
    PlayMotionOfKind(15);
    ListInSearch(enemy, 2);
    Step();
    EXPECT_FALSE(look.HasTarget()) << "a kind-15 motion clears it first";
    PlayMotionOfKind(0);
    ListInSearch(enemy, 0);

    ASSERT_NE(Make(3), nullptr);
    ListInSearch(enemy, 1);
    Step();
    EXPECT_EQ(character->lookAt.GetTarget(), enemy) << "type 5 looks at an alerted enemy";
    ListInSearch(enemy, 0);
    Step();
    EXPECT_FALSE(character->lookAt.HasTarget());
}

TEST_F(PlayerAttentionTest, TheCameraLookAndTheCompleteSenseKeepTheirLookAtTargets)
{
    ASSERT_NE(Make(0), nullptr);
    testsupport::RecordingCamera walk(Game::Camera::kCameraModeWalk);
    testsupport::ModeCameraScope scope(Game::Camera::kCameraModeWalk, &walk);
    Game::Camera::CameraRequest request;
    request.InitWalk(false, false);
    testsupport::EnterCamera(request);
    walk.manualControl = true;
    Step();
    const qmgl::CCamera* view = CameraManager::GetActiveView();
    ASSERT_NE(view, nullptr);
    const Math::Vector4 d{view->target.x - view->eye.x, view->target.y - view->eye.y,
                          view->target.z - view->eye.z, 0.0f};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    ASSERT_GT(length, 0.0f);
    const Math::Vector4& point = character->lookAt.GetTargetPoint();
    EXPECT_NEAR(point.x, view->eye.x + d.x / length * 2000.0f, 1e-2f);
    EXPECT_NEAR(point.z, view->eye.z + d.z / length * 2000.0f, 1e-2f);
    walk.manualControl = false;

    SenseTarget(Math::Vector4{0.0f, 0.0f, 700.0f, 1.0f});
    Hold({kActionSense});
    Step();
    Hold({kActionSense});
    Step(40);
    ASSERT_TRUE(player->IsSenseComplete());
    EXPECT_NEAR(character->lookAt.GetTargetPoint().z, 700.0f, 1e-3f) << "the sense point is kept";
}

}  // namespace
