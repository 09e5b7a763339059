// A hanged ghost's (KUBITSURI_K or KUBITSURI_G) movement root run step by
// step on a fake-world character: the
// player at the origin facing +z, the ghost (of `Type`, without a behaviour
// set, with the rig's owner record) ahead of her facing her. A step is
// Continue: the fades and the motion advance by dt, then the root runs, so
// each step's effect can be read before the next; Enter makes a step an
// act's entry step. The floor ends 5000 from the origin (probes beyond
// miss: the no-ground area).
//
// Header-only; for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/animation_object.h"
#include "support/act/fake_character_world.h"

namespace testsupport {

template <class RootT, int32_t Type>
class KubitsuriMoveRig : public FakeCharacterWorld {
protected:
    static constexpr uint32_t kFlagShown = 0x10000;
    static constexpr uint32_t kFlagChance = 0x80000;
    static constexpr uint32_t kFlagFinished = 0x200;
    static constexpr int32_t kPostEffectVanishing = static_cast<int32_t>(0x80000002u);
    static constexpr int32_t kPostEffectDying = static_cast<int32_t>(0x80000003u);
    // Where the floor ends (either axis).
    static constexpr float kFloorEdge = 5000.0f;

    KubitsuriMoveRig() { floorHalfExtent = kFloorEdge; }

    // The player at the origin facing +z (none when asked), the ghost at
    // `position` facing her in `mode`, fully shown, with hit points.
    void MakeScene(int32_t mode, bool withPlayer = true,
                   const Math::Vector4& position = Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f})
    {
        if (withPlayer) {
            ASSERT_NE(AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}), nullptr);
        }
        ghost = SpawnWithoutBehavior(Type, position, 180.0f);
        ASSERT_NE(ghost, nullptr);
        Character::ActOwnerRecord& record = RecordOf(ghost);
        record.owner = ghost;
        record.acting = ghost;
        ghost->flags |= kFlagShown;
        Sense(ghost);
        bb().GetInt(CharacterAct::KeysF::BehaviorMode) = mode;
        bb().GetInt(CharacterAct::KeysF::HitPoints) = 100;
    }

    Act::Blackboard& bb() { return ghost->blackboard; }
    Character::MoveState& ms() { return ghost->moveState; }
    Math::Vector4 Position() const { return ghost->GetWorldMatrix().r[3]; }
    // Moves the ghost (its joints follow at once).
    void MoveTo(const Math::Vector4& p)
    {
        Math::Matrix44 world = ghost->GetWorldMatrix();
        world.r[3] = p;
        Character::CharacterObject::SetWorldMatrix(ghost, world);
        FollowJoints();
    }

    // One run of the root, the joints first brought to where the ghost stands.
    void Run()
    {
        FollowJoints();
        m_root.Run(bb());
    }
    // Visible as the sensor pass would read it from the shown flag.
    void SenseVisible() { bb().GetBool(CharacterAct::KeysF::Visible) = (ghost->flags & kFlagShown) != 0; }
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
        FollowJoints();
    }
    // Plays the motion now.
    void PlayNow(int32_t motion)
    {
        ghost->animation.PlayMotion(motion, 0, 0.0f, 1.0f, 0.0f);
        Animation::MotionStep step;
        ghost->animation.Update(ghost, &ghost->motion, &step);
    }
    // The playing motion's clock crosses from `from` to `to` in this frame.
    void Clock(float from, float to)
    {
        ghost->animation.SetPosition(from);
        ghost->animation.BeginFrame(kFrameTime);
        ghost->animation.SetPosition(to);
    }
    // A step in which the playing motion's clock crosses `t`.
    void RunAt(float t)
    {
        Clock(t - 0.001f, t + 0.001f);
        Run();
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
    // The ghost fully vanished at once.
    void HideAtOnce()
    {
        ghost->flags &= ~kFlagShown;
        ghost->fade0.StartFadeOut(0.0f, 0.0f);
        bb().GetBool(CharacterAct::KeysF::Visible) = false;
    }
    // The last Finder row the root selected (-1: none).
    int32_t LastRow()
    {
        const auto rows = CallsOf(ghost, ServiceCall::kSetTargetRow);
        return rows.empty() ? -1 : rows.back().a;
    }
    int32_t CountOf(ServiceCall::Service service) { return static_cast<int32_t>(CallsOf(ghost, service).size()); }
    // The ground searches around the target (the player) that placed the ghost.
    std::vector<ServiceCall> SearchesAroundTarget()
    {
        return CallsOf(playerCharacter, ServiceCall::kFindGroundPointInPlayerSight);
    }

    Character::CharacterObject* ghost = nullptr;

private:
    RootT m_root;
};

}  // namespace testsupport
