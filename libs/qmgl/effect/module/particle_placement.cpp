// Module operations 1-3: where a new particle is placed relative to the
// emitting object and the attach target, the position and direction
// samples, and the re-derive steps that recompute the world values from
// the stored local ones.
#include <cmath>
#include <cstring>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/effect/emitter/particle_attach_target.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/module/particle_module_ops.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "qmgl/model/pose/matrix_compose.h"

namespace qmgl::particle_ops {

namespace {

using Math::Matrix44;
using Math::Vector4;

// Spawner mode bit: the attach target's second frame turns the particle.
constexpr uint32_t kSpawnerUseAttachFrame = 1u << 7;
const Matrix44 kPlacementIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// v x M with v's w.
Vector4 PointTimes(const Vector4& v, const Matrix44& m)
{
    return m.r[0] * v.x + m.r[1] * v.y + m.r[2] * v.z + m.r[3] * v.w;
}
// (x, y, z) x M's 3x3, w kept.
Vector4 Rotate3(const Vector4& v, const Matrix44& m)
{
    Vector4 out = m.r[0] * v.x + m.r[1] * v.y + m.r[2] * v.z;
    out.w = v.w;
    return out;
}
Vector4 Unit3(const Vector4& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.0f))
        return Vector4{0, 0, 0, v.w};
    return Vector4{v.x / length, v.y / length, v.z / length, v.w};
}
// The attach target's second frame with its axes normalised.
Matrix44 AttachFrame(const ParticleAttachTarget* a)
{
    Matrix44 s = kPlacementIdentity;
    for (int i = 0; i < 3; ++i)
        s.r[i] = Unit3(a->frame[i]);
    return s;
}
// M's 3x3 replaced by (M's 3x3) x S, row 3 kept.
void TurnByFrame(Matrix44* m, const Matrix44& s)
{
    const Vector4 row3 = m->r[3];
    MultiplyMatrix34(m, s, *m);
    m->r[3] = row3;
}

struct Placement {
    const Matrix44& e;
    Vector4 p;
    const ParticleAttachTarget* attach;
    bool flag7;
    Matrix44 r;
};

Placement Begin(const ParticleOpContext& c)
{
    Placement pl{c.emitterMatrix != nullptr ? *c.emitterMatrix : kPlacementIdentity,
                 c.spawnPosition != nullptr ? *c.spawnPosition : Vector4{},
                 c.attachTarget,
                 c.params != nullptr && (c.params->mode & kSpawnerUseAttachFrame) != 0,
                 kPlacementIdentity};
    return pl;
}

void WorldPositionStep(ParticleEmitter* e, uint8_t* p, const Placement& pl)
{
    WriteAt<Vector4>(ParticleSlot(e, p, kAttributePosition),
              pl.attach != nullptr ? PointTimes(pl.p, pl.attach->matrix) : pl.p);
}

// slot 5 = R x E with row 3 P, then through the attach target.
Matrix44 MatrixStep(const Placement& pl)
{
    Matrix44 m = Math::MatrixMultiply(pl.r, pl.e);
    m.r[3] = pl.p;
    if (pl.attach != nullptr) {
        m = Math::MatrixMultiply(m, pl.attach->matrix);
        if (pl.flag7)
            TurnByFrame(&m, AttachFrame(pl.attach));
    }
    return m;
}

void ReorientSlot12(ParticleEmitter* e, uint8_t* p, const Placement& pl)
{
    uint8_t* at = ParticleSlot(e, p, 12);
    if (at == nullptr || pl.attach == nullptr)
        return;
    Matrix44 m = Math::MatrixMultiply(ReadAt<Matrix44>(at), pl.attach->matrix);
    if (pl.flag7)
        TurnByFrame(&m, AttachFrame(pl.attach));
    WriteAt<Matrix44>(at, m);
}

// Slot 7 exists and is not slot 5.
uint8_t* LocalMatrixSlot(ParticleEmitter* e, uint8_t* p)
{
    const int32_t local = e->attributeOffsets[7];
    if (local < 0 || local == e->attributeOffsets[kAttributeOrientation])
        return nullptr;
    return p + local;
}

const ParticleAttachTarget* StoredAttach(ParticleEmitter* e, uint8_t* p)
{
    const uint8_t* at = ParticleSlot(e, p, 27);
    if (at == nullptr)
        return nullptr;
    const ParticleAttachTarget* target;
    std::memcpy(&target, at, sizeof(target));
    return target;
}

}  // namespace

void SpawnPlacement(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v)
{
    Placement pl = Begin(c);
    uint8_t* slot12 = ParticleSlot(e, p, 12);
    uint8_t* slot9 = ParticleSlot(e, p, 9);
    if (v <= 7) {
        WorldPositionStep(e, p, pl);
        if (v == 1) {
            WriteAt<Vector4>(slot9, pl.p);
            return;
        }
        if (v == 0)
            return;
        const int32_t kind = (v - 2) % 3;  // 0: local origin, 1: P through inv(E), 2: translation-free slot 12
        Matrix44 frame = pl.e;
        if (kind == 2)
            frame.r[3] = Vector4{0, 0, 0, 1};
        WriteAt<Matrix44>(slot12, frame);
        if (kind == 0) {
            WriteAt<Vector4>(slot9, Vector4{0, 0, 0, 1});
            if (slot12 != nullptr)
                std::memcpy(slot12 + 48, &pl.p, sizeof(pl.p));
        } else {
            Matrix44 inverse;
            RigidInverse(&inverse, frame);
            WriteAt<Vector4>(slot9, PointTimes(pl.p, inverse));
        }
        if (v <= 4)
            ReorientSlot12(e, p, pl);
        return;
    }
    if (c.params != nullptr)
        CParticleSpawner::SampleRotation(c.params, &pl.r);
    uint8_t* world = ParticleSlot(e, p, kAttributeOrientation);
    uint8_t* local = LocalMatrixSlot(e, p);
    if (v == 8) {
        const Matrix44 m = MatrixStep(pl);
        WriteAt<Matrix44>(world, m);
        WriteAt<Matrix44>(local, m);
        return;
    }
    if (v == 9) {
        Matrix44 l = Math::MatrixMultiply(pl.r, pl.e);
        l.r[3] = pl.p;
        WriteAt<Matrix44>(ParticleSlot(e, p, 7), l);
        if (pl.attach != nullptr) {
            l = Math::MatrixMultiply(l, pl.attach->matrix);
            if (pl.flag7)
                TurnByFrame(&l, AttachFrame(pl.attach));
        }
        WriteAt<Matrix44>(world, l);
        return;
    }
    // 10-15: the rotation alone is the local matrix.
    WriteAt<Matrix44>(local, pl.r);
    WriteAt<Matrix44>(world, MatrixStep(pl));
    const int32_t kind = (v - 10) % 3;  // 0: E at P, 1: E and P through inv(E), 2: E without translation
    Matrix44 frame = pl.e;
    if (kind == 0)
        frame.r[3] = pl.p;
    if (kind == 2)
        frame.r[3] = Vector4{0, 0, 0, 1};
    WriteAt<Matrix44>(slot12, frame);
    if (kind != 0) {
        Matrix44 inverse;
        RigidInverse(&inverse, pl.e);
        WriteAt<Vector4>(slot9, PointTimes(pl.p, inverse));
    }
    if (v <= 12)
        ReorientSlot12(e, p, pl);
}

void RederivePlacement(ParticleEmitter* e, uint8_t* p, int32_t v)
{
    const ParticleAttachTarget* attach = StoredAttach(e, p);
    uint8_t* world = ParticleSlot(e, p, kAttributePosition);
    uint8_t* local = ParticleSlot(e, p, 9);
    uint8_t* frame = ParticleSlot(e, p, 12);
    if (v == 1) {
        if (attach != nullptr && world != nullptr && local != nullptr)
            WriteAt<Vector4>(world, PointTimes(ReadAt<Vector4>(local), attach->matrix));
        return;
    }
    if (v >= 2 && v <= 7) {
        if (world == nullptr || local == nullptr || frame == nullptr)
            return;
        Vector4 w = PointTimes(ReadAt<Vector4>(local), ReadAt<Matrix44>(frame));
        if (v >= 5 && attach != nullptr)
            w = PointTimes(w, attach->matrix);
        WriteAt<Vector4>(world, w);
        return;
    }
    uint8_t* worldMatrix = ParticleSlot(e, p, kAttributeOrientation);
    uint8_t* localMatrix = ParticleSlot(e, p, 7);
    if (worldMatrix == nullptr || localMatrix == nullptr)
        return;
    if (v == 9) {
        if (attach != nullptr)
            WriteAt<Matrix44>(worldMatrix, Math::MatrixMultiply(ReadAt<Matrix44>(localMatrix), attach->matrix));
        return;
    }
    if (v >= 10 && v <= 15 && frame != nullptr) {
        Matrix44 m = Math::MatrixMultiply(ReadAt<Matrix44>(localMatrix), ReadAt<Matrix44>(frame));
        if (v >= 13 && attach != nullptr)
            m = Math::MatrixMultiply(m, attach->matrix);
        WriteAt<Matrix44>(worldMatrix, m);
    }
}

void SpawnPositionSample(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v)
{
    uint8_t* at = ParticleSlot(e, p, 10);
    if (at == nullptr || c.params == nullptr)
        return;
    const Matrix44& em = c.emitterMatrix != nullptr ? *c.emitterMatrix : kPlacementIdentity;
    Vector4 s;
    CParticleSpawner::SamplePosition(c.params, &s, em);
    if (v == 0 && c.attachTarget != nullptr) {
        Matrix44 a = c.attachTarget->matrix;
        if ((c.params->mode & kSpawnerUseAttachFrame) != 0)
            MultiplyMatrix34(&a, AttachFrame(c.attachTarget), a);
        s = Rotate3(s, a);
    } else if (v == 2) {
        s = Rotate3(s, em);
    }
    WriteAt<Vector4>(at, s);
}

void SpawnDirectionSample(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v)
{
    uint8_t* at = ParticleSlot(e, p, 11);
    if (at == nullptr || c.params == nullptr)
        return;
    const Matrix44& em = c.emitterMatrix != nullptr ? *c.emitterMatrix : kPlacementIdentity;
    Vector4 s;
    CParticleSpawner::SampleDirection(c.params, &s);
    if (v <= 1)
        s = Rotate3(s, em);
    if (v == 0 && c.attachTarget != nullptr) {
        Matrix44 n = kPlacementIdentity;
        for (int i = 0; i < 3; ++i)
            n.r[i] = Unit3(c.attachTarget->matrix.r[i]);
        s = Rotate3(s, n);
    }
    WriteAt<Vector4>(at, s);
}

}  // namespace qmgl::particle_ops
