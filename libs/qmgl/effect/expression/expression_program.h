// Particle expression programs: prefix-encoded expression trees stored as
// little-endian 32-bit words inside effect data and evaluated in place by a
// recursive tree walk. A node is an operation code (an index into the set of
// the type expected at that position: scalar, vector, matrix, angle, store
// or object) followed by its immediates and sub-expressions in stream order.
//
// Values: scalars; vectors and matrices returned by pointer (into the
// caller's buffer, or to data, base fields or registers, never copied);
// angles as (cosine, sine). Loads read the caller's base record by byte
// offset. Store statements park vectors and matrices in twelve registers.
//
// Programs are untrusted data. VerifyExpressionProgram walks one once within
// its byte extent; the effect data loader runs it, and only verified
// programs are evaluated. The evaluator still stops at kExpressionMaxDepth
// and yields zero there, so that nothing can overflow the stack.
//
// Thread rules: evaluation is re-entrant. The register file is per thread:
// an evaluation sees its own earlier stores, never another thread's. The
// random operations step the effect generator under the effect lock.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

// The program object: three header words (the second the result type, 2 for
// matrices), then the stream of the root node.
struct S_EXPRESSION {
    uint32_t header0;
    uint32_t resultType;
    uint32_t header2;
};
constexpr uint32_t kExpressionResultMatrix = 2;
constexpr uint32_t kExpressionHeaderBytes = 12;

// The operation sets, in the order of ExpressionOpTable.
enum class ExpressionSet : uint8_t { kScalar, kVector, kMatrix, kAngle, kStore, kObject };
constexpr int32_t kExpressionSetSizes[6] = {48, 40, 20, 4, 6, 5};
constexpr int32_t kExpressionOpCount = 123;

// Deepest tree the verifier accepts and the evaluator runs.
constexpr uint32_t kExpressionMaxDepth = 64;
// Most values LetN may bind (its local array).
constexpr uint32_t kExpressionMaxLetValues = 8;
// Most octaves the noise and harmonics operations run; later octaves would
// add less than 2^-31 of the first.
constexpr uint32_t kExpressionMaxOctaves = 32;
constexpr int32_t kExpressionRegisterCount = 12;

namespace ScalarOp {
enum : int32_t {
    Const, Load, RandomRange, Noise01, NoiseSigned, Let, LetN, Negate, Mod, ModImm, Add, AddImm, Sub, Mul, MulImm,
    Div, Sum, Product, Square, Cube, Polynomial, Sqrt, Sin, Cos, Tan, Exp, Log, IfNonNegative, SwitchImm,
    SwitchExpr, LinearTable, CubicTable, FieldRatio3, FieldRatio5, FieldRatio7, Max, MaxImm, Min, MinImm, Length,
    LengthSq, Dot, Distance, DistanceSq, StoreThen, RebaseRelative, Harmonics, RebasePointer
};
}
namespace VectorOp {
enum : int32_t {
    Copy, Immediate, Field, Normalize, Add, Sub, WeightedSumImm, WeightedSum, Scale, ScaleImm, Cross, Transform,
    ParallelPart, ClosestOnLine, Reject, ClosestOnPlane, MulComponents, Rotate, RotateAbout, Compose, Spherical,
    Cylindrical, SwitchImm, SwitchExpr, LoadRegister0, LoadRegister11 = LoadRegister0 + 11, StoreThen,
    RebaseRelative, FromObject, RebasePointer
};
}
namespace MatrixOp {
enum : int32_t {
    Copy, Immediate, Field, Identity, Multiply, ScaleColumns, RotateBy, TranslateBy, Scaling, Rotation,
    InverseAffine, Transpose, FromRows, SwitchImm, SwitchExpr, LoadMatrixRegister0, LoadMatrixRegister1, StoreThen,
    RebaseRelative, RebasePointer
};
}
namespace AngleOp {
enum : int32_t { Immediate, FromScalar, Between, BetweenUnit };
}
namespace StoreOp {
enum : int32_t {
    StoreRegister0, StoreRegister1, StoreRegister2, StoreRegister3, StoreMatrixRegister0, StoreMatrixRegister1
};
}
namespace ObjectOp {
enum : int32_t { PointerAt, AddressOf, RebaseRelative, RebasePointer, RelativeAt };
}

// The operation row of an effect-data object (the 64-bit pointer at its
// byte 8): entry 2 writes the object's vector.
using ExpressionObjectVectorOperation = void (*)(const void* object, Math::Vector4* out);
constexpr uint32_t kExpressionObjectRowOffset = 8;
constexpr int32_t kExpressionObjectVectorEntry = 2;

// Evaluate the tree whose root operation code is at `root`, with `base` as
// the base record. The vector and matrix forms return a pointer to the
// value, which may be `buffer` or a location in the data or registers.
float EvaluateScalarExpression(const void* root, const void* base);
const Math::Vector4* EvaluateVectorExpression(const void* root, const void* base, Math::Vector4* buffer);
const Math::Matrix44* EvaluateMatrixExpression(const void* root, const void* base, Math::Matrix44* buffer);
// The root of a program object (at byte 12), or null for a null program.
const void* ExpressionRoot(const S_EXPRESSION* program);

// The calling thread's register file: vector registers 0-11; matrix
// register 0 is registers 4-7 and matrix register 1 registers 8-11.
Math::Vector4* GetExpressionRegisters();
void ResetExpressionRegisters();

// What the verifier may assume of the base records the program will be run
// with. With baseBytes 0 nothing is known of the base: loads are not
// checked. With allowIndirect false, operations that follow pointers or
// offsets stored in the base (re-basing, objects) are refused.
struct S_EXPRESSION_LIMITS {
    uint64_t baseBytes = 0;
    bool allowIndirect = true;
};

// Walks the tree of `set` rooted at byte `rootOffset` of [data, data + size)
// once: codes inside each set, every word and immediate block inside the
// extent, counts within what the extent holds, LetN at most 8 values, switch
// and conditional sizes that contain their bodies, depth at most
// kExpressionMaxDepth. True when the program is safe to evaluate; *end (when
// given) receives the offset just past the tree.
bool VerifyExpressionProgram(const void* data, uint64_t size, uint64_t rootOffset, ExpressionSet set,
                             const S_EXPRESSION_LIMITS& limits, uint64_t* end = nullptr);

// Sine and cosine of the scalar operations: whole turns removed, the angle
// folded into a quarter turn, the engine's fast polynomials; exactly 0 and 1
// at 0.
float ExpressionSin(float a);
float ExpressionCos(float a);
// a - trunc(a / 2pi) 2pi when |a| > 2pi, exactly; a itself otherwise.
float WrapExpressionAngle(float a);

}  // namespace qmgl
