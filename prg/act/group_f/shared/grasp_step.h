// The grasp's entering step as group F's movement roots take it: a hidden
// ghost is shown at once (Relocated cleared), the move record stops, and
// the ghost plays its motion of the joint act from the act link, takes the
// link's placement as its model and world matrix and ends the joint act.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once

namespace Act {
class Blackboard;
}
namespace Character {
struct ActContext;
}

namespace CharacterAct::GroupF {

// `stopFacing`: the facing rule becomes 0 too (otherwise it is kept).
void EnterGrasp(const Character::ActContext& context, Act::Blackboard& blackboard, bool stopFacing);

}  // namespace CharacterAct::GroupF
