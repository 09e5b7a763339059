#include <cmath>
#include <cstring>

#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/animation/g1a_curve.h"
#include "qmgl/model/g1m/g1m_records.h"

namespace qmgl {

namespace {

// Curve layout of the joint track types 0-8: first curve of scale,
// rotation and translation (-1: rest value), and whether the rotation is a
// quaternion.
struct JointLayout {
    int8_t scale;
    int8_t rotation;
    int8_t translation;
    bool quaternion;
};

constexpr JointLayout kJointLayouts[9] = {
    {-1, -1, -1, true}, {-1, 0, -1, false}, {-1, 0, -1, true}, {-1, 0, 3, false}, {-1, 0, 4, true},
    {0, 3, 6, false},   {0, 3, 7, true},    {0, 3, -1, false}, {0, 3, -1, true},
};

}  // namespace

bool EvaluateJointTrack(S_G1A_JOINT_STATE* state, const uint8_t* trackRecord, const S_G1M_JOINT* rest, float time)
{
    state->scalePointer = rest->scale;
    state->rotationPointer = rest->rotation;
    state->translationPointer = rest->position;
    int32_t type = 0;
    std::memcpy(&type, trackRecord, sizeof(type));
    // Other kinds of track leave the rest values in place.
    if (type < 0 || type > 8)
        return false;
    const JointLayout& layout = kJointLayouts[type];
    if (layout.scale >= 0) {
        for (uint32_t i = 0; i < 3; ++i)
            state->scale[i] = EvaluateCurve(trackRecord, layout.scale + i, time);
        state->scalePointer = state->scale;
    }
    if (layout.rotation >= 0) {
        const uint32_t count = layout.quaternion ? 4 : 3;
        for (uint32_t i = 0; i < count; ++i)
            state->rotation[i] = EvaluateCurve(trackRecord, layout.rotation + i, time);
        if (layout.quaternion) {
            const float* q = state->rotation;
            const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            for (float& component : state->rotation)
                component /= length;
        }
        state->rotationPointer = state->rotation;
    }
    if (layout.translation >= 0) {
        for (uint32_t i = 0; i < 3; ++i)
            state->translation[i] = EvaluateCurve(trackRecord, layout.translation + i, time);
        state->translation[3] = rest->position[3];
        state->translationPointer = state->translation;
    }
    return layout.quaternion;
}

}  // namespace qmgl
