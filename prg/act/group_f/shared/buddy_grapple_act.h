// The companion grapple act (BUDDY_GRAPPLE) as group F's movement roots
// carry it out, each with its own motions: the ghost takes the companion
// as its target (the behaviour's state bit 0), approaches her, grapples
// once she is within reach and lets go when the grapple motion ends. A
// shot hit, and the loss of the target, end the act at once.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

namespace Act {
class Blackboard;
}
namespace Character {
struct ActContext;
}

namespace CharacterAct::GroupF {

// A kind's motions and distances of the act.
struct BuddyGrappleMotions {
    int32_t stand;        // played when the act ends
    int32_t moveMode;     // the approach's move mode
    int32_t approach;     // started on entry and when the target changes
    int32_t approachAlt;  // the approach's second motion (-1: none)
    int32_t grapple;
    float reach;          // the grapple starts nearer than this
    float scaleFrom;      // beyond this the lunge's translation is scaled by distance / scaleFrom (0: never)
};

// One step of the act; `entering` is the act's entry step.
void RunBuddyGrapple(const Character::ActContext& context, Act::Blackboard& blackboard, bool entering,
                     const BuddyGrappleMotions& motions);

}  // namespace CharacterAct::GroupF
