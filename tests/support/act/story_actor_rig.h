// A fixture for the story actors' behaviours (ante-mortem and sleep) on the
// behaviour rig: one actor of a chosen type with a motion table of 16
// motions (keys 0-15 are its motion numbers), its behaviour built and
// installed through the create-behaviour dispatcher, and steps that run
// the host's Decide and Move as the behaviour pass does (without the
// sensor pass, so tests set the sensed keys themselves).
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include "act/behavior_factories.h"
#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/act/act_name_list.h"
#include "support/act/behavior_rig.h"
#include "support/character/motion_table_pack.h"

namespace testsupport {

class StoryActorRigTest : public BehaviorRigTest {
protected:
    static constexpr uint16_t kActorId = 10;
    static constexpr int32_t kMotionCount = 16;

    // The actor with its motions, then its behaviour (whose installation
    // runs the start-up tree and one Move).
    void MakeStoryActor(int32_t type)
    {
        ASSERT_TRUE(motions.Ready());
        actor = MakeActor(type, kActorId);
        ASSERT_NE(actor, nullptr);
        motions.BindTo(actor);
        ASSERT_TRUE(CharacterAct::CreateBehaviorForType(type, actor));
        host = static_cast<Character::ActMacroDataBehavior*>(actor->behavior);
        ASSERT_NE(host, nullptr);
    }
    Act::Blackboard& Board() { return actor->blackboard; }
    Character::MoveState& Moves() { return actor->moveState; }

    // One Decide and one Move. Afterwards CurrentAct holds the act in
    // decision numbering, NextAct in movement numbering.
    void Step(float dt)
    {
        host->Decide(&Board(), actor, dt);
        host->Move(&Board(), actor);
    }
    // Posts the macro at a position of the behaviour's macro list (the
    // blackboard holds its global id between runs).
    void PostMacro(int32_t position)
    {
        Board().GetInt(Act::Keys::MacroIndex) = Character::ActNameList::ToGlobal(host->macros, position);
    }
    // The posted macro's position, -1 when none is posted.
    int32_t PostedMacro() { return Character::ActNameList::ToLocal(host->macros, Board().FindInt(Act::Keys::MacroIndex)); }

    // One run of the movement root on the act (movement numbering).
    void RunMove(int32_t act, bool entered)
    {
        Board().GetInt(Act::Keys::NextAct) = act;
        Board().GetBool(Act::Keys::ActEnded) = entered;
        host->moveRoot->Run(Board());
    }
    // The motion requested since the last start, -1 when none is.
    int32_t RequestedMotion() const
    {
        return actor->animation.IsStartRequested() ? actor->animation.GetPendingMotionId() : -1;
    }

    MotionTablePack motions{kMotionCount};
    Character::CharacterObject* actor = nullptr;
    Character::ActMacroDataBehavior* host = nullptr;
};

}  // namespace testsupport
