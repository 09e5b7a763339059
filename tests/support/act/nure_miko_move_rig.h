// NURE_MIKO's movement root on the ghost movement-root rig: the player at
// the origin, NURE_MIKO (type 42) 1000 ahead of her, shown, in combat, with
// hit points; and what its tests read: the character flags, post effects
// and sounds the states use, the sounds played since a call count.
//
// Header-only; for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "act/group_c/nure_miko/nure_miko_move_root.h"
#include "support/act/ghost_move_root_rig.h"

namespace testsupport {

class NureMikoMoveRig : public GhostMoveRootRig<CharacterAct::NURE_MIKO_MoveBehavior::Root> {
protected:
    static constexpr float kNureDt = 1.0f / 60.0f;
    static constexpr uint32_t kNureFlagStunned = 0x40;
    static constexpr uint32_t kNureFlagDying = 0x100;
    static constexpr uint32_t kNureFlagNotCounted = 0x200;
    static constexpr uint32_t kNureFlagEyeLocked = 0x800;
    static constexpr uint32_t kNureFlagCircleOff = 0x4000;
    static constexpr uint32_t kNureFlagShown = 0x10000;
    static constexpr uint32_t kNureFlagEyeShot = 0x20000;
    static constexpr int32_t kNurePostEffectVanished = static_cast<int32_t>(0x80000002u);
    static constexpr int32_t kNureRootType = 42;
    static constexpr int32_t kNureSeVanish = 25634;

    // The player at the origin facing +z (unless `withPlayer` is false),
    // NURE_MIKO at `position` facing her.
    void MakeScene(bool withPlayer = true, const Math::Vector4& position = Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f})
    {
        MakeShownGhostScene(kNureRootType, withPlayer, position);
    }
    size_t CountOf(ServiceCall::Service service) { return CallsOf(ghost, service).size(); }
};

}  // namespace testsupport
