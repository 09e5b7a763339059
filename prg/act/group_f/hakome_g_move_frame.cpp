// HAKOME_G's own movement helpers: the posture and the aim above the
// target's ground (the group's frame helpers are in shared/move_frame.cpp).
#include "act/group_f/hakome_g_move_frame.h"

#include "act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "character/navigation/ground_height.h"
#include "character/navigation/ground_probes.h"

namespace CharacterAct::HAKOME_G_MoveBehavior {

namespace K = KeysF;

void RestorePosture(const MoveFrame& f)
{
    const int32_t mode = f.blackboard->FindInt(K::BehaviorMode);
    SetMoveMode(f, mode == Mode::GROUND || mode == Mode::CRAWL ? kGroundChase : kFreeFlight);
    SetRow(f, mode == Mode::GROUND ? kRowGround : kRowAirborne);
}

void AimAboveTargetGround(const MoveFrame& f)
{
    if (!f.HasTarget())
        return;
    Math::Vector4 p = Character::SampleGroundHeight(TargetPosition(f));
    p.y += kWarpRise;
    p.w = 0.0f;
    SetTargetPoint(f, p);
}

}  // namespace CharacterAct::HAKOME_G_MoveBehavior
