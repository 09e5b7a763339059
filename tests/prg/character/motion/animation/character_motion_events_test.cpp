#include <gtest/gtest.h>

#include <optional>

#include <cstring>
#include <string>
#include <vector>

#include "prg/character/recording_model.h"
#include "character/motion/animation/motion_ground_effects.h"
#include "effect/control/tool_effect_control_object.h"
#include "effect/effect_kinds.h"
#include "support/effect/effect_manager_rig.h"
#include "support/effect/model_effect_record_writer.h"
#include "game/buddy/buddy_character.h"
#include "game/touch/touchmode_manager.h"
#include "support/game/touch_rig.h"
#include "system/input/input_actions.h"
#include "motion_pack_rig.h"

namespace {

using Character::CharacterObject;

// The attack: 1 s long (60 frames of 1/60 s), window joint 2, start 10 and
// length 6 frames of 1/30 s, point (0, 0, 50), reach 100, damage 40.
constexpr float kReach = 100.0f;
constexpr float kWindowStart = 10.0f / 30.0f;
constexpr float kWindowEnd = 16.0f / 30.0f;
constexpr float kEventStep = 1.0f / 60.0f;
enum : int32_t { kIdle = 0, kAttack = 1, kEvents = 2 };
// The character flag an attack sets with its pending damage.
constexpr uint32_t kMotionHitDamageFlag = 0x20;

// The attacker's grasp motion of the grasp records (type 30 on type 1).
constexpr int32_t kGraspAttack = 29;
// A paired motion of source type 30 whose victim lands at 17/30 s.
constexpr int32_t kPairedLanding = 35;
// The player's dodge motion: its script opens her avoid window at once.
constexpr int32_t kDodge = 36;
constexpr char kDodgeScript[] =
    "<AnimationScript version=\"1.0\"><Animation Name=\"G_R_DODGE\"><AnimationInfo Target=\"G_R_DODGE\"/>"
    "<PlayerAvoidFlag TargetFrame=\"1\" IsActive=\"1\"/></Animation></AnimationScript>";

std::vector<uint8_t> AttackRow(uint32_t flags, uint16_t id = kAttack)
{
    std::vector<uint8_t> row = testsupport::MotionRow(id, -1, flags);
    const auto put16 = [&row](size_t at, int32_t v) {
        row[at] = static_cast<uint8_t>(v);
        row[at + 1] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8);
    };
    put16(20, 2);    // joint
    put16(22, 10);   // window start
    put16(24, 6);    // window length
    put16(30, 50);   // point z
    put16(32, 100);  // reach
    put16(34, 40);   // damage
    return row;
}

Math::Matrix44 Translation(float x, float y, float z)
{
    return Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

// An effect event placed on joint 12 (its 16-bit id) from the motion's
// start to 0.5 s: offset, second offset, rotation, attach mode and four
// parameters each set (the event's layout is the model effect record's).
testsupport::ModelEffectRecordSpec PlacedEvent()
{
    testsupport::ModelEffectRecordSpec event;
    event.name = "fx_placed";
    event.format = 1;
    event.joint = 12;
    event.preRoll = 2;
    return event;
}

// What the effect's kind read from its creation record.
struct ToolRecord {
    int32_t kind;
    Effect::ToolAttachEffectParam request;
};
std::vector<ToolRecord> g_toolRecords;

class ToolRecordObject final : public Effect::ControlObject {
public:
    using ControlObject::ControlObject;
    bool Initialize(Effect::EffectDataResource*, const void* attach) override
    {
        g_toolRecords.push_back({kind, *static_cast<const Effect::ToolAttachEffectParam*>(attach)});
        return true;
    }
    bool IsFinished() override { return false; }
};

Effect::ControlObject* CreateToolRecord(int32_t effectIndex, int32_t handle, const void*, int32_t kind)
{
    return Effect::MakeControlObject<ToolRecordObject>(kind, effectIndex, handle);
}

class CharacterMotionEventsTest : public ::testing::Test {
protected:
    void Build(uint32_t attackFlags)
    {
        testsupport::SoundEventSpec sound;
        sound.triggers = {{0, 0}, {60, 0}};
        // One effect named across its whole 48-byte field (no 0 byte).
        const std::string longName(48, 'L');
        std::vector<testsupport::RigMotion> motions = {
            {"IDLE", 120, testsupport::MotionRow(kIdle, kIdle), {}, {}},
            {"ATTACK", 60, AttackRow(attackFlags), {}, {}},
            {"EVENTS", 60, testsupport::MotionRow(kEvents, -1),
             {testsupport::BuildSoundEventBlock(sound)},
             {testsupport::BuildEffectEvent("fx_start", 0, 1, 0, 60),
              testsupport::BuildEffectEvent(longName, 0, 2, 30, 45),
              testsupport::BuildModelEffectRecord(PlacedEvent())}},
        };
        // Fillers up to the grasp motion, which attacks with the grasp bit.
        while (motions.size() < static_cast<size_t>(kGraspAttack))
            motions.push_back({"FILL" + std::to_string(motions.size()), 60,
                               testsupport::MotionRow(static_cast<uint16_t>(motions.size()), -1), {}, {}});
        motions.push_back({"GRASP", 60, AttackRow(attackFlags | 0x8, kGraspAttack), {}, {}});
        while (motions.size() <= static_cast<size_t>(kPairedLanding))
            motions.push_back({"PAIR" + std::to_string(motions.size()), 60,
                               testsupport::MotionRow(static_cast<uint16_t>(motions.size()), -1), {}, {}});
        motions.push_back({"DODGE", 60, testsupport::MotionRow(kDodge, kDodge), {}, {}});
        ASSERT_TRUE(m_rig.Build(motions));
        m_rig.SetScript(kDodgeScript);
        m_player = m_rig.MakePlayer(0, 1);
        ASSERT_NE(m_player, nullptr);
        m_target = m_player->GetCharacter();
        m_target->hitPoints = m_target->maxHitPoints = 100;
        m_attacker = m_rig.Make(30, 2);
        ASSERT_NE(m_attacker, nullptr);
        m_attackerSkeleton.SetJoints({1, 2, 12});
        m_attackerSkeleton.joints[2] = Translation(0.0f, 0.0f, 0.0f);
        m_attacker->model = m_attackerSkeleton.Model();
        m_attacker->modelOps = &testsupport::RecordingSkeletonOperations();
        m_targetSkeleton.SetJoints({1, 2, 12});
        m_target->model = m_targetSkeleton.Model();
        m_target->modelOps = &testsupport::RecordingSkeletonOperations();
        PlaceTarget(50.0f + kReach);
        m_hits.clear();
    }
    void TearDown() override
    {
        Game::Buddy::ClearBuddyCharacter();
        testsupport::ModelCallLog::Get().Take();
    }
    // The target's joint 2 at z on the attack's axis.
    void PlaceTarget(float z) { m_targetSkeleton.joints[2] = Translation(0.0f, 0.0f, z); }
    void Start(CharacterObject* c, int32_t motion)
    {
        c->animation.PlayMotion(motion, 0, 0.0f, 1.0f, 0.0f);
        Step(c);
    }
    // Frames of 1/60 s until the position passes `until`.
    void RunUntil(CharacterObject* c, float until)
    {
        for (int i = 0; i < 200 && c->animation.GetPosition() < until; ++i)
            Step(c);
    }
    // One frame, then the hits it left on the player and the companion.
    void Step(CharacterObject* c)
    {
        testsupport::MotionPackRig::Frame(c, kEventStep);
        CollectHits();
    }
    // A landed attack as its victim shows it: the damage flag with the
    // pending damage on the character, the attack code, the wetness change
    // and the hit direction on its work. Each frame's hit is taken off the
    // victim, so a later hit shows anew.
    struct SeenHit {
        bool onPlayer;
        int32_t damage;
        int32_t code;
        float wetnessChange;
        Math::Vector4 direction;
    };
    void CollectHits()
    {
        if ((m_target->flags & kMotionHitDamageFlag) != 0) {
            m_hits.push_back(SeenHit{true, m_target->pendingDamage, m_player->GetAttackCode(),
                                     m_player->GetPendingWetness(), m_player->GetHitDirection()});
            m_target->flags &= ~kMotionHitDamageFlag;
            m_target->pendingDamage = 0;
            m_player->SetAttackCode(0);
            m_player->SetPendingWetness(0.0f);
        }
        Game::Buddy::BuddyWork* work = Game::Buddy::GetBuddyWork();
        CharacterObject* companion = work != nullptr ? work->character : nullptr;
        if (companion != nullptr && (companion->flags & kMotionHitDamageFlag) != 0) {
            m_hits.push_back(
                SeenHit{false, companion->pendingDamage, work->hitKindBits, work->pendingWetness, work->hitDirection});
            companion->flags &= ~kMotionHitDamageFlag;
            companion->pendingDamage = 0;
            work->hitKindBits = 0;
            work->pendingWetness = 0.0f;
        }
    }
    size_t PlayerHits() const
    {
        size_t n = 0;
        for (const SeenHit& hit : m_hits)
            n += hit.onPlayer ? 1 : 0;
        return n;
    }
    bool HasNamedEffect(CharacterObject* c, const std::string& name) const
    {
        for (const auto& entry : c->effects.GetEntries())
            if (name == entry.name)
                return true;
        return false;
    }

    testsupport::MotionPackRig m_rig;
    testsupport::RecordingSkeleton m_attackerSkeleton;
    testsupport::RecordingSkeleton m_targetSkeleton;
    Game::Player::PlayerObject* m_player = nullptr;
    CharacterObject* m_target = nullptr;
    CharacterObject* m_attacker = nullptr;
    std::vector<SeenHit> m_hits;
};

TEST_F(CharacterMotionEventsTest, EventTimesFollowTheSubStep)
{
    Build(0);
    Start(m_attacker, kEvents);
    EXPECT_TRUE(HasNamedEffect(m_attacker, "fx_start")) << "an effect at 0 starts on the first sub-step";
    const std::string clipped(47, 'L');  // kept to 47 characters, read within its field
    RunUntil(m_attacker, 0.48f);
    EXPECT_FALSE(HasNamedEffect(m_attacker, clipped));
    RunUntil(m_attacker, 0.51f);
    EXPECT_TRUE(HasNamedEffect(m_attacker, clipped)) << "30 frames of 1/60 s: 0.5 s";
    RunUntil(m_attacker, 0.73f);
    EXPECT_TRUE(HasNamedEffect(m_attacker, clipped));
    RunUntil(m_attacker, 0.76f);
    EXPECT_FALSE(HasNamedEffect(m_attacker, clipped)) << "stopped at 0.75 s by its clipped name";
    RunUntil(m_attacker, 0.99f);
    EXPECT_TRUE(HasNamedEffect(m_attacker, "fx_start"));
    RunUntil(m_attacker, 1.0f);
    EXPECT_FALSE(HasNamedEffect(m_attacker, "fx_start")) << "an event at the motion's length fires at the end";
}

TEST_F(CharacterMotionEventsTest, TheAttackLandsOnceTheWindowIsReached)
{
    Build(0x1);
    // Off the attack's axis, so that the hit direction tells the point.
    m_targetSkeleton.joints[2] = Translation(50.0f, 0.0f, 100.0f);
    Start(m_attacker, kAttack);
    EXPECT_EQ(m_attacker->animation.interactionWindowState, 1);
    RunUntil(m_attacker, kWindowStart - kEventStep);
    EXPECT_EQ(PlayerHits(), 0u);
    RunUntil(m_attacker, kWindowEnd);
    ASSERT_EQ(PlayerHits(), 1u) << "one hit per window";
    ASSERT_EQ(m_hits.size(), 1u);
    const SeenHit& hit = m_hits[0];
    EXPECT_EQ(hit.damage, 40);
    EXPECT_EQ(hit.code, 0x1);
    EXPECT_FLOAT_EQ(hit.wetnessChange, 0.3f);
    // From the window point (0, 0, 50) through joint 2 to (50, 0, 100).
    EXPECT_FLOAT_EQ(hit.direction.x, 0.70710677f);
    EXPECT_FLOAT_EQ(hit.direction.z, 0.70710677f);
    EXPECT_EQ(m_attacker->animation.interactionWindowState, 4);
}

TEST_F(CharacterMotionEventsTest, ReachAndLifeDecideTheHit)
{
    struct Case {
        const char* name;
        float distance;
        int32_t hitPoints;
        uint32_t attackerFlags;
        bool touchLocked;
        size_t hits;
    } cases[] = {
        {"within reach + 29.9", kReach + 29.9f, 100, 0, false, 1},
        {"at reach + 30", kReach + 30.0f, 100, 0, false, 0},
        {"a player without hit points", kReach, 0, 0, false, 0},
        {"an attacker that never hits", kReach, 100, 0x40, false, 0},
        {"a touch flow holding the touch lock", kReach, 100, 0, true, 0},
    };
    Build(0x1);
    const uint32_t flags = m_attacker->flags;
    for (const Case& c : cases) {
        m_hits.clear();
        PlaceTarget(50.0f + c.distance);
        m_target->hitPoints = c.hitPoints;
        std::optional<testsupport::RunningTouchScope> touch;
        if (c.touchLocked)
            touch.emplace();  // its start sets the touch-mode lock
        m_attacker->flags = flags | c.attackerFlags;
        Start(m_attacker, kAttack);
        RunUntil(m_attacker, kWindowEnd);
        EXPECT_EQ(PlayerHits(), c.hits) << c.name;
    }
}

// Her dodge motion's script opens the avoid window; the attack window that
// finds it open takes the dodge (avoid taken), lets her pass unhurt and
// raises her enemy alert from the attacker. Leaving the motion closes both.
TEST_F(CharacterMotionEventsTest, ADodgeFromShortlyBeforeTheWindowPreventsTheHit)
{
    Build(0x1);
    // Off the attack's axis, so that the alert direction tells the attacker.
    m_targetSkeleton.joints[2] = Translation(50.0f, 0.0f, 100.0f);
    struct Case {
        const char* name;
        float dodgeAt;
        size_t hits;
        int32_t state;
    } cases[] = {
        // First the late one: the alert the early one raises stays up.
        {"dodge after the window start", kWindowStart + 2.0f * kEventStep, 1, 4},
        {"dodge 1/6 s before the window", kWindowStart - 1.0f / 6.0f, 0, 3},
    };
    for (const Case& c : cases) {
        m_hits.clear();
        Start(m_target, kIdle);
        ASSERT_FALSE(m_player->IsEvadeWindowOpen()) << c.name << ": her dodge motion's end closes it";
        Start(m_attacker, kAttack);
        RunUntil(m_attacker, c.dodgeAt);
        Start(m_target, kDodge);
        RunUntil(m_target, 3.0f * kEventStep);
        ASSERT_TRUE(m_player->IsAvoidWindowSet()) << c.name;
        EXPECT_FALSE(m_player->IsEnemyAlert()) << c.name;
        RunUntil(m_attacker, kWindowEnd);
        EXPECT_EQ(PlayerHits(), c.hits) << c.name;
        EXPECT_EQ(m_attacker->animation.interactionWindowState, c.state) << c.name;
        const bool taken = c.hits == 0;
        EXPECT_EQ(m_player->IsAvoidTaken(), taken) << c.name;
        EXPECT_EQ(m_player->IsEnemyAlert(), taken) << c.name;
        if (taken) {
            // From the attacker's joint 2 at the origin to hers at (50, 0, 100).
            EXPECT_FLOAT_EQ(m_player->GetEvadeDirection().x, 0.4472136f) << c.name;
            EXPECT_FLOAT_EQ(m_player->GetEvadeDirection().z, 0.8944272f) << c.name;
        }
    }
    Start(m_target, kIdle);
    EXPECT_FALSE(m_player->IsAvoidTaken()) << "avoid taken goes with the window";
}

TEST_F(CharacterMotionEventsTest, AFrozenAttackerHasNoWindowButItsEventsRun)
{
    Build(0x1);
    Start(m_attacker, kAttack);
    m_attacker->stopTimer = 10.0f;
    m_attacker->stopOverride = 0.0f;
    RunUntil(m_attacker, kWindowEnd);
    EXPECT_EQ(PlayerHits(), 0u);

    m_attacker->stopOverride = 1.0f;  // an override lets the window run
    Start(m_attacker, kAttack);
    RunUntil(m_attacker, kWindowEnd);
    EXPECT_EQ(PlayerHits(), 1u);

    m_attacker->stopOverride = 0.0f;
    Start(m_attacker, kEvents);
    EXPECT_TRUE(HasNamedEffect(m_attacker, "fx_start")) << "the freeze stops only the window";
}

TEST_F(CharacterMotionEventsTest, TheCompanionIsHitOncePerArming)
{
    Build(0x1);
    PlaceTarget(10000.0f);
    CharacterObject* companion = m_rig.Make(7, 3);
    ASSERT_NE(companion, nullptr);
    testsupport::RecordingSkeleton skeleton;
    skeleton.SetJoints({2});
    skeleton.joints[2] = Translation(0.0f, 0.0f, 60.0f);
    companion->model = skeleton.Model();
    companion->modelOps = &testsupport::RecordingSkeletonOperations();
    Game::Buddy::BuddyWork* work = Game::Buddy::SetBuddyCharacter(companion);
    ASSERT_NE(work, nullptr);

    Start(m_attacker, kAttack);
    EXPECT_TRUE(m_attacker->animation.companionArmed);
    RunUntil(m_attacker, kWindowEnd);
    ASSERT_EQ(m_hits.size(), 1u) << "once, though the window spans sub-steps";
    EXPECT_FALSE(m_hits[0].onPlayer);
    EXPECT_EQ(m_hits[0].damage, 40);
    EXPECT_EQ(m_hits[0].code, 0x1);
    EXPECT_FLOAT_EQ(m_hits[0].wetnessChange, 0.3f) << "the hit's wetness waits for her next wetness step";
    EXPECT_FALSE(m_attacker->animation.companionArmed);

    Start(m_attacker, kAttack);  // a new start arms again
    RunUntil(m_attacker, kWindowEnd);
    EXPECT_EQ(m_hits.size(), 2u);
    companion->model = nullptr;
}

TEST_F(CharacterMotionEventsTest, ACounteringAttackerLosesItsLifeOnTheHit)
{
    Build(0x1);
    m_attacker->flags |= 0x200000;
    m_attacker->hitPoints = 250;
    Start(m_attacker, kAttack);
    RunUntil(m_attacker, kWindowEnd);
    ASSERT_EQ(PlayerHits(), 1u);
    EXPECT_EQ(m_attacker->hitPoints, 0);
    EXPECT_EQ(m_attacker->lastDamage, 250);
}

TEST_F(CharacterMotionEventsTest, TheDodgeHintReachesReachPlus100)
{
    Build(0x1);
    struct Case {
        const char* name;
        float distance;
        bool controlMode;
        bool wet;
        uint8_t shown;
    } cases[] = {
        {"near: within reach + 100", kReach + 99.0f, true, false, 1},
        {"far: at reach + 100, the Finder down", kReach + 100.0f, true, false, 0},
        {"control mode off", kReach + 50.0f, false, false, 0},
        {"a wet player", kReach + 50.0f, true, true, 0},
    };
    for (const Case& c : cases) {
        m_player->dodgeHintShown = 0;
        m_player->dodgeHintDirection = Math::Vector4{};
        m_player->SetControlMode(c.controlMode);
        m_player->ChangeWetState(c.wet);
        PlaceTarget(50.0f + c.distance);
        Start(m_attacker, kAttack);
        testsupport::MotionPackRig::Frame(m_attacker, kEventStep);
        EXPECT_EQ(m_player->dodgeHintShown, c.shown) << c.name;
        if (c.shown != 0) {
            EXPECT_FLOAT_EQ(m_player->dodgeHintDirection.z, 1.0f) << "from the window point to the player: " << c.name;
            EXPECT_FLOAT_EQ(m_player->dodgeHintDirection.y, 0.0f) << c.name;
        }
    }
}

TEST_F(CharacterMotionEventsTest, TypeTablesSetCurvesAndSpeedsAtTheStart)
{
    Build(0);
    struct Case {
        int32_t type;
        int32_t motion;
        int32_t curve;
        float speed;
    } cases[] = {{28, 23, 1, 1.0f}, {33, 28, 7, 1.0f}, {36, 24, 15, 1.0f}, {40, 22, 24, 1.0f},
                 {35, 19, -1, 4.0f}, {41, 23, -1, 1.0f}, {36, 23, -1, 1.0f}};
    uint16_t id = 10;
    for (const Case& c : cases) {
        CharacterObject* ch = m_rig.Make(c.type, id++);
        ASSERT_NE(ch, nullptr);
        Start(ch, c.motion);
        EXPECT_EQ(ch->animation.curveId, c.curve) << c.type << "/" << c.motion;
        EXPECT_FLOAT_EQ(ch->animation.GetSpeed(), c.speed) << c.type << "/" << c.motion;
    }
}

TEST_F(CharacterMotionEventsTest, APairedMotionLandsAtTheSourcesTime)
{
    Build(0);
    Character::ClearGroundEffectCalls();
    m_target->animation.PlayMotionOf(m_attacker, kPairedLanding, 0, 0.0f, 1.0f, 0.0f);
    testsupport::MotionPackRig::Frame(m_target, kEventStep);
    RunUntil(m_target, 17.0f / 30.0f - kEventStep);
    EXPECT_TRUE(Character::GetGroundEffectCalls().empty());
    RunUntil(m_target, 17.0f / 30.0f + kEventStep);
    ASSERT_EQ(Character::GetGroundEffectCalls().size(), 1u);
    EXPECT_EQ(Character::GetGroundEffectCalls()[0].kind, Character::GroundEffectCall::kFall);
    EXPECT_EQ(Character::GetGroundEffectCalls()[0].character, m_target);

    // The same motion of the character's own set lands nowhere.
    Character::ClearGroundEffectCalls();
    Start(m_target, kPairedLanding);
    RunUntil(m_target, 0.9f);
    EXPECT_TRUE(Character::GetGroundEffectCalls().empty());
}

TEST_F(CharacterMotionEventsTest, WalkingMotionsTouchTheGroundTwice)
{
    Build(0);
    struct Case {
        int32_t motion;
        float first, second;
    } cases[] = {{15, 2.0f / 30.0f, 0.8f}, {24, 0.2f, 0.6f}};
    for (const Case& c : cases) {
        Character::ClearGroundEffectCalls();
        Start(m_target, c.motion);
        RunUntil(m_target, c.first - kEventStep);
        EXPECT_TRUE(Character::GetGroundEffectCalls().empty()) << c.motion;
        RunUntil(m_target, c.first + kEventStep);
        ASSERT_EQ(Character::GetGroundEffectCalls().size(), 1u) << c.motion;
        EXPECT_EQ(Character::GetGroundEffectCalls()[0].value, 0) << c.motion;
        RunUntil(m_target, c.second + kEventStep);
        ASSERT_EQ(Character::GetGroundEffectCalls().size(), 2u) << c.motion;
        EXPECT_EQ(Character::GetGroundEffectCalls()[1].kind, Character::GroundEffectCall::kFootstep);
        EXPECT_EQ(Character::GetGroundEffectCalls()[1].value, 1) << "the second contact: " << c.motion;
    }
    Character::ClearGroundEffectCalls();
    Start(m_target, 16);
    RunUntil(m_target, 0.9f);
    EXPECT_TRUE(Character::GetGroundEffectCalls().empty()) << "other motions have no contacts";
}

// Every footstep of a session passes through the log and nothing in the game
// empties it: it keeps the newest calls only.
TEST_F(CharacterMotionEventsTest, TheGroundEffectLogKeepsOnlyTheNewestCalls)
{
    Build(0);
    Character::ClearGroundEffectCalls();
    for (int32_t i = 0; i < 8; ++i)
        Character::StartLandingEffect(m_target);
    for (size_t i = 0; i < Character::kGroundEffectLogSize; ++i)
        Character::StartGroundContactEffect(m_target, static_cast<int32_t>(i % 2));
    const std::vector<Character::GroundEffectCall>& calls = Character::GetGroundEffectCalls();
    ASSERT_EQ(calls.size(), Character::kGroundEffectLogSize);
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].kind, Character::GroundEffectCall::kFootstep) << "the landings are the oldest: " << i;
        EXPECT_EQ(calls[i].value, static_cast<int32_t>(i % 2)) << i;
    }
    Character::StartLandingEffect(m_target);
    ASSERT_EQ(calls.size(), Character::kGroundEffectLogSize);
    EXPECT_EQ(calls.back().kind, Character::GroundEffectCall::kFall);
    EXPECT_EQ(calls.front().value, 1) << "the oldest footstep went";
    Character::ClearGroundEffectCalls();
}

TEST_F(CharacterMotionEventsTest, AGraspHitCouplesThePairAndEndsTheAttackersStop)
{
    Build(0x1);
    m_attackerSkeleton.joints[1] = Translation(0.0f, 0.0f, 0.0f);
    m_targetSkeleton.joints[1] = Translation(0.0f, 0.0f, 140.0f);
    Start(m_attacker, kGraspAttack);
    m_attacker->ApplyStop(5.0f, 1.0f);  // stopped, but the override lets it attack
    ASSERT_GT(m_attacker->stopTimer, 0.0f);
    RunUntil(m_attacker, kWindowEnd);
    ASSERT_EQ(PlayerHits(), 1u);
    EXPECT_FLOAT_EQ(m_hits[0].wetnessChange, 0.2f) << "the grasp leaves its own change in place of the hit's";
    EXPECT_EQ(m_attacker->GetActLink().linked, 1);
    EXPECT_EQ(m_target->GetActLink().linked, 1);
    EXPECT_EQ(m_attacker->GetActLink().partner, m_target);
    EXPECT_FLOAT_EQ(m_attacker->GetActLink().matrix.r[3].z, 140.0f) << "at the victim's joint 1";
    EXPECT_FALSE(m_attacker->stopTimer > 0.0f);

    // Without a grasp record for the pair only the change is stored.
    m_target->GetActLink().Reset();
    m_attacker->GetActLink().Reset();
    m_hits.clear();
    m_attacker->animation.interactionWindowState = 0;
    Start(m_attacker, kGraspAttack - 1);
    Start(m_attacker, kAttack);
    RunUntil(m_attacker, kWindowEnd);
    ASSERT_EQ(PlayerHits(), 1u);
    EXPECT_FLOAT_EQ(m_hits[0].wetnessChange, 0.3f) << "no grasp bit on this motion";
    EXPECT_EQ(m_attacker->GetActLink().linked, 0);
}

// The effect an event starts is created from a record built from the
// event: on the character, at the joint its id names, placed and coloured
// as the event says.
TEST_F(CharacterMotionEventsTest, AnEventsEffectIsPlacedOnTheJointItNames)
{
    testsupport::EffectManagerRig effects{true, {"fx_start", "fx_placed"}};
    effects.Manager().SetCreator(Effect::kToolAttachEffectControlObject, &CreateToolRecord);
    g_toolRecords.clear();
    Build(0);
    Start(m_attacker, kEvents);
    ASSERT_TRUE(HasNamedEffect(m_attacker, "fx_placed"));
    ASSERT_EQ(g_toolRecords.size(), 2u) << "fx_start and fx_placed (the long name is no effect of the package)";
    const ToolRecord& plain = g_toolRecords[0];
    EXPECT_EQ(plain.kind, Effect::kToolAttachEffectControlObject);
    EXPECT_EQ(plain.request.target, &m_attacker->GetKey()) << "the character that plays the motion";
    EXPECT_EQ(plain.request.joint, 0) << "selector 0: the id is byte 93";
    const Effect::ToolAttachEffectParam& placed = g_toolRecords[1].request;
    EXPECT_EQ(placed.target, &m_attacker->GetKey());
    EXPECT_EQ(placed.joint, 12);
    EXPECT_EQ(placed.tool.preRoll, 2) << "the attach mode";
    const float position[3] = {1.5f, -2.5f, 0.01f};
    const float scale[3] = {1.0f, 2.0f, 0.5f};
    const float rotation[4] = {0.5f, -1.0f, 0.0f, 1.0f};
    const int32_t colour[4] = {-1, 255, 0, -1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(placed.tool.position[i], position[i]) << i;
        EXPECT_FLOAT_EQ(placed.tool.scale[i], scale[i]) << i;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(placed.tool.rotation[i], rotation[i]) << i;
        EXPECT_EQ(placed.tool.colour[i], colour[i]) << i;
    }
    EXPECT_EQ(placed.tool.secondQueue, 0);
}

}  // namespace
