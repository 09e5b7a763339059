// The seeds of the expression program fuzz target are made by the program
// assembler: one byte for the root's set (0 scalar, 1 vector, 2 matrix),
// then the program. This test checks tests/corpus/expression_program and
// rewrites it when QM_WRITE_CORPUS is set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmgl/effect/expression/expression_program.h"
#include "support/effect/expression_assembler.h"
#include "support/seed_corpus.h"

namespace {

using testsupport::ExpressionAssembler;
namespace S = qmgl::ScalarOp;
namespace V = qmgl::VectorOp;
namespace M = qmgl::MatrixOp;

std::vector<uint8_t> Seed(uint8_t set, const ExpressionAssembler& a)
{
    const ExpressionAssembler::Program program = a.Finish();
    // Each seed passes the verifier as the fuzz target runs it, so that the
    // fuzzer starts from programs that reach the evaluator.
    const qmgl::ExpressionSet sets[3] = {qmgl::ExpressionSet::kScalar, qmgl::ExpressionSet::kVector,
                                         qmgl::ExpressionSet::kMatrix};
    qmgl::S_EXPRESSION_LIMITS limits;
    limits.baseBytes = 256;
    limits.allowIndirect = false;
    EXPECT_TRUE(qmgl::VerifyExpressionProgram(program.Data(), program.size, 0, sets[set], limits));
    std::vector<uint8_t> bytes{set};
    bytes.insert(bytes.end(), program.Data(), program.Data() + program.size);
    return bytes;
}

testsupport::SeedFiles ExpressionCorpusSeeds()
{
    testsupport::SeedFiles seeds;
    {
        // Mul(Load 16, RandomRange 4 1)
        ExpressionAssembler a;
        a.Op(S::Mul).Op(S::Load).Word(16).Op(S::RandomRange).Float(4).Float(1);
        seeds.emplace_back("scalar_field_times_random", Seed(0, a));
    }
    {
        // A switch over a let and a linear table.
        ExpressionAssembler a;
        a.Op(S::SwitchImm).Op(S::Load).Word(0);
        const size_t size = a.BeginSwitch(1);
        a.Float(0.5f);
        const size_t body = a.BeginEntry();
        a.Op(S::LetN).Word(2).Op(S::Const).Float(1).Op(S::Const).Float(2).Op(S::Load).Word(4);
        a.Fill(body);
        a.Op(S::LinearTable).Op(S::Load).Word(8).Word(2).Float(0).Float(0).Float(1).Float(1);
        a.Fill(size);
        seeds.emplace_back("scalar_switch_let_table", Seed(0, a));
    }
    {
        // Store a rotated field, read it back scaled.
        ExpressionAssembler a;
        a.Op(V::StoreThen).Op(qmgl::StoreOp::StoreRegister0).Op(V::Rotate).Op(V::Field).Word(16);
        a.Op(V::Field).Word(32).Op(qmgl::AngleOp::FromScalar).Op(S::Load).Word(0);
        a.Op(V::ScaleImm).Op(V::LoadRegister0).Float(2);
        seeds.emplace_back("vector_store_rotate", Seed(1, a));
    }
    {
        const float block[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
        ExpressionAssembler a;
        a.Op(M::InverseAffine).Op(M::RotateBy).Op(M::Immediate).Block(block, 16);
        a.Op(V::Field).Word(16).Op(qmgl::AngleOp::Immediate).Float(0).Float(1);
        seeds.emplace_back("matrix_inverse_rotate", Seed(2, a));
    }
    return seeds;
}

TEST(ExpressionCorpus, SeedsAreWhatTheAssemblerMakes)
{
    testsupport::CheckOrWriteSeedCorpus("expression_program", ExpressionCorpusSeeds());
}

}  // namespace
