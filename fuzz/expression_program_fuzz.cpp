// Fuzzes the expression program verifier, then the evaluator on what it
// accepts. The first byte picks the root's set (scalar, vector, matrix);
// the rest is the program, copied to a 16-byte aligned block. Programs run
// on a zeroed base record of known size, with indirection refused, so an
// accepted program must evaluate without reading outside the block or the
// base.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/effect/effect_noise.h"
#include "qmgl/effect/expression/expression_program.h"

namespace {

constexpr size_t kMaxProgramBytes = 64 * 1024;
constexpr uint64_t kBaseBytes = 256;

using fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size - 1 > kMaxProgramBytes)
        return 0;
    const qmgl::ExpressionSet sets[3] = {qmgl::ExpressionSet::kScalar, qmgl::ExpressionSet::kVector,
                                         qmgl::ExpressionSet::kMatrix};
    const qmgl::ExpressionSet set = sets[data[0] % 3];
    const size_t bytes = size - 1;
    std::vector<Math::Vector4> block((bytes + 15) / 16 + 1);
    std::memcpy(block.data(), data + 1, bytes);

    qmgl::S_EXPRESSION_LIMITS limits;
    limits.baseBytes = kBaseBytes;
    limits.allowIndirect = false;
    uint64_t end = 0;
    if (!qmgl::VerifyExpressionProgram(block.data(), bytes, 0, set, limits, &end))
        return 0;
    Check(end <= bytes);

    qmgl::EnsureDefaultNoise();
    qmgl::EnsureNoiseVectors(0);
    qmgl::ResetExpressionRegisters();
    Math::Vector4 base[kBaseBytes / 16] = {};
    if (set == qmgl::ExpressionSet::kScalar) {
        (void)qmgl::EvaluateScalarExpression(block.data(), base);
    } else if (set == qmgl::ExpressionSet::kVector) {
        Math::Vector4 out;
        Check(qmgl::EvaluateVectorExpression(block.data(), base, &out) != nullptr);
    } else {
        Math::Matrix44 out;
        Check(qmgl::EvaluateMatrixExpression(block.data(), base, &out) != nullptr);
    }
    return 0;
}
