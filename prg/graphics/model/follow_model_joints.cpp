#include "graphics/model/follow_model_joints.h"

#include "graphics/model/model_operation_table.h"
#include "graphics/model/game_model_object.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/model_object.h"

namespace Graphics {

void FollowModelJoints(const ModelObjectHandle& follower, qmgl::CModelObject* leader,
                       const ModelOperationTable* leaderOps, float dt)
{
    if (follower.object == nullptr || follower.control == nullptr)
        return;
    const qmgl::CG1MModel* data = follower.object->modelData;
    int32_t count = 0;
    const int16_t* map =
        data != nullptr ? data->GetVariantJointMap(static_cast<uint32_t>(follower.object->skeletonIndex), &count)
                        : nullptr;
    if (leader != nullptr && leaderOps != nullptr && leaderOps->getJointMatrix != nullptr && map != nullptr) {
        // Only ids both skeletons map: the leader's table answers false
        // for an id its map leaves out.
        for (int32_t id = 0; id < count; ++id) {
            Math::Matrix44 matrix;
            if (map[id] >= 0 && leaderOps->getJointMatrix(leader, id, &matrix))
                follower.control->setJointMatrix(follower.object, id, matrix);
        }
    }
    follower.control->update(follower.object, dt);
}

}  // namespace Graphics
