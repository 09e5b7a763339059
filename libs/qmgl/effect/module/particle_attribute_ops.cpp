// Module operations 4-19: the small steps that set single attributes of a
// new particle, and the inverse steps of the re-derive pass.
#include <cmath>
#include <cstring>

#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/effect/emitter/particle_attach_target.h"
#include "qmgl/effect/particle/models/particle_models.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/module/particle_module_ops.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "qmgl/model/pose/matrix_compose.h"

namespace qmgl::particle_ops {

namespace {

using Math::Matrix44;
using Math::Vector4;

// Emitter flag bits the operations read.
constexpr uint32_t kEmitterUnscaled = 1u << 17;
constexpr uint32_t kEmitterOffsetIgnoresScale = 1u << 18;
// Spawner program slots.
constexpr uint32_t kScaleProgram = 0x4c;
constexpr uint32_t kSquaredScaleProgram = 0x40;
// Where the emitter keeps the value op 16 copies into every particle.
constexpr uint32_t kEmitterSharedValueAt = 568;

// Expression-to-slot records of op 5 and op 11: spawner program offset (0:
// the constant 1.0) and attribute slot.
struct ExpressionSlot {
    uint32_t program;
    int32_t slot;
};
constexpr ExpressionSlot kExpressionSlots[8] = {{0x44, 4},  {0x40, 28}, {0x48, 29}, {0x50, 30},
                                                {0x34, 40}, {0, 41},    {0x54, 31}, {0x58, 32}};
constexpr ExpressionSlot kColourSlots[4] = {{0x5c, 36}, {0x60, 37}, {0x64, 38}, {0x68, 39}};
// Colour bytes of the packed slot 1 (B, G, R, A) for channels R, G, B, A.
constexpr int32_t kColourBytes[4] = {2, 1, 0, 3};

float Expression(const ParticleOpContext& c, uint32_t program)
{
    return c.params != nullptr ? CParticleSpawner::EvaluateParameter(c.params, program) : 0.0f;
}

bool Unscaled(const ParticleEmitter* e)
{
    return (e->flags & kEmitterUnscaled) != 0;
}

// slot = scale x template, `lanes` of x, y, z; w from the template when the
// slot is a vector.
void ScaleTemplate(ParticleEmitter* e, uint8_t* p, int32_t slot, float s)
{
    uint8_t* at = ParticleSlot(e, p, slot);
    if (at == nullptr)
        return;
    WriteAt<float>(at, s * ReadAt<float>(ParticleSlotTemplate(e, slot)));
}
void ScaleTemplateVector(ParticleEmitter* e, uint8_t* p, int32_t slot, float s)
{
    uint8_t* at = ParticleSlot(e, p, slot);
    if (at == nullptr)
        return;
    const Vector4 t = ReadAt<Vector4>(ParticleSlotTemplate(e, slot));
    WriteAt<Vector4>(at, Vector4{s * t.x, s * t.y, s * t.z, t.w});
}

float UnpackColourByte(uint8_t b)
{
    return static_cast<float>((uint32_t{b} * 4096 + 254) / 255) * (1.0f / 4096.0f);
}

uint8_t PackColourChannel(float channel)
{
    const float v = channel * 255.0f + 0.5f;
    if (!(v > 0.0f))
        return 0;  // negative and NaN
    if (v >= 255.0f)
        return 255;
    return static_cast<uint8_t>(v);
}

void UnpackColour(ParticleEmitter* e, uint8_t* p, int32_t channel)
{
    uint8_t* to = ParticleSlot(e, p, 36 + channel);
    const uint8_t* from = ParticleSlot(e, p, 1);
    if (to == nullptr || from == nullptr)
        return;
    WriteAt<float>(to, UnpackColourByte(from[kColourBytes[channel]]));
}

// Entries of the scaled-attribute table (ops 6-9, 10 from 5, 16 from 9).
void ScaledEntry(ParticleEmitter* e, uint8_t* p, int32_t entry, float s)
{
    switch (entry) {
    case 1:
    case 2:
    case 3:
        for (int32_t i = 0; i < entry; ++i)
            ScaleTemplate(e, p, 33 + i, s);
        return;
    case 4:
        ScaleTemplateVector(e, p, 14, s);
        return;
    case 5:
    case 6:
    case 7:
    case 8:
        UnpackColour(e, p, entry - 5);
        return;
    case 9:
        StoreField<int16_t>(p, 80, 0);
        StoreField<float>(p, 160, -1.0f);
        return;
    case 10:
        StoreField<int16_t>(p, 128, 0);
        StoreField<float>(p, 272, -1.0f);
        return;
    case 11:
        std::memcpy(p + 200, reinterpret_cast<const uint8_t*>(e) + kEmitterSharedValueAt, 8);
        return;
    default:
        return;
    }
}

float Scale(const ParticleOpContext& c)
{
    return Expression(c, kScaleProgram);
}

void LocalOffsetStep(ParticleEmitter* e, uint8_t* p, float s)
{
    const float u = (e->flags & kEmitterOffsetIgnoresScale) != 0 ? 1.0f : s;
    uint8_t* offsetAt = ParticleSlot(e, p, 15);
    if (offsetAt == nullptr)
        return;
    ScaleTemplateVector(e, p, 15, u);
    uint8_t* matrixAt = ParticleSlot(e, p, 5);
    if (matrixAt == nullptr)
        return;
    const Vector4 q = ReadAt<Vector4>(offsetAt);
    Matrix44 m = ReadAt<Matrix44>(matrixAt);
    const Vector4 shift = m.r[0] * q.x + m.r[1] * q.y + m.r[2] * q.z;
    m.r[3].x += shift.x;
    m.r[3].y += shift.y;
    m.r[3].z += shift.z;
    m.r[3].w += q.w;
    WriteAt<Matrix44>(matrixAt, m);
}

void SquaredScaleStep(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, float s)
{
    const uint8_t* slot28 = ParticleSlot(e, p, 28);
    float v = slot28 != nullptr ? ReadAt<float>(slot28) : Expression(c, kSquaredScaleProgram);
    if (!Unscaled(e))
        v = s * s * v;
    ScaleTemplateVector(e, p, 16, v);
}

void CopyPartner(ParticleEmitter* e, uint8_t* p, int32_t slot, uint32_t bytes, bool toPartner)
{
    const int32_t partner = ParticleSlotPartnerTable[slot];
    if (partner < 0)
        return;
    uint8_t* a = ParticleSlot(e, p, slot);
    uint8_t* b = ParticleSlot(e, p, partner);
    if (a == nullptr || b == nullptr)
        return;
    if (toPartner)
        std::memmove(b, a, bytes);
    else
        std::memmove(a, b, bytes);
}

Vector4 Normalised3(const Vector4& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.0f))
        return Vector4{0, 0, 0, v.w};
    return Vector4{v.x / length, v.y / length, v.z / length, v.w};
}

float AxisLength(const Vector4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

}  // namespace

void SpawnAttachTarget(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t)
{
    uint8_t* at = ParticleSlot(e, p, 27);
    if (at != nullptr)
        std::memcpy(at, &c.attachTarget, sizeof(c.attachTarget));
    if (c.attachTarget != nullptr)
        ++c.attachTarget->referenceCount;
}

void SpawnExpression(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v)
{
    const ExpressionSlot& record = kExpressionSlots[v];
    uint8_t* at = ParticleSlot(e, p, record.slot);
    const float value = record.program != 0 ? Expression(c, record.program) : 1.0f;
    if (at != nullptr)
        WriteAt<float>(at, value);
}

void SpawnScaled(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v)
{
    ScaledEntry(e, p, v, Unscaled(e) ? 1.0f : Scale(c));
}

void SpawnScaledOffset(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v)
{
    const float s = Scale(c);
    ScaledEntry(e, p, v, Unscaled(e) ? 1.0f : s);
    LocalOffsetStep(e, p, s);
}

void SpawnScaledSquared(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v)
{
    const float s = Scale(c);
    ScaledEntry(e, p, v, Unscaled(e) ? 1.0f : s);
    SquaredScaleStep(e, p, c, s);
}

void SpawnScaledBoth(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v)
{
    const float s = Scale(c);
    ScaledEntry(e, p, v, Unscaled(e) ? 1.0f : s);
    LocalOffsetStep(e, p, s);
    SquaredScaleStep(e, p, c, s);
}

void SpawnColourUnpack(ParticleEmitter* e, uint8_t* p, const ParticleOpContext&, int32_t v)
{
    ScaledEntry(e, p, 5 + v, 1.0f);
}

void SpawnColourChannel(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v)
{
    const ExpressionSlot& record = kColourSlots[v];
    const float value = Expression(c, record.program);
    if (uint8_t* at = ParticleSlot(e, p, record.slot))
        WriteAt<float>(at, value);
}

void RederiveRigidInverse(ParticleEmitter* e, uint8_t* p, int32_t v)
{
    const int32_t partner = ParticleSlotPartnerTable[v];
    uint8_t* to = ParticleSlot(e, p, v);
    const uint8_t* from = partner >= 0 ? ParticleSlot(e, p, partner) : nullptr;
    if (to == nullptr || from == nullptr)
        return;
    Matrix44 inverse;
    RigidInverse(&inverse, ReadAt<Matrix44>(from));
    WriteAt<Matrix44>(to, inverse);
}

void SpawnRigidInverse(ParticleEmitter* e, uint8_t* p, const ParticleOpContext&, int32_t v)
{
    RederiveRigidInverse(e, p, v);
}

void SpawnCopy64(ParticleEmitter* e, uint8_t* p, const ParticleOpContext&, int32_t v)
{
    CopyPartner(e, p, v, 64, false);
}
void SpawnCopy16(ParticleEmitter* e, uint8_t* p, const ParticleOpContext&, int32_t v)
{
    CopyPartner(e, p, v, 16, false);
}
void SpawnCopy4(ParticleEmitter* e, uint8_t* p, const ParticleOpContext&, int32_t v)
{
    CopyPartner(e, p, v, 4, false);
}
void RederiveCopy64(ParticleEmitter* e, uint8_t* p, int32_t v)
{
    CopyPartner(e, p, v, 64, true);
}
void RederiveCopy16(ParticleEmitter* e, uint8_t* p, int32_t v)
{
    CopyPartner(e, p, v, 16, true);
}
void RederiveCopy4(ParticleEmitter* e, uint8_t* p, int32_t v)
{
    CopyPartner(e, p, v, 4, true);
}

void SpawnFixedReset(ParticleEmitter* e, uint8_t* p, const ParticleOpContext&, int32_t v)
{
    ScaledEntry(e, p, 9 + v, 1.0f);
}

void SpawnLinkedObject(ParticleEmitter* e, uint8_t* p, const ParticleOpContext&, int32_t)
{
    // The handle in the slot came with the template: it is not this
    // particle's, so it is cleared before the particle gets its own model.
    if (e->modelOwner == nullptr)
        return;
    if (uint8_t* at = ParticleSlot(e, p, kAttributeModelHandle))
        std::memset(at, 0, 8);
    EnsureParticleModel(e, p);
}

void SpawnAttachScale(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v)
{
    uint8_t* x = ParticleSlot(e, p, 61);
    uint8_t* y = ParticleSlot(e, p, 62);
    if (v <= 1) {
        if (c.attachTarget == nullptr)
            return;
        if (x != nullptr)
            WriteAt<float>(x, ReadAt<float>(x) * AxisLength(c.attachTarget->matrix.r[0]));
        if (v == 1 && y != nullptr)
            WriteAt<float>(y, ReadAt<float>(y) * AxisLength(c.attachTarget->matrix.r[1]));
        return;
    }
    const uint8_t* sx = ParticleSlot(e, p, 33);
    const uint8_t* sy = ParticleSlot(e, p, 34);
    if (x != nullptr && sx != nullptr)
        std::memcpy(x, sx, 4);
    if (v == 3 && y != nullptr && sy != nullptr)
        std::memcpy(y, sy, 4);
}

void SpawnOrientation(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v)
{
    uint8_t* at = ParticleSlot(e, p, 18);
    if (at == nullptr || c.emitterMatrix == nullptr)
        return;
    Matrix44 r{};
    for (int i = 0; i < 3; ++i)
        r.r[i] = Normalised3(c.emitterMatrix->r[i]);
    if (v == 0 && c.attachTarget != nullptr) {
        Matrix44 a{};
        for (int i = 0; i < 3; ++i)
            a.r[i] = Normalised3(c.attachTarget->matrix.r[i]);
        MultiplyMatrix34(&r, a, r);  // the emitter's rotation first
    }
    Matrix44 out{};
    out.r[0] = Vector4{r.r[0].x, r.r[1].x, r.r[2].x, 0.0f};
    out.r[1] = Vector4{r.r[0].y, r.r[1].y, r.r[2].y, 0.0f};
    out.r[2] = Vector4{r.r[0].z, r.r[1].z, r.r[2].z, 0.0f};
    out.r[3] = Vector4{0, 0, 0, 1.0f};
    WriteAt<Matrix44>(at, out);
}

void RederiveColourPack(ParticleEmitter* e, uint8_t* p, int32_t v)
{
    uint8_t* packed = ParticleSlot(e, p, 1);
    const uint8_t* channel = ParticleSlot(e, p, 36 + v);
    if (packed == nullptr || channel == nullptr)
        return;
    packed[kColourBytes[v]] = PackColourChannel(ReadAt<float>(channel));
}

}  // namespace qmgl::particle_ops
