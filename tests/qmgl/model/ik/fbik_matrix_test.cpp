// The IK's dense matrices: products, storage reuse, LU, inverse, the
// relaxed Gauss-Seidel solve, the damped pseudo-inverse and the SVD,
// checked against plain double-precision references written here.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "qmgl/model/ik/fbik_lu.h"
#include "qmgl/model/ik/fbik_matrix.h"
#include "qmgl/model/ik/fbik_svd.h"
#include "support/model/dense_reference.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CFbIkMatrix;

void Fill(CFbIkMatrix* m, int32_t rows, int32_t cols, std::mt19937& random, float diagonal = 0.0f)
{
    ASSERT_TRUE(m->Resize(rows, cols));
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < cols; ++j)
            m->At(i, j) = value(random) + (i == j ? diagonal : 0.0f);
}

std::vector<double> NaiveProduct(const CFbIkMatrix& a, const CFbIkMatrix& b)
{
    std::vector<double> out(size_t(a.Rows()) * size_t(b.Cols()));
    for (int32_t i = 0; i < a.Rows(); ++i)
        for (int32_t j = 0; j < b.Cols(); ++j) {
            double sum = 0;
            for (int32_t k = 0; k < a.Cols(); ++k)
                sum += double(a.At(i, k)) * b.At(k, j);
            out[size_t(i) * size_t(b.Cols()) + size_t(j)] = sum;
        }
    return out;
}

// x of A x = b in doubles.
std::vector<double> ReferenceSolve(const CFbIkMatrix& a, std::vector<double> b)
{
    const size_t n = size_t(a.Rows());
    std::vector<double> m(a.Data(), a.Data() + n * n);
    return testsupport::SolveDenseReference(std::move(m), std::move(b), n);
}

TEST(FbIkMatrix, ProductsMatchANaiveTripleLoop)
{
    testsupport::RecordingAllocator allocator;
    {
        std::mt19937 random(225);
        struct Case {
            int32_t m, k, n;
        };
        const Case cases[] = {{1, 1, 1}, {3, 5, 2}, {8, 8, 8}, {13, 9, 17}, {45, 54, 45}, {2, 0, 3}};
        for (const Case& c : cases) {
            const std::string name = std::to_string(c.m) + "x" + std::to_string(c.k) + "x" + std::to_string(c.n);
            CFbIkMatrix a(&allocator), b(&allocator), product(&allocator);
            Fill(&a, c.m, c.k, random);
            Fill(&b, c.k, c.n, random);
            ASSERT_TRUE(product.Multiply(a, b)) << name;
            ASSERT_EQ(product.Rows(), c.m);
            ASSERT_EQ(product.Cols(), c.n);
            const std::vector<double> expected = NaiveProduct(a, b);
            for (int32_t i = 0; i < c.m; ++i)
                for (int32_t j = 0; j < c.n; ++j)
                    EXPECT_NEAR(product.At(i, j), expected[size_t(i * c.n + j)], 1e-5 * (1 + c.k)) << name;
            // J J^T is symmetric: the half product equals the full one bit for bit.
            CFbIkMatrix transposed(&allocator), full(&allocator), half(&allocator);
            ASSERT_TRUE(transposed.CopyTransposedPadded(a, 1));
            ASSERT_TRUE(full.Multiply(a, transposed));
            ASSERT_TRUE(half.MultiplyByTranspose(a, transposed));
            for (int32_t i = 0; i < c.m; ++i)
                for (int32_t j = 0; j < c.m; ++j)
                    EXPECT_EQ(half.At(i, j), full.At(i, j)) << name << " " << i << "," << j;
            CFbIkMatrix mismatched(&allocator), scratch(&allocator);
            ASSERT_TRUE(mismatched.Resize(c.k + 1, 2));
            EXPECT_FALSE(scratch.Multiply(a, mismatched)) << name << ": mismatched sizes";
            EXPECT_FALSE(scratch.MultiplyByTranspose(a, b) && c.m != c.n) << name << ": not square";
            // The product may overwrite an operand.
            if (c.k == c.n) {
                CFbIkMatrix copy(&allocator);
                ASSERT_TRUE(copy.CopyPadded(a, 1));
                ASSERT_TRUE(a.Multiply(a, b));
                for (int32_t i = 0; i < c.m; ++i)
                    for (int32_t j = 0; j < c.n; ++j)
                        EXPECT_EQ(a.At(i, j), product.At(i, j)) << name << ": in place";
            }
        }
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(FbIkMatrix, StorageIsReusedAndPaddedCopiesAreZeroFilled)
{
    testsupport::RecordingAllocator allocator;
    {
        CFbIkMatrix m(&allocator);
        ASSERT_TRUE(m.Resize(3, 4));
        EXPECT_EQ(m.Capacity(), 12);
        for (int32_t i = 0; i < 12; ++i)
            m.Data()[i] = float(i + 1);
        const float* storage = m.Data();
        ASSERT_TRUE(m.Resize(0, 4));
        EXPECT_EQ(m.Data(), storage) << "shrinking keeps the storage";
        ASSERT_TRUE(m.Resize(2, 4));
        EXPECT_EQ(m.Data(), storage);
        EXPECT_EQ(m.At(1, 3), 0.0f) << "regrown rows are zero";
        // More rows than the capacity: the old rows come along.
        ASSERT_TRUE(m.Resize(1, 4));
        m.At(0, 0) = 1.0f;
        m.At(0, 2) = 5.0f;
        ASSERT_TRUE(m.Resize(6, 4));
        EXPECT_EQ(m.Capacity(), 24);
        EXPECT_EQ(m.At(0, 2), 5.0f);
        EXPECT_EQ(m.At(5, 3), 0.0f);
        // Other columns keep the overlapping block.
        ASSERT_TRUE(m.Resize(2, 2));
        EXPECT_EQ(m.At(0, 1), 0.0f);
        EXPECT_EQ(m.At(0, 0), 1.0f);
        EXPECT_FALSE(m.Resize(-1, 2));
        EXPECT_FALSE(m.Resize(1 << 13, 1 << 13)) << "past the element limit";

        // A 3 x 5 matrix transposed and padded to 8: 5 x 8, the last five columns 0.
        CFbIkMatrix source(&allocator), padded(&allocator);
        ASSERT_TRUE(source.Resize(3, 5));
        for (int32_t i = 0; i < 15; ++i)
            source.Data()[i] = float(i + 1);
        ASSERT_TRUE(padded.Resize(7, 9));
        for (int32_t i = 0; i < 63; ++i)
            padded.Data()[i] = -1.0f;
        ASSERT_TRUE(padded.CopyTransposedPadded(source, 8));
        ASSERT_EQ(padded.Rows(), 5);
        ASSERT_EQ(padded.Cols(), 8);
        for (int32_t i = 0; i < 5; ++i)
            for (int32_t j = 0; j < 8; ++j)
                EXPECT_EQ(padded.At(i, j), j < 3 ? source.At(j, i) : 0.0f) << i << "," << j;
        ASSERT_TRUE(source.CopyPadded(source, 8)) << "onto itself";
        EXPECT_EQ(source.Cols(), 8);
        EXPECT_EQ(source.At(2, 4), 15.0f);
        EXPECT_EQ(source.At(2, 7), 0.0f);

        Math::Vector4 out;
        const float v[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        source.RowsDotVector(0, v, 0x5, &out);
        EXPECT_EQ(out.x, 15.0f) << "row 0";
        EXPECT_EQ(out.y, 0.0f) << "not selected";
        EXPECT_EQ(out.z, 40.0f) << "row 1 follows as the next selected";
        source.RowsDotVector(2, v, 0x7, &out);
        EXPECT_EQ(out.x, 65.0f);
        EXPECT_EQ(out.y, 0.0f) << "past the last row";
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(FbIkMatrix, LuSolvesInvertsAndRefusesSingularMatrices)
{
    testsupport::RecordingAllocator allocator;
    {
        std::mt19937 random(6225);
        for (int32_t n : {1, 2, 6, 20}) {
            CFbIkMatrix a(&allocator), b(&allocator), x(&allocator);
            Fill(&a, n, n, random, 2.0f);
            Fill(&b, n, 1, random);
            qmgl::CFbIkLuDecomposition lu(&allocator);
            ASSERT_TRUE(lu.Factor(a)) << n;
            ASSERT_TRUE(lu.Solve(b, &x)) << n;
            std::vector<double> rhs(b.Data(), b.Data() + n);
            const std::vector<double> expected = ReferenceSolve(a, rhs);
            for (int32_t i = 0; i < n; ++i)
                EXPECT_NEAR(x.Data()[i], expected[size_t(i)], 1e-4) << n;
            CFbIkMatrix inverse(&allocator), identity(&allocator);
            ASSERT_TRUE(inverse.CopyPadded(a, 1));
            ASSERT_TRUE(inverse.Inverse());
            ASSERT_TRUE(identity.Multiply(inverse, a));
            for (int32_t i = 0; i < n; ++i)
                for (int32_t j = 0; j < n; ++j)
                    EXPECT_NEAR(identity.At(i, j), i == j ? 1.0f : 0.0f, 1e-4f) << n;
        }
        // The determinant carries the row swaps' sign.
        CFbIkMatrix swap(&allocator);
        ASSERT_TRUE(swap.Resize(2, 2));
        swap.At(0, 1) = 2.0f;
        swap.At(1, 0) = 3.0f;
        float determinant = 0;
        ASSERT_TRUE(swap.Determinant(&determinant));
        EXPECT_FLOAT_EQ(determinant, -6.0f);

        // 1 x 1 zero: the row scaling fails.
        CFbIkMatrix zero(&allocator);
        ASSERT_TRUE(zero.Resize(1, 1));
        qmgl::CFbIkLuDecomposition lu(&allocator);
        EXPECT_FALSE(lu.Factor(zero));
        // 2 x 2 ones: no swap, the second pivot becomes 1e-20, and the
        // factorisation still succeeds; the inverse and determinant call it singular.
        CFbIkMatrix ones(&allocator);
        ASSERT_TRUE(ones.Resize(2, 2));
        for (int32_t i = 0; i < 4; ++i)
            ones.Data()[i] = 1.0f;
        ASSERT_TRUE(lu.Factor(ones));
        EXPECT_EQ(lu.GetPermutation()[0], 0);
        EXPECT_EQ(lu.GetPermutation()[1], 1);
        EXPECT_EQ(lu.GetParity(), 1.0f);
        EXPECT_EQ(lu.GetLu().At(1, 1), qmgl::kFbIkTinyPivot);
        EXPECT_TRUE(lu.PivotReplaced());
        EXPECT_FALSE(ones.Inverse());
        EXPECT_EQ(ones.At(0, 0), 1.0f) << "left as it was";
        EXPECT_FALSE(ones.Determinant(&determinant));
        EXPECT_EQ(determinant, 0.0f);
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(FbIkMatrix, RelaxedGaussSeidelAndDampedPseudoInverse)
{
    testsupport::RecordingAllocator allocator;
    {
        std::mt19937 random(99);
        // A diagonally dominant system converges close to the exact answer.
        CFbIkMatrix m(&allocator), b(&allocator), x(&allocator);
        ASSERT_TRUE(m.Resize(4, 4));
        const float rows[4][4] = {{10, 1, 0, 1}, {1, 12, 1, 0}, {0, 1, 9, 2}, {1, 0, 2, 11}};
        for (int32_t i = 0; i < 4; ++i)
            for (int32_t j = 0; j < 4; ++j)
                m.At(i, j) = rows[i][j];
        Fill(&b, 4, 1, random);
        ASSERT_TRUE(CFbIkMatrix::SolveSor(m, b, &x, false));
        const std::vector<double> exact = ReferenceSolve(m, std::vector<double>(b.Data(), b.Data() + 4));
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_NEAR(x.Data()[i], exact[size_t(i)], 1e-3) << i;
        // Warm-started from the answer, it stays there.
        for (int32_t i = 0; i < 4; ++i)
            x.Data()[i] = float(exact[size_t(i)]);
        ASSERT_TRUE(CFbIkMatrix::SolveSor(m, b, &x, true));
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_NEAR(x.Data()[i], exact[size_t(i)], 1e-5) << i;
        CFbIkMatrix wrong(&allocator);
        ASSERT_TRUE(wrong.Resize(3, 1));
        EXPECT_FALSE(CFbIkMatrix::SolveSor(m, wrong, &x, false));

        // Without damping, J J+ = I for a full-row-rank J, weighted or not.
        CFbIkMatrix j(&allocator), pseudo(&allocator), product(&allocator), weights(&allocator);
        Fill(&j, 3, 7, random);
        ASSERT_TRUE(weights.Resize(7, 1));
        for (int32_t i = 0; i < 7; ++i)
            weights.Data()[i] = 0.5f + float(i);
        const CFbIkMatrix* weightings[2] = {nullptr, &weights};
        for (const CFbIkMatrix* w : weightings) {
            ASSERT_TRUE(pseudo.DampedPseudoInverse(j, w, 0.0f));
            ASSERT_EQ(pseudo.Rows(), 7);
            ASSERT_TRUE(product.Multiply(j, pseudo));
            for (int32_t r = 0; r < 3; ++r)
                for (int32_t c = 0; c < 3; ++c)
                    EXPECT_NEAR(product.At(r, c), r == c ? 1.0f : 0.0f, 1e-4f) << (w != nullptr ? "weighted" : "plain");
        }
        // Damping pulls J J+ below the identity.
        ASSERT_TRUE(pseudo.DampedPseudoInverse(j, nullptr, 6.0f));
        ASSERT_TRUE(product.Multiply(j, pseudo));
        for (int32_t r = 0; r < 3; ++r)
            EXPECT_LT(product.At(r, r), 1.0f);
        weights.Data()[2] = 0.0f;
        EXPECT_FALSE(pseudo.DampedPseudoInverse(j, &weights, 0.0f)) << "a zero weight";
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(FbIkMatrix, SvdReconstructsTheMatrixWithSortedValues)
{
    testsupport::RecordingAllocator allocator;
    {
        std::mt19937 random(2971);
        struct Case {
            int32_t m, n;
            bool rankDeficient;
        };
        const Case cases[] = {{6, 4, false}, {4, 4, false}, {3, 5, false}, {5, 5, true}, {1, 1, false}, {45, 18, false}};
        for (const Case& c : cases) {
            const std::string name = std::to_string(c.m) + "x" + std::to_string(c.n) + (c.rankDeficient ? " rank" : "");
            CFbIkMatrix a(&allocator), u(&allocator), w(&allocator), v(&allocator);
            Fill(&a, c.m, c.n, random);
            if (c.rankDeficient) {
                for (int32_t i = 0; i < c.m; ++i)
                    a.At(i, 1) = 2.0f * a.At(i, 0);
            }
            qmgl::CFbIkSvd svd(&allocator);
            ASSERT_TRUE(svd.Decompose(a, &u, &w, &v)) << name;
            ASSERT_EQ(u.Rows(), c.m);
            ASSERT_EQ(u.Cols(), c.n);
            ASSERT_EQ(w.Rows(), c.n);
            ASSERT_EQ(v.Rows(), c.n);
            for (int32_t k = 1; k < c.n; ++k)
                EXPECT_GE(w.Data()[k - 1], w.Data()[k]) << name;
            for (int32_t i = 0; i < c.m; ++i)
                for (int32_t j = 0; j < c.n; ++j) {
                    double sum = 0;
                    for (int32_t k = 0; k < c.n; ++k)
                        sum += double(u.At(i, k)) * w.Data()[k] * v.At(j, k);
                    EXPECT_NEAR(sum, a.At(i, j), 1e-4) << name << " " << i << "," << j;
                }
            if (c.rankDeficient) {
                EXPECT_LT(w.Data()[c.n - 1], 1e-5f) << name;
            }
            EXPECT_GT(svd.GetThreshold(), 0.0) << name;
        }
        CFbIkMatrix empty(&allocator);
        qmgl::CFbIkSvd svd(&allocator);
        EXPECT_FALSE(svd.Decompose(empty, nullptr, nullptr, nullptr));
        // A value that never converges fails the decomposition instead of
        // handing out a half-diagonalised one.
        CFbIkMatrix broken(&allocator), w(&allocator);
        Fill(&broken, 3, 3, random);
        broken.At(1, 1) = std::nanf("");
        w.Resize(1, 1);
        w.Data()[0] = 42.0f;
        EXPECT_FALSE(svd.Decompose(broken, nullptr, &w, nullptr));
        EXPECT_EQ(w.Data()[0], 42.0f) << "outputs untouched";
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
