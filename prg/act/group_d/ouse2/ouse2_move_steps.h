// The steps OUSE2's movement root shares between its two halves (the
// stance, move and event acts; the warp, attack and summon acts): the
// hover height, showing, the end once the act's own motion has
// ended, and the acts of the second half.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

namespace CharacterAct::GroupD {
struct MoveFrame;
}

namespace CharacterAct::OUSE2_MoveBehavior {

// How high OUSE2 hovers above the ground it is placed on.
constexpr float kHoverHeight = 160.0f;

// Shown over `seconds`: the shown flag, the plain post effect, the fade in.
void Show(const GroupD::MoveFrame& f, float seconds);
// The act's own motion has ended. On a start pass the ended flag belongs
// to the motion the act replaced, so it never counts there.
bool OwnMotionEnded(const GroupD::MoveFrame& f);

// Runs the warps (7 to 12, 32, 33), the attack and the grapple (19, 20)
// and the summons (21, 22); false for any other act.
bool RunPlacementAct(const GroupD::MoveFrame& f);

}  // namespace CharacterAct::OUSE2_MoveBehavior
