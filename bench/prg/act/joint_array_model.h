// A model for the behaviour benchmarks whose joint operations answer from
// plain arrays: skeleton-wide joint ids 0 to 12, every joint at the body's
// position and turned with it, the waist (joint 2) and head (joint 12)
// raised when heights are given. Pass its address as the character's model
// with JointArrayModelOperations.
//
// Header-only; for the game benchmark program.
#pragma once
#include <cstdint>

#include "character/model/model_reference.h"
#include "qmgl/core/math/math_types.h"

namespace benchsupport {

struct JointArrayModel {
    // The skeleton-wide joint ids the model has.
    static constexpr int kJointIds = 13;
    static constexpr int kWaistJoint = 2;
    static constexpr int kHeadJoint = 12;

    uint16_t map[6 + kJointIds] = {};
    Math::Matrix44 joints[kJointIds] = {};

    void Place(const Math::Vector4& at, const Math::Vector4& forward, float waistHeight = 0.0f,
               float headHeight = 0.0f)
    {
        map[3] = kJointIds;
        for (int i = 0; i < kJointIds; ++i) {
            map[6 + i] = static_cast<uint16_t>(i);
            Math::Vector4 joint = at;
            joint.y += i == kHeadJoint ? headHeight : (i == kWaistJoint ? waistHeight : 0.0f);
            joints[i] = Math::Matrix44{
                {{forward.z, 0, -forward.x, 0}, {0, 1, 0, 0}, {forward.x, 0, forward.z, 0}, joint}};
        }
    }
    static JointArrayModel* Of(qmgl::CModelObject* model) { return reinterpret_cast<JointArrayModel*>(model); }
};

inline const Graphics::ModelOperationTable& JointArrayModelOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t;
        t.getJointMap = [](qmgl::CModelObject* model, int32_t) -> const uint16_t* {
            return JointArrayModel::Of(model)->map;
        };
        t.getJointMatrix = [](qmgl::CModelObject* model, int32_t joint, Math::Matrix44* out) {
            if (joint < 0 || joint >= JointArrayModel::kJointIds)
                return false;
            *out = JointArrayModel::Of(model)->joints[joint];
            return true;
        };
        return t;
    }();
    return table;
}

}  // namespace benchsupport
