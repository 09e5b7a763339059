// The helpers MUSUBIME's movement states share (musubime_move_frame.h).
#include "act/group_c/musubime/musubime_move_frame.h"

namespace CharacterAct::MUSUBIME_MoveBehavior {
bool At(const PairMoveFrame& f, int32_t n) { return Passed(f, static_cast<float>(n) * kMusuFrame); }

bool Within(const PairMoveFrame& f, int32_t low, int32_t high) { return IsTimeWithin(f, low, high, kMusuFrame); }

void Shot(const PairMoveFrame& f, int32_t pattern)
{
    if (IsStopped(f))
        return;
    ShootAtPlayer(f, kShotKind, pattern);
    PlaySe(f, kSeShot);
}

}  // namespace CharacterAct::MUSUBIME_MoveBehavior
