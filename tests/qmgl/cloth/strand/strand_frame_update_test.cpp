// The strand part's frame: substep scheduling, the paused frame, the root
// matrix between substeps, the fade-in, the prewarm and joint-driven input.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../strand_rig.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using qmgl::CStrandPart;
using qmgl::StrandNode;
namespace Flag = qmgl::StrandFlag;
namespace StrandNodeFlags = qmgl::StrandNodeFlag;
using strandtest::At;
using strandtest::FakeSkeleton;
using strandtest::Identity;
using strandtest::Rig;

constexpr float kStrandFrameUpdateStep = 1.0f / 60.0f;

// Records the root node's position at every call (mode 1: once per strand
// and substep).
struct RootLog {
    std::vector<Vector4> roots;
};

void LogRoot(void* data, const void*, Vector4* force, CStrandPart* part)
{
    static_cast<RootLog*>(data)->roots.push_back(part->GetNodes()[0].position);
    *force = Vector4{};
}

struct LoggedRig : Rig {
    RootLog log;
    FakeSkeleton skeleton;
    LoggedRig()
    {
        EXPECT_TRUE(Strands({4}, 1.0f));
        part->Parameters().damping = 1.0f;
        part->Parameters().gravity = Vector4{0.0f, -100.0f, 0.0f, 0.0f};
        part->SetUserForce(&LogRoot, &log);
        part->SetUserForceMode(1);
        part->SetFlags(Flag::kUserForce, true);
        part->SetSkeleton(&skeleton, 0);
    }
};

TEST(StrandFrameUpdate, SubstepCountAndLength)
{
    struct Case {
        float dt;
        int32_t maxSubsteps;
        uint32_t count;
        float length;
        bool corrected;
    };
    const Case cases[] = {
        {1.0f / 30.0f, 0, 2, kStrandFrameUpdateStep, false}, {0.025f, 0, 2, kStrandFrameUpdateStep, false}, {0.02f, 0, 1, kStrandFrameUpdateStep, false},
        {0.1f, 4, 4, 0.025f, true},         {0.1f, 0, 6, kStrandFrameUpdateStep, false},   {0.01f, 0, 1, 0.01f, true},
        {1.0f / 30.0f, 1, 1, 1.0f / 30.0f, true},
    };
    for (const Case& c : cases) {
        uint32_t count = 0;
        float length = 0.0f;
        CStrandPart::SubstepsFor(c.dt, c.maxSubsteps, &count, &length);
        EXPECT_EQ(count, c.count) << c.dt << " max " << c.maxSubsteps;
        EXPECT_FLOAT_EQ(length, c.length) << c.dt << " max " << c.maxSubsteps;

        LoggedRig rig;
        rig.part->Parameters().maxSubsteps = c.maxSubsteps;
        rig.part->Simulate(c.dt);
        EXPECT_EQ(rig.log.roots.size(), c.count) << c.dt;
        EXPECT_EQ((rig.part->GetFlags() & Flag::kStepCorrected) != 0, c.corrected) << c.dt;
        EXPECT_FLOAT_EQ(rig.part->GetStepRatio(), c.length * 60.0f) << c.dt;
    }
}

TEST(StrandFrameUpdate, PausedFrameOnlyDrivesTheRoots)
{
    LoggedRig rig;
    rig.part->Simulate(kStrandFrameUpdateStep);
    const Vector4 before = rig.part->GetNodes()[3].position;
    rig.log.roots.clear();
    rig.skeleton.joints[0] = At(0.0f, 0.0f, 2.0f);
    rig.part->Simulate(0.0f);
    EXPECT_TRUE(rig.log.roots.empty());  // nothing integrated
    // The strand went along with the root, rigidly; no gravity acted.
    EXPECT_FLOAT_EQ(rig.part->GetNodes()[3].position.y, before.y);
    EXPECT_FLOAT_EQ(rig.part->GetNodes()[3].position.z, before.z + 2.0f);
    EXPECT_FLOAT_EQ(rig.part->GetNodes()[0].position.z, 2.0f);
}

TEST(StrandFrameUpdate, RootMatrixBetweenSubsteps)
{
    // Unchanged root: the same matrix for both substeps.
    LoggedRig still;
    still.skeleton.joints[0] = At(1.0f, 0.0f, 0.0f);
    still.part->Simulate(kStrandFrameUpdateStep);
    still.log.roots.clear();
    still.part->Simulate(2.0f * kStrandFrameUpdateStep);
    ASSERT_EQ(still.log.roots.size(), 2u);
    EXPECT_EQ(still.log.roots[0].x, 1.0f);
    EXPECT_EQ(still.log.roots[1].x, 1.0f);

    // A moved root: halfway in the first substep, at the target in the last.
    LoggedRig moved;
    moved.part->Simulate(kStrandFrameUpdateStep);
    moved.log.roots.clear();
    moved.skeleton.joints[0] = At(4.0f, 0.0f, 0.0f);
    moved.part->Simulate(2.0f * kStrandFrameUpdateStep);
    ASSERT_EQ(moved.log.roots.size(), 2u);
    EXPECT_NEAR(moved.log.roots[0].x, 2.0f, 1e-5f);
    EXPECT_NEAR(moved.log.roots[1].x, 4.0f, 1e-5f);
}

TEST(StrandFrameUpdate, FadeBlendsFromTheSavedPoseAndNeverMovesPins)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({4}, 1.0f));
    rig.part->Parameters().damping = 1.0f;
    rig.part->Parameters().gravity = Vector4{0.0f, -100.0f, 0.0f, 0.0f};
    rig.part->UpdateRoot(kStrandFrameUpdateStep);  // the first placement, before the pin is moved
    StrandNode* nodes = rig.part->GetNodes();
    nodes[2].nodeFlags |= StrandNodeFlags::kPinned;
    nodes[2].position.x = 0.5f;
    rig.part->SetJointDriven(false, 0.5f);
    const Vector4 source = nodes[3].position;
    int cleared = 0;
    for (int update = 0; update < 40 && cleared == 0; ++update) {
        ASSERT_TRUE(rig.part->UpdateFromMatrices(kStrandFrameUpdateStep, nullptr, 0));
        const float simulated = nodes[3].fadeSaved.y;
        const float expected = static_cast<float>(update) / 30.0f;
        if (simulated != source.y) {
            const float f = (nodes[3].position.y - source.y) / (simulated - source.y);
            EXPECT_NEAR(f, expected, 1e-3f) << update;
        }
        EXPECT_FLOAT_EQ(nodes[2].position.x, 0.5f) << update;
        if ((rig.part->GetFlags() & Flag::kFading) == 0)
            cleared = update + 1;
    }
    EXPECT_EQ(cleared, 30);
    EXPECT_EQ(rig.part->GetFlags() & Flag::kFadeRequested, 0u);
}

TEST(StrandFrameUpdate, PrewarmWaitsForTimeAndIsBounded)
{
    LoggedRig rig;
    rig.part->RequestReinitialise(0.1f);
    rig.part->Simulate(0.0f);
    EXPECT_NE(rig.part->GetFlags() & Flag::kPrewarm, 0u);
    EXPECT_EQ(rig.part->GetFlags() & Flag::kReinitialise, 0u);
    EXPECT_TRUE(rig.log.roots.empty());
    rig.part->Simulate(kStrandFrameUpdateStep);
    EXPECT_EQ(rig.part->GetFlags() & Flag::kPrewarm, 0u);
    // ceil(0.1 / (1/60)) = 6 prewarm substeps, then the frame's one.
    EXPECT_EQ(rig.log.roots.size(), 7u);

    struct Case {
        float time, h;
        uint32_t count;
        float length;
    };
    const Case cases[] = {
        {0.1f, kStrandFrameUpdateStep, 6, kStrandFrameUpdateStep},
        {1.0f, 1e-7f, CStrandPart::kStrandMaxPrewarmSteps, 1.0f / 1200.0f},
        {1e9f, kStrandFrameUpdateStep, CStrandPart::kStrandMaxPrewarmSteps, 1e9f / 1200.0f},
        {0.001f, kStrandFrameUpdateStep, 1, kStrandFrameUpdateStep},
    };
    for (const Case& c : cases) {
        uint32_t count = 0;
        float length = 0.0f;
        CStrandPart::PrewarmSteps(c.time, c.h, &count, &length);
        EXPECT_EQ(count, c.count) << c.time << " " << c.h;
        EXPECT_FLOAT_EQ(length, c.length) << c.time << " " << c.h;
    }
}

TEST(StrandFrameUpdate, JointDrivenNodesFollowTheirJoints)
{
    Rig rig;
    ASSERT_TRUE(rig.part->AllocateArrays(1, 3, 0, 1, 0, 0));
    StrandNode* nodes = rig.part->GetNodes();
    rig.part->GetStrandStart()[0] = 0;
    rig.part->GetStrandStart()[1] = 3;
    rig.part->GetStrandMatrices()[0] = Identity();
    for (uint32_t i = 0; i < 3; ++i)
        nodes[i].position = nodes[i].restPosition = Vector4{0.0f, -static_cast<float>(i), 0.0f, 1.0f};
    rig.part->GetJointBindings()[0] = {2, 1};
    rig.part->SetJointDriven(true, 0.0f);
    EXPECT_EQ(rig.part->GetFlags() & Flag::kFadeRequested, 0u);
    Matrix44 joints[2] = {Identity(), At(3.0f, -2.0f, 0.0f)};
    ASSERT_TRUE(rig.part->UpdateFromMatrices(kStrandFrameUpdateStep, joints, 2));
    joints[1] = At(3.6f, -2.0f, 0.0f);
    ASSERT_TRUE(rig.part->UpdateFromMatrices(kStrandFrameUpdateStep, joints, 2));
    EXPECT_FLOAT_EQ(nodes[2].position.x, 3.6f);
    EXPECT_FLOAT_EQ(nodes[2].previousPosition.x, 3.0f);
    EXPECT_NEAR(nodes[2].velocity.x, 0.6f / kStrandFrameUpdateStep, 1e-3f);
    // The output writes the node back into its joint.
    EXPECT_FLOAT_EQ(joints[1].r[3].x, 3.6f);
}

}  // namespace
