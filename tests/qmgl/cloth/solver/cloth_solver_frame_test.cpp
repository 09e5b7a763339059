// The frame update of a solver part: what a frame runs (root only, reset
// and settle, substeps), the velocity estimate and pose blend, the
// settling of a hanging grid against a plain position-based loop, a long
// run under a restless root, the compute path's root output and the
// frame entry with level-of-detail children.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "../cloth_grid_rig.h"
#include "../cloth_mesh_rig.h"
#include "qmgl/cloth/solver/cloth_step_forces.h"
#include "qmgl/cloth/solver/cloth_substeps.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using clothtest::Grid;
using clothtest::OnePart;
using qmgl::CClothNuno3Part;

constexpr float kClothSolverFrameDt = 1.0f / 60.0f;

Matrix44 ClothSolverFrameAt(float x, float y = 0.0f, float z = 0.0f)
{
    Matrix44 m = Math::IdentityMatrix();
    m.r[3] = Vector4{x, y, z, 1.0f};
    return m;
}

Matrix44 TurnedAboutY(float angle, const Vector4& at = Vector4{0, 0, 0, 1})
{
    Matrix44 m = Math::IdentityMatrix();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m.r[0] = Vector4{c, 0, -s, 0};
    m.r[2] = Vector4{s, 0, c, 0};
    m.r[3] = at;
    return m;
}

// Stiff distance groups, a few iterations, some damping; no wind, no
// limits that would hide a fault.
void Tune(CClothNuno3Part* part, float settle = 0.0f, int32_t maxSubsteps = 0)
{
    qmgl::ClothSolverParameters p = part->GetParameters();
    p.gravityScale = 1.0f;
    p.reserved16[0] = p.reserved16[1] = p.reserved16[2] = 1.0f;
    p.ConstraintIter = 4;
    p.DistConstraintCount = 4;
    p.BendConstraintCount = 1;
    p.CollConstraintCount = 1;
    p.velocityDamping = 0.05f;
    p.airDrag = 0.0f;
    p.windNoiseStrength = 0.0f;
    p.gustDamping = p.gustFlutter = 0.0f;
    p.rootLinearInertia = p.rootAngularInertia = 1.0f;
    p.jumpDetection = p.accelerationLimit = p.accelerationClamp = 0;
    p.settleTime = settle;
    p.maxSubsteps = maxSubsteps;
    part->ApplyParameters(p);
}

struct Frame {
    OnePart one;
    CClothNuno3Part* part = nullptr;
    explicit Frame(int w = 3, int h = 4, float settle = 0.0f, int32_t maxSubsteps = 0) : one(Grid(w, h))
    {
        part = one.part;
        if (part == nullptr)
            return;
        Tune(part, settle, maxSubsteps);
        part->SetFlags(qmgl::ClothPartFlag::kResetRequest, false);
        part->CaptureRootMatrix();
    }
    // The root and the joint the pinned row hangs from move together.
    void Root(const Matrix44& m)
    {
        one.rig.attachment.joints[0] = m;
        one.rig.attachment.joints[1] = m;
    }
    std::vector<Vector4> Positions() const
    {
        return std::vector<Vector4>(part->GetPositions(), part->GetPositions() + part->GetNodeCount());
    }
};

bool SamePositions(const std::vector<Vector4>& a, const Vector4* b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z)
            return false;
    }
    return true;
}

TEST(ClothSolverFrame, ResetsSettleByTheSinglePrecisionSumThenRunOneStepOfDt)
{
    struct Case {
        const char* name;
        float settle;
        uint32_t substeps;
    };
    const Case cases[] = {
        {"0.1 s", 0.1f, 6},
        {"0.5 s", 0.5f, 30},
        {"1.0 s: the sum after 60 steps stays below 1", 1.0f, 61},
        {"none", 0.0f, 0},
        {"beyond the sum's reach: capped", 1.0e6f, qmgl::kClothMaxSettleSubsteps},
        {"not a number", std::nanf(""), 0},
    };
    for (const Case& c : cases) {
        Frame f(2, 3, c.settle);
        ASSERT_NE(f.part, nullptr) << c.name;
        f.part->RequestReset();
        EXPECT_TRUE(f.part->Update(kClothSolverFrameDt, nullptr));
        EXPECT_EQ(f.part->GetLastSettleSubsteps(), c.substeps) << c.name;
        EXPECT_EQ(f.part->GetFlags() & (qmgl::ClothPartFlag::kResetRequest | qmgl::ClothPartFlag::kResetting), 0u)
            << c.name;
        for (uint32_t i = 0; i < f.part->GetNodeCount(); ++i)
            EXPECT_TRUE(std::isfinite(f.part->GetPositions()[i].y)) << c.name << " node " << i;
    }
}

TEST(ClothSolverFrame, ASettleRequestUsesTheOverrideAndAResetInsideAResetDoesNothing)
{
    Frame f(2, 3, 0.5f);
    ASSERT_NE(f.part, nullptr);
    f.part->RequestSettle(0.1f);
    f.part->Update(kClothSolverFrameDt, nullptr);
    EXPECT_EQ(f.part->GetLastSettleSubsteps(), 6u);
    EXPECT_EQ(f.part->GetFlags() & qmgl::ClothPartFlag::kScaledReset, 0u);

    f.part->SetFlags(qmgl::ClothPartFlag::kResetting, true);
    const std::vector<Vector4> before = f.Positions();
    f.part->GetPositions()[4].y -= 3.0f;  // a reset would put this node back at rest
    f.part->ResetAndSettle(nullptr, false, kClothSolverFrameDt);
    EXPECT_EQ(f.part->GetPositions()[4].y, before[4].y - 3.0f);
    EXPECT_EQ(f.part->GetLastSettleSubsteps(), 6u);
}

TEST(ClothSolverFrame, FrameTimesRunTheirSubsteps)
{
    struct Case {
        const char* name;
        float dt;
        int32_t maxSubsteps;
        uint32_t substeps;
    };
    const Case cases[] = {
        {"a sixtieth", kClothSolverFrameDt, 0, 1},
        {"0.05: 3.5 truncated", 0.05f, 0, 3},
        {"0.04", 0.04f, 0, 2},
        {"0.1 with at most 2", 0.1f, 2, 2},
        {"a 10 s hitch is cut", 10.0f, 0, 30},
        {"a 10 s hitch with at most 4", 10.0f, 4, 4},
    };
    for (const Case& c : cases) {
        Frame f(2, 3, 0.0f, c.maxSubsteps);
        ASSERT_NE(f.part, nullptr) << c.name;
        f.part->Update(c.dt, nullptr);
        EXPECT_EQ(f.part->GetLastSubstepCount(), c.substeps) << c.name;
    }
}

TEST(ClothSolverFrame, NoTimeOnlyMovesTheRoot)
{
    for (const float dt : {0.0f, -kClothSolverFrameDt, std::nanf(""), -INFINITY}) {
        Frame f;
        ASSERT_NE(f.part, nullptr);
        const std::vector<Vector4> before = f.Positions();
        f.Root(ClothSolverFrameAt(5.0f, 1.0f));
        EXPECT_TRUE(f.part->Update(dt, nullptr));
        EXPECT_TRUE(SamePositions(before, f.part->GetPositions())) << "dt " << dt;
        EXPECT_EQ(f.part->GetRootMatrix().r[3].x, 5.0f) << "dt " << dt;
        EXPECT_EQ(f.part->GetLastSubstepCount(), 0u);
    }
    // A held part and a pose-only part do the same with time.
    Frame held;
    ASSERT_NE(held.part, nullptr);
    held.part->SetFlags(qmgl::ClothPartFlag::kHeld, true);
    const std::vector<Vector4> before = held.Positions();
    held.part->Update(kClothSolverFrameDt, nullptr);
    EXPECT_TRUE(SamePositions(before, held.part->GetPositions()));
}

TEST(ClothSolverFrame, TheKindWordChoosesRootOnlyOneStepOrSubsteps)
{
    Frame rootOnly;
    ASSERT_NE(rootOnly.part, nullptr);
    rootOnly.part->SetKindWord(0);
    const std::vector<Vector4> before = rootOnly.Positions();
    rootOnly.part->Update(0.05f, nullptr);
    EXPECT_TRUE(SamePositions(before, rootOnly.part->GetPositions()));

    Frame single;
    ASSERT_NE(single.part, nullptr);
    single.part->SetKindWord(1);
    single.part->GetPositions()[11].z += 5.0f;  // swung forward: gravity brings it back
    single.part->Update(0.05f, nullptr);
    EXPECT_EQ(single.part->GetLastSubstepCount(), 0u);
    EXPECT_LT(single.part->GetPositions()[11].z, before[11].z + 5.0f);
    EXPECT_GT(single.part->GetPositions()[11].z, before[11].z);
}

TEST(ClothSolverFrame, ADoubleBufferedPartStepsOnFromItsLatestResult)
{
    OnePart one(Grid(3, 4), true);
    CClothNuno3Part* part = one.part;
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->GetPositionsB(), part->GetPositions());
    part->SetFlags(qmgl::ClothPartFlag::kDoubleBufferedNodes, true);  // as the compute path raises it
    Tune(part);
    part->SetFlags(qmgl::ClothPartFlag::kResetRequest, false);
    part->CaptureRootMatrix();
    const float rest = part->GetPositions()[11].z;
    part->GetPositions()[11].z += 5.0f;  // the buffer the next frame starts from after its swap
    const Vector4* first = part->GetPositions();
    part->Update(kClothSolverFrameDt, nullptr);
    ASSERT_NE(part->GetPositions(), first);
    const float z1 = part->GetPositions()[11].z;
    part->Update(kClothSolverFrameDt, nullptr);
    const float z2 = part->GetPositions()[11].z;
    EXPECT_LT(z1, rest + 5.0f);
    EXPECT_GT(z1, rest);
    EXPECT_LT(z2, z1);  // the swing goes on from the latest buffer, not the older one
}

TEST(ClothSolverFrame, AMovedRootIsInterpolatedAcrossSubstepsOnlyWhenThereAreSeveral)
{
    using qmgl::ClothSolverFlag::kNotLastSubstep;
    using qmgl::ClothSolverFlag::kRootInterpolated;
    Frame f;
    ASSERT_NE(f.part, nullptr);
    f.Root(ClothSolverFrameAt(1.0f));
    f.part->Update(0.05f, nullptr);
    EXPECT_NE(f.part->GetPartFlags() & kRootInterpolated, 0u);
    EXPECT_EQ(f.part->GetPartFlags() & kNotLastSubstep, 0u);
    EXPECT_FLOAT_EQ(f.part->GetRootMatrix().r[3].x, 1.0f);  // the last substep reaches the new root

    f.part->Update(0.05f, nullptr);  // unchanged
    EXPECT_EQ(f.part->GetPartFlags() & kRootInterpolated, 0u);

    f.Root(ClothSolverFrameAt(2.0f));
    f.part->Update(kClothSolverFrameDt, nullptr);  // one substep sees the whole move
    EXPECT_EQ(f.part->GetPartFlags() & kRootInterpolated, 0u);
    EXPECT_FLOAT_EQ(f.part->GetRootMatrix().r[3].x, 2.0f);
}

TEST(ClothSolverFrame, VelocitiesKeepTheDisplacementOfNodesThatTouchedUnlessAlwaysLimited)
{
    Frame f(1, 3);
    ASSERT_NE(f.part, nullptr);
    CClothNuno3Part* part = f.part;
    const float limit = part->GetStepDisplacementLimit();
    ASSERT_GT(limit, 0.0f);
    Vector4* p = part->GetPositions();
    for (uint32_t i = 0; i < 3; ++i)
        part->GetPreviousPositions()[i] = p[i];
    p[1].x += 4.0f * limit;
    p[2].x += 4.0f * limit;
    part->GetContactFlags()[1] = 1;  // node 1 touched a collider this step
    part->VelocitiesFromPositions(kClothSolverFrameDt);
    EXPECT_NEAR(part->GetVelocities()[1].x, 4.0f * limit / kClothSolverFrameDt, 1e-2f);
    EXPECT_NEAR(part->GetVelocities()[2].x, limit / kClothSolverFrameDt, 1e-2f);
    EXPECT_EQ(part->GetVelocities()[0].x, 0.0f);  // the fixed node

    part->SetPartFlagBits(qmgl::ClothSolverFlag::kAlwaysLimitDisplacement, true);
    part->VelocitiesFromPositions(kClothSolverFrameDt);
    EXPECT_NEAR(part->GetVelocities()[1].x, limit / kClothSolverFrameDt, 1e-2f);
}

TEST(ClothSolverFrame, APoseBlendEasesFromTheSourceAndEndsAfterItsDuration)
{
    Frame f(1, 2);
    ASSERT_NE(f.part, nullptr);
    CClothNuno3Part* part = f.part;
    part->StartPoseBlend(2.0f * kClothSolverFrameDt);
    part->SnapshotOrRestore();  // the source is taken, the blend runs
    const Vector4 source = part->GetPositions()[1];
    part->GetPositions()[1].x = source.x + 6.0f;
    part->ApplyPoseBlend(kClothSolverFrameDt);
    EXPECT_FLOAT_EQ(part->GetPositions()[1].x, source.x);  // f = 0
    EXPECT_FLOAT_EQ(part->GetBlendSaved()[1].x, source.x + 6.0f);
    part->GetPositions()[1].x = source.x + 6.0f;
    part->ApplyPoseBlend(kClothSolverFrameDt);
    EXPECT_NEAR(part->GetPositions()[1].x, source.x + 3.0f, 1e-4f);  // f = 1/2
    part->GetPositions()[1].x = source.x + 6.0f;
    part->ApplyPoseBlend(kClothSolverFrameDt);
    EXPECT_NEAR(part->GetPositions()[1].x, source.x + 6.0f, 1e-4f);
    EXPECT_EQ(part->GetPartFlags() & qmgl::ClothSolverFlag::kBlendRunning, 0u);

    // A blend of no duration ends at once without a division by zero.
    part->StartPoseBlend(0.0f);
    part->SnapshotOrRestore();
    part->ApplyPoseBlend(kClothSolverFrameDt);
    EXPECT_TRUE(std::isfinite(part->GetPositions()[1].x));
    EXPECT_EQ(part->GetPartFlags() & qmgl::ClothSolverFlag::kBlendRunning, 0u);
}

TEST(ClothSolverFrame, GridPartsIgnoreKinematicAndMeshPartsFollowTheirPose)
{
    Frame grid;
    ASSERT_NE(grid.part, nullptr);
    grid.part->SetKinematic(true, 0.5f);
    EXPECT_FALSE(grid.part->IsKinematic());

    clothtest::MeshSpec spec = clothtest::MeshSpec::Column(3, 1);
    clothtest::MeshRig r;
    ASSERT_NE(r.Create(spec), nullptr);
    CClothNuno3Part* mesh = r.part;
    mesh->SetFlags(qmgl::ClothPartFlag::kResetRequest, false);
    mesh->SetKinematic(true, 0.0f);
    ASSERT_TRUE(mesh->IsKinematic());
    mesh->Update(kClothSolverFrameDt, nullptr);
    const Vector4* b = mesh->GetPositionsB();
    if (b != mesh->GetPositions()) {
        EXPECT_EQ(b[0].w, -1.0f);
        EXPECT_EQ(b[1].w, mesh->GetPositions()[1].w);
    }
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isfinite(mesh->GetVelocities()[i].y));
}

TEST(ClothSolverFrame, StepBodyAndFollowPoseAreTheFramePathsOnTheirOwn)
{
    // The single step is root tracking around its body: the body run after
    // the same tracking lands every node where the single step does.
    Frame single(3, 4);
    Frame body(3, 4);
    ASSERT_NE(single.part, nullptr);
    ASSERT_NE(body.part, nullptr);
    for (int k = 0; k < 5; ++k) {
        const Matrix44 root = ClothSolverFrameAt(0.5f * static_cast<float>(k));
        single.Root(root);
        body.Root(root);
        single.part->StepSingle(nullptr, kClothSolverFrameDt);
        const Matrix44 local = body.part->FetchRootMatrix(nullptr);
        qmgl::ClothStepForces forces{};
        bool jump = false;
        body.part->TrackRootMotion(&forces, kClothSolverFrameDt, 1.0f / kClothSolverFrameDt, nullptr, &jump, local, nullptr);
        body.part->StepBody(forces, nullptr, kClothSolverFrameDt);
    }
    EXPECT_TRUE(SamePositions(single.Positions(), body.part->GetPositions()));
    EXPECT_NE(single.Positions()[single.part->GetNodeCount() - 1].y, 0.0f);

    // The kinematic path as an operation: two kinematic mesh parts, one
    // updated, one driven through FollowPose after the same skinning.
    clothtest::MeshSpec spec = clothtest::MeshSpec::Column(3, 1);
    clothtest::MeshRig a;
    clothtest::MeshRig b;
    ASSERT_NE(a.Create(spec), nullptr);
    ASSERT_NE(b.Create(spec), nullptr);
    for (CClothNuno3Part* p : {a.part, b.part}) {
        p->SetFlags(qmgl::ClothPartFlag::kResetRequest, false);
        p->SetKinematic(true, 0.0f);
    }
    a.part->Update(kClothSolverFrameDt, nullptr);
    b.part->SnapshotOrRestore();
    b.part->SkinPinnedNodes(b.part->GetPositions(), b.part->GetNormals(), nullptr, false);
    b.part->FollowPose(nullptr, kClothSolverFrameDt);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(a.part->GetPositions()[i].y, b.part->GetPositions()[i].y) << i;
        EXPECT_EQ(a.part->GetVelocities()[i].y, b.part->GetVelocities()[i].y) << i;
    }
    if (b.part->GetPositionsB() != b.part->GetPositions()) {
        EXPECT_EQ(b.part->GetPositionsB()[0].w, -1.0f);
    }
}

// The plain position-based loop a user would write: Verlet with the same
// damping, the same distance constraints solved in order at full stiffness.
struct PlainCloth {
    std::vector<Vector4> p, prev;
    std::vector<bool> fixed;
    struct Link {
        uint32_t a, b;
        float rest;
    };
    std::vector<Link> links;
    float damping = 0.05f;
    uint32_t iterations = 16;

    PlainCloth(int w, int h)
    {
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                p.push_back(Vector4{10.0f * static_cast<float>(c), -10.0f * static_cast<float>(r), 0.0f, 1.0f});
                fixed.push_back(r == 0);
                const auto i = static_cast<uint32_t>(r * w + c);
                if (c + 1 < w)
                    links.push_back({i, i + 1, 10.0f});
                if (r + 1 < h)
                    links.push_back({i, i + static_cast<uint32_t>(w), 10.0f});
                if (r > 0 && c + 1 < w)
                    links.push_back({i, i - static_cast<uint32_t>(w) + 1, 14.142136f});
            }
        }
        prev = p;
    }
    void Step(float dt)
    {
        for (size_t i = 0; i < p.size(); ++i) {
            if (fixed[i])
                continue;
            const Vector4 v = (p[i] - prev[i]) * (1.0f - damping);
            prev[i] = p[i];
            p[i] = p[i] + v + Vector4{0.0f, -980.0f * dt * dt, 0.0f, 0.0f};
        }
        for (uint32_t k = 0; k < iterations; ++k) {
            for (const Link& l : links) {
                const Vector4 d = p[l.a] - p[l.b];
                const float length = std::sqrt(Math::Dot3(d, d));
                if (length <= 0.0f)
                    continue;
                const float wa = fixed[l.a] ? 0.0f : 1.0f;
                const float wb = fixed[l.b] ? 0.0f : 1.0f;
                if (wa + wb == 0.0f)
                    continue;
                const Vector4 corr = d * ((length - l.rest) / length / (wa + wb));
                p[l.a] = p[l.a] - corr * wa;
                p[l.b] = p[l.b] + corr * wb;
            }
        }
    }
};

float LargestSpeed(const CClothNuno3Part* part)
{
    float largest = 0.0f;
    const Vector4* v = const_cast<CClothNuno3Part*>(part)->GetVelocities();
    for (uint32_t i = 0; i < part->GetNodeCount(); ++i)
        largest = std::max(largest, std::sqrt(Math::Dot3(v[i], v[i])));
    return largest;
}

float LargestDistanceError(CClothNuno3Part* part)
{
    float largest = 0.0f;
    const Vector4* p = part->GetPositions();
    for (uint32_t k = 0; k < part->GetDistanceCount(); ++k) {
        const qmgl::ClothDistanceConstraint& c = part->GetDistanceConstraints()[k];
        const Vector4 d = p[c.a] - p[c.b];
        largest = std::max(largest, std::fabs(std::sqrt(Math::Dot3(d, d)) - c.rest) / c.rest);
    }
    return largest;
}

TEST(ClothSolverFrame, AHangingGridSettlesLikeAPlainPositionBasedLoop)
{
    Frame f(10, 10);
    ASSERT_NE(f.part, nullptr);
    PlainCloth plain(10, 10);
    // Both start blown forward, each row further, and must swing back.
    for (uint32_t i = 10; i < 100; ++i) {
        const float z = 4.0f * static_cast<float>(i / 10);
        f.part->GetPositions()[i].z += z;
        f.part->GetPreviousPositions()[i].z += z;
        plain.p[i].z += z;
        plain.prev[i].z += z;
    }
    for (int frame = 0; frame < 60 * 20; ++frame) {
        f.part->Update(kClothSolverFrameDt, nullptr);
        plain.Step(kClothSolverFrameDt);
    }
    EXPECT_LT(LargestSpeed(f.part), 1e-2f);
    EXPECT_LT(LargestDistanceError(f.part), 0.01f);
    // Both hang straight down from the fixed row: the bottom corners agree
    // with the oracle within a percent of the cloth's height.
    const Vector4* p = f.part->GetPositions();
    for (const uint32_t i : {90u, 95u, 99u}) {
        EXPECT_NEAR(p[i].x, plain.p[i].x, 0.9f) << "node " << i;
        EXPECT_NEAR(p[i].y, plain.p[i].y, 0.9f) << "node " << i;
        EXPECT_NEAR(p[i].z, plain.p[i].z, 0.9f) << "node " << i;
    }
}

TEST(ClothSolverFrame, SixtySecondsOfRestlessRootAndHitchesStayFiniteAndBounded)
{
    Frame f(10, 10, 0.2f);
    ASSERT_NE(f.part, nullptr);
    std::mt19937 random(70);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> hitch(0, 299);
    Vector4 at{0, 0, 0, 1};
    Vector4 velocity{};
    float angle = 0.0f;
    float spin = 0.0f;
    float clock = 0.0f;
    while (clock < 60.0f) {
        float dt = kClothSolverFrameDt;
        if (hitch(random) == 0)
            dt = 10.0f * (0.5f + 0.5f * unit(random));  // up to 10 s
        // A body that runs, stops and turns: speeds up to 600 per second.
        velocity = velocity + Vector4{unit(random) * 60.0f, unit(random) * 30.0f, unit(random) * 60.0f, 0.0f};
        const float speed = std::sqrt(Math::Dot3(velocity, velocity));
        if (speed > 600.0f)
            velocity = velocity * (600.0f / speed);
        spin = std::clamp(spin + unit(random) * 0.5f, -6.0f, 6.0f);
        at = at + velocity * dt;
        at.w = 1.0f;
        angle += spin * dt;
        if (hitch(random) == 1)
            at = Vector4{unit(random) * 5000.0f, 0.0f, unit(random) * 5000.0f, 1.0f};  // a teleport
        f.Root(TurnedAboutY(angle, at));
        f.part->Update(dt, nullptr);
        clock += std::min(dt, 1.0f);
        const Vector4* p = f.part->GetPositions();
        for (uint32_t i = 0; i < f.part->GetNodeCount(); ++i) {
            ASSERT_TRUE(std::isfinite(p[i].x) && std::isfinite(p[i].y) && std::isfinite(p[i].z))
                << "node " << i << " at " << clock << " s";
            // Part space: the cloth stays near its root whatever the root does.
            ASSERT_LT(std::sqrt(Math::Dot3(p[i], p[i])), 2000.0f) << "node " << i << " at " << clock << " s";
        }
    }
}

TEST(ClothSolverFrame, TheComputePathGetsTheSpinUnscaledWithItsCompressedLength)
{
    Frame f;
    ASSERT_NE(f.part, nullptr);
    CClothNuno3Part::GpuRootOutput out{};
    f.part->UpdateRootForGpu(&out, kClothSolverFrameDt);  // the captured root: no motion
    // One sixtieth of a radian about y in a sixtieth of a second.
    f.Root(TurnedAboutY(kClothSolverFrameDt));
    f.part->UpdateRootForGpu(&out, kClothSolverFrameDt);
    const Vector4& w = out.forces[2];
    EXPECT_NEAR(std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z), 1.0f, 1e-3f);
    EXPECT_NEAR(w.w, -(1.0f / 18.849556f), 1e-5f);
    EXPECT_NEAR(out.delta.r[3].w, 1.0f, 1e-6f);
}

TEST(ClothSolverFrame, WithoutJointMatricesTheFrameEntryStillRunsTheUpdate)
{
    Frame f;
    ASSERT_NE(f.part, nullptr);
    const std::vector<Vector4> before = f.Positions();
    f.part->GetPositions()[6].x += 3.0f;  // pushed off its rest: gravity and links act
    EXPECT_TRUE(f.part->FrameUpdate(kClothSolverFrameDt, nullptr, nullptr, 0, nullptr, 0));
    EXPECT_FALSE(SamePositions(before, f.part->GetPositions()));
}

TEST(ClothSolverFrame, ASelectedChildSimulatesAndReachesTheParentThroughItsMap)
{
    clothtest::GridRig rig(clothtest::GridModel({Grid(2, 3), Grid(2, 3)}));
    ASSERT_NE(rig.model, nullptr);
    CClothNuno3Part* parent = rig.Create(0);
    CClothNuno3Part* child = rig.Create(1);
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(child, nullptr);
    Tune(parent);
    Tune(child);
    CClothNuno3Part* const list[2] = {nullptr, child};
    ASSERT_TRUE(parent->SetLodChildren(list, 2, 0));
    parent->SelectLod(0, 0.0f);
    EXPECT_TRUE(parent->IsLodOverride());
    EXPECT_EQ(parent->GetLodSelected(), 1u);

    // Without a map the child's result cannot reach the parent.
    EXPECT_FALSE(parent->FrameUpdate(kClothSolverFrameDt, nullptr, nullptr, 0, nullptr, 0));

    // The map's entry for node 5 names node 5 and, with weight 0, a node
    // the child lacks; node 4 names one it lacks with weight: it stays.
    std::vector<CClothNuno3Part::LodMapEntry> map(6);
    for (int32_t i = 0; i < 6; ++i)
        map[static_cast<size_t>(i)] = {{1.0f, 0.0f, 0.0f}, {i, 999, 999}};
    map[4] = {{0.5f, 0.5f, 0.0f}, {4, 999, 0}};
    EXPECT_FALSE(parent->SetLodMap(map.data(), 5));
    ASSERT_TRUE(parent->SetLodMap(map.data(), 6));
    const Vector4 parent4 = parent->GetPositions()[4];
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(parent->FrameUpdate(kClothSolverFrameDt, nullptr, nullptr, 0, nullptr, 0));
    EXPECT_NE(child->GetPositions()[5].y, -20.0f);  // the child moved
    EXPECT_EQ(parent->GetPositions()[5].y, child->GetPositions()[5].y);
    EXPECT_EQ(parent->GetPositions()[4].y, parent4.y);

    // A level past the last child returns the part to itself.
    parent->SelectLod(5, 0.0f);
    EXPECT_FALSE(parent->IsLodOverride());
    EXPECT_EQ(parent->GetLodSelected(), 0u);
    child->ReleaseReference();
    parent->ReleaseReference();
}

}  // namespace
