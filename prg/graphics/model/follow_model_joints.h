// Graphics::FollowModelJoints: a second model that moves with a character's
// model (the player's and the companion's auxiliary models): every joint id
// both skeletons map takes the leader's matrix, then the follower advances
// by the step.
//
// Thread rules: update thread.
#pragma once

namespace qmgl {
class CModelObject;
}

namespace Graphics {

struct ModelObjectHandle;
struct ModelOperationTable;

// Nothing without a follower; without a leader (or its joint query) the
// follower only advances.
void FollowModelJoints(const ModelObjectHandle& follower, qmgl::CModelObject* leader,
                       const ModelOperationTable* leaderOps, float dt);

}  // namespace Graphics
