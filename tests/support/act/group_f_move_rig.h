// A group F movement root (RootT) run step by step on a fake-world
// character: the player at the origin facing +z, the ghost (of `Type`, or
// the type MakeGhostScene names, without a behaviour set, with the rig's
// owner record) 1000 ahead of her facing her, in mode 0. A step is
// Continue: the fades and the motion advance by dt, then the root runs, so
// each step's effect can be read before the next; Enter makes a step an
// act's entering step.
//
// Header-only; for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_move_roots.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/animation_object.h"
#include "support/act/fake_character_world.h"

namespace testsupport {

template <class RootT, int32_t Type = 0>
class GroupFMoveRig : public FakeCharacterWorld {
protected:
    static constexpr uint32_t kFlagShown = 0x10000;
    static constexpr uint32_t kFlagChance = 0x80000;
    static constexpr int32_t kPostEffectVanishing = static_cast<int32_t>(0x80000002u);
    static constexpr int32_t kPostEffectDying = static_cast<int32_t>(0x80000003u);

    // Ground probes beyond 5000 from the origin miss.
    GroupFMoveRig() { floorHalfExtent = 5000.0f; }

    // The player at the origin facing +z (none when asked), the ghost at
    // `position` facing her, in mode 0, fully shown, with 100 hit points.
    void MakeScene(bool withPlayer = true, const Math::Vector4& position = Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f})
    {
        MakeGhostScene(Type, withPlayer, position);
    }
    // The same with a ghost of `type`.
    void MakeGhostScene(int32_t type, bool withPlayer, const Math::Vector4& position)
    {
        if (withPlayer) {
            ASSERT_NE(AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}), nullptr);
        }
        ghost = SpawnWithoutBehavior(type, position, 180.0f);
        ASSERT_NE(ghost, nullptr);
        Character::ActOwnerRecord& record = RecordOf(ghost);
        record.owner = ghost;
        record.acting = ghost;
        ghost->flags |= kFlagShown;
        Sense(ghost);
        bb().GetInt(CharacterAct::KeysF::BehaviorMode) = 0;
        bb().GetInt(CharacterAct::KeysF::HitPoints) = 100;
    }

    Act::Blackboard& bb() { return ghost->blackboard; }
    Character::MoveState& ms() { return ghost->moveState; }
    Math::Vector4 Position() const { return ghost->GetWorldMatrix().r[3]; }

    void Run() { m_root.Run(bb()); }
    // A step that enters `act`, leaving `previous`.
    void Enter(int32_t act, int32_t previous = -1)
    {
        bb().GetInt(CharacterAct::KeysF::CurrentAct) = act;
        bb().GetInt(CharacterAct::KeysF::ActAtStepStart) = previous;
        bb().GetBool(CharacterAct::KeysF::ActChanged) = true;
        Run();
        bb().GetBool(CharacterAct::KeysF::ActChanged) = false;
    }
    // A later step: the fades and the motion run on by dt first (a pending
    // motion starts), then the root runs.
    void Continue(float dt = kFrameTime)
    {
        Advance(dt);
        Run();
    }
    void Advance(float dt = kFrameTime)
    {
        ghost->fade0.Update(dt);
        Animation::MotionStep step;
        ghost->animation.BeginFrame(dt);
        ghost->animation.Advance(dt, ghost, &ghost->motion, &step);
    }
    // The pending request starts now, not advanced.
    void StartPending()
    {
        Animation::MotionStep step;
        ghost->animation.Update(ghost, &ghost->motion, &step);
    }
    // Plays the motion now.
    void PlayNow(int32_t motion)
    {
        ghost->animation.PlayMotion(motion, 0, 0.0f, 1.0f, 0.0f);
        StartPending();
    }
    // The playing motion's clock crosses from `from` to `to` in this frame.
    void Clock(float from, float to)
    {
        ghost->animation.SetPosition(from);
        ghost->animation.BeginFrame(kFrameTime);
        ghost->animation.SetPosition(to);
    }
    int32_t Pending() const { return ghost->animation.IsStartRequested() ? ghost->animation.GetPendingMotionId() : -1; }
    int32_t Motion() const { return ghost->animation.GetMotionId(); }
    // Whether the root asked to end the act; clears the request.
    bool TakeEnd()
    {
        bool& end = bb().GetBool(CharacterAct::KeysF::ActEndRequest);
        const bool was = end;
        end = false;
        return was;
    }
    // The ghost fully vanished (its fade at 0) or fully shown.
    void HideAtOnce()
    {
        ghost->flags &= ~kFlagShown;
        ghost->fade0.StartFadeOut(0.0f, 0.0f);
        bb().GetBool(CharacterAct::KeysF::Visible) = false;
    }

    Character::CharacterObject* ghost = nullptr;

private:
    RootT m_root;
};

}  // namespace testsupport
