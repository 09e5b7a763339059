// The record of which expression operations have run: marked by the
// evaluator's dispatch of each set, counted once however often an operation
// runs, from any thread, and only for codes the dispatch runs.
#include "qmgl/effect/expression/expression_usage.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/effect/expression_assembler.h"

namespace {

using testsupport::ExpressionAssembler;
namespace S = qmgl::ScalarOp;
namespace V = qmgl::VectorOp;
namespace M = qmgl::MatrixOp;

class ExpressionUsageTest : public ::testing::Test {
protected:
    void SetUp() override { qmgl::ResetExpressionOperationsRun(); }
    void TearDown() override { qmgl::ResetExpressionOperationsRun(); }
};

TEST_F(ExpressionUsageTest, EachOperationCountsOnceInItsSet)
{
    // (1 + 2) + 3 twice: Add and Const, however often they run.
    ExpressionAssembler scalar;
    scalar.Op(S::Add).Op(S::Add).Op(S::Const).Float(1.0f).Op(S::Const).Float(2.0f).Op(S::Const).Float(3.0f);
    const ExpressionAssembler::Program program = scalar.Finish();
    for (int n = 0; n < 2; ++n)
        EXPECT_FLOAT_EQ(qmgl::EvaluateScalarExpression(program.Root(), nullptr), 6.0f);
    qmgl::S_EXPRESSION_OPERATIONS_RUN run = qmgl::GetExpressionOperationsRun();
    EXPECT_EQ(run.bySet[0], 2u);
    EXPECT_EQ(run.total, 2u);

    // Up transformed by the identity: a vector, a matrix and a vector
    // operation beside the scalar ones.
    const float up[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    ExpressionAssembler vector;
    vector.Op(V::Transform).Op(V::Immediate).Block(up, 4).Op(M::Identity);
    const ExpressionAssembler::Program transform = vector.Finish();
    Math::Vector4 buffer;
    EXPECT_FLOAT_EQ(qmgl::EvaluateVectorExpression(transform.Root(), nullptr, &buffer)->y, 1.0f);
    run = qmgl::GetExpressionOperationsRun();
    EXPECT_EQ(run.bySet[0], 2u);
    EXPECT_EQ(run.bySet[1], 2u);
    EXPECT_EQ(run.bySet[2], 1u);
    EXPECT_EQ(run.total, 5u);
}

// A code outside its set runs nothing and marks nothing; nor does a tree
// past the depth limit mark the operations it never runs.
TEST_F(ExpressionUsageTest, RefusedCodesMarkNothing)
{
    ExpressionAssembler bad;
    bad.Op(qmgl::kExpressionSetSizes[0]).Float(1.0f);
    EXPECT_FLOAT_EQ(qmgl::EvaluateScalarExpression(bad.Finish().Root(), nullptr), 0.0f);
    ExpressionAssembler deep;
    for (uint32_t n = 0; n < qmgl::kExpressionMaxDepth; ++n)
        deep.Op(S::Negate);
    deep.Op(S::Sqrt).Op(S::Const).Float(4.0f);
    EXPECT_FLOAT_EQ(qmgl::EvaluateScalarExpression(deep.Finish().Root(), nullptr), 0.0f);
    const qmgl::S_EXPRESSION_OPERATIONS_RUN run = qmgl::GetExpressionOperationsRun();
    EXPECT_EQ(run.bySet[0], 1u) << "Negate alone ran";
    EXPECT_EQ(run.total, 1u);
}

// A mark of a code past its set's size is refused, not taken for an
// operation of the next set.
TEST_F(ExpressionUsageTest, AMarkPastItsSetIsNotTheNextSets)
{
    qmgl::MarkExpressionOperationRun(qmgl::ExpressionSet::kScalar,
                                     static_cast<uint32_t>(qmgl::kExpressionSetSizes[0]));
    qmgl::MarkExpressionOperationRun(qmgl::ExpressionSet::kObject, 200);
    EXPECT_EQ(qmgl::GetExpressionOperationsRun().total, 0u);
    qmgl::MarkExpressionOperationRun(qmgl::ExpressionSet::kVector, 0);
    const qmgl::S_EXPRESSION_OPERATIONS_RUN run = qmgl::GetExpressionOperationsRun();
    EXPECT_EQ(run.bySet[1], 1u);
    EXPECT_EQ(run.total, 1u);
}

// Operations run on other threads are marked for all to read.
TEST_F(ExpressionUsageTest, MarksFromEveryThreadAreKept)
{
    const auto evaluate = [](int32_t op) {
        ExpressionAssembler program;
        program.Op(op).Op(S::Const).Float(2.0f).Op(S::Const).Float(3.0f);
        const ExpressionAssembler::Program finished = program.Finish();
        for (int n = 0; n < 1000; ++n)
            qmgl::EvaluateScalarExpression(finished.Root(), nullptr);
    };
    std::thread adding(evaluate, S::Add);
    std::thread multiplying(evaluate, S::Mul);
    adding.join();
    multiplying.join();
    const qmgl::S_EXPRESSION_OPERATIONS_RUN run = qmgl::GetExpressionOperationsRun();
    EXPECT_EQ(run.bySet[0], 3u);  // Const, Add, Mul
    qmgl::ResetExpressionOperationsRun();
    EXPECT_EQ(qmgl::GetExpressionOperationsRun().total, 0u);
}

}  // namespace
