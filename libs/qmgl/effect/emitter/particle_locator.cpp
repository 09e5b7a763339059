#include "qmgl/effect/emitter/particle_locator.h"

#include <cmath>
#include <cstring>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/model/model_attachment.h"

namespace qmgl {
namespace locator_ops {
namespace {

using Math::Matrix44;
using Math::Cross3;
using Math::Dot3;
using Math::Vector4;

const Matrix44& Identity()
{
    return Math::IdentityMatrix();
}

// xyz scaled to unit length (a null vector stays null); w kept.
Vector4 Normalized(const Vector4& v)
{
    const float lengthSq = Dot3(v, v);
    if (!(lengthSq > 0.0f))
        return {0.0f, 0.0f, 0.0f, v.w};
    const float inv = 1.0f / std::sqrt(lengthSq);
    return {v.x * inv, v.y * inv, v.z * inv, v.w};
}

Vector4 Scaled3(const Vector4& v, float s)
{
    return {v.x * s, v.y * s, v.z * s, v.w};
}

// Rodrigues' rotation of v's xyz about the unit axis k (cosine c, sine s).
Vector4 Rotated(const Vector4& v, const Vector4& k, float c, float s)
{
    const Vector4 kxv = Cross3(k, v);
    const float kv = Dot3(k, v) * (1.0f - c);
    return {v.x * c + kxv.x * s + k.x * kv, v.y * c + kxv.y * s + k.y * kv, v.z * c + kxv.z * s + k.z * kv, v.w};
}

Matrix44 TargetMatrix(const void* target, int32_t joint)
{
    Matrix44 m = Identity();
    if (target != nullptr)
        static_cast<const IModelAttachment*>(target)->GetMatrix(joint, &m);
    return m;
}

bool SameTarget(const S_PARTICLE_LOCATOR* l)
{
    return l->targetA == l->targetB && l->jointA == l->jointB;
}

void NormalizedRows(Matrix44* n, const Matrix44& a, bool keep)
{
    for (int i = 0; i < 3; ++i)
        n->r[i] = keep ? a.r[i] : Normalized(a.r[i]);
}

void Aim(S_PARTICLE_LOCATOR* l, Matrix44* n, const Matrix44& a, const Matrix44& b)
{
    NormalizedRows(n, a, false);
    if (SameTarget(l)) {
        l->distance = 0.0f;
        return;
    }
    const Vector4 u = Normalized(a.r[2]);
    const Vector4 d = {b.r[3].x - a.r[3].x, b.r[3].y - a.r[3].y, b.r[3].z - a.r[3].z, 0.0f};
    const float lengthSq = Dot3(d, d);
    if (lengthSq < kLocatorNullLengthSq) {
        l->distance = lengthSq;
        return;
    }
    const float length = std::sqrt(lengthSq);
    l->distance = length;
    const Vector4 dHat = Scaled3(d, 1.0f / length);
    const float c = Dot3(dHat, u);
    if (1.0f - c < kLocatorParallel)
        return;
    if (1.0f + c < kLocatorParallel) {
        // A half turn about y.
        n->r[0] = Normalized({-a.r[0].x, -a.r[0].y, -a.r[0].z, a.r[0].w});
        n->r[2] = Normalized({-a.r[2].x, -a.r[2].y, -a.r[2].z, a.r[2].w});
        return;
    }
    Vector4 axis = Cross3(u, dHat);
    const float axisSq = Dot3(axis, axis);
    if (axisSq < 0.9999881f || axisSq > 1.0000119f)
        axis = Normalized(axis);
    const float s = std::sqrt(std::fmax(0.0f, 1.0f - c * c));
    for (int i = 0; i < 3; ++i)
        n->r[i] = Rotated(n->r[i], axis, c, s);
}

void Turn(S_PARTICLE_LOCATOR* l, Matrix44* n, const Matrix44& a, const Matrix44& b)
{
    NormalizedRows(n, a, false);
    if (SameTarget(l)) {
        l->distance = 0.0f;
        return;
    }
    const Vector4 d = {b.r[3].x - a.r[3].x, b.r[3].y - a.r[3].y, b.r[3].z - a.r[3].z, 0.0f};
    const Vector4 y = Normalized(a.r[1]);
    n->r[1] = y;
    const Vector4 x = Cross3(y, d);
    if (Dot3(x, x) >= kLocatorNullLengthSq) {
        n->r[0] = Normalized(x);
        n->r[0].w = 0.0f;
        n->r[2] = Cross3(n->r[0], n->r[1]);
    }
    l->distance = Dot3(d, n->r[2]);
}

void TargetComposite(S_PARTICLE_LOCATOR* l, Matrix44* out)
{
    const uint32_t s = l->mode & 0xF;
    const uint32_t r = (l->mode >> 4) & 0xF;
    const uint32_t p = (l->mode >> 8) & 0xF;
    const Matrix44 a = TargetMatrix(l->targetA, l->jointA);
    const bool needsB = (r >= 2 && r <= 4) || p == 2 || p == 4 || s == 2;
    const Matrix44 b = needsB ? TargetMatrix(l->targetB, l->jointB) : Identity();
    Matrix44 n = Identity();
    switch (r) {
    case 1:
        NormalizedRows(&n, a, s == 1);
        break;
    case 2:
        NormalizedRows(&n, b, s == 2);
        break;
    case 3:
        Aim(l, &n, a, b);
        break;
    case 4:
        Turn(l, &n, a, b);
        break;
    default:
        break;
    }
    if ((s == 1 && r != 1) || (s == 2 && r != 2)) {
        const Matrix44& source = s == 1 ? a : b;
        for (int i = 0; i < 3; ++i)
            n.r[i] = Scaled3(n.r[i], std::sqrt(Dot3(source.r[i], source.r[i])));
    }
    switch (p) {
    case 1:
        n.r[3] = a.r[3];
        break;
    case 2:
        n.r[3] = b.r[3];
        break;
    case 3:
        n.r[3] = {a.r[3].x, 0.0f, a.r[3].z, a.r[3].w};
        break;
    case 4:
        n.r[3] = {a.r[3].x, b.r[3].y, a.r[3].z, a.r[3].w};
        break;
    default:
        n.r[3] = {0.0f, 0.0f, 0.0f, 1.0f};
        break;
    }
    *out = n;
}

void MatrixCopy(S_PARTICLE_LOCATOR* l, Matrix44* out)
{
    if (l->targetA != nullptr)
        std::memcpy(out, l->targetA, sizeof(Matrix44));
    else
        *out = l->localToWorld;
}

void Finish(S_PARTICLE_LOCATOR* l, const Matrix44& n, float dt, bool withRate)
{
    Matrix44 inverse;
    const bool invertible = Matrix34InverseAffine(&inverse, n);
    if (invertible)
        l->worldToLocal = inverse;
    if (withRate && dt > 0.0f && invertible) {
        const Matrix44 product = Math::MatrixMultiply(l->localToWorld, inverse);
        const Matrix44 identity = Identity();
        const float scale = -1.0f / dt;
        for (int i = 0; i < 4; ++i) {
            const float* pr = &product.r[i].x;
            const float* ir = &identity.r[i].x;
            float* out = &l->rate.r[i].x;
            for (int j = 0; j < 4; ++j)
                out[j] = (pr[j] - ir[j]) * scale;
        }
    } else {
        l->rate = Matrix44{};
    }
    l->localToWorld = n;
}

const void* ContextTarget(const CEffectInstance* instance, int32_t slot)
{
    if (instance == nullptr || slot < 0 || slot >= kEffectContextSlots)
        return nullptr;
    return static_cast<const IModelAttachment*>(instance->GetContext(slot));
}

}  // namespace
}  // namespace locator_ops

const ParticleLocatorKindOperation ParticleLocatorKindTable[kParticleLocatorKindCount] = {
    locator_ops::TargetComposite, locator_ops::MatrixCopy};

void InitParticleLocator(S_PARTICLE_LOCATOR* locator, int16_t kind, uint16_t mode)
{
    *locator = S_PARTICLE_LOCATOR{};
    locator->kind = kind;
    locator->mode = mode;
    locator->localToWorld = locator_ops::Identity();
    locator->worldToLocal = locator_ops::Identity();
    locator->slotA = -1;
    locator->slotB = -1;
}

void ResetParticleLocatorTargets(S_PARTICLE_LOCATOR* locator)
{
    locator->targetA = nullptr;
    locator->targetB = nullptr;
}

void UpdateParticleLocator(S_PARTICLE_LOCATOR* locator, float dt)
{
    Math::Matrix44 n = locator->localToWorld;
    if (locator->kind >= 0 && locator->kind < kParticleLocatorKindCount)
        ParticleLocatorKindTable[locator->kind](locator, &n);
    locator_ops::Finish(locator, n, dt, true);
}

void SetParticleLocatorMatrix(S_PARTICLE_LOCATOR* locator, const Math::Matrix44* matrix, float dt)
{
    const bool withRate = locator->targetA != nullptr && dt > 0.0f;
    if (!withRate)
        locator->targetA = matrix;
    locator_ops::Finish(locator, *matrix, dt, withRate);
}

bool BindParticleLocator(S_PARTICLE_LOCATOR* locator, const CEffectInstance* instance)
{
    const void* a = locator_ops::ContextTarget(instance, locator->slotA);
    const void* b = locator_ops::ContextTarget(instance, locator->slotB);
    if (a == locator->targetA && b == locator->targetB)
        return false;
    locator->targetA = a;
    locator->targetB = b;
    UpdateParticleLocator(locator, 0.0f);
    return true;
}

void SetParticleLocatorTarget(S_PARTICLE_LOCATOR* locator, const void* target)
{
    if (target == locator->targetA)
        return;
    locator->targetA = target;
    UpdateParticleLocator(locator, 0.0f);
}

bool ValidateParticleLocator(const void* locator, uint64_t available)
{
    if (locator == nullptr || available < sizeof(S_PARTICLE_LOCATOR) ||
        reinterpret_cast<uintptr_t>(locator) % alignof(S_PARTICLE_LOCATOR) != 0)
        return false;
    int16_t kind = 0;
    std::memcpy(&kind, static_cast<const uint8_t*>(locator) + 4, sizeof(kind));
    return kind >= 0 && kind < kParticleLocatorKindCount;
}

}  // namespace qmgl
