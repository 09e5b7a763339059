// A hit on the player, landed by the hit code: the damage act by the hit's
// kind, side and the motion it lands in, and the log line that names it;
// the life, screen effects and camera shake it brings; that a hit during
// the held grapple view applies nothing; the decision mode reset of every
// frame; and the grapple starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "act/player/player_com_nodes.h"
#include "character/character_manager.h"
#include "game/camera/shake/camera_shake.h"
#include "prg/act/player/player_decision_rig.h"
#include "support/log_capture.h"

namespace decisiontest {
namespace {

using CharacterAct::PLAYER_ComBehavior::PLAYER_MAIN_DamageCheck;

constexpr int32_t kDamageActBefore = 4;
// A shake preset that does not exist: the light shake then starts nothing,
// so that a running shake shows the heavy one.
constexpr int32_t kNoShakePreset = 99;
constexpr int32_t kHeavyShakePreset = 21;

enum class Motion { None, VariantOf70, VariantOf80, VariantOf71, VariantOf81, Lying };

class PlayerDamageCheckTest : public PlayerDecisionTest {
protected:
    void SetUp() override
    {
        PlayerDecisionTest::SetUp();
        Params().hitShakeLight = kNoShakePreset;
        Params().hitShakeHeavy = kHeavyShakePreset;
        Work().lookFacing = Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    }
    void TearDown() override
    {
        Game::Camera::CameraShake::StopAll();
        PlayerDecisionTest::TearDown();
    }

    void SetMotion(Motion motion)
    {
        StopMotion();
        Character::InstallMotionKeyTable(character->GetType(), nullptr, nullptr);
        switch (motion) {
        case Motion::None:
            break;
        case Motion::VariantOf70:
            GiveMotionVariant(70);
            break;
        case Motion::VariantOf80:
            GiveMotionVariant(80);
            break;
        case Motion::VariantOf71:
            GiveMotionVariant(71);
            break;
        case Motion::VariantOf81:
            GiveMotionVariant(81);
            break;
        case Motion::Lying:
            PlayMotionOfKind(8);
            break;
        }
    }

    // A hit of `flags` landed by the hit code from ahead of the player or
    // from behind her.
    void Hit(uint32_t flags, bool front, int32_t damage = kHitDamage)
    {
        Game::Camera::CameraShake::StopAll();
        NextAct() = kDamageActBefore;
        Timer() = 0.0f;
        LandHit(flags, front, damage);
    }
};

TEST_F(PlayerDamageCheckTest, TheHitKindSideAndMotionChooseTheDamageAct)
{
    struct Case {
        const char* name;
        int32_t flags;
        Motion motion;
        int32_t front;
        int32_t back;
    };
    const Case cases[] = {
        {"light hit", 0x100, Motion::None, 30, 32},
        {"light hit in a light damage motion", 0x100, Motion::VariantOf70, 31, 33},
        {"light hit in the other light damage motion", 0x100, Motion::VariantOf80, 31, 33},
        {"light hit in a heavy damage motion", 0x100, Motion::VariantOf71, 34, 37},
        {"light hit while lying", 0x100, Motion::Lying, kDamageActBefore, kDamageActBefore},
        {"heavy hit", 0x200, Motion::None, 31, 33},
        {"heavy hit in a damage motion", 0x200, Motion::VariantOf81, 34, 37},
        {"heavy hit in a light damage motion", 0x200, Motion::VariantOf70, 34, 37},
        {"heavy hit while lying", 0x200, Motion::Lying, kDamageActBefore, kDamageActBefore},
        {"knock-down", 0x400, Motion::None, 34, 37},
        {"knock-down while lying", 0x400, Motion::Lying, kDamageActBefore, kDamageActBefore},
        {"light wins over heavy", 0x300, Motion::None, 30, 32},
        {"no kind", 0x0, Motion::None, kDamageActBefore, kDamageActBefore},
    };
    for (const Case& c : cases) {
        SetMotion(c.motion);
        for (const bool front : {true, false}) {
            Hit(c.flags, front);
            EXPECT_EQ(Run<PLAYER_MAIN_DamageCheck>(), 1);
            const int32_t expected = front ? c.front : c.back;
            EXPECT_EQ(NextAct(), expected) << c.name << (front ? " (front)" : " (back)");
            EXPECT_FLOAT_EQ(Timer(), expected == kDamageActBefore ? 0.0f : 1.0f) << c.name << ": a damage act is held";
            // Only the light damage acts shake lightly.
            const bool heavy = expected != 30 && expected != 32;
            EXPECT_EQ(Game::Camera::CameraShake::IsAnyActive(), heavy) << c.name;
        }
    }
}

// The log names each hit by the kind of damage act it gives.
TEST_F(PlayerDamageCheckTest, EachHitIsToldWithItsDamageAct)
{
    testsupport::LogCapture log;
    SetMotion(Motion::None);
    for (const uint32_t flags : {0x100u, 0x200u, 0x400u, 0x0u}) {
        Hit(flags, false);
        Run<PLAYER_MAIN_DamageCheck>();
    }
    SetMotion(Motion::Lying);
    Hit(0x100, true);
    Run<PLAYER_MAIN_DamageCheck>();
    EXPECT_EQ(log.LinesStartingWith("player: hit,"),
              (std::vector<std::string>{"player: hit, damage act light", "player: hit, damage act heavy",
                                        "player: hit, damage act knock-down", "player: hit, damage act none",
                                        "player: hit, damage act none"}));
}

TEST_F(PlayerDamageCheckTest, AHitTakesThePendingDamageAndRequestsTheHitEffects)
{
    character->hitPoints = 500;
    character->maxHitPoints = 600;
    Hit(0x100, true, 120);
    ASSERT_EQ(character->pendingDamage, 120);
    Run<PLAYER_MAIN_DamageCheck>();
    EXPECT_EQ(character->hitPoints, 380);
    EXPECT_EQ(character->pendingDamage, 0);
    EXPECT_EQ(character->flags & 0x20, 0u) << "the hit flag is cleared";
    const auto first = testsupport::StoredPostEffect(6, 6);
    const auto second = testsupport::StoredPostEffect(10, 6);
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(first->id, 0);
    EXPECT_EQ(second->id, 9);
}

TEST_F(PlayerDamageCheckTest, AHitInTheHeldGrappleViewAppliesNothing)
{
    character->hitPoints = 500;
    Hit(0x200, true, 120);
    NextAct() = 49;
    Board().GetInt(Keys::ModeIndex) = 2;
    Run<PLAYER_MAIN_DamageCheck>();
    EXPECT_EQ(NextAct(), 49);
    EXPECT_EQ(character->hitPoints, 500);
    EXPECT_EQ(character->pendingDamage, 120);
    EXPECT_FALSE(Game::Camera::CameraShake::IsAnyActive());
    EXPECT_EQ(Board().FindInt(Keys::ModeIndex), 0) << "the mode is reset in every frame";
}

TEST_F(PlayerDamageCheckTest, ADrenchingHitWetsThePlayerAndShakesHeavily)
{
    Hit(0x1000100, true);
    Run<PLAYER_MAIN_DamageCheck>();
    EXPECT_EQ(NextAct(), 30);
    EXPECT_NE(player->GetWetLevel(), 0);
    EXPECT_TRUE(Game::Camera::CameraShake::IsAnyActive()) << "newly wet: the heavy shake";

    Hit(0x1000100, true);
    Run<PLAYER_MAIN_DamageCheck>();
    EXPECT_FALSE(Game::Camera::CameraShake::IsAnyActive()) << "already wet: the light shake";
}

TEST_F(PlayerDamageCheckTest, AHeavyHitWhileAimingStopsTheRun)
{
    player->RaiseFinder();
    Work().runCounter = 12;
    Hit(0x200, true);
    Run<PLAYER_MAIN_DamageCheck>();
    EXPECT_EQ(Work().hitWhileAiming, 1);
    EXPECT_EQ(Work().runCounter, -1);

    Work().hitWhileAiming = 0;
    Work().runCounter = 12;
    Hit(0x100, true);
    Run<PLAYER_MAIN_DamageCheck>();
    EXPECT_EQ(Work().hitWhileAiming, 0) << "a light hit leaves the aim alone";
    EXPECT_EQ(Work().runCounter, 12);
    player->LowerFinder();
}

TEST_F(PlayerDamageCheckTest, AHeldPlayerStartsTheGrappleOfHerSide)
{
    Character::CharacterObject* ghost = Character::CharacterManager::CreateCharacter(30, 77, 0);
    ASSERT_NE(ghost, nullptr);
    struct Case {
        const char* name;
        bool attacker;
        bool withPartner;
        float struggle;
        bool controlMode;
        int32_t act;
        float timer;
    };
    const Case cases[] = {
        {"the attacking side", true, true, 4.0f, true, 45, 1.0f},
        {"a defence towards the Finder", false, true, 4.0f, true, 46, 2.5f},
        {"without a partner", false, false, 4.0f, true, 47, 1.0f},
        {"without a struggle time", false, true, 0.0f, true, 47, 1.0f},
        {"without the Finder permission", false, true, 4.0f, false, 47, 1.0f},
    };
    for (const Case& c : cases) {
        Character::ActLink& link = character->GetActLink();
        link.Clear();
        link.self = character;
        link.partner = c.withPartner ? ghost : nullptr;
        link.attackerSide = c.attacker ? 1 : 0;
        link.phase2Time = c.struggle;
        link.ownMotion1 = 612;
        player->SetControlMode(c.controlMode);
        NextAct() = kDamageActBefore;
        Timer() = 0.0f;
        Board().GetBool(Keys::GrappleHeld) = true;
        Run<PLAYER_MAIN_DamageCheck>();
        EXPECT_EQ(NextAct(), c.act) << c.name;
        EXPECT_FLOAT_EQ(Timer(), c.timer) << c.name;
        EXPECT_EQ(Board().FindInt(Keys::CurrentMotion), 612) << c.name;
        EXPECT_EQ(link.holding, 1) << c.name << ": the link takes hold";
        link.Reset();
    }
    // Already in a grapple act: nothing starts again.
    NextAct() = 48;
    Board().GetInt(Keys::CurrentMotion) = -1;
    Run<PLAYER_MAIN_DamageCheck>();
    EXPECT_EQ(NextAct(), 48);
    EXPECT_EQ(Board().FindInt(Keys::CurrentMotion), -1);
}

}  // namespace
}  // namespace decisiontest
