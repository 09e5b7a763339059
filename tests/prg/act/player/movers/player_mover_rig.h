// The player's movers run on the decision rig: a player character whose
// motion keys resolve to key + 1000, plus the state a mover reads of its
// animation (a one-motion pack that runs, loops or ends) and the request
// it leaves pending.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "character/character_manager.h"
#include "character/motion/animation/animation_object.h"
#include "prg/act/player/player_decision_rig.h"
#include "support/character/one_motion_pack.h"

namespace movertest {

namespace Keys = Act::Keys;
using decisiontest::kResolvedKeyOffset;

// A motion id no mover plays: what the pending request reads before.
constexpr int32_t kNothingPlayed = -7;
// The one motion of the pack SetMotion binds.
constexpr int32_t kPackMotion = 0;

class PlayerMoverTest : public decisiontest::PlayerDecisionTest {
protected:
    // The first frame of `act`: the decide raised ActEnded.
    void Enter(int32_t act)
    {
        NextAct() = act;
        Ended() = true;
        Board().GetBool(Keys::EndActRequest) = false;
        MarkNothingPlayed();
    }
    // A later frame of the act in force.
    void Continue()
    {
        Ended() = false;
        Board().GetBool(Keys::EndActRequest) = false;
        MarkNothingPlayed();
    }
    bool EndRequested() { return Board().GetBool(Keys::EndActRequest); }

    // The current motion: one that plays on, has looped (passed on) or has
    // ended; the pending request is taken.
    enum class Motion { Plays, Looped, Ended };
    void SetMotion(Motion state)
    {
        BindPack(state == Motion::Ended ? -1 : 0);
        // A frame that leaves the start's flags behind.
        if (state == Motion::Plays)
            character->animation.BeginFrame(0.0f);
        else
            Step(kPastTheEnd);
        ASSERT_EQ(character->animation.IsMotionEnded(), state == Motion::Ended);
        ASSERT_EQ(character->animation.HasChainedMotion(), state == Motion::Looped);
        MarkNothingPlayed();
    }
    // Binds a one-motion pack with follow-up `next` (see OneMotionPack),
    // kept until the next bind or the end of the test, and starts it.
    void BindPack(int16_t next)
    {
        m_pack = std::make_unique<testsupport::OneMotionPack>(0, next);
        ASSERT_TRUE(m_pack->Ready());
        character->animation.Bind(m_pack->Pack(), nullptr);
        Step(0.0f);
    }
    void Step(float dt)
    {
        character->animation.BeginFrame(dt);
        Animation::MotionStep step;
        character->animation.Advance(dt, character, &character->motion, &step);
    }

    // The model matrix at kModelAt carrying the pivot kPivot: the world
    // stands at kRootAt.
    static constexpr Math::Vector4 kModelAt{3.0f, 4.0f, 5.0f, 1.0f};
    static constexpr Math::Vector4 kPivot{0.0f, 90.0f, 0.0f, 1.0f};
    static constexpr Math::Vector4 kRootAt{3.0f, 94.0f, 5.0f, 1.0f};
    void StandOnPivot()
    {
        character->offsetMatrix.r[3] = kPivot;
        Math::Matrix44 model = character->modelMatrix;
        model.r[3] = kModelAt;
        Character::CharacterObject::SetModelMatrix(character, model, true);
    }
    static void ExpectAt(const Math::Vector4& at, const Math::Vector4& expected, const char* what)
    {
        EXPECT_NEAR(at.x, expected.x, 1e-4) << what;
        EXPECT_NEAR(at.y, expected.y, 1e-4) << what;
        EXPECT_NEAR(at.z, expected.z, 1e-4) << what;
    }

    // The current motion (the pack's motion 0) counts as a variant of key.
    void Playing(int32_t key) { SetVariantOf(key, kPackMotion); }

    // The request a mover left: the motion id, or kNothingPlayed.
    int32_t Played() const { return character->animation.GetPendingMotionId(); }
    float PlayedBlend() const { return character->animation.GetPendingBlendTime(); }
    int32_t PlayedMode() const { return character->animation.GetPendingRootMotionKind(); }
    float PlayedStart() const { return character->animation.GetPendingStartPosition(); }
    float PlayedSpeed() const { return character->animation.GetPendingSpeed(); }
    int32_t MoveMode() const { return character->moveState.mode; }

private:
    // Longer than the pack's one motion.
    static constexpr float kPastTheEnd = 5.0f;

    void MarkNothingPlayed()
    {
        character->animation.SetPendingMotion(kNothingPlayed, 0, 0.0f, 1.0f, false, 0.0f);
    }

    std::unique_ptr<testsupport::OneMotionPack> m_pack;
};

}  // namespace movertest
