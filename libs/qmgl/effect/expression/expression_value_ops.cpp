// The vector, matrix, angle, store and object operation sets of the
// expression evaluator, and the per-thread register file.
#include <cmath>
#include <cstring>
#include <iterator>

#include "qmgl/core/math/trig.h"
#include "qmgl/effect/expression/expression_cursor.h"
#include "qmgl/effect/expression/expression_rotation.h"
#include "qmgl/effect/expression/expression_usage.h"

namespace qmgl {
namespace expression {
namespace {

using Math::Matrix44;
using Math::Vector4;

// Each thread evaluates with its own registers (see the header).
thread_local Vector4 t_registers[kExpressionRegisterCount];

Matrix44* MatrixRegister(int index) { return reinterpret_cast<Matrix44*>(&t_registers[4 + 4 * index]); }

using VectorHandler = const Vector4* (*)(Cursor&, Base, Vector4*);
using MatrixHandler = const Matrix44* (*)(Cursor&, Base, Matrix44*);
using AngleHandler = void (*)(Cursor&, Base, float*, float*);
using StoreHandler = void (*)(Cursor&, Base);
using ObjectHandler = Base (*)(Cursor&, Base);

// --- vectors ---------------------------------------------------------------

const Vector4* VCopy(Cursor& c, Base base, Vector4* out)
{
    Vector4 buffer;
    *out = *Vector(c, base, &buffer);
    return out;
}
const Vector4* VImmediate(Cursor& c, Base, Vector4* out)
{
    const uint8_t* word = c.at;
    return VectorAt(word + c.Word(), out);
}
const Vector4* VField(Cursor& c, Base base, Vector4* out) { return VectorAt(base + c.Word(), out); }
const Vector4* VNormalize(Cursor& c, Base base, Vector4* out)
{
    Vector4 buffer;
    const Vector4 a = *Vector(c, base, &buffer);
    const float inverse = 1.0f / std::sqrt(Dot3(a, a));
    *out = {a.x * inverse, a.y * inverse, a.z * inverse, a.w};
    return out;
}
const Vector4* VAdd(Cursor& c, Base base, Vector4* out)
{
    Vector4 ba, bb;
    const Vector4* a = Vector(c, base, &ba);
    const Vector4* b = Vector(c, base, &bb);
    *out = {a->x + b->x, a->y + b->y, a->z + b->z, a->w + b->w};
    return out;
}
const Vector4* VSub(Cursor& c, Base base, Vector4* out)
{
    Vector4 ba, bb;
    const Vector4* a = Vector(c, base, &ba);
    const Vector4* b = Vector(c, base, &bb);
    *out = {a->x - b->x, a->y - b->y, a->z - b->z, a->w - b->w};
    return out;
}
void AddScaled(Vector4* sum, const Vector4& v, float w)
{
    sum->x += w * v.x;
    sum->y += w * v.y;
    sum->z += w * v.z;
    sum->w += w * v.w;
}
template <bool ComputedWeights>
const Vector4* VWeightedSum(Cursor& c, Base base, Vector4* out)
{
    const uint32_t n = c.Word();
    Vector4 sum{};
    for (uint32_t i = 0; i < (n == 0 ? 1u : n); ++i) {
        Vector4 buffer;
        const Vector4 e = *Vector(c, base, &buffer);
        const float w = ComputedWeights ? Scalar(c, base) : c.Float();
        AddScaled(&sum, e, w);
    }
    *out = sum;
    return out;
}
const Vector4* VScaleBy(const Vector4& a, float s, Vector4* out)
{
    *out = {a.x * s, a.y * s, a.z * s, a.w * s};
    return out;
}
const Vector4* VScale(Cursor& c, Base base, Vector4* out)
{
    Vector4 buffer;
    const Vector4 a = *Vector(c, base, &buffer);
    return VScaleBy(a, Scalar(c, base), out);
}
const Vector4* VScaleImm(Cursor& c, Base base, Vector4* out)
{
    Vector4 buffer;
    const Vector4 a = *Vector(c, base, &buffer);
    return VScaleBy(a, c.Float(), out);
}
const Vector4* VCross(Cursor& c, Base base, Vector4* out)
{
    Vector4 ba, bb;
    const Vector4 a = *Vector(c, base, &ba);
    const Vector4 b = *Vector(c, base, &bb);
    *out = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
    return out;
}
void TransformRow(const Vector4& v, const Matrix44& m, Vector4* out)
{
    *out = {v.x * m.r[0].x + v.y * m.r[1].x + v.z * m.r[2].x + v.w * m.r[3].x,
            v.x * m.r[0].y + v.y * m.r[1].y + v.z * m.r[2].y + v.w * m.r[3].y,
            v.x * m.r[0].z + v.y * m.r[1].z + v.z * m.r[2].z + v.w * m.r[3].z,
            v.x * m.r[0].w + v.y * m.r[1].w + v.z * m.r[2].w + v.w * m.r[3].w};
}
const Vector4* VTransform(Cursor& c, Base base, Vector4* out)
{
    Vector4 bv;
    Matrix44 bm;
    const Vector4 v = *Vector(c, base, &bv);
    const Matrix44* m = Matrix(c, base, &bm);
    TransformRow(v, *m, out);
    return out;
}
const Vector4* VParallelPart(Cursor& c, Base base, Vector4* out)
{
    Vector4 ba, bd;
    const Vector4 a = *Vector(c, base, &ba);
    const Vector4 d = *Vector(c, base, &bd);
    const float k = Dot3(a, d);
    *out = {d.x * k, d.y * k, d.z * k, a.w};
    return out;
}
const Vector4* VClosestOnLine(Cursor& c, Base base, Vector4* out)
{
    Vector4 bp, bd, bq;
    const Vector4 p = *Vector(c, base, &bp);
    const Vector4 d = *Vector(c, base, &bd);
    const Vector4 q = *Vector(c, base, &bq);
    const Vector4 e{p.x - q.x, p.y - q.y, p.z - q.z, 0.0f};
    const float k = Dot3(e, d);
    *out = {q.x + d.x * k, q.y + d.y * k, q.z + d.z * k, p.w};
    return out;
}
const Vector4* VReject(Cursor& c, Base base, Vector4* out)
{
    Vector4 ba, bd;
    const Vector4 a = *Vector(c, base, &ba);
    const Vector4 d = *Vector(c, base, &bd);
    const float k = Dot3(a, d);
    *out = {a.x - d.x * k, a.y - d.y * k, a.z - d.z * k, a.w};
    return out;
}
const Vector4* VClosestOnPlane(Cursor& c, Base base, Vector4* out)
{
    Vector4 bp, bn, bq;
    const Vector4 p = *Vector(c, base, &bp);
    const Vector4 n = *Vector(c, base, &bn);
    const Vector4 q = *Vector(c, base, &bq);
    const Vector4 e{p.x - q.x, p.y - q.y, p.z - q.z, 0.0f};
    const float k = Dot3(e, n);
    *out = {e.x - n.x * k + q.x, e.y - n.y * k + q.y, e.z - n.z * k + q.z, p.w};
    return out;
}
const Vector4* VMulComponents(Cursor& c, Base base, Vector4* out)
{
    Vector4 ba, bb;
    const Vector4* a = Vector(c, base, &ba);
    const Vector4* b = Vector(c, base, &bb);
    *out = {a->x * b->x, a->y * b->y, a->z * b->z, a->w * b->w};
    return out;
}
const Vector4* VRotate(Cursor& c, Base base, Vector4* out)
{
    Vector4 bv, bk;
    const Vector4 v = *Vector(c, base, &bv);
    const Vector4 k = *Vector(c, base, &bk);
    float co = 0.0f, s = 0.0f;
    Angle(c, base, &co, &s);
    return RotateVector(out, v, k, s, co);
}
const Vector4* VRotateAbout(Cursor& c, Base base, Vector4* out)
{
    Vector4 bp, bk, bq;
    const Vector4 p = *Vector(c, base, &bp);
    const Vector4 k = *Vector(c, base, &bk);
    const Vector4 q = *Vector(c, base, &bq);
    float co = 0.0f, s = 0.0f;
    Angle(c, base, &co, &s);
    const Vector4 d{p.x - q.x, p.y - q.y, p.z - q.z, p.w};
    RotateVector(out, d, k, s, co);
    *out = {out->x + q.x, out->y + q.y, out->z + q.z, p.w};
    return out;
}
const Vector4* VCompose(Cursor& c, Base base, Vector4* out)
{
    const float x = Scalar(c, base);
    const float y = Scalar(c, base);
    const float z = Scalar(c, base);
    *out = {x, y, z, c.Float()};
    return out;
}
const Vector4* VSpherical(Cursor& c, Base base, Vector4* out)
{
    float c1 = 0.0f, s1 = 0.0f, c2 = 0.0f, s2 = 0.0f;
    Angle(c, base, &c1, &s1);
    Angle(c, base, &c2, &s2);
    const float r = Scalar(c, base);
    *out = {r * s1 * s2, r * c2, r * c1 * s2, c.Float()};
    return out;
}
const Vector4* VCylindrical(Cursor& c, Base base, Vector4* out)
{
    float co = 0.0f, s = 0.0f;
    Angle(c, base, &co, &s);
    const float h = Scalar(c, base);
    const float r = Scalar(c, base);
    *out = {r * s, h, r * co, c.Float()};
    return out;
}
const Vector4* VSwitchImm(Cursor& c, Base base, Vector4* out)
{
    const float x = Scalar(c, base);
    Cursor body = SelectSwitchImm(c, x);
    return Vector(body, base, out);
}
const Vector4* VSwitchExpr(Cursor& c, Base base, Vector4* out)
{
    const float x = Scalar(c, base);
    Cursor body = SelectSwitchExpr(c, base, x);
    return Vector(body, base, out);
}
template <int Index>
const Vector4* VLoadRegister(Cursor&, Base, Vector4*)
{
    return &t_registers[Index];
}
const Vector4* VStoreThen(Cursor& c, Base base, Vector4* out)
{
    Store(c, base);
    return Vector(c, base, out);
}
const Vector4* VRebaseRelative(Cursor& c, Base base, Vector4* out)
{
    const uint32_t offset = c.Word();
    return Vector(c, Relative(base, offset), out);
}
const Vector4* VFromObject(Cursor& c, Base base, Vector4* out)
{
    const uint8_t* object = Object(c, base);
    ExpressionObjectVectorOperation const* row = nullptr;
    if (object != nullptr)
        std::memcpy(&row, object + kExpressionObjectRowOffset, sizeof(row));
    // An object whose owner has not installed its row yet gives zero.
    if (row == nullptr || row[kExpressionObjectVectorEntry] == nullptr) {
        *out = {};
        return out;
    }
    row[kExpressionObjectVectorEntry](object, out);
    return out;
}
const Vector4* VRebasePointer(Cursor& c, Base base, Vector4* out)
{
    const uint32_t offset = c.Word();
    return Vector(c, LoadPointer(base, offset), out);
}

constexpr VectorHandler kVectorOps[] = {
    VCopy,          VImmediate,      VField,          VNormalize,      VAdd,           VSub,
    VWeightedSum<false>, VWeightedSum<true>, VScale,  VScaleImm,       VCross,         VTransform,
    VParallelPart,  VClosestOnLine,  VReject,         VClosestOnPlane, VMulComponents, VRotate,
    VRotateAbout,   VCompose,        VSpherical,      VCylindrical,    VSwitchImm,     VSwitchExpr,
    VLoadRegister<0>, VLoadRegister<1>, VLoadRegister<2>, VLoadRegister<3>, VLoadRegister<4>, VLoadRegister<5>,
    VLoadRegister<6>, VLoadRegister<7>, VLoadRegister<8>, VLoadRegister<9>, VLoadRegister<10>, VLoadRegister<11>,
    VStoreThen,     VRebaseRelative, VFromObject,     VRebasePointer,
};
static_assert(std::size(kVectorOps) == kExpressionSetSizes[1], "40 vector operations");

// --- matrices --------------------------------------------------------------

void Multiply(const Matrix44& a, const Matrix44& b, Matrix44* out)
{
    Matrix44 r;
    for (int i = 0; i < 4; ++i)
        TransformRow(a.r[i], b, &r.r[i]);
    *out = r;
}
const Matrix44* MCopy(Cursor& c, Base base, Matrix44* out)
{
    Matrix44 buffer;
    *out = *Matrix(c, base, &buffer);
    return out;
}
const Matrix44* MImmediate(Cursor& c, Base, Matrix44* out)
{
    const uint8_t* word = c.at;
    return MatrixAt(word + c.Word(), out);
}
const Matrix44* MField(Cursor& c, Base base, Matrix44* out) { return MatrixAt(base + c.Word(), out); }
const Matrix44* MIdentity(Cursor&, Base, Matrix44* out)
{
    *out = {};
    out->r[0].x = out->r[1].y = out->r[2].z = out->r[3].w = 1.0f;
    return out;
}
const Matrix44* MMultiply(Cursor& c, Base base, Matrix44* out)
{
    Matrix44 ba, bb;
    const Matrix44* a = Matrix(c, base, &ba);
    const Matrix44* b = Matrix(c, base, &bb);
    Multiply(*a, *b, out);
    return out;
}
const Matrix44* MScaleColumns(Cursor& c, Base base, Matrix44* out)
{
    Matrix44 ba;
    Vector4 bv;
    const Matrix44 a = *Matrix(c, base, &ba);
    const Vector4 v = *Vector(c, base, &bv);
    for (int i = 0; i < 4; ++i)
        out->r[i] = {a.r[i].x * v.x, a.r[i].y * v.y, a.r[i].z * v.z, a.r[i].w * v.w};
    return out;
}
const Matrix44* MRotateBy(Cursor& c, Base base, Matrix44* out)
{
    Matrix44 ba;
    Vector4 bk;
    const Matrix44 a = *Matrix(c, base, &ba);
    const Vector4 k = *Vector(c, base, &bk);
    float co = 0.0f, s = 0.0f;
    Angle(c, base, &co, &s);
    Matrix44 rotation;
    RotationMatrix(&rotation, k, s, co);
    Multiply(a, rotation, out);
    return out;
}
const Matrix44* MTranslateBy(Cursor& c, Base base, Matrix44* out)
{
    Matrix44 ba;
    Vector4 bt;
    const Matrix44 a = *Matrix(c, base, &ba);
    const Vector4 t = *Vector(c, base, &bt);
    for (int i = 0; i < 4; ++i) {
        const Vector4& r = a.r[i];
        out->r[i] = {r.x + r.w * t.x, r.y + r.w * t.y, r.z + r.w * t.z, r.w};
    }
    return out;
}
const Matrix44* MScaling(Cursor& c, Base base, Matrix44* out)
{
    Vector4 bv;
    const Vector4 v = *Vector(c, base, &bv);
    *out = {};
    out->r[0].x = v.x;
    out->r[1].y = v.y;
    out->r[2].z = v.z;
    out->r[3].w = 1.0f;
    return out;
}
const Matrix44* MRotation(Cursor& c, Base base, Matrix44* out)
{
    Vector4 bk;
    const Vector4 k = *Vector(c, base, &bk);
    float co = 0.0f, s = 0.0f;
    Angle(c, base, &co, &s);
    return RotationMatrix(out, k, s, co);
}
const Matrix44* MInverseAffine(Cursor& c, Base base, Matrix44* out)
{
    // The operand computes into the result buffer, so a singular block
    // leaves the operand's own value there.
    const Matrix44 m = *Matrix(c, base, out);
    const Vector4 &a = m.r[0], &b = m.r[1], &d = m.r[2];
    const float c00 = b.y * d.z - b.z * d.y, c01 = a.z * d.y - a.y * d.z, c02 = a.y * b.z - a.z * b.y;
    const float c10 = b.z * d.x - b.x * d.z, c11 = a.x * d.z - a.z * d.x, c12 = a.z * b.x - a.x * b.z;
    const float c20 = b.x * d.y - b.y * d.x, c21 = a.y * d.x - a.x * d.y, c22 = a.x * b.y - a.y * b.x;
    const float det = a.x * c00 + a.y * c10 + a.z * c20;
    if (det == 0.0f)
        return out;
    const float k = 1.0f / det;
    Matrix44 r;
    r.r[0] = {c00 * k, c01 * k, c02 * k, 0.0f};
    r.r[1] = {c10 * k, c11 * k, c12 * k, 0.0f};
    r.r[2] = {c20 * k, c21 * k, c22 * k, 0.0f};
    const Vector4& t = m.r[3];
    r.r[3] = {-(t.x * r.r[0].x + t.y * r.r[1].x + t.z * r.r[2].x), -(t.x * r.r[0].y + t.y * r.r[1].y + t.z * r.r[2].y),
              -(t.x * r.r[0].z + t.y * r.r[1].z + t.z * r.r[2].z), 1.0f};
    *out = r;
    return out;
}
const Matrix44* MTranspose(Cursor& c, Base base, Matrix44* out)
{
    Matrix44 ba;
    const Matrix44 a = *Matrix(c, base, &ba);
    const float* s = &a.r[0].x;
    float* d = &out->r[0].x;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            d[4 * i + j] = s[4 * j + i];
    return out;
}
const Matrix44* MFromRows(Cursor& c, Base base, Matrix44* out)
{
    // Only what the row operands write into the rows counts.
    for (int i = 0; i < 4; ++i)
        Vector(c, base, &out->r[i]);
    return out;
}
const Matrix44* MSwitchImm(Cursor& c, Base base, Matrix44* out)
{
    const float x = Scalar(c, base);
    Cursor body = SelectSwitchImm(c, x);
    return Matrix(body, base, out);
}
const Matrix44* MSwitchExpr(Cursor& c, Base base, Matrix44* out)
{
    const float x = Scalar(c, base);
    Cursor body = SelectSwitchExpr(c, base, x);
    return Matrix(body, base, out);
}
const Matrix44* MLoadRegister0(Cursor&, Base, Matrix44*) { return MatrixRegister(0); }
const Matrix44* MLoadRegister1(Cursor&, Base, Matrix44*) { return MatrixRegister(1); }
const Matrix44* MStoreThen(Cursor& c, Base base, Matrix44* out)
{
    Store(c, base);
    return Matrix(c, base, out);
}
const Matrix44* MRebaseRelative(Cursor& c, Base base, Matrix44* out)
{
    const uint32_t offset = c.Word();
    return Matrix(c, Relative(base, offset), out);
}
const Matrix44* MRebasePointer(Cursor& c, Base base, Matrix44* out)
{
    const uint32_t offset = c.Word();
    return Matrix(c, LoadPointer(base, offset), out);
}

constexpr MatrixHandler kMatrixOps[] = {
    MCopy,          MImmediate,     MField,      MIdentity,  MMultiply,      MScaleColumns,  MRotateBy,
    MTranslateBy,   MScaling,       MRotation,   MInverseAffine, MTranspose, MFromRows,      MSwitchImm,
    MSwitchExpr,    MLoadRegister0, MLoadRegister1, MStoreThen, MRebaseRelative, MRebasePointer,
};
static_assert(std::size(kMatrixOps) == kExpressionSetSizes[2], "20 matrix operations");

// --- angles, stores, objects -------------------------------------------------

void AImmediate(Cursor& c, Base, float* co, float* s)
{
    *co = c.Float();
    *s = c.Float();
}
void AFromScalar(Cursor& c, Base base, float* co, float* s)
{
    Math::SinCos(WrapExpressionAngle(Scalar(c, base)), s, co);
}
void ABetween(Cursor& c, Base base, float* co, float* s)
{
    Vector4 ba, bb;
    const Vector4 a = *Vector(c, base, &ba);
    const Vector4 b = *Vector(c, base, &bb);
    *co = Dot3(a, b) / std::sqrt(Dot3(a, a) * Dot3(b, b));
    *s = std::sqrt(1.0f - *co * *co);
}
void ABetweenUnit(Cursor& c, Base base, float* co, float* s)
{
    Vector4 ba, bb;
    const Vector4* a = Vector(c, base, &ba);
    const Vector4* b = Vector(c, base, &bb);
    *co = Dot3(*a, *b);
    *s = std::sqrt(1.0f - *co * *co);
}
constexpr AngleHandler kAngleOps[] = {AImmediate, AFromScalar, ABetween, ABetweenUnit};
static_assert(std::size(kAngleOps) == kExpressionSetSizes[3], "4 angle operations");

template <int Index>
void SStoreRegister(Cursor& c, Base base)
{
    Vector(c, base, &t_registers[Index]);
}
template <int Index>
void SStoreMatrixRegister(Cursor& c, Base base)
{
    Matrix(c, base, MatrixRegister(Index));
}
constexpr StoreHandler kStoreOps[] = {SStoreRegister<0>, SStoreRegister<1>, SStoreRegister<2>, SStoreRegister<3>,
                                      SStoreMatrixRegister<0>, SStoreMatrixRegister<1>};
static_assert(std::size(kStoreOps) == kExpressionSetSizes[4], "6 store operations");

Base OPointerAt(Cursor& c, Base base) { return LoadPointer(base, c.Word()); }
Base OAddressOf(Cursor& c, Base base) { return base + c.Word(); }
Base ORebaseRelative(Cursor& c, Base base)
{
    const uint32_t offset = c.Word();
    return Object(c, Relative(base, offset));
}
Base ORebasePointer(Cursor& c, Base base)
{
    const uint32_t offset = c.Word();
    return Object(c, LoadPointer(base, offset));
}
Base ORelativeAt(Cursor& c, Base base) { return Relative(base, c.Word()); }
constexpr ObjectHandler kObjectOps[] = {OPointerAt, OAddressOf, ORebaseRelative, ORebasePointer, ORelativeAt};
static_assert(std::size(kObjectOps) == kExpressionSetSizes[5], "5 object operations");

static_assert(48 + std::size(kVectorOps) + std::size(kMatrixOps) + std::size(kAngleOps) + std::size(kStoreOps) +
                      std::size(kObjectOps) ==
                  kExpressionOpCount,
              "123 operations in all");

}  // namespace

const Vector4* VectorAt(const uint8_t* at, Vector4* buffer)
{
    if (reinterpret_cast<uintptr_t>(at) % alignof(Vector4) == 0)
        return reinterpret_cast<const Vector4*>(at);
    std::memcpy(buffer, at, sizeof(*buffer));
    return buffer;
}

const Matrix44* MatrixAt(const uint8_t* at, Matrix44* buffer)
{
    if (reinterpret_cast<uintptr_t>(at) % alignof(Matrix44) == 0)
        return reinterpret_cast<const Matrix44*>(at);
    std::memcpy(buffer, at, sizeof(*buffer));
    return buffer;
}

const Vector4* Vector(Cursor& c, Base base, Vector4* buffer)
{
    const uint32_t code = c.Word();
    if (c.depth >= kExpressionMaxDepth || code >= std::size(kVectorOps)) {
        *buffer = {};
        return buffer;
    }
    MarkExpressionOperationRun(ExpressionSet::kVector, code);
    ++c.depth;
    const Vector4* value = kVectorOps[code](c, base, buffer);
    --c.depth;
    return value;
}

const Matrix44* Matrix(Cursor& c, Base base, Matrix44* buffer)
{
    const uint32_t code = c.Word();
    if (c.depth >= kExpressionMaxDepth || code >= std::size(kMatrixOps)) {
        *buffer = {};
        return buffer;
    }
    MarkExpressionOperationRun(ExpressionSet::kMatrix, code);
    ++c.depth;
    const Matrix44* value = kMatrixOps[code](c, base, buffer);
    --c.depth;
    return value;
}

void Angle(Cursor& c, Base base, float* cosine, float* sine)
{
    const uint32_t code = c.Word();
    if (c.depth >= kExpressionMaxDepth || code >= std::size(kAngleOps)) {
        *cosine = 1.0f;
        *sine = 0.0f;
        return;
    }
    MarkExpressionOperationRun(ExpressionSet::kAngle, code);
    ++c.depth;
    kAngleOps[code](c, base, cosine, sine);
    --c.depth;
}

void Store(Cursor& c, Base base)
{
    const uint32_t code = c.Word();
    if (c.depth >= kExpressionMaxDepth || code >= std::size(kStoreOps))
        return;
    MarkExpressionOperationRun(ExpressionSet::kStore, code);
    ++c.depth;
    kStoreOps[code](c, base);
    --c.depth;
}

Base Object(Cursor& c, Base base)
{
    const uint32_t code = c.Word();
    if (c.depth >= kExpressionMaxDepth || code >= std::size(kObjectOps))
        return nullptr;
    MarkExpressionOperationRun(ExpressionSet::kObject, code);
    ++c.depth;
    const Base value = kObjectOps[code](c, base);
    --c.depth;
    return value;
}

}  // namespace expression

const Math::Vector4* EvaluateVectorExpression(const void* root, const void* base, Math::Vector4* buffer)
{
    expression::Cursor c{static_cast<const uint8_t*>(root), 0};
    return expression::Vector(c, static_cast<const uint8_t*>(base), buffer);
}

const Math::Matrix44* EvaluateMatrixExpression(const void* root, const void* base, Math::Matrix44* buffer)
{
    expression::Cursor c{static_cast<const uint8_t*>(root), 0};
    return expression::Matrix(c, static_cast<const uint8_t*>(base), buffer);
}

Math::Vector4* GetExpressionRegisters() { return expression::t_registers; }

void ResetExpressionRegisters()
{
    for (Math::Vector4& r : expression::t_registers)
        r = {};
}

}  // namespace qmgl
