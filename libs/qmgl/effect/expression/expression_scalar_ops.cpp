// The scalar operation set and the shared mechanics of the evaluator: the
// dispatch with its depth guard, the switches, the trigonometry.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "qmgl/core/math/fast_trig.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/effect/effect_noise.h"
#include "qmgl/effect/effect_random.h"
#include "qmgl/effect/expression/expression_cursor.h"
#include "qmgl/effect/expression/expression_usage.h"

namespace qmgl {
namespace expression {
namespace {

constexpr float kTwoPi = 6.28318548f;
constexpr float kPi = 3.14159274f;
constexpr float kHalfPi = 1.57079637f;
// What a zero divisor is replaced by: the smallest normal float.
constexpr float kSmallestDivisor = 1.17549435e-38f;

using ScalarHandler = float (*)(Cursor&, Base);

float Const(Cursor& c, Base) { return c.Float(); }
float Load(Cursor& c, Base base) { return LoadFloat(base, c.Word()); }
float RandomRange(Cursor& c, Base)
{
    const float centre = c.Float();
    const float half = c.Float();
    return centre + half * 2.0f * (EffectRandom() - 0.5f);
}
float Noise01(Cursor& c, Base base)
{
    const float x = Scalar(c, base);
    const float k = c.Float();
    return FractalNoise(x * k, std::min(c.Word(), kExpressionMaxOctaves));
}
float NoiseSigned(Cursor& c, Base base)
{
    const float x = Scalar(c, base);
    const float k = c.Float();
    return FractalSignedNoise(x * k, std::min(c.Word(), kExpressionMaxOctaves));
}
float Let(Cursor& c, Base base)
{
    const float local = Scalar(c, base);
    return Scalar(c, reinterpret_cast<Base>(&local));
}
float LetN(Cursor& c, Base base)
{
    const uint32_t n = c.Word();
    float locals[kExpressionMaxLetValues] = {};
    // Values past the array are still evaluated, in order, but not kept.
    for (uint32_t i = 0; i < n; ++i) {
        const float value = Scalar(c, base);
        if (i < kExpressionMaxLetValues)
            locals[i] = value;
    }
    return Scalar(c, reinterpret_cast<Base>(locals));
}
float Negate(Cursor& c, Base base) { return -Scalar(c, base); }
float FlooredRemainder(float a, float m)
{
    const float r = a - std::trunc(a / m) * m;
    return r < 0.0f ? r + m : r;
}
float Mod(Cursor& c, Base base)
{
    const float a = Scalar(c, base);
    return FlooredRemainder(a, std::fabs(Scalar(c, base)));
}
float ModImm(Cursor& c, Base base)
{
    const float a = Scalar(c, base);
    return FlooredRemainder(a, c.Float());
}
float Add(Cursor& c, Base base)
{
    const float a = Scalar(c, base);
    return a + Scalar(c, base);
}
float AddImm(Cursor& c, Base base)
{
    const float a = Scalar(c, base);
    return a + c.Float();
}
float Sub(Cursor& c, Base base)
{
    const float a = Scalar(c, base);
    return a - Scalar(c, base);
}
float Mul(Cursor& c, Base base)
{
    const float a = Scalar(c, base);
    return a * Scalar(c, base);
}
float MulImm(Cursor& c, Base base)
{
    const float a = Scalar(c, base);
    return a * c.Float();
}
float Div(Cursor& c, Base base)
{
    const float a = Scalar(c, base);
    const float b = Scalar(c, base);
    return a / (b == 0.0f ? kSmallestDivisor : b);
}
float Sum(Cursor& c, Base base)
{
    const uint32_t n = c.Word();
    float sum = Scalar(c, base);
    for (uint32_t i = 1; i < n; ++i)
        sum += Scalar(c, base);
    return sum;
}
float Product(Cursor& c, Base base)
{
    const uint32_t n = c.Word();
    float product = Scalar(c, base);
    for (uint32_t i = 1; i < n; ++i)
        product *= Scalar(c, base);
    return product;
}
float Square(Cursor& c, Base base)
{
    const float a = Scalar(c, base);
    return a * a;
}
float Cube(Cursor& c, Base base)
{
    const float a = Scalar(c, base);
    return a * a * a;
}
float Polynomial(Cursor& c, Base base)
{
    const uint32_t n = c.Word();
    const float x = Scalar(c, base);
    float sum = c.Float();
    float power = 1.0f;
    for (uint32_t i = 1; i < n; ++i) {
        power *= x;
        sum += c.Float() * power;
    }
    return sum;
}
float Sqrt(Cursor& c, Base base) { return std::sqrt(Scalar(c, base)); }
float Sin(Cursor& c, Base base) { return ExpressionSin(Scalar(c, base)); }
float Cos(Cursor& c, Base base) { return ExpressionCos(Scalar(c, base)); }
float Tan(Cursor& c, Base base) { return std::tan(Scalar(c, base)); }
float Exp(Cursor& c, Base base) { return std::exp(Scalar(c, base)); }
float Log(Cursor& c, Base base) { return std::log(Scalar(c, base)); }
float IfNonNegative(Cursor& c, Base base)
{
    const float condition = Scalar(c, base);
    const uint32_t words = c.Word();
    Cursor alternative = c;
    c.at += uint64_t{words} * 4;
    // -0.0 and NaN are not below 0: they take the alternative.
    if (condition < 0.0f)
        return 0.0f;
    return Scalar(alternative, base);
}
float SwitchImm(Cursor& c, Base base)
{
    const float x = Scalar(c, base);
    Cursor body = SelectSwitchImm(c, x);
    return Scalar(body, base);
}
float SwitchExpr(Cursor& c, Base base)
{
    const float x = Scalar(c, base);
    Cursor body = SelectSwitchExpr(c, base, x);
    return Scalar(body, base);
}
float LinearTable(Cursor& c, Base base)
{
    const float x = Scalar(c, base);
    const uint32_t n = c.Word();
    const Cursor knots = c;
    c.at += uint64_t{n} * 8;
    if (n == 0)
        return 0.0f;
    Cursor k = knots;
    float xi = k.Float();
    float yi = k.Float();
    if (xi > x)
        return yi;
    for (uint32_t i = 1; i < n; ++i) {
        const float xn = k.Float();
        const float yn = k.Float();
        if (xn > x)
            return yi + (yn - yi) * (x - xi) / (xn - xi);
        xi = xn;
        yi = yn;
    }
    return yi;
}
float CubicTable(Cursor& c, Base base)
{
    const float x = Scalar(c, base);
    const uint32_t n = c.Word();
    Cursor k = c;
    c.at += (uint64_t{n} * 5 + 2) * 4;
    float start = k.Float();
    if (n == 0)
        return k.Float();  // the trailing word
    if (start > x) {
        k.Float();
        return k.Float();  // c0 of the first segment
    }
    for (uint32_t i = 0; i < n; ++i) {
        const float end = k.Float();
        const float c0 = k.Float(), c1 = k.Float(), c2 = k.Float(), c3 = k.Float();
        if (end > x) {
            const float t = x - start;
            return c0 + c1 * t + c2 * t * t + c3 * t * t * t;
        }
        start = end;
    }
    return k.Float();
}
float FieldRatio(Cursor& c, Base base, int numerators, int denominators)
{
    float top = 1.0f;
    for (int i = 0; i < numerators; ++i)
        top *= LoadFloat(base, c.Word());
    float bottom = 1.0f;
    for (int i = 0; i < denominators; ++i)
        bottom *= LoadFloat(base, c.Word());
    return top / bottom;
}
float FieldRatio3(Cursor& c, Base base)
{
    const float a = LoadFloat(base, c.Word());
    const float b = LoadFloat(base, c.Word());
    return a * b / LoadFloat(base, c.Word());
}
float FieldRatio5(Cursor& c, Base base) { return FieldRatio(c, base, 3, 2); }
float FieldRatio7(Cursor& c, Base base) { return FieldRatio(c, base, 4, 3); }
float Max(Cursor& c, Base base)
{
    const float a = Scalar(c, base);
    return std::max(a, Scalar(c, base));
}
float MaxImm(Cursor& c, Base base)
{
    const float a = Scalar(c, base);
    return std::max(a, c.Float());
}
float Min(Cursor& c, Base base)
{
    const float a = Scalar(c, base);
    return std::min(a, Scalar(c, base));
}
float MinImm(Cursor& c, Base base)
{
    const float a = Scalar(c, base);
    return std::min(a, c.Float());
}
float LengthSq(Cursor& c, Base base)
{
    Math::Vector4 buffer;
    const Math::Vector4* v = Vector(c, base, &buffer);
    return Dot3(*v, *v);
}
float Length(Cursor& c, Base base) { return std::sqrt(LengthSq(c, base)); }
float Dot(Cursor& c, Base base)
{
    Math::Vector4 ba, bb;
    const Math::Vector4* a = Vector(c, base, &ba);
    const Math::Vector4* b = Vector(c, base, &bb);
    return Dot3(*a, *b);
}
float DistanceSq(Cursor& c, Base base)
{
    Math::Vector4 ba, bb;
    const Math::Vector4* a = Vector(c, base, &ba);
    const Math::Vector4* b = Vector(c, base, &bb);
    const Math::Vector4 d{a->x - b->x, a->y - b->y, a->z - b->z, 0.0f};
    return Dot3(d, d);
}
float Distance(Cursor& c, Base base) { return std::sqrt(DistanceSq(c, base)); }
float StoreThen(Cursor& c, Base base)
{
    Store(c, base);
    return Scalar(c, base);
}
float RebaseRelative(Cursor& c, Base base)
{
    const uint32_t offset = c.Word();
    return Scalar(c, Relative(base, offset));
}
float Harmonics(Cursor& c, Base base)
{
    const float x = Scalar(c, base);
    const float k = c.Float();
    // The octave count includes the first; 0 runs the first alone.
    const uint32_t n = std::min(c.Word(), kExpressionMaxOctaves);
    const float ps = c.Float();
    const float pc = c.Float();
    float s = 0.0f, co = 0.0f;
    Math::SinCos(WrapExpressionAngle(k * x), &s, &co);
    float value = ps * s + pc * co;
    float weight = 1.0f;
    for (uint32_t i = 1; i < n; ++i) {
        const float s2 = 2.0f * s * co;
        co = 2.0f * co * co - 1.0f;
        s = s2;
        weight *= 0.5f;
        value += weight * (ps * s + pc * co);
    }
    return value;
}
float RebasePointer(Cursor& c, Base base)
{
    const uint32_t offset = c.Word();
    return Scalar(c, LoadPointer(base, offset));
}

constexpr ScalarHandler kScalarOps[] = {
    Const,       Load,         RandomRange, Noise01,   NoiseSigned,    Let,        LetN,        Negate,
    Mod,         ModImm,       Add,         AddImm,    Sub,            Mul,        MulImm,      Div,
    Sum,         Product,      Square,      Cube,      Polynomial,     Sqrt,       Sin,         Cos,
    Tan,         Exp,          Log,         IfNonNegative, SwitchImm,  SwitchExpr, LinearTable, CubicTable,
    FieldRatio3, FieldRatio5,  FieldRatio7, Max,       MaxImm,         Min,        MinImm,      Length,
    LengthSq,    Dot,          Distance,    DistanceSq, StoreThen,     RebaseRelative, Harmonics, RebasePointer,
};
static_assert(std::size(kScalarOps) == kExpressionSetSizes[0], "48 scalar operations");

}  // namespace

float Scalar(Cursor& c, Base base)
{
    const uint32_t code = c.Word();
    if (c.depth >= kExpressionMaxDepth || code >= std::size(kScalarOps))
        return 0.0f;
    MarkExpressionOperationRun(ExpressionSet::kScalar, code);
    ++c.depth;
    const float value = kScalarOps[code](c, base);
    --c.depth;
    return value;
}

Cursor SelectSwitchImm(Cursor& c, float x)
{
    const uint32_t count = c.Word();
    const uint32_t size = c.Word();
    Cursor entry = c;
    c.at += uint64_t{size} * 4;
    for (uint32_t i = 0; i < count; ++i) {
        const float threshold = entry.Float();
        const uint32_t length = entry.Word();
        if (x < threshold)
            return entry;
        entry.at += uint64_t{length} * 4;
    }
    return entry;
}

Cursor SelectSwitchExpr(Cursor& c, Base base, float x)
{
    const uint32_t count = c.Word();
    const uint32_t size = c.Word();
    Cursor entry = c;
    c.at += uint64_t{size} * 4;
    for (uint32_t i = 0; i < count; ++i) {
        const float threshold = Scalar(entry, base);
        const uint32_t length = entry.Word();
        if (x < threshold)
            return entry;
        entry.at += uint64_t{length} * 4;
    }
    return entry;
}

}  // namespace expression

float WrapExpressionAngle(float a)
{
    // The exact remainder: subtracting turns in float would leave a residue
    // far above a turn for huge angles and never finish.
    return std::fabs(a) > expression::kTwoPi ? RemoveWholeTurns(a) : a;
}

float ExpressionSin(float a)
{
    using namespace expression;
    a = WrapExpressionAngle(a);
    if (a == 0.0f)
        return 0.0f;
    float y = std::fabs(a);
    bool positive = a >= 0.0f;
    // After the exact wrap at most one turn can remain from rounding.
    for (int i = 0; i < 2 && y >= kTwoPi; ++i)
        y -= kTwoPi;
    if (y >= kPi) {
        y -= kPi;
        positive = !positive;
    }
    if (y >= kHalfPi)
        y = kPi - y;
    const float value = y >= kFastSineSplit ? FastCosinePolynomial(kHalfPi - y) : FastSinePolynomial(y);
    return positive ? value : -value;
}

float ExpressionCos(float a)
{
    using namespace expression;
    a = WrapExpressionAngle(a);
    if (a == 0.0f)
        return 1.0f;
    float y = std::fabs(a);
    for (int i = 0; i < 2 && y >= kTwoPi; ++i)
        y -= kTwoPi;
    bool positive = y < kPi;
    if (y >= kPi)
        y -= kPi;
    if (y >= kHalfPi) {
        y = kPi - y;
        positive = !positive;
    }
    const float value = y >= kFastCosineSplit ? FastSinePolynomial(kHalfPi - y) : FastCosinePolynomial(y);
    return positive ? value : -value;
}

float EvaluateScalarExpression(const void* root, const void* base)
{
    expression::Cursor c{static_cast<const uint8_t*>(root), 0};
    return expression::Scalar(c, static_cast<const uint8_t*>(base));
}

const void* ExpressionRoot(const S_EXPRESSION* program)
{
    return program == nullptr ? nullptr : reinterpret_cast<const uint8_t*>(program) + kExpressionHeaderBytes;
}

}  // namespace qmgl
