// One walk over an expression program within its byte extent, mirroring the
// evaluator's reads exactly, so that a program it accepts is evaluated
// without reading outside its data, past its local arrays or deeper than
// the depth limit.
#include <cstring>

#include "qmgl/effect/expression/expression_program.h"

namespace qmgl {
namespace {

constexpr uint64_t kExpressionVectorBytes = 16;
constexpr uint64_t kMatrixBytes = 64;
// Base records of the locals: one float for Let, the array for LetN.
constexpr uint64_t kLetBaseBytes = 4;
constexpr uint64_t kLetNBaseBytes = 4 * kExpressionMaxLetValues;
// An unknown base (re-based on a pointer or offset stored in the data).
constexpr uint64_t kUnknownBase = 0;

class Verifier {
public:
    Verifier(const uint8_t* data, uint64_t size, bool allowIndirect)
        : m_data(data), m_size(size), m_allowIndirect(allowIndirect)
    {
    }

    // Walks one node of `set` at *pos, reading nothing at or past `limit`.
    bool Node(ExpressionSet set, uint64_t* pos, uint64_t limit, uint32_t level, uint64_t base)
    {
        if (level > kExpressionMaxDepth)
            return false;
        uint32_t code = 0;
        if (!Word(pos, limit, &code))
            return false;
        if (code >= static_cast<uint32_t>(kExpressionSetSizes[static_cast<int>(set)]))
            return false;
        const uint32_t next = level + 1;
        switch (set) {
        case ExpressionSet::kScalar:
            return ScalarNode(code, pos, limit, next, base);
        case ExpressionSet::kVector:
            return VectorNode(code, pos, limit, next, base);
        case ExpressionSet::kMatrix:
            return MatrixNode(code, pos, limit, next, base);
        case ExpressionSet::kAngle:
            return AngleNode(code, pos, limit, next, base);
        case ExpressionSet::kStore:
            return code <= static_cast<uint32_t>(StoreOp::StoreRegister3)
                       ? Node(ExpressionSet::kVector, pos, limit, next, base)
                       : Node(ExpressionSet::kMatrix, pos, limit, next, base);
        case ExpressionSet::kObject:
            return ObjectNode(code, pos, limit, next, base);
        }
        return false;
    }

private:
    bool Word(uint64_t* pos, uint64_t limit, uint32_t* out = nullptr)
    {
        if (*pos > limit || limit - *pos < 4)
            return false;
        if (out != nullptr)
            std::memcpy(out, m_data + *pos, 4);
        *pos += 4;
        return true;
    }
    bool Skip(uint64_t* pos, uint64_t limit, uint64_t words)
    {
        if (*pos > limit || (limit - *pos) / 4 < words)
            return false;
        *pos += words * 4;
        return true;
    }
    // A read of `bytes` at `offset` of a base of `base` bytes (0: unknown).
    static bool Fits(uint64_t base, uint32_t offset, uint64_t bytes)
    {
        return base == kUnknownBase || uint64_t{offset} + bytes <= base;
    }
    bool Load(uint64_t* pos, uint64_t limit, uint64_t base, uint64_t bytes)
    {
        uint32_t offset = 0;
        return Word(pos, limit, &offset) && Fits(base, offset, bytes);
    }
    // An immediate block at the operand word's address plus its value.
    bool Immediate(uint64_t* pos, uint64_t limit, uint64_t bytes)
    {
        const uint64_t word = *pos;
        uint32_t offset = 0;
        return Word(pos, limit, &offset) && word + offset + bytes <= m_size;
    }
    // The re-basing forms: an offset word, then a node on an unknown base.
    bool Rebase(ExpressionSet set, uint64_t* pos, uint64_t limit, uint32_t level, uint64_t base, uint64_t bytes)
    {
        return m_allowIndirect && Load(pos, limit, base, bytes) && Node(set, pos, limit, level, kUnknownBase);
    }
    bool Nodes(ExpressionSet set, int count, uint64_t* pos, uint64_t limit, uint32_t level, uint64_t base)
    {
        for (int i = 0; i < count; ++i) {
            if (!Node(set, pos, limit, level, base))
                return false;
        }
        return true;
    }
    // Selector already walked: count, size, then the entries and the default
    // inside the declared size; the shared position resumes at its end.
    bool Switch(ExpressionSet set, bool computed, uint64_t* pos, uint64_t limit, uint32_t level, uint64_t base)
    {
        uint32_t count = 0, size = 0;
        if (!Word(pos, limit, &count) || !Word(pos, limit, &size))
            return false;
        uint64_t entry = *pos;
        if (!Skip(pos, limit, size))
            return false;
        const uint64_t end = *pos;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t length = 0;
            const bool threshold =
                computed ? Node(ExpressionSet::kScalar, &entry, end, level, base) : Word(&entry, end);
            if (!threshold || !Word(&entry, end, &length))
                return false;
            uint64_t body = entry;
            if (!Skip(&entry, end, length) || !Node(set, &body, entry, level, base))
                return false;
        }
        return Node(set, &entry, end, level, base);
    }

    bool ScalarNode(uint32_t code, uint64_t* pos, uint64_t limit, uint32_t level, uint64_t base)
    {
        using S = ExpressionSet;
        uint32_t n = 0;
        switch (static_cast<int32_t>(code)) {
        case ScalarOp::Const:
            return Word(pos, limit);
        case ScalarOp::Load:
            return Load(pos, limit, base, 4);
        case ScalarOp::RandomRange:
            return Skip(pos, limit, 2);
        case ScalarOp::Noise01:
        case ScalarOp::NoiseSigned:
            return Node(S::kScalar, pos, limit, level, base) && Skip(pos, limit, 2);
        case ScalarOp::Let:
            return Node(S::kScalar, pos, limit, level, base) && Node(S::kScalar, pos, limit, level, kLetBaseBytes);
        case ScalarOp::LetN:
            if (!Word(pos, limit, &n) || n > kExpressionMaxLetValues)
                return false;
            return Nodes(S::kScalar, static_cast<int>(n), pos, limit, level, base) &&
                   Node(S::kScalar, pos, limit, level, kLetNBaseBytes);
        case ScalarOp::Negate:
        case ScalarOp::Square:
        case ScalarOp::Cube:
        case ScalarOp::Sqrt:
        case ScalarOp::Sin:
        case ScalarOp::Cos:
        case ScalarOp::Tan:
        case ScalarOp::Exp:
        case ScalarOp::Log:
            return Node(S::kScalar, pos, limit, level, base);
        case ScalarOp::Mod:
        case ScalarOp::Add:
        case ScalarOp::Sub:
        case ScalarOp::Mul:
        case ScalarOp::Div:
        case ScalarOp::Max:
        case ScalarOp::Min:
            return Nodes(S::kScalar, 2, pos, limit, level, base);
        case ScalarOp::ModImm:
        case ScalarOp::AddImm:
        case ScalarOp::MulImm:
        case ScalarOp::MaxImm:
        case ScalarOp::MinImm:
            return Node(S::kScalar, pos, limit, level, base) && Word(pos, limit);
        case ScalarOp::Sum:
        case ScalarOp::Product: {
            if (!Word(pos, limit, &n))
                return false;
            // Every operand takes at least one word, so the walk ends at the
            // limit whatever the count says.
            for (uint64_t i = 0; i < (n == 0 ? 1u : n); ++i) {
                if (!Node(S::kScalar, pos, limit, level, base))
                    return false;
            }
            return true;
        }
        case ScalarOp::Polynomial:
            return Word(pos, limit, &n) && Node(S::kScalar, pos, limit, level, base) &&
                   Skip(pos, limit, n == 0 ? 1u : n);
        case ScalarOp::IfNonNegative: {
            if (!Node(S::kScalar, pos, limit, level, base) || !Word(pos, limit, &n))
                return false;
            uint64_t alternative = *pos;
            return Skip(pos, limit, n) && Node(S::kScalar, &alternative, *pos, level, base);
        }
        case ScalarOp::SwitchImm:
        case ScalarOp::SwitchExpr:
            return Node(S::kScalar, pos, limit, level, base) &&
                   Switch(S::kScalar, static_cast<int32_t>(code) == ScalarOp::SwitchExpr, pos, limit, level, base);
        case ScalarOp::LinearTable:
            return Node(S::kScalar, pos, limit, level, base) && Word(pos, limit, &n) && n >= 1 &&
                   Skip(pos, limit, uint64_t{n} * 2);
        case ScalarOp::CubicTable:
            return Node(S::kScalar, pos, limit, level, base) && Word(pos, limit, &n) &&
                   Skip(pos, limit, uint64_t{n} * 5 + 2);
        case ScalarOp::FieldRatio3:
        case ScalarOp::FieldRatio5:
        case ScalarOp::FieldRatio7: {
            const int fields = 3 + 2 * (static_cast<int32_t>(code) - ScalarOp::FieldRatio3);
            for (int i = 0; i < fields; ++i) {
                if (!Load(pos, limit, base, 4))
                    return false;
            }
            return true;
        }
        case ScalarOp::Length:
        case ScalarOp::LengthSq:
            return Node(S::kVector, pos, limit, level, base);
        case ScalarOp::Dot:
        case ScalarOp::Distance:
        case ScalarOp::DistanceSq:
            return Nodes(S::kVector, 2, pos, limit, level, base);
        case ScalarOp::StoreThen:
            return Node(S::kStore, pos, limit, level, base) && Node(S::kScalar, pos, limit, level, base);
        case ScalarOp::RebaseRelative:
            return Rebase(S::kScalar, pos, limit, level, base, 4);
        case ScalarOp::Harmonics:
            return Node(S::kScalar, pos, limit, level, base) && Skip(pos, limit, 4);
        case ScalarOp::RebasePointer:
            return Rebase(S::kScalar, pos, limit, level, base, 8);
        }
        return false;
    }

    bool VectorNode(uint32_t code, uint64_t* pos, uint64_t limit, uint32_t level, uint64_t base)
    {
        using S = ExpressionSet;
        const int32_t op = static_cast<int32_t>(code);
        if (op >= VectorOp::LoadRegister0 && op <= VectorOp::LoadRegister11)
            return true;
        uint32_t n = 0;
        switch (op) {
        case VectorOp::Copy:
        case VectorOp::Normalize:
            return Node(S::kVector, pos, limit, level, base);
        case VectorOp::Immediate:
            return Immediate(pos, limit, kExpressionVectorBytes);
        case VectorOp::Field:
            return Load(pos, limit, base, kExpressionVectorBytes);
        case VectorOp::Add:
        case VectorOp::Sub:
        case VectorOp::Cross:
        case VectorOp::ParallelPart:
        case VectorOp::Reject:
        case VectorOp::MulComponents:
            return Nodes(S::kVector, 2, pos, limit, level, base);
        case VectorOp::WeightedSumImm:
        case VectorOp::WeightedSum:
            if (!Word(pos, limit, &n))
                return false;
            for (uint64_t i = 0; i < (n == 0 ? 1u : n); ++i) {
                if (!Node(S::kVector, pos, limit, level, base))
                    return false;
                if (!(op == VectorOp::WeightedSum ? Node(S::kScalar, pos, limit, level, base) : Word(pos, limit)))
                    return false;
            }
            return true;
        case VectorOp::Scale:
            return Node(S::kVector, pos, limit, level, base) && Node(S::kScalar, pos, limit, level, base);
        case VectorOp::ScaleImm:
            return Node(S::kVector, pos, limit, level, base) && Word(pos, limit);
        case VectorOp::Transform:
            return Node(S::kVector, pos, limit, level, base) && Node(S::kMatrix, pos, limit, level, base);
        case VectorOp::ClosestOnLine:
        case VectorOp::ClosestOnPlane:
            return Nodes(S::kVector, 3, pos, limit, level, base);
        case VectorOp::Rotate:
            return Nodes(S::kVector, 2, pos, limit, level, base) && Node(S::kAngle, pos, limit, level, base);
        case VectorOp::RotateAbout:
            return Nodes(S::kVector, 3, pos, limit, level, base) && Node(S::kAngle, pos, limit, level, base);
        case VectorOp::Compose:
            return Nodes(S::kScalar, 3, pos, limit, level, base) && Word(pos, limit);
        case VectorOp::Spherical:
            return Nodes(S::kAngle, 2, pos, limit, level, base) && Node(S::kScalar, pos, limit, level, base) &&
                   Word(pos, limit);
        case VectorOp::Cylindrical:
            return Node(S::kAngle, pos, limit, level, base) && Nodes(S::kScalar, 2, pos, limit, level, base) &&
                   Word(pos, limit);
        case VectorOp::SwitchImm:
        case VectorOp::SwitchExpr:
            return Node(S::kScalar, pos, limit, level, base) &&
                   Switch(S::kVector, op == VectorOp::SwitchExpr, pos, limit, level, base);
        case VectorOp::StoreThen:
            return Node(S::kStore, pos, limit, level, base) && Node(S::kVector, pos, limit, level, base);
        case VectorOp::RebaseRelative:
            return Rebase(S::kVector, pos, limit, level, base, 4);
        case VectorOp::FromObject:
            return m_allowIndirect && Node(S::kObject, pos, limit, level, base);
        case VectorOp::RebasePointer:
            return Rebase(S::kVector, pos, limit, level, base, 8);
        }
        return false;
    }

    bool MatrixNode(uint32_t code, uint64_t* pos, uint64_t limit, uint32_t level, uint64_t base)
    {
        using S = ExpressionSet;
        const int32_t op = static_cast<int32_t>(code);
        switch (op) {
        case MatrixOp::Copy:
        case MatrixOp::InverseAffine:
        case MatrixOp::Transpose:
            return Node(S::kMatrix, pos, limit, level, base);
        case MatrixOp::Immediate:
            return Immediate(pos, limit, kMatrixBytes);
        case MatrixOp::Field:
            return Load(pos, limit, base, kMatrixBytes);
        case MatrixOp::Identity:
        case MatrixOp::LoadMatrixRegister0:
        case MatrixOp::LoadMatrixRegister1:
            return true;
        case MatrixOp::Multiply:
            return Nodes(S::kMatrix, 2, pos, limit, level, base);
        case MatrixOp::ScaleColumns:
        case MatrixOp::TranslateBy:
            return Node(S::kMatrix, pos, limit, level, base) && Node(S::kVector, pos, limit, level, base);
        case MatrixOp::RotateBy:
            return Node(S::kMatrix, pos, limit, level, base) && Node(S::kVector, pos, limit, level, base) &&
                   Node(S::kAngle, pos, limit, level, base);
        case MatrixOp::Scaling:
            return Node(S::kVector, pos, limit, level, base);
        case MatrixOp::Rotation:
            return Node(S::kVector, pos, limit, level, base) && Node(S::kAngle, pos, limit, level, base);
        case MatrixOp::FromRows:
            return Nodes(S::kVector, 4, pos, limit, level, base);
        case MatrixOp::SwitchImm:
        case MatrixOp::SwitchExpr:
            return Node(S::kScalar, pos, limit, level, base) &&
                   Switch(S::kMatrix, op == MatrixOp::SwitchExpr, pos, limit, level, base);
        case MatrixOp::StoreThen:
            return Node(S::kStore, pos, limit, level, base) && Node(S::kMatrix, pos, limit, level, base);
        case MatrixOp::RebaseRelative:
            return Rebase(S::kMatrix, pos, limit, level, base, 4);
        case MatrixOp::RebasePointer:
            return Rebase(S::kMatrix, pos, limit, level, base, 8);
        }
        return false;
    }

    bool AngleNode(uint32_t code, uint64_t* pos, uint64_t limit, uint32_t level, uint64_t base)
    {
        switch (static_cast<int32_t>(code)) {
        case AngleOp::Immediate:
            return Skip(pos, limit, 2);
        case AngleOp::FromScalar:
            return Node(ExpressionSet::kScalar, pos, limit, level, base);
        default:
            return Nodes(ExpressionSet::kVector, 2, pos, limit, level, base);
        }
    }

    bool ObjectNode(uint32_t code, uint64_t* pos, uint64_t limit, uint32_t level, uint64_t base)
    {
        // Every object form follows data the program cannot vouch for.
        if (!m_allowIndirect)
            return false;
        switch (static_cast<int32_t>(code)) {
        case ObjectOp::PointerAt:
            return Load(pos, limit, base, 8);
        case ObjectOp::AddressOf:
            return Load(pos, limit, base, 0);
        case ObjectOp::RebaseRelative:
            return Rebase(ExpressionSet::kObject, pos, limit, level, base, 4);
        case ObjectOp::RebasePointer:
            return Rebase(ExpressionSet::kObject, pos, limit, level, base, 8);
        default:
            return Load(pos, limit, base, 4);
        }
    }

    const uint8_t* m_data;
    uint64_t m_size;
    bool m_allowIndirect;
};

}  // namespace

bool VerifyExpressionProgram(const void* data, uint64_t size, uint64_t rootOffset, ExpressionSet set,
                             const S_EXPRESSION_LIMITS& limits, uint64_t* end)
{
    if (data == nullptr || rootOffset > size || rootOffset % 4 != 0)
        return false;
    Verifier verifier(static_cast<const uint8_t*>(data), size, limits.allowIndirect);
    uint64_t pos = rootOffset;
    if (!verifier.Node(set, &pos, size, 1, limits.baseBytes))
        return false;
    if (end != nullptr)
        *end = pos;
    return true;
}

}  // namespace qmgl
