#include <gtest/gtest.h>

#include "act/ante_mortem/ante_mortem_names.h"
#include "character/character_handle.h"
#include "support/act/story_actor_rig.h"

namespace {

namespace Move = CharacterAct::ANTE_MORTEM_MoveBehavior::AnteMortemMoveAct;
namespace Keys = Act::Keys;
using testsupport::MotionTablePack;

class AnteMortemMoverTest : public testsupport::StoryActorRigTest {
protected:
    void SetUp() override
    {
        StoryActorRigTest::SetUp();
        MakeStoryActor(12);
    }
    // Moves as the other trees leave them.
    void Unsettle()
    {
        Moves().mode = 0;
        Moves().facingRule = 3;
        Moves().speed = 7.0f;
        Moves().maximumSpeed = 50.0f;
        Moves().acceleration = 100.0f;
    }
    void ExpectStopped()
    {
        EXPECT_EQ(Moves().speed, 0.0f);
        EXPECT_EQ(Moves().minimumSpeed, 0.0f);
        EXPECT_EQ(Moves().maximumSpeed, 500.0f);
        EXPECT_EQ(Moves().acceleration, 0.0f);
    }
};

TEST_F(AnteMortemMoverTest, TurnsPlayTheirMotionThenStandOrWalkOnceItEnded)
{
    struct Case {
        int32_t act;
        int32_t turnMotion;
        bool forced;
        int32_t after;        // the motion once the turn ended
        bool endsAct;         // EndActRequest when it ended
        bool facingCleared;   // facing rule 0 when it ended
    };
    const Case cases[] = {
        {Move::TURN_LEFT, 2, false, 0, true, false},
        {3, 3, false, 0, true, false},
        {4, 4, false, 0, true, false},
        {Move::TURN_RIGHT_AROUND, 5, false, 0, true, false},
        {Move::ANTE_MORTEM_LEFT_TURN, 2, true, 0, false, true},
        {10, 4, true, 0, false, true},
        {11, 3, true, 0, false, true},
        {Move::ANTE_MORTEM_RIGHT_TURN_AROUND, 5, true, 0, false, true},
        {Move::ANTE_MORTEM_LEFT_TURN_TO_WALK, 2, true, 6, false, true},
        {14, 4, true, 6, false, true},
        {15, 3, true, 6, false, true},
        {Move::ANTE_MORTEM_RIGHT_TURN_AROUND_TO_WALK, 5, true, 6, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.act);
        MotionTablePack::Play(actor, 9);
        Unsettle();
        Board().GetBool(Keys::EndActRequest) = false;
        RunMove(c.act, true);
        EXPECT_EQ(RequestedMotion(), c.turnMotion);
        EXPECT_EQ(Moves().mode, 13);
        EXPECT_EQ(Moves().facingRule, 3) << "mode 13 with limits keeps the facing rule";
        ExpectStopped();
        // Entered again while the turn motion plays: only a forced change repeats it.
        MotionTablePack::Start(actor);
        RunMove(c.act, true);
        EXPECT_EQ(RequestedMotion(), c.forced ? c.turnMotion : -1);
        MotionTablePack::Start(actor);
        RunMove(c.act, false);
        EXPECT_EQ(RequestedMotion(), -1) << "the turn plays on";
        EXPECT_FALSE(Board().FindBool(Keys::EndActRequest));

        MotionTablePack::End(actor);
        RunMove(c.act, false);
        EXPECT_EQ(RequestedMotion(), c.after);
        EXPECT_EQ(Board().FindBool(Keys::EndActRequest), c.endsAct);
        EXPECT_EQ(Moves().facingRule, c.facingCleared ? 0 : 3);
    }
}

TEST_F(AnteMortemMoverTest, StandWalkAndEquipActsOnEntry)
{
    struct Case {
        const char* name;
        int32_t act;
        int32_t playing;
        int32_t requested;  // -1: none
        int32_t mode;       // after the run (0: untouched)
    };
    const Case cases[] = {
        {"stand from another motion", Move::STAND, 5, 0, 13},
        {"stand on motion 1", Move::STAND, 1, -1, 13},
        {"event stand", Move::EVENT_STAND, 9, 0, 13},
        {"walk in", Move::ANTE_MORTEM_WALK_IN, 0, 6, 13},
        {"walk in while walking", Move::ANTE_MORTEM_WALK_IN, 7, -1, 13},
        {"walk out", Move::ANTE_MORTEM_WALK_OUT, 0, 8, 13},
        {"thinking walk", Move::THINKING_WALK, 0, 15, 13},
        {"thinking walk on it", Move::THINKING_WALK, 15, -1, 13},
        {"camera equip", Move::DIRU_CAM_EQUIP, 0, 14, 13},
        {"never-reached stand", Move::ANTE_MORTEM_STAND, 0, -1, 0},
        {"past the list", 21, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotionTablePack::Play(actor, c.playing);
        Unsettle();
        RunMove(c.act, true);
        EXPECT_EQ(RequestedMotion(), c.requested);
        EXPECT_EQ(Moves().mode, c.mode);
        if (c.mode == 13) {
            EXPECT_EQ(Moves().facingRule, 0);
            ExpectStopped();
        }
    }
    // The camera equip does nothing after its entry; the walk out stands once its motion ended.
    MotionTablePack::Play(actor, 3);
    RunMove(Move::DIRU_CAM_EQUIP, false);
    EXPECT_EQ(RequestedMotion(), -1);
    MotionTablePack::Play(actor, 8);
    MotionTablePack::End(actor);
    Moves().facingRule = 3;
    RunMove(Move::ANTE_MORTEM_WALK_OUT, false);
    EXPECT_EQ(RequestedMotion(), 0);
    EXPECT_EQ(Moves().facingRule, 0);
}

TEST_F(AnteMortemMoverTest, MoveToTargetEndsEveryRunOutsideItsBand)
{
    Character::CharacterObject* other = MakeActor(11, 40);
    Place(other, Math::Vector4{0.0f, 0.0f, 100.0f, 1.0f});
    host->owner.target.character = other;
    Character::CharacterHandle::Link(&host->owner.target);

    MotionTablePack::Play(actor, 0);
    Unsettle();
    Board().GetFloat(Keys::TargetDistance) = 100.0f;
    RunMove(Move::MOVE_TO_TARGET, true);
    EXPECT_EQ(Moves().mode, 13);
    EXPECT_EQ(Moves().facingRule, 1) << "turn toward the target point";
    EXPECT_EQ(RequestedMotion(), 6);
    EXPECT_EQ(Moves().targetPoint.z, 100.0f);
    for (int32_t run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        MotionTablePack::Start(actor);
        Board().GetBool(Keys::EndActRequest) = false;
        RunMove(Move::MOVE_TO_TARGET, false);
        EXPECT_TRUE(Board().FindBool(Keys::EndActRequest)) << "100 is nearer than 120";
        EXPECT_EQ(RequestedMotion(), -1) << "the walk plays on";
    }
    struct Band {
        float distance;
        bool ends;
    };
    for (const Band& b : {Band{119.9f, true}, Band{120.0f, false}, Band{400.0f, false}, Band{400.5f, true}}) {
        SCOPED_TRACE(b.distance);
        Board().GetBool(Keys::EndActRequest) = false;
        Board().GetFloat(Keys::TargetDistance) = b.distance;
        RunMove(Move::MOVE_TO_TARGET, false);
        EXPECT_EQ(Board().FindBool(Keys::EndActRequest), b.ends);
    }
    // A walk that ended starts again.
    MotionTablePack::End(actor);
    RunMove(Move::MOVE_TO_TARGET, false);
    EXPECT_EQ(RequestedMotion(), 6);

    // Without a target: the stand motion, nothing else.
    Character::CharacterHandle::Unlink(&host->owner.target);
    host->owner.target.character = nullptr;
    MotionTablePack::Play(actor, 6);
    Board().GetBool(Keys::EndActRequest) = false;
    Board().GetFloat(Keys::TargetDistance) = 100.0f;
    RunMove(Move::MOVE_TO_TARGET, false);
    EXPECT_EQ(RequestedMotion(), 0);
    EXPECT_FALSE(Board().FindBool(Keys::EndActRequest));
}

TEST_F(AnteMortemMoverTest, LeavingAWalkPlaysItsEndMotionBeforeTheNextAct)
{
    struct Case {
        const char* name;
        int32_t previous;
        int32_t next;
        bool shotHit;
        int32_t playing;
        bool walkEndFirst;
    };
    const Case cases[] = {
        {"path move to stand", Move::PATH_MOVE, Move::STAND, false, 6, true},
        {"move to target to walk in", Move::MOVE_TO_TARGET, Move::ANTE_MORTEM_WALK_IN, false, 7, true},
        {"a shot hit", Move::PATH_MOVE, Move::STAND, true, 6, false},
        {"into move to target", Move::PATH_MOVE, Move::MOVE_TO_TARGET, false, 6, false},
        {"from another act", Move::ANTE_MORTEM_WALK_IN, Move::STAND, false, 6, false},
        {"not walking", Move::PATH_MOVE, Move::STAND, false, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotionTablePack::Play(actor, c.playing);
        Unsettle();
        Board().GetInt(Keys::ActAtFrameStart) = c.previous;
        Board().GetBool(Keys::ShotHit) = c.shotHit;
        RunMove(c.next, true);
        if (!c.walkEndFirst) {
            EXPECT_EQ(Moves().mode, 13) << "the next act starts at once";
            continue;
        }
        EXPECT_EQ(RequestedMotion(), 8);
        EXPECT_EQ(Moves().mode, 0) << "nothing of the next act yet";
        // While the end motion plays nothing happens.
        MotionTablePack::Start(actor);
        RunMove(c.next, false);
        EXPECT_EQ(RequestedMotion(), -1);
        EXPECT_EQ(Moves().mode, 0);
        // Once it ended, the next act's movement starts as on entry.
        MotionTablePack::End(actor);
        RunMove(c.next, false);
        EXPECT_EQ(Moves().mode, 13);
        EXPECT_EQ(Moves().facingRule, 0);
        ExpectStopped();
        EXPECT_EQ(RequestedMotion(), c.next == Move::STAND ? 0 : 6);
    }
    Board().GetBool(Keys::ShotHit) = false;
}

TEST_F(AnteMortemMoverTest, PathMoveStartsAWalkThenStandsAndEndsTheAct)
{
    PostMacro(CharacterAct::ANTE_MORTEM_ComBehavior::AnteMortemMacro::ANTE_MORTEM_PATH_MOVE);
    Unsettle();
    Step(0.1f);
    EXPECT_EQ(Board().FindInt(Keys::NextAct), Move::PATH_MOVE) << "decision act 16 is movement act 17";
    EXPECT_EQ(Moves().mode, 13);
    EXPECT_EQ(Moves().facingRule, 1);
    EXPECT_EQ(Moves().speed, 7.0f) << "only the mode and the facing rule";
    EXPECT_EQ(RequestedMotion(), 6);
    MotionTablePack::Start(actor);
    Step(0.1f);
    EXPECT_EQ(Moves().facingRule, 0);
    ExpectStopped();
    EXPECT_TRUE(Board().FindBool(Keys::EndActRequest));
    EXPECT_EQ(RequestedMotion(), -1);
}

}  // namespace
