// Which expression operations the running program has evaluated: a figure of
// the run's statistics, telling how much of the operation set the loaded
// effects' programs exercise.
#pragma once
#include <cstdint>

#include "qmgl/effect/expression/expression_program.h"

namespace qmgl {

// Distinct operations run since the start (or the last reset), by set (in
// the order of ExpressionSet) and in all.
struct S_EXPRESSION_OPERATIONS_RUN {
    uint32_t bySet[6] = {};
    uint32_t total = 0;
};
S_EXPRESSION_OPERATIONS_RUN GetExpressionOperationsRun();
void ResetExpressionOperationsRun();

// Called by the evaluator's dispatch for each operation it runs; `code` is
// inside its set. Once an operation is marked this is one relaxed load.
void MarkExpressionOperationRun(ExpressionSet set, uint32_t code);

}  // namespace qmgl
