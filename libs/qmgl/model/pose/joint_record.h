// The two layouts of a joint transform. Poses and the IK keep position,
// rotation, scale; joint buffers, the animation samplers and the G1M bind
// records keep scale, rotation, position (a bind record's scale carries the
// parent index in its fourth word). Conversions happen only inside the
// operations that move joints between a buffer and a pose.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

// Pose layout.
struct S_POSE_JOINT {
    Math::Vector4 position;
    Math::Quaternion rotation;
    Math::Vector4 scale;
};
static_assert(sizeof(S_POSE_JOINT) == 48);

// Buffer layout.
struct S_JOINT_RECORD {
    Math::Vector4 scale;
    Math::Quaternion rotation;
    Math::Vector4 position;
};
static_assert(sizeof(S_JOINT_RECORD) == 48);

// Position 0, rotation (0, 0, 0, 1), scale (1, 1, 1, 1).
void InitJointRecord(S_POSE_JOINT* record);

// The model-space record of a joint from its parent's model-space record and
// its own local record: position rotated and scaled into the parent, the
// rotation product normalised, the scales multiplied.
void ComposeJointRecord(S_POSE_JOINT* out, const S_POSE_JOINT& parent, const S_POSE_JOINT& local);

// Rotation rows from q / |q|^2 (so a quaternion that is not unit still
// gives a rotation), each scaled by the scale's lane, row 3 the translation
// with 1.0.
void MatrixFromJoint(Math::Matrix44* out, const Math::Quaternion& rotation, const Math::Vector4& scale,
                     const Math::Vector4& translation);
// The matrix of the slerp of two rotations and the lerps of two scales and
// two translations, all by one weight.
void ComposeJointMatrix(Math::Matrix44* out, const Math::Quaternion& q0, const Math::Quaternion& q1,
                        const Math::Vector4& s0, const Math::Vector4& s1, const Math::Vector4& t0,
                        const Math::Vector4& t1, float weight);

}  // namespace qmgl
