// The fixture for a ghost kind's movement root run frame by frame on a rig
// character: the player at the origin facing +z, the ghost of the type at
// a position facing her, bound to a motion pack of `kGhostMotionCount`
// motions; the motion clock, the fades and the decision keys are stepped
// by the test, so each frame's effect can be read before the next. Ground
// probes beyond 5000 from the origin miss.
//
// `Root` is the kind's movement root leaf (default-constructible).
//
// Header-only; for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "support/act/fake_character_world.h"
#include "support/character/motion_table_pack.h"

namespace testsupport {

template <class Root>
class GhostMoveRootRig : public FakeCharacterWorld {
protected:
    static constexpr float kRigDt = 1.0f / 60.0f;
    static constexpr int32_t kGhostMotionCount = 140;
    static constexpr float kRigFloorHalfExtent = 5000.0f;
    // The shown flag, the hit points a shown scene starts with, the most
    // fade passes a full fade may take.
    static constexpr uint32_t kRigFlagShown = 0x10000;
    static constexpr int32_t kRigHitPoints = 600;
    static constexpr int32_t kRigFadePasses = 240;

    GhostMoveRootRig() { floorHalfExtent = kRigFloorHalfExtent; }
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        ASSERT_TRUE(m_pack.Ready());
    }

    // The player at the origin facing +z (unless `withPlayer` is false),
    // the ghost of `type` at `position` facing -z, its owner record its own.
    void MakeGhostScene(int32_t type, bool withPlayer, const Math::Vector4& position)
    {
        if (withPlayer) {
            MakePlayer();
            Place(playerCharacter, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
            SetJointOffset(playerCharacter, kPositionJoint, Math::Vector4{0.0f, kWaistHeight, 0.0f, 0.0f});
        }
        ghost = MakeActor(type, kFirstSpawnId);
        ASSERT_NE(ghost, nullptr);
        Place(ghost, position, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
        SetJointOffset(ghost, kPositionJoint, Math::Vector4{0.0f, kWaistHeight, 0.0f, 0.0f});
        SetJointOffset(ghost, kHeadJoint, Math::Vector4{0.0f, kHeadHeight, 0.0f, 0.0f});
        m_pack.BindTo(ghost);
        Character::ActOwnerRecord& record = RecordOf(ghost);
        record.owner = ghost;
        record.acting = ghost;
        Sense(ghost);
        bb().GetInt(CharacterAct::KeysBC::CharacterType) = type;
    }

    // MakeGhostScene with the ghost shown, in mode 0, with hit points.
    void MakeShownGhostScene(int32_t type, bool withPlayer, const Math::Vector4& position)
    {
        MakeGhostScene(type, withPlayer, position);
        ghost->flags |= kRigFlagShown;
        bb().GetInt(CharacterAct::KeysBC::Mode) = 0;
        bb().GetInt(CharacterAct::KeysBC::HitPoints) = kRigHitPoints;
    }
    // Fade passes until the ghost is fully hidden, or fully shown again.
    void FadeOutFully()
    {
        for (int32_t i = 0; i < kRigFadePasses && ghost->GetOpacity() > 0.0f; ++i)
            ghost->fade0.Update(kRigDt);
        ASSERT_EQ(ghost->GetOpacity(), 0.0f);
    }
    void FadeInFully()
    {
        for (int32_t i = 0; i < kRigFadePasses && ghost->GetOpacity() < 1.0f; ++i)
            ghost->fade0.Update(kRigDt);
        ASSERT_EQ(ghost->GetOpacity(), 1.0f);
    }
    // The sound ids played since the ghost's `from`-th sound.
    std::vector<int32_t> SoundsSince(size_t from)
    {
        std::vector<int32_t> out;
        const std::vector<ServiceCall> calls = CallsOf(ghost, ServiceCall::kPlaySeAtJoint);
        for (size_t i = from; i < calls.size(); ++i)
            out.push_back(calls[i].a);
        return out;
    }

    Act::Blackboard& bb() { return ghost->blackboard; }
    Character::MoveState& ms() { return ghost->moveState; }
    const Math::Vector4& Position() const { return ghost->GetWorldMatrix().r[3]; }

    void Run() { m_root.Run(bb()); }
    // A frame that enters `state`, leaving `previous`.
    void Enter(int32_t state, int32_t previous = -1)
    {
        bb().GetInt(CharacterAct::KeysBC::MoveState) = state;
        bb().GetInt(CharacterAct::KeysBC::PreviousMoveState) = previous;
        bb().GetBool(CharacterAct::KeysBC::MoveStateEntered) = true;
        Run();
        bb().GetBool(CharacterAct::KeysBC::MoveStateEntered) = false;
    }
    // A later frame: the fades run on by dt first.
    void Continue(float dt = kRigDt)
    {
        ghost->fade0.Update(dt);
        Run();
    }
    // The motion plays now (taken from the pending request), or has ended.
    void PlayNow(int32_t motion) { MotionTablePack::Play(ghost, motion); }
    void StartPending() { MotionTablePack::Start(ghost); }
    void EndMotion() { MotionTablePack::End(ghost); }
    int32_t Pending() const { return ghost->animation.GetPendingMotionId(); }
    // The motion clock moves from `from` to `to` in this frame.
    void Clock(float from, float to)
    {
        ghost->animation.SetPosition(from);
        ghost->animation.BeginFrame(kRigDt);
        ghost->animation.SetPosition(to);
    }
    bool Finished() { return bb().GetBool(CharacterAct::KeysBC::MoveStateFinished); }

    Character::CharacterObject* ghost = nullptr;

private:
    MotionTablePack m_pack{kGhostMotionCount};
    Root m_root;
};

}  // namespace testsupport
