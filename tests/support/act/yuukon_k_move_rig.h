// YUUKON_K's movement root on the group F move rig (group_f_move_rig.h):
// the ghost is type 58 (or 59, which runs the same root), on the ground,
// its type id on its blackboard as the behaviour set writes it; its
// motions have fixed lengths and follow-ups. Beside the scene: stepping
// until a motion ends, an act ends or a motion plays, and the last calls
// of the watched services.
//
// Header-only; for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "act/group_f/group_f_numbers.h"
#include "support/act/fake_character_world.h"
#include "support/act/group_f_move_rig.h"
#include "system/fade_timer.h"

namespace testsupport {

class YuukonKMoveRig : public GroupFMoveRig<CharacterAct::YUUKON_K_MoveBehavior::Root, 58> {
protected:
    static constexpr int32_t kYuukonKType = 58;
    static constexpr int32_t kYuukonGType = 59;
    static constexpr int32_t kSeShotHitY = 106240;
    static constexpr int32_t kSeVanishY = 25634;
    static constexpr uint32_t kFlagShotHitY = 0x20;
    static constexpr uint32_t kFlagHitsY = 0x40 | 0x80;
    static constexpr uint32_t kFlagDyingY = 0x100;
    static constexpr uint32_t kFlagFinishedY = 0x200;
    static constexpr uint32_t kFlagChanceBlockedY = 0x100000;

    void MakeScene(bool withPlayer = true, const Math::Vector4& position = Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f},
                   int32_t type = kYuukonKType)
    {
        // Lengths the tests step through: the walks loop, the closing
        // motions are short, the knock-downs lie down (71 -> 72 -> 73,
        // 74 -> 75 -> 76), the hits and the death outlast their timed
        // steps, the boss direction outlasts 20 s.
        SetMotion(1, 2.0f, 0, 1, true);
        SetMotion(4, 2.0f, 0, 4, true);
        SetMotion(7, 2.0f, 0, 7, true);
        SetMotion(10, 2.0f, 0, 10, true);
        SetMotion(3, 1.0f);
        SetMotion(6, 1.0f);
        SetMotion(9, 1.0f);
        SetMotion(12, 1.0f);
        SetMotion(71, 4.0f, 0, 72);
        SetMotion(72, 2.0f, 0, 73);
        SetMotion(73, 1.0f);
        SetMotion(74, 5.0f, 0, 75);
        SetMotion(75, 2.0f, 0, 76);
        SetMotion(76, 1.0f);
        SetMotion(77, 3.0f);
        SetMotion(78, 3.0f);
        SetMotion(81, 6.0f);
        SetMotion(85, 21.0f);
        MakeGhostScene(type, withPlayer, position);
        bb().GetInt(CharacterAct::KeysF::CharacterTypeId) = type;
        bb().GetFloat(CharacterAct::KeysF::HitPointRatio) = 1.0f;
        bb().GetBool(CharacterAct::KeysF::Visible) = true;
    }
    // Runs the motion and fades on without the root until the motion ends.
    void AdvanceUntilEnded(int32_t limit = 600)
    {
        for (int32_t i = 0; i < limit && !ghost->animation.IsMotionEnded(); ++i)
            Advance();
    }
    void StepUntilEnded(int32_t limit = 600)
    {
        for (int32_t i = 0; i < limit && !ghost->animation.IsMotionEnded(); ++i)
            Continue();
    }
    // Steps until the root asks to end the act; false when it never does.
    bool StepUntilEnd(int32_t limit = 600)
    {
        for (int32_t i = 0; i < limit; ++i) {
            Continue();
            if (TakeEnd())
                return true;
        }
        return false;
    }
    // Steps until `motion` plays (the step that sees it included).
    bool StepUntilMotion(int32_t motion, int32_t limit = 600)
    {
        for (int32_t i = 0; i < limit; ++i) {
            Continue();
            if (Motion() == motion)
                return true;
        }
        return false;
    }
    // The warp searches around the target, logged on the player.
    std::vector<ServiceCall> Searches() { return CallsOf(playerCharacter, ServiceCall::kFindGroundPointInPlayerSight); }
    size_t CountOf(ServiceCall::Service service) { return CallsOf(ghost, service).size(); }
    // The last call of the service (a = -1, and a failure, when none).
    ServiceCall LastOf(ServiceCall::Service service)
    {
        const std::vector<ServiceCall> calls = CallsOf(ghost, service);
        if (calls.empty()) {
            ADD_FAILURE() << "no call of service " << service;
            ServiceCall none;
            none.a = -1;
            return none;
        }
        return calls.back();
    }
    int32_t LastRow() { return LastOf(ServiceCall::kSetTargetRow).a; }
    // The ghost's forward axis.
    Math::Vector4 Forward() const { return ghost->GetWorldMatrix().r[2]; }
    // The own fade falls.
    bool Falling() const
    {
        return ghost->fade0.fadeOutRemaining > 0.0f && ghost->fade0.fadeOutRemaining != System::FadeTimer::kNoFadeOut;
    }
};

}  // namespace testsupport
