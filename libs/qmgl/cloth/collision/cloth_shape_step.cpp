// Writing and advancing collision shape step records, and the rotation
// helpers the writer uses.
#include "qmgl/cloth/collision/cloth_shape_step.h"

#include <cmath>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr float kQuaternionEpsilon = 1e-6f;          // a shorter quaternion counts as no rotation
constexpr float kHalfRotationEpsilon = 1e-6f;        // below it the half rotation uses the fixed scale
constexpr float kHalfTurnScale = 0.70710677f;        // sin of a quarter turn
constexpr float kAxisEpsilon = 1.1920929e-5f;        // shortest rotation axis that is scaled

// Rows 0-2 of a matrix times a 3x3 (rows of `rotation`), w lanes kept.
Vector4 RotateRow(const Vector4& row, const Vector4* rotation)
{
    Vector4 out = rotation[0] * row.x + rotation[1] * row.y + rotation[2] * row.z;
    out.w = row.w;
    return out;
}

void SetColumn3(Matrix44* m)
{
    m->r[0].w = 0.0f;
    m->r[1].w = 0.0f;
    m->r[2].w = 0.0f;
    m->r[3].w = 1.0f;
}

void StoreHalf(ClothShapeStep* s, int half, const Matrix44& worldMatrix)
{
    s->world[half] = worldMatrix;
    // A singular matrix leaves the half's previous inverse in place.
    (void)Matrix34InverseAffine(&s->inverse[half], worldMatrix);
    const Matrix44& inv = s->inverse[half];
    Matrix44& n = s->normalMatrix;
    for (int i = 0; i < 3; ++i)
        n.r[i] = Vector4{Math::Lane(inv.r[0], i), Math::Lane(inv.r[1], i), Math::Lane(inv.r[2], i), 0.0f};
    n.r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

Matrix44 AffineInverseOrIdentity(const Matrix44& m)
{
    Matrix44 out = Math::IdentityMatrix();
    (void)Matrix34InverseAffine(&out, m);
    return out;
}

}  // namespace

void ClothTransformPoint(Vector4* out, const Matrix44& matrix, const Vector4& point)
{
    *out = matrix.r[0] * point.x + matrix.r[1] * point.y + matrix.r[2] * point.z + matrix.r[3] * point.w;
}

void RelativeRotation(Matrix44* out, const Matrix44& q, const Matrix44& p)
{
    Matrix44 result{};
    for (int i = 0; i < 3; ++i) {
        result.r[i] = Vector4{Math::Vector3Dot(q.r[i], p.r[0]), Math::Vector3Dot(q.r[i], p.r[1]),
                              Math::Vector3Dot(q.r[i], p.r[2]), 0.0f};
    }
    result.r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    *out = result;
}

void OrthonormalizeBasis(Matrix44* m)
{
    Vector4 z = m->r[2];
    Math::Vector3NormalizeSafe(&z, Math::WithW(z, 0.0f));
    Vector4 x = Math::Vector3Cross(m->r[1], z);
    Math::Vector3NormalizeSafe(&x, x);
    const Vector4 y = Math::Vector3Cross(z, x);
    m->r[0] = x;
    m->r[1] = y;
    m->r[2] = z;
    SetColumn3(m);
}

void ScaleRotation(Matrix44* out, const Matrix44& rotation, uint32_t mode, float factor)
{
    Matrix44 r = rotation;
    OrthonormalizeBasis(&r);
    Math::Quaternion q{};
    Math::QuaternionFromMatrix(&q, r);
    if (Math::Vector4Dot(q, q) <= kQuaternionEpsilon) {
        *out = Math::IdentityMatrix();
        return;
    }
    if (mode == 2) {
        const float w = std::sqrt((q.w + 1.0f) * 0.5f);
        const float scale = w > kHalfRotationEpsilon ? 0.5f / w : kHalfTurnScale;
        q = Math::Quaternion{q.x * scale, q.y * scale, q.z * scale, w};
    } else {
        const float length = std::sqrt(Math::Vector3LengthSquared(q));
        if (length >= kAxisEpsilon) {
            const float half = std::atan2(length, q.w) * factor;  // (2 atan2(|v|, w) f) / 2
            const float s = std::sin(half) / length;
            q = Math::Quaternion{q.x * s, q.y * s, q.z * s, std::cos(half)};
        }
    }
    Math::MatrixFromQuaternion(out, q);
}

bool ClothShapeStep::Place(const Matrix44& worldMatrix)
{
    Matrix44 inv{};
    if (!Matrix34InverseAffine(&inv, worldMatrix))
        return false;
    currentHalf = 0;
    StoreHalf(this, 1, worldMatrix);
    StoreHalf(this, 0, worldMatrix);
    finalMatrix = worldMatrix;
    rotationIncrement[0] = Math::UnitX();
    rotationIncrement[1] = Math::UnitY();
    rotationIncrement[2] = Math::UnitZ();
    translationIncrement = Vector4{};
    subStepsLeft = 0;
    return true;
}

void ClothShapeStep::BeginSubSteps(uint32_t steps)
{
    currentHalf = 0;
    StoreHalf(this, 1, previousPose);
    StoreHalf(this, 0, previousPose);
    finalMatrix = currentPose;
    for (int i = 0; i < 3; ++i)
        rotationIncrement[i] = rotationStep.r[i];
    translationIncrement = translationStep;
    subStepsLeft = static_cast<int32_t>(steps);
}

void ClothShapeStep::Advance()
{
    const int old = currentHalf & 1;
    const int next = old ^ 1;
    Matrix44 m;
    // Past its last sub-step (a part that collides in several iterations of
    // one step advances the shape again) the shape stays at its final pose
    // rather than moving on beyond it.
    if (subStepsLeft <= 1) {
        m = finalMatrix;
    } else {
        const Matrix44& w = world[old];
        for (int i = 0; i < 3; ++i)
            m.r[i] = RotateRow(w.r[i], rotationIncrement);
        m.r[3] = w.r[3] + translationIncrement;
    }
    if (subStepsLeft > 0)
        --subStepsLeft;
    currentHalf = next;
    StoreHalf(this, next, m);
}

void ClothShapeStep::WriteWithPrevious(const Matrix44* previous, uint32_t subStepMode, float stepFactor,
                                       float contact, const Matrix44& shapeMatrix, ClothShapeStep* out,
                                       uint32_t shapeType, const Matrix44& inverseRoot)
{
    out->shapeIndex = subStepMode;
    out->reserved = 0;
    out->type = shapeType;
    Matrix44 m = Math::MatrixMultiply(shapeMatrix, inverseRoot);
    if (shapeType == 3)
        OrthonormalizeBasis(&m);
    out->currentPose = m;
    if (previous == nullptr) {
        // First sight of the shape: no motion yet, and the solver skips it.
        out->contactValue = -1.0f;
        out->previousPose = m;
        out->previousInverse = AffineInverseOrIdentity(m);
        out->rotationStep = Math::IdentityMatrix();
        out->previousTranslation = m.r[3];
        out->translationStep = Vector4{};
        return;
    }
    out->contactValue = contact;
    const Matrix44 p = *previous;
    out->previousPose = p;
    out->previousInverse = AffineInverseOrIdentity(p);
    Matrix44 r;
    RelativeRotation(&r, m, p);
    Vector4 step = m.r[3] - p.r[3];
    step.w = 0.0f;
    if (subStepMode >= 2) {
        ScaleRotation(&out->rotationStep, r, subStepMode, stepFactor);
        step = step * stepFactor;
    } else {
        out->rotationStep = r;
    }
    out->previousTranslation = p.r[3];
    out->translationStep = step;
}

void ClothShapeStep::Write(ClothShapeHistory* history, uint32_t subStepMode, float stepFactor, float contact,
                           const Matrix44& shapeMatrix, ClothShapeStep* out, uint32_t shapeType,
                           const Matrix44& inverseRoot)
{
    const Matrix44 previous = history->previous;
    WriteWithPrevious(history->hasPrevious != 0 ? &previous : nullptr, subStepMode, stepFactor, contact,
                      shapeMatrix, out, shapeType, inverseRoot);
    history->previous = out->currentPose;
    history->hasPrevious = 1;
}

void ClothShapeStep::WriteInstance(ClothShapeHistory* history, bool enabled, uint32_t subStepMode,
                                   float stepFactor, float contact, const Matrix44& shapeMatrix,
                                   ClothShapeStep* out, uint32_t shapeType, const Matrix44& inverseRoot)
{
    Write(history, subStepMode, stepFactor, contact, shapeMatrix, out, shapeType, inverseRoot);
    // A disabled instance is skipped by the solver through its negative
    // contact value, so that disabling a collision group takes effect.
    if (!enabled)
        out->contactValue = -1.0f;
}

}  // namespace qmgl
