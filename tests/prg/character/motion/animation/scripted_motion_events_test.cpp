// The per-type motion events beyond curves and speeds: the cloth and
// look-at holds of the playable types, type 5's loop sounds and effect, and
// type 40's effects, over a pack whose motion ids reach the telling rows.
#include <gtest/gtest.h>

#include <string>

#include "motion_pack_rig.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"

namespace {

using Character::CharacterEffectList;
using Character::CharacterObject;

constexpr float kScriptedStep = 1.0f / 60.0f;
// The highest motion id the tests play.
constexpr int32_t kLastMotion = 506;

class ScriptedMotionEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every motion 2 s long, looping, without a row of its own flags.
        std::vector<testsupport::RigMotion> motions;
        for (int32_t i = 0; i <= kLastMotion; ++i)
            motions.push_back({"M" + std::to_string(i), 120,
                               testsupport::MotionRow(static_cast<uint16_t>(i), static_cast<int16_t>(i)), {}, {}});
        ASSERT_TRUE(m_rig.Build(motions));
    }
    CharacterObject* Make(int32_t type)
    {
        CharacterObject* c = m_rig.Make(type, m_nextId++);
        EXPECT_NE(c, nullptr);
        return c;
    }
    static void Start(CharacterObject* c, int32_t motion)
    {
        c->animation.PlayMotion(motion, 0, 0.0f, 1.0f, 0.0f);
        testsupport::MotionPackRig::Frame(c, kScriptedStep);
    }
    static void RunUntil(CharacterObject* c, float until)
    {
        for (int i = 0; i < 400 && c->animation.GetPosition() < until; ++i)
            testsupport::MotionPackRig::Frame(c, kScriptedStep);
    }
    static const CharacterEffectList::Entry* Effect(const CharacterObject* c, uint32_t number)
    {
        return c->effects.Find(number);
    }

    testsupport::MotionPackRig m_rig;
    uint16_t m_nextId = 2;
};

TEST_F(ScriptedMotionEventsTest, TheClothIsHeldWhileItsMotionsKeepItAndFreedAfter)
{
    CharacterObject* c = Make(1);
    ASSERT_NE(c, nullptr);
    Start(c, 151);
    EXPECT_FALSE(c->animation.clothHeld) << "held only from 0.1 s";
    RunUntil(c, 0.1f + kScriptedStep);
    EXPECT_TRUE(c->animation.clothHeld);
    RunUntil(c, 1.5f);
    EXPECT_TRUE(c->animation.clothHeld) << "for the whole motion";
    Start(c, 150);
    EXPECT_TRUE(c->animation.clothHeld) << "a motion that keeps it";
    Start(c, 16);
    EXPECT_FALSE(c->animation.clothHeld) << "freed by a motion that does not";

    // Another type does not hold the cloth for the same motion.
    CharacterObject* other = Make(30);
    ASSERT_NE(other, nullptr);
    Start(other, 151);
    RunUntil(other, 0.5f);
    EXPECT_FALSE(other->animation.clothHeld);
}

TEST_F(ScriptedMotionEventsTest, TheGuestHoldsClothAndLookAtBetweenItsTimes)
{
    CharacterObject* guest = Make(3);
    ASSERT_NE(guest, nullptr);
    guest->lookAt.SetTargetPoint(Math::Vector4{1, 2, 3, 1}, 0);
    ASSERT_TRUE(guest->lookAt.HasTarget());
    Start(guest, 495);
    EXPECT_FALSE(guest->animation.lookAtHeld);
    RunUntil(guest, 0.1f + kScriptedStep);
    EXPECT_TRUE(guest->animation.clothHeld);
    EXPECT_TRUE(guest->animation.lookAtHeld);
    EXPECT_TRUE(guest->lookAt.IsSuspended());
    EXPECT_FALSE(guest->lookAt.HasTarget()) << "parked while suspended";
    RunUntil(guest, 5.0f / 3.0f - kScriptedStep);
    EXPECT_TRUE(guest->animation.lookAtHeld);
    RunUntil(guest, 5.0f / 3.0f + kScriptedStep);
    EXPECT_FALSE(guest->animation.clothHeld);
    EXPECT_FALSE(guest->animation.lookAtHeld);
    EXPECT_TRUE(guest->lookAt.HasTarget()) << "resumed";

    // A motion left while held lets both go.
    Start(guest, 501);
    RunUntil(guest, 0.5f);
    ASSERT_TRUE(guest->animation.lookAtHeld);
    Start(guest, 10);
    EXPECT_FALSE(guest->animation.lookAtHeld);
    EXPECT_FALSE(guest->animation.clothHeld);
    EXPECT_FALSE(guest->lookAt.IsSuspended());
}

TEST_F(ScriptedMotionEventsTest, Type18HoldsTheLookAtForItsWholeMotion)
{
    CharacterObject* c = Make(18);
    ASSERT_NE(c, nullptr);
    Start(c, 130);
    EXPECT_TRUE(c->animation.lookAtHeld) << "from the start";
    RunUntil(c, 1.9f);
    EXPECT_TRUE(c->lookAt.IsSuspended());
    Start(c, 127);
    EXPECT_FALSE(c->animation.lookAtHeld);
    EXPECT_FALSE(c->lookAt.IsSuspended());
}

TEST_F(ScriptedMotionEventsTest, Type5PlaysItsLoopSoundsAndEffectAtOneSecond)
{
    Sound::GameSeManager& se = Sound::GameSoundManager::GetSeManager();
    se.StopLoops25645();
    CharacterObject* c = Make(5);
    ASSERT_NE(c, nullptr);
    Start(c, 299);
    RunUntil(c, 1.0f - kScriptedStep);
    EXPECT_FALSE(se.AreLoops25645On());
    EXPECT_EQ(Effect(c, 26), nullptr);
    RunUntil(c, 1.0f + kScriptedStep);
    EXPECT_TRUE(se.AreLoops25645On());
    const CharacterEffectList::Entry* e = Effect(c, 26);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->endMode, CharacterEffectList::kEndOffMotions);
    EXPECT_EQ(e->motions[0], 299);
    EXPECT_EQ(e->motions[1], 300);
    se.StopLoops25645();
}

TEST_F(ScriptedMotionEventsTest, Type40StartsItsEffectAtTheStartOfMotion1AndLateInMotion2)
{
    CharacterObject* c = Make(40);
    ASSERT_NE(c, nullptr);
    Start(c, 1);
    const CharacterEffectList::Entry* e = Effect(c, 73);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->endMode, CharacterEffectList::kEndOffMotionOrAtFrame);
    EXPECT_EQ(e->motions[0], 1);
    EXPECT_EQ(e->frames[0], 150.0f);
    Start(c, 1);
    // The type's standing effect may stand beside it: count only effect 73.
    size_t starts = 0;
    for (const CharacterEffectList::Entry& entry : c->effects.GetEntries())
        starts += entry.number == 73 ? 1 : 0;
    EXPECT_EQ(starts, 1u) << "unique";

    CharacterObject* late = Make(40);
    ASSERT_NE(late, nullptr);
    Start(late, 2);
    RunUntil(late, 1.9f);
    EXPECT_EQ(Effect(late, 73), nullptr) << "motion 2 is 2 s long: 3 s is never reached";
}

}  // namespace
