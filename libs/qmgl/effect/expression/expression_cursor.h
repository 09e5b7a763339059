// Internal to the expression evaluator: the shared cursor and the typed
// dispatch that every operation handler uses to read its operands.
#pragma once
#include <cstdint>
#include <cstring>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/effect/expression/expression_program.h"

namespace qmgl::expression {

using Base = const uint8_t*;

// The read position in the word stream and the depth of the node being
// evaluated. Private cursors (switch bodies) copy both.
struct Cursor {
    const uint8_t* at;
    uint32_t depth;

    uint32_t Word()
    {
        uint32_t w;
        std::memcpy(&w, at, 4);
        at += 4;
        return w;
    }
    int32_t Int() { return static_cast<int32_t>(Word()); }
    float Float()
    {
        float f;
        std::memcpy(&f, at, 4);
        at += 4;
        return f;
    }
};

inline float LoadFloat(Base base, uint32_t offset)
{
    float f;
    std::memcpy(&f, base + offset, 4);
    return f;
}

inline Base LoadPointer(Base base, uint32_t offset)
{
    Base p;
    std::memcpy(&p, base + offset, sizeof(p));
    return p;
}

inline Base Relative(Base base, uint32_t offset)
{
    int32_t r;
    std::memcpy(&r, base + offset, 4);
    return base + offset + r;
}

// Sub-expressions of each set. Each reads the code at the cursor; past the
// depth limit it yields zero (a zero vector or matrix in the buffer).
float Scalar(Cursor& c, Base base);
const Math::Vector4* Vector(Cursor& c, Base base, Math::Vector4* buffer);
const Math::Matrix44* Matrix(Cursor& c, Base base, Math::Matrix44* buffer);
void Angle(Cursor& c, Base base, float* cosine, float* sine);
void Store(Cursor& c, Base base);
Base Object(Cursor& c, Base base);

// A vector or matrix at an address in data: returned in place when it is
// 16-byte aligned, as the format promises; otherwise copied into the buffer,
// so that a misaligned address is never read as an aligned value.
const Math::Vector4* VectorAt(const uint8_t* at, Math::Vector4* buffer);
const Math::Matrix44* MatrixAt(const uint8_t* at, Math::Matrix44* buffer);

// Switch bodies: the selector has been read; reads count and size, moves the
// shared cursor past the construct, and returns a private cursor at the
// chosen body.
Cursor SelectSwitchImm(Cursor& c, float x);
Cursor SelectSwitchExpr(Cursor& c, Base base, float x);

using Math::Dot3;

}  // namespace qmgl::expression
