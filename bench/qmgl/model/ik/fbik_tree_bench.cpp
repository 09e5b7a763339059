// One Iterate of an 18-link IK tree (45 DOF: the free root, eleven ball and
// six hinge joints) with six position targets, against the same solve of the
// same task rows in double precision through Gaussian elimination. The
// write-back is off, so every run solves the same rows; the reference's
// counter reports the float solve's largest difference from it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "../../../core/bench_context.h"
#include "qmgl/model/ik/fbik_link_tree.h"
#include "qmgl/model/pose/pose.h"
#include "support/model/dense_reference.h"
#include "support/model/ik_pose_writer.h"

namespace {

constexpr int32_t kTreeLinks = 18;
constexpr int32_t kTreeTargets = 6;

// Built for one benchmark: the tree's worker thread needs an engine
// context, and one kept for the program's life would be every later
// benchmark's.
struct TreeBench {
    bench::ScopedContext context{32u << 20};
    qmgl::CPose* pose = nullptr;
    qmgl::CFbIkLinkTree* tree = nullptr;
    std::vector<qmgl::S_FBIK_TARGET> targets;

    TreeBench()
    {
        if (context.Get() == nullptr)
            return;
        // A spine of six joints with three limbs of four joints each.
        std::vector<testsupport::IkBone> bones{{-1, {0, 1, 0, 1}}};
        for (int32_t j = 1; j < 6; ++j)
            bones.push_back({j - 1, {0, 0.2f, 0.01f * float(j), 1}});
        for (int32_t limb = 0; limb < 3; ++limb)
            for (int32_t j = 0; j < 4; ++j)
                bones.push_back({j == 0 ? 2 + limb : static_cast<int32_t>(bones.size()) - 1,
                                 {0.25f * float(limb - 1), -0.25f, 0.05f * float(j), 1}});
        pose = testsupport::WriteIkPose(bones, nullptr);
        std::vector<int32_t> joints;
        std::vector<qmgl::S_FBIK_LINK_DESC> descriptions;
        for (int32_t j = 0; j < kTreeLinks; ++j) {
            joints.push_back(j);
            if (j > 0)
                descriptions.push_back(testsupport::IkFreeMovingDescription(
                    (j % 3 == 0 || j == 1) ? qmgl::kFbIkHinge : qmgl::kFbIkBall, j));
        }
        tree = qmgl::CFbIkLinkTree::Create(nullptr);
        if (tree == nullptr ||
            !tree->Build(pose, joints.data(), kTreeLinks, testsupport::IkSettings(), descriptions.data()))
            return;
        tree->writeBack = false;
        for (int32_t t = 0; t < kTreeTargets; ++t) {
            const int32_t link = t < 3 ? 9 + 4 * t - 4 + 3 : 5 - (t - 3);
            const qmgl::S_POSE_JOINT* joint = pose->GetModelJoint(link);
            targets.push_back(testsupport::IkTarget(
                qmgl::kFbIkTargetPosition, link,
                Math::Vector4{joint->position.x + 0.1f, joint->position.y - 0.05f, joint->position.z + 0.07f, 1},
                1.0f, 0.5f));
        }
    }
    ~TreeBench()
    {
        if (tree != nullptr)
            tree->ReleaseReference();
        if (pose != nullptr)
            pose->ReleaseReference();
    }

};


void BM_FbIkIterate(benchmark::State& state)
{
    TreeBench b;
    if (b.tree == nullptr || b.tree->GetDofCount() != 45) {
        state.SkipWithError("tree not built");
        return;
    }
    for (auto _ : state) {
        if (!b.tree->Iterate(b.targets.data(), kTreeTargets))
            state.SkipWithError("iterate failed");
        benchmark::DoNotOptimize(b.tree->GetSolution().Data());
    }
}
BENCHMARK(BM_FbIkIterate);

// The tree's rows solved in doubles: dq = W^-1 J^T (J W^-1 J^T + l^2 I)^-1 C + F.
std::vector<double> DoubleSolve(qmgl::CFbIkLinkTree* tree)
{
    const qmgl::CFbIkMatrix& a = tree->GetTaskMatrix();
    const int32_t m = a.Rows();
    const int32_t n = a.Cols();
    const float* w = tree->GetWeights().Data();
    const float* c = tree->GetTaskTargets().Data();
    double sum = 0.0;
    for (int32_t r = 0; r < m; ++r)
        sum += double(c[r]) * c[r];
    const double k = 0.15915494 / tree->dampingScale;
    const double damping = k * k * sum;
    std::vector<double> reduced(static_cast<size_t>(m) * static_cast<size_t>(m));
    for (int32_t r = 0; r < m; ++r)
        for (int32_t s = 0; s < m; ++s) {
            double v = r == s ? damping : 0.0;
            for (int32_t j = 0; j < n; ++j)
                v += double(a.At(r, j)) * a.At(s, j) / w[j];
            reduced[size_t(r * m + s)] = v;
        }
    const std::vector<double> y =
        testsupport::SolveDenseReference(std::move(reduced), std::vector<double>(c, c + m), size_t(m));
    std::vector<double> dq(static_cast<size_t>(n));
    for (int32_t j = 0; j < n; ++j) {
        double v = 0.0;
        for (int32_t r = 0; r < m; ++r)
            v += double(a.At(r, j)) * y[size_t(r)];
        dq[size_t(j)] = v / w[j] + tree->GetSecondary().Data()[j];
    }
    return dq;
}

void BM_FbIkIterateDoubleReference(benchmark::State& state)
{
    TreeBench b;
    if (b.tree == nullptr || b.tree->GetDofCount() != 45) {
        state.SkipWithError("tree not built");
        return;
    }
    for (auto _ : state) {
        if (!b.tree->BuildTaskRows(b.targets.data(), kTreeTargets))
            state.SkipWithError("rows failed");
        std::vector<double> dq = DoubleSolve(b.tree);
        benchmark::DoNotOptimize(dq.data());
    }
    // The float solve of the same rows, against the double one.
    b.tree->Iterate(b.targets.data(), kTreeTargets);
    const std::vector<double> dq = DoubleSolve(b.tree);
    double worst = 0.0;
    for (int32_t j = 0; j < b.tree->GetDofCount(); ++j)
        worst = std::fmax(worst, std::fabs(double(b.tree->GetSolution().Data()[j]) - dq[size_t(j)]));
    state.counters["max_abs_error"] = worst;
}
BENCHMARK(BM_FbIkIterateDoubleReference);

}  // namespace
