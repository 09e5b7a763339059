#include "character/motion/pose/auxiliary_joints.h"

#include "character/model/model_joints.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_ops.h"

namespace Character {
namespace {

// Mode of a plain interpolation between the two joints; modes below it are
// a twist about that local axis.
constexpr int32_t kAuxiliaryModeInterpolate = 3;

struct AuxiliaryJointRow {
    int32_t joint;
    int32_t a;
    int32_t b;
    int32_t mode;
    float weight;
};

// In this order: the elbows and knees before the twists that hang on them.
constexpr AuxiliaryJointRow kAuxiliaryJoints[] = {
    {207, 6, 4, 3, 0.5f},   {213, 18, 16, 3, 0.5f}, {209, 16, 14, 0, 0.8f}, {211, 16, 14, 0, 0.4f},
    {203, 4, 2, 1, 0.8f},   {205, 4, 2, 1, 0.4f},   {215, 18, 20, 0, 0.3f}, {217, 18, 20, 0, 0.6f},
    {201, 2, 4, 3, 0.5f},   {206, 5, 3, 3, 0.5f},   {212, 17, 15, 3, 0.5f}, {208, 15, 13, 0, 0.8f},
    {210, 15, 13, 0, 0.4f}, {202, 3, 2, 1, 0.8f},   {204, 3, 2, 1, 0.4f},   {214, 17, 19, 0, 0.3f},
    {216, 17, 19, 0, 0.6f}, {200, 2, 3, 3, 0.5f},
};

Math::Vector4 AxisRow(const Math::Matrix44& m, int32_t row)
{
    Math::Vector4 axis{m.r[row].x, m.r[row].y, m.r[row].z, 0.0f};
    Math::Vector3NormalizeSafe(&axis, axis);
    return axis;
}

}  // namespace

void ComputeAuxiliaryJointMatrix(Math::Matrix44* out, const Math::Matrix44& a, const Math::Matrix44& b,
                                 int32_t mode, float weight)
{
    Math::Quaternion qa;
    Math::Quaternion qb;
    Math::QuaternionFromMatrix(&qa, a);
    Math::QuaternionFromMatrix(&qb, b);
    Math::Quaternion target = qb;
    if (mode != kAuxiliaryModeInterpolate && mode >= 0 && mode < 3) {
        Math::Quaternion turn;
        Math::QuaternionFromTo(&turn, AxisRow(b, mode), AxisRow(a, mode));
        target = Math::QuaternionMultiply(turn, qb);
    }
    Math::Quaternion q;
    Math::QuaternionSlerp(&q, qa, target, weight);
    Math::MatrixFromQuaternion(out, Math::QuaternionNormalize(q));
    out->r[3] = Math::Vector4{a.r[3].x, a.r[3].y, a.r[3].z, 1.0f};
}

void UpdateAuxiliaryJoints(const Graphics::ModelReference& model)
{
    for (const AuxiliaryJointRow& row : kAuxiliaryJoints) {
        Math::Matrix44 own;
        if (!ReadJointMatrix(model, row.joint, &own))
            continue;
        Math::Matrix44 a{};
        Math::Matrix44 b{};
        if (!ReadJointMatrix(model, row.b, &b) || !ReadJointMatrix(model, row.a, &a))
            continue;
        Math::Matrix44 m;
        ComputeAuxiliaryJointMatrix(&m, a, b, row.mode, row.weight);
        m.r[3] = Math::Vector4{own.r[3].x, own.r[3].y, own.r[3].z, m.r[3].w};
        WriteJointMatrix(model, row.joint, m);
    }
}

}  // namespace Character
