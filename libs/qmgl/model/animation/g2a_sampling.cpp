// The joint-record and matrix samplers of G2A animations, built on the
// entry sample of g2a_animation.cpp.
#include <cmath>

#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/animation/g2a_animation.h"
#include "qmgl/model/pose/rotation_vector.h"

namespace qmgl {
namespace {

Math::Vector4 LerpXYZ(const Math::Vector4& a, const Math::Vector4& b, float t, float w)
{
    return Math::Vector4{(1.0f - t) * a.x + t * b.x, (1.0f - t) * a.y + t * b.y, (1.0f - t) * a.z + t * b.z, w};
}

void SetXYZ(Math::Vector4* v, const Math::Vector4& from)
{
    v->x = from.x;
    v->y = from.y;
    v->z = from.z;
}

Math::Quaternion G2ANormalize(const Math::Quaternion& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return length > 0.0f ? q * (1.0f / length) : Math::Quaternion{0, 0, 0, 1};
}

// Rotation rows of q scaled by s, translation row t with 1.0.
void ComposeG2AMatrix(Math::Matrix44* out, const Math::Quaternion& q, const Math::Vector4& s, const Math::Vector4& t)
{
    Math::MatrixFromQuaternion(out, q);
    out->r[0] = Math::WithW(out->r[0] * s.x, 0.0f);
    out->r[1] = Math::WithW(out->r[1] * s.y, 0.0f);
    out->r[2] = Math::WithW(out->r[2] * s.z, 0.0f);
    out->r[3] = Math::WithW(t, 1.0f);
}

}  // namespace

void CG2AAnimation::SampleWithBind(S_JOINT_RECORD* record, int32_t entry, int32_t position,
                                   const S_JOINT_RECORD* bind, int32_t joint) const
{
    S_SAMPLE s;
    if (!SampleEntry(&s, entry, position))
        return;
    const S_JOINT_RECORD& b = bind[joint];
    record->rotation = s.hasRotation ? RotationVectorToQuaternion(s.rotation) : b.rotation;
    record->position = s.hasTranslation ? Math::WithW(s.translation, 1.0f) : b.position;
    if (s.hasScale)
        SetXYZ(&record->scale, s.scale);
    else
        record->scale = b.scale;
}

void CG2AAnimation::SampleVectorWithBind(S_JOINT_RECORD* record, int32_t entry, int32_t position,
                                         const S_JOINT_RECORD* bind, int32_t joint) const
{
    S_SAMPLE s;
    if (!SampleEntry(&s, entry, position))
        return;
    const S_JOINT_RECORD& b = bind[joint];
    record->rotation = s.hasRotation ? Math::WithW(s.rotation, 0.0f) : b.rotation;
    record->position = s.hasTranslation ? Math::WithW(s.translation, 1.0f) : b.position;
    if (s.hasScale)
        SetXYZ(&record->scale, s.scale);
    else
        record->scale = b.scale;
}

void CG2AAnimation::BlendSampleWithBind(S_JOINT_RECORD* record, int32_t entry, int32_t position, float weight,
                                        const S_JOINT_RECORD* bind, int32_t joint) const
{
    S_SAMPLE s;
    if (!SampleEntry(&s, entry, position))
        return;
    const S_JOINT_RECORD& b = bind[joint];
    // A missing curve takes the bind vector whatever the weight.
    if (s.hasRotation)
        Math::QuaternionSlerp(&record->rotation, record->rotation, RotationVectorToQuaternion(s.rotation), weight);
    else
        record->rotation = b.rotation;
    record->position = s.hasTranslation ? LerpXYZ(record->position, s.translation, weight, 1.0f) : b.position;
    if (s.hasScale)
        SetXYZ(&record->scale, LerpXYZ(record->scale, s.scale, weight, 0.0f));
    else
        record->scale = b.scale;
}

void CG2AAnimation::BlendSampleVectorWithBind(S_JOINT_RECORD* record, int32_t entry, int32_t position, float weight,
                                              const S_JOINT_RECORD* bind, int32_t joint) const
{
    S_SAMPLE s;
    if (!SampleEntry(&s, entry, position))
        return;
    const S_JOINT_RECORD& b = bind[joint];
    record->rotation = s.hasRotation ? SlerpRotationVectors(record->rotation, s.rotation, weight) : b.rotation;
    if (s.hasTranslation)
        record->position =
            LerpXYZ(record->position, s.translation, weight, (1.0f - weight) * record->position.w + weight);
    else
        record->position = b.position;
    if (s.hasScale)
        SetXYZ(&record->scale, LerpXYZ(record->scale, s.scale, weight, 0.0f));
    else
        record->scale = b.scale;
}

void CG2AAnimation::AddSample(S_JOINT_RECORD* record, int32_t entry, int32_t position, float weight) const
{
    S_SAMPLE s;
    if (!SampleEntry(&s, entry, position))
        return;
    if (s.hasRotation) {
        Math::Quaternion q;
        Math::QuaternionSlerp(&q, Math::Quaternion{0, 0, 0, 1}, RotationVectorToQuaternion(s.rotation), weight);
        record->rotation = G2ANormalize(Math::QuaternionMultiply(q, record->rotation));
    }
    if (s.hasTranslation) {
        record->position.x += weight * s.translation.x;
        record->position.y += weight * s.translation.y;
        record->position.z += weight * s.translation.z;
    }
    if (s.hasScale) {
        record->scale.x *= (1.0f - weight) + weight * s.scale.x;
        record->scale.y *= (1.0f - weight) + weight * s.scale.y;
        record->scale.z *= (1.0f - weight) + weight * s.scale.z;
    }
}

void CG2AAnimation::AddSampleRelative(S_JOINT_RECORD* record, int32_t entry, int32_t position, float weight,
                                      const S_JOINT_RECORD* bind, int32_t joint) const
{
    S_SAMPLE s;
    if (!SampleEntry(&s, entry, position))
        return;
    const S_JOINT_RECORD& b = bind[joint];
    if (s.hasRotation) {
        const Math::Quaternion relative = Math::QuaternionMultiply(RotationVectorToQuaternion(s.rotation),
                                                                   Math::QuaternionConjugate(b.rotation));
        Math::Quaternion q;
        Math::QuaternionSlerp(&q, Math::Quaternion{0, 0, 0, 1}, relative, weight);
        record->rotation = G2ANormalize(Math::QuaternionMultiply(q, record->rotation));
    }
    if (s.hasTranslation) {
        record->position.x += weight * (s.translation.x - b.position.x);
        record->position.y += weight * (s.translation.y - b.position.y);
        record->position.z += weight * (s.translation.z - b.position.z);
    }
    if (s.hasScale) {
        record->scale.x *= (1.0f - weight) + weight * (s.scale.x / b.scale.x);
        record->scale.y *= (1.0f - weight) + weight * (s.scale.y / b.scale.y);
        record->scale.z *= (1.0f - weight) + weight * (s.scale.z / b.scale.z);
    }
}

void CG2AAnimation::SampleMatrixWithBind(Math::Matrix44* out, int32_t entry, int32_t position,
                                         const S_JOINT_RECORD* bind, int32_t joint) const
{
    S_SAMPLE s;
    if (!SampleEntry(&s, entry, position))
        return;
    const S_JOINT_RECORD& b = bind[joint];
    ComposeG2AMatrix(out, s.hasRotation ? RotationVectorToQuaternion(s.rotation) : b.rotation,
                     s.hasScale ? s.scale : b.scale, s.hasTranslation ? s.translation : b.position);
}

void CG2AAnimation::Sample(S_JOINT_RECORD* record, int32_t entry, int32_t position) const
{
    S_SAMPLE s;
    if (!SampleEntry(&s, entry, position))
        return;
    // Without a curve or a bind record, every missing part stays as it was.
    if (s.hasRotation)
        record->rotation = RotationVectorToQuaternion(s.rotation);
    if (s.hasTranslation)
        record->position = Math::WithW(s.translation, 1.0f);
    if (s.hasScale)
        SetXYZ(&record->scale, s.scale);
}

void CG2AAnimation::SampleVector(S_JOINT_RECORD* record, int32_t entry, int32_t position) const
{
    S_SAMPLE s;
    if (!SampleEntry(&s, entry, position))
        return;
    if (s.hasRotation)
        record->rotation = Math::WithW(s.rotation, 0.0f);
    if (s.hasTranslation)
        record->position = Math::WithW(s.translation, 1.0f);
    if (s.hasScale)
        SetXYZ(&record->scale, s.scale);
}

void CG2AAnimation::BlendSample(S_JOINT_RECORD* record, int32_t entry, int32_t position, float weight) const
{
    S_SAMPLE s;
    if (!SampleEntry(&s, entry, position))
        return;
    if (s.hasRotation)
        Math::QuaternionSlerp(&record->rotation, record->rotation, RotationVectorToQuaternion(s.rotation), weight);
    if (s.hasTranslation)
        record->position = LerpXYZ(record->position, s.translation, weight, 1.0f);
    if (s.hasScale)
        SetXYZ(&record->scale, LerpXYZ(record->scale, s.scale, weight, 0.0f));
}

void CG2AAnimation::BlendSampleVector(S_JOINT_RECORD* record, int32_t entry, int32_t position, float weight) const
{
    S_SAMPLE s;
    if (!SampleEntry(&s, entry, position))
        return;
    if (s.hasRotation)
        record->rotation = SlerpRotationVectors(record->rotation, s.rotation, weight);
    if (s.hasTranslation)
        record->position =
            LerpXYZ(record->position, s.translation, weight, (1.0f - weight) * record->position.w + weight);
    if (s.hasScale)
        SetXYZ(&record->scale, LerpXYZ(record->scale, s.scale, weight, 0.0f));
}

void CG2AAnimation::SampleMatrix(Math::Matrix44* out, int32_t entry, int32_t position) const
{
    S_SAMPLE s;
    if (!SampleEntry(&s, entry, position))
        return;
    ComposeG2AMatrix(out, s.hasRotation ? RotationVectorToQuaternion(s.rotation) : Math::Quaternion{0, 0, 0, 1},
                     s.hasScale ? s.scale : Math::Vector4{1, 1, 1, 0},
                     s.hasTranslation ? s.translation : Math::Vector4{0, 0, 0, 1});
}

bool CG2AAnimation::GetJointMatrix(Math::Matrix44* out, int32_t jointId, float seconds) const
{
    const int32_t entry = FindEntry(jointId);
    if (entry < 0)
        return false;
    SampleMatrix(out, entry, PositionFromSeconds(seconds));
    return true;
}

bool CG2AAnimation::GetJointRotation(Math::Quaternion* out, int32_t jointId, float seconds) const
{
    S_SAMPLE s;
    if (!SampleEntry(&s, FindEntry(jointId), PositionFromSeconds(seconds)) || !s.hasRotation)
        return false;
    *out = RotationVectorToQuaternion(s.rotation);
    return true;
}

bool CG2AAnimation::GetJointTranslation(Math::Vector4* out, int32_t jointId, float seconds) const
{
    S_SAMPLE s;
    if (!SampleEntry(&s, FindEntry(jointId), PositionFromSeconds(seconds)) || !s.hasTranslation)
        return false;
    *out = Math::WithW(s.translation, 1.0f);
    return true;
}

}  // namespace qmgl
