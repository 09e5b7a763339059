// The scalar programs the featured emitter sets draw their spawn values by,
// as the effect data hold them (a program header, the stream, its immediate
// blocks), for the spawner's program slots.
#pragma once
#include "support/effect/expression_assembler.h"

namespace testsupport {

// centre +- half, the spread eased: a draw u in [-1, 1] carried between u^3
// and sin(u pi / 2) by a fractal noise of u, clamped to [-1, 1].
ExpressionAssembler ShapedSpreadProgram(float centre, float half);

// `value` within 20 %: two draws a and b in [0, 1] taken through a mean of
// bounded terms built of most scalar, vector, matrix, angle and store
// operations (none that follows pointers), clamped to [-1, 1].
ExpressionAssembler VariedValueProgram(float value);


}  // namespace testsupport
