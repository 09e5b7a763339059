#include "qmgl/effect/expression/expression_rotation.h"

#include <cmath>
#include <cstring>

#include "qmgl/effect/expression/expression_program.h"

namespace qmgl {
namespace {

uint32_t WordAt(const S_EXPRESSION* program, uint32_t offset)
{
    uint32_t w;
    std::memcpy(&w, reinterpret_cast<const uint8_t*>(program) + offset, 4);
    return w;
}

float FloatAt(const S_EXPRESSION* program, uint32_t offset)
{
    float f;
    std::memcpy(&f, reinterpret_cast<const uint8_t*>(program) + offset, 4);
    return f;
}

void SetFloatAt(S_EXPRESSION* program, uint32_t offset, float value)
{
    std::memcpy(reinterpret_cast<uint8_t*>(program) + offset, &value, 4);
}

// Byte offsets (from the program) of the constants of one of the four shapes.
struct ConstantShape {
    uint32_t value = 0;
    uint32_t range = 0;  // 0: no range word
    int32_t field = -1;
};

bool FindShape(const S_EXPRESSION* program, ConstantShape* shape)
{
    if (program == nullptr)
        return false;
    uint32_t at = kExpressionHeaderBytes;
    const uint32_t root = WordAt(program, at);
    if (root == static_cast<uint32_t>(ScalarOp::Mul)) {
        if (WordAt(program, at + 4) != static_cast<uint32_t>(ScalarOp::Load))
            return false;
        shape->field = static_cast<int32_t>(WordAt(program, at + 8));
        at += 12;
    }
    const uint32_t code = WordAt(program, at);
    if (code == static_cast<uint32_t>(ScalarOp::Const)) {
        shape->value = at + 4;
        return true;
    }
    if (code == static_cast<uint32_t>(ScalarOp::RandomRange)) {
        shape->value = at + 4;
        shape->range = at + 8;
        return true;
    }
    return false;
}

}  // namespace

Math::Vector4* RotateVector(Math::Vector4* out, const Math::Vector4& v, const Math::Vector4& k, float s, float c)
{
    const float kv = k.x * v.x + k.y * v.y + k.z * v.z;
    const Math::Vector4 cross{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x, 0.0f};
    const float t = kv * (1.0f - c);
    *out = {v.x * c + cross.x * s + k.x * t, v.y * c + cross.y * s + k.y * t, v.z * c + cross.z * s + k.z * t, v.w};
    return out;
}

bool IsConstantMatrixProgram(const S_EXPRESSION* program)
{
    return program != nullptr && program->resultType == kExpressionResultMatrix &&
           WordAt(program, 12) == static_cast<uint32_t>(MatrixOp::Copy) &&
           WordAt(program, 16) == static_cast<uint32_t>(MatrixOp::Immediate);
}

Math::Matrix44* ConstantMatrixOf(S_EXPRESSION* program)
{
    return reinterpret_cast<Math::Matrix44*>(reinterpret_cast<uint8_t*>(program) + 20 + WordAt(program, 20));
}

bool ReadProgramConstant(const S_EXPRESSION* program, float* value, float* range, int32_t* fieldOffset)
{
    ConstantShape shape;
    if (!FindShape(program, &shape))
        return false;
    *value = FloatAt(program, shape.value);
    *range = shape.range != 0 ? FloatAt(program, shape.range) : 0.0f;
    *fieldOffset = shape.field;
    return true;
}

bool WriteProgramConstant(S_EXPRESSION* program, float value, float range)
{
    ConstantShape shape;
    if (!FindShape(program, &shape))
        return false;
    SetFloatAt(program, shape.value, value);
    if (shape.range != 0)
        SetFloatAt(program, shape.range, range);
    return true;
}

}  // namespace qmgl
