// IK link trees: building the links over a pose, refusing bad builds,
// syncing from the animated pose, and the solve that moves the links.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "qmgl/model/ik/fbik_dynamic_link_tree.h"
#include "qmgl/model/ik/fbik_joint.h"
#include "qmgl/model/ik/fbik_link_tree.h"
#include "qmgl/model/pose/pose.h"
#include "support/engine_context_scope.h"
#include "support/model/ik_pose_writer.h"
#include "support/recording_allocator.h"

namespace {

using Math::Quaternion;
using Math::Vector4;
using qmgl::CFbIkLinkTree;
using qmgl::CPose;
using testsupport::IkBone;
using testsupport::IkDescription;

// root 0; shoulder 1 above it; elbow 2 two units along x; hand 3 one more
// (unmapped); a leg 4 below the root (unmapped).
std::vector<IkBone> ArmBones()
{
    return {{-1, {0, 0, 0, 1}}, {0, {0, 1, 0, 1}}, {1, {2, 0, 0, 1}}, {2, {1, 0, 0, 1}}, {0, {0, -1, 0, 1}}};
}

const int32_t kArmJoints[] = {0, 1, 2};

std::vector<qmgl::S_FBIK_LINK_DESC> ArmDescriptions()
{
    return {testsupport::IkFreeMovingDescription(qmgl::kFbIkHinge, 1),
            testsupport::IkFreeMovingDescription(qmgl::kFbIkHinge, 2)};
}

struct TreeRig {
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope engine;
    CPose* pose = nullptr;
    CFbIkLinkTree* tree = nullptr;
    int32_t baseline = 0;  // live blocks without the tree

    TreeRig()
    {
        pose = testsupport::WriteIkPose(ArmBones(), &allocator);
        baseline = allocator.LiveCount();
        tree = CFbIkLinkTree::Create(&allocator);
    }
    ~TreeRig()
    {
        if (tree != nullptr)
            tree->ReleaseReference();
        if (pose != nullptr)
            pose->ReleaseReference();
    }
    bool BuildArm()
    {
        const auto descriptions = ArmDescriptions();
        return tree->Build(pose, kArmJoints, 3, testsupport::IkSettings(), descriptions.data());
    }
    // The arm alone moves: the root's six DOF take no part.
    void PinRoot()
    {
        for (int32_t k = 0; k < 6; ++k)
            tree->SetActive(k, false);
    }
    Vector4 Hand() { return pose->GetModelJoint(3)->position; }
};

float FbikLinkTreeDistance(const Vector4& a, const Vector4& b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

TEST(FbIkLinkTree, BuildLaysOutLinksDofAndJointMap)
{
    TreeRig rig;
    ASSERT_NE(rig.tree, nullptr);
    EXPECT_STREQ(rig.tree->GetTypeName(), "CFbIkLinkTree");
    EXPECT_EQ(rig.tree->GetReferenceCount(), 1);
    ASSERT_TRUE(rig.BuildArm());
    EXPECT_EQ(rig.tree->GetLinkCount(), 3);
    EXPECT_EQ(rig.tree->GetDofCount(), 8);
    EXPECT_EQ(rig.tree->GetDofStart(1), 6);
    EXPECT_EQ(rig.tree->GetDofStart(2), 7);
    EXPECT_EQ(rig.tree->GetLinkOfJoint(2), 2);
    EXPECT_EQ(rig.tree->GetLinkOfJoint(3), -1);
    EXPECT_EQ(rig.tree->GetLink(0)->GetKind()->GetKind(), qmgl::kFbIkFree);
    EXPECT_EQ(rig.tree->GetLink(2)->GetParentIndex(), 1);
    EXPECT_EQ(rig.tree->GetLink(1)->GetParentIndex(), 0);
    EXPECT_EQ(rig.tree->GetLink(0)->GetParentIndex(), -1);
    EXPECT_EQ(rig.tree->GetPose(), rig.pose);
    EXPECT_EQ(rig.pose->GetReferenceCount(), 2);

    // The root's joint has no parent: its parent record is the identity.
    qmgl::S_POSE_JOINT joint;
    qmgl::S_POSE_JOINT parent;
    rig.tree->GetLink(0)->GetTransforms(&joint, &parent);
    EXPECT_EQ(parent.position.x, 0.0f);
    EXPECT_EQ(parent.position.y, 0.0f);
    EXPECT_EQ(parent.position.z, 0.0f);
    EXPECT_EQ(parent.rotation.w, 1.0f);
    EXPECT_EQ(parent.scale.x, 1.0f);
    rig.tree->GetLink(2)->GetTransforms(&joint, &parent);
    EXPECT_FLOAT_EQ(joint.position.x, 2.0f);
    EXPECT_FLOAT_EQ(parent.position.y, 1.0f);
}

TEST(FbIkLinkTree, LinearScaleComesFromTheLongestMeasurableLink)
{
    struct Case {
        const char* name;
        std::vector<IkBone> bones;
        int32_t links;
        float scale;
    };
    const Case cases[] = {
        {"the root alone keeps the unset scale", ArmBones(), 1, qmgl::kFbIkUnsetScale},
        {"two links: 1 / the longer", ArmBones(), 3, 0.5f},
        {"a link shorter than the epsilon changes nothing",
         {{-1, {0, 0, 0, 1}}, {0, {1e-6f, 0, 0, 1}}, {1, {2, 0, 0, 1}}},
         2,
         qmgl::kFbIkUnsetScale},
    };
    for (const Case& c : cases) {
        TreeRig rig;
        rig.pose->ReleaseReference();
        rig.pose = testsupport::WriteIkPose(c.bones, &rig.allocator);
        const auto descriptions = ArmDescriptions();
        ASSERT_TRUE(rig.tree->Build(rig.pose, kArmJoints, c.links, testsupport::IkSettings(), descriptions.data()))
            << c.name;
        EXPECT_FLOAT_EQ(rig.tree->GetLinearScale(), c.scale) << c.name;
    }
}

TEST(FbIkLinkTree, BadBuildsAreRefusedAndLeaveTheTreeEmpty)
{
    struct Case {
        const char* name;
        std::vector<qmgl::S_FBIK_LINK_DESC> descriptions;
        std::vector<int32_t> joints;
    };
    const Case cases[] = {
        {"a link without a description", {IkDescription(qmgl::kFbIkHinge, 1), IkDescription(qmgl::kFbIkHinge, 1)},
         {0, 1, 2}},
        {"an unknown kind", {IkDescription(qmgl::kFbIkHinge, 1), IkDescription(7, 2)}, {0, 1, 2}},
        {"a joint outside the pose", ArmDescriptions(), {0, 1, 9}},
        {"a negative joint", ArmDescriptions(), {0, -1, 2}},
    };
    for (const Case& c : cases) {
        TreeRig rig;
        ASSERT_TRUE(rig.BuildArm());
        EXPECT_FALSE(rig.tree->Build(rig.pose, c.joints.data(), 3, testsupport::IkSettings(), c.descriptions.data()))
            << c.name;
        EXPECT_EQ(rig.tree->GetLinkCount(), 0) << c.name;
        EXPECT_EQ(rig.tree->GetDofCount(), 0) << c.name;
        EXPECT_EQ(rig.tree->GetPose(), nullptr) << c.name;
        EXPECT_EQ(rig.pose->GetReferenceCount(), 1) << c.name;
        EXPECT_FALSE(rig.tree->Iterate(nullptr, 0)) << c.name;
    }
}

TEST(FbIkLinkTree, FailedAllocationsFailTheBuildWithoutLeaks)
{
    for (int32_t passes = 0; passes < 12; ++passes) {
        TreeRig rig;
        rig.allocator.FailAfter(passes, 1);
        const bool built = rig.BuildArm();
        rig.allocator.FailNext(0);
        if (!built) {
            EXPECT_EQ(rig.tree->GetLinkCount(), 0) << passes;
            EXPECT_EQ(rig.tree->GetPose(), nullptr) << passes;
        }
        rig.tree->ReleaseReference();
        rig.tree = nullptr;
        EXPECT_EQ(rig.allocator.LiveCount(), rig.baseline) << passes;
    }
}

TEST(FbIkLinkTree, SyncCopiesOnlyUnmappedJointsAndNeverTheRoot)
{
    TreeRig rig;
    ASSERT_TRUE(rig.BuildArm());
    std::vector<IkBone> moved = ArmBones();
    moved[0].offset = Vector4{5, 5, 5, 1};   // the root: never copied
    moved[1].offset = Vector4{0, 7, 0, 1};   // mapped: the tree keeps its own
    moved[3].offset = Vector4{0, 3, 0, 1};   // unmapped: copied
    moved[4].offset = Vector4{0, -4, 0, 1};  // unmapped: copied
    CPose* animated = testsupport::WriteIkPose(moved, &rig.allocator);
    rig.tree->SyncFromPose(animated);
    EXPECT_FLOAT_EQ(rig.pose->GetLocalJoint(0)->position.x, 0.0f);
    EXPECT_FLOAT_EQ(rig.pose->GetLocalJoint(1)->position.y, 1.0f);
    EXPECT_FLOAT_EQ(rig.pose->GetLocalJoint(3)->position.y, 3.0f);
    EXPECT_FLOAT_EQ(rig.pose->GetLocalJoint(4)->position.y, -4.0f);
    // The model side follows the copied local records.
    EXPECT_FLOAT_EQ(rig.pose->GetModelJoint(3)->position.x, 2.0f);
    EXPECT_FLOAT_EQ(rig.pose->GetModelJoint(3)->position.y, 4.0f);
    EXPECT_TRUE(rig.tree->GetLink(1)->GetKind()->HasReference());
    animated->ReleaseReference();
}

TEST(FbIkSolver, TwoLinkArmReachesAReachableTarget)
{
    TreeRig rig;
    ASSERT_TRUE(rig.BuildArm());
    rig.PinRoot();
    const Vector4 goal{1.5f, 2.5f, 0.0f, 1.0f};
    qmgl::S_FBIK_TARGET target = testsupport::IkTarget(qmgl::kFbIkTargetPosition, 2, goal, 1.0f, 0.5f);
    target.point = Vector4{1, 0, 0, 1};  // the hand, on the elbow's link
    const float start = FbikLinkTreeDistance(rig.Hand(), goal);
    for (int32_t i = 0; i < 200; ++i)
        ASSERT_TRUE(rig.tree->Iterate(&target, 1)) << i;
    EXPECT_GT(start, 1.0f);
    EXPECT_LT(FbikLinkTreeDistance(rig.Hand(), goal), 1e-3f);
    // The pinned root and the unmapped leg stayed.
    EXPECT_FLOAT_EQ(rig.pose->GetModelJoint(0)->position.y, 0.0f);
    EXPECT_FLOAT_EQ(rig.pose->GetModelJoint(4)->position.y, -1.0f);
    // Bone lengths are kept: the joints only turn.
    EXPECT_NEAR(FbikLinkTreeDistance(rig.pose->GetModelJoint(2)->position, rig.pose->GetModelJoint(1)->position), 2.0f, 1e-4f);
    // Settled: a further call sees the same error.
    EXPECT_FALSE(rig.tree->CheckConvergence(nullptr));
    rig.tree->CheckConvergence(&target);
    EXPECT_TRUE(rig.tree->CheckConvergence(&target));
}

TEST(FbIkSolver, OrientationTargetTurnsTheLink)
{
    TreeRig rig;
    ASSERT_TRUE(rig.BuildArm());
    rig.PinRoot();
    // A quarter turn about z for the elbow, in model space.
    const float h = std::sqrt(0.5f);
    const qmgl::S_FBIK_TARGET target =
        testsupport::IkTarget(qmgl::kFbIkTargetOrientation, 2, Vector4{0, 0, h, h}, 1.0f, 0.5f);
    for (int32_t i = 0; i < 200; ++i)
        ASSERT_TRUE(rig.tree->Iterate(&target, 1)) << i;
    const Quaternion q = rig.pose->GetModelJoint(2)->rotation;
    EXPECT_NEAR(std::fabs(q.z), h, 1e-3f);
    EXPECT_NEAR(std::fabs(q.w), h, 1e-3f);
}

TEST(FbIkSolver, TargetRowsFollowMaskAndError)
{
    TreeRig rig;
    ASSERT_TRUE(rig.BuildArm());
    rig.tree->posturePull = false;
    rig.tree->addLimitVelocities = false;
    // A mask of 0 adds no rows and succeeds.
    qmgl::S_FBIK_TARGET none = testsupport::IkTarget(qmgl::kFbIkTargetPosition, 2, Vector4{9, 9, 9, 1});
    none.select.mask = 0;
    ASSERT_TRUE(rig.tree->BuildTaskRows(&none, 1));
    EXPECT_EQ(rig.tree->GetTaskMatrix().Rows(), 0);
    // No rows: the iteration fails and the pose is untouched.
    EXPECT_FALSE(rig.tree->Iterate(&none, 1));
    EXPECT_FLOAT_EQ(rig.Hand().x, 3.0f);

    // Two of three axes give two rows.
    qmgl::S_FBIK_TARGET two = none;
    two.select.mask = 5;
    ASSERT_TRUE(rig.tree->BuildTaskRows(&two, 1));
    EXPECT_EQ(rig.tree->GetTaskMatrix().Rows(), 2);

    // A reached target asks for nothing: with F = 0 its targets are 0, and
    // so is the solution (no damping either).
    qmgl::S_FBIK_TARGET reached = testsupport::IkTarget(qmgl::kFbIkTargetPosition, 2, Vector4{3, 1, 0, 1});
    reached.point = Vector4{1, 0, 0, 1};
    ASSERT_TRUE(rig.tree->BuildTaskRows(&reached, 1));
    ASSERT_EQ(rig.tree->GetTaskTargets().Rows(), 3);
    for (int32_t r = 0; r < 3; ++r)
        EXPECT_EQ(rig.tree->GetTaskTargets().Data()[r], 0.0f) << r;
    ASSERT_TRUE(rig.tree->SolveAndApply());
    for (int32_t k = 0; k < rig.tree->GetDofCount(); ++k)
        EXPECT_EQ(rig.tree->GetSolution().Data()[k], 0.0f) << k;

    // A target of an unknown type, or on a link the tree lacks, empties the task.
    qmgl::S_FBIK_TARGET bad[] = {reached, reached};
    bad[1].type = 9;
    EXPECT_FALSE(rig.tree->BuildTaskRows(bad, 2));
    EXPECT_EQ(rig.tree->GetTaskMatrix().Rows(), 0);
    bad[1] = reached;
    bad[1].link = 3;
    EXPECT_FALSE(rig.tree->BuildTaskRows(bad, 2));
    EXPECT_EQ(rig.tree->GetTaskMatrix().Rows(), 0);
}

TEST(FbIkSolver, AZeroStepSolvesNothing)
{
    TreeRig rig;
    ASSERT_TRUE(rig.BuildArm());
    rig.PinRoot();
    qmgl::S_FBIK_TARGET target = testsupport::IkTarget(qmgl::kFbIkTargetPosition, 2, Vector4{1.5f, 2.5f, 0, 1});
    target.point = Vector4{1, 0, 0, 1};
    rig.tree->integrationStep = 0.0f;
    rig.tree->limitStep = 0.0f;
    EXPECT_FALSE(rig.tree->Iterate(&target, 1));
    EXPECT_FLOAT_EQ(rig.Hand().x, 3.0f);
    EXPECT_FLOAT_EQ(rig.Hand().y, 1.0f);
    EXPECT_TRUE(std::isfinite(rig.tree->GetSolution().Data()[7]));
}

TEST(FbIkSolver, RelaxedMethodWarmStartsFromTheLastMultipliers)
{
    TreeRig rig;
    ASSERT_TRUE(rig.BuildArm());
    rig.tree->writeBack = false;  // the same rows twice
    qmgl::S_FBIK_TARGET target = testsupport::IkTarget(qmgl::kFbIkTargetPosition, 2, Vector4{1.5f, 2.5f, 0, 1});
    target.point = Vector4{1, 0, 0, 1};
    // The exact multipliers of these rows.
    ASSERT_TRUE(rig.tree->Step(&target, 1));
    std::vector<float> exact(rig.tree->GetMultipliers().Data(), rig.tree->GetMultipliers().Data() + 3);

    rig.tree->solveMethod = 0;
    ASSERT_TRUE(rig.tree->Step(&target, 1));  // warm: starts from the exact ones
    float warmError = 0.0f;
    for (int32_t r = 0; r < 3; ++r)
        warmError += std::fabs(rig.tree->GetMultipliers().Data()[r] - exact[r]);

    TreeRig cold;
    ASSERT_TRUE(cold.BuildArm());
    cold.tree->writeBack = false;
    cold.tree->solveMethod = 0;
    ASSERT_TRUE(cold.tree->Step(&target, 1));  // no earlier rows: from zero
    float coldError = 0.0f;
    for (int32_t r = 0; r < 3; ++r)
        coldError += std::fabs(cold.tree->GetMultipliers().Data()[r] - exact[r]);
    EXPECT_LT(warmError, coldError);
    EXPECT_LT(warmError, 1e-3f * (std::fabs(exact[0]) + std::fabs(exact[1]) + std::fabs(exact[2])));
}

TEST(FbIkSolver, LimitsWeighTheirDof)
{
    struct Case {
        const char* name;
        float lower, upper;
        float factor;       // of the base weight
        bool violated;
    };
    const Case cases[] = {
        {"exactly at the lower limit", 0.0f, 1.0f, 4.0f, false},
        {"exactly at the upper limit", -1.0f, 0.0f, 4.0f, false},
        {"15 degrees inside", -0.2617994f, 1.0f, 1.0f, false},
        {"well inside", -1.0f, 1.0f, 1.0f, false},
        {"7.5 degrees inside", -0.1308997f, 1.0f, 2.5f, false},
        {"outside", 0.5f, 1.0f, 4.0f, true},
    };
    for (const Case& c : cases) {
        TreeRig rig;
        const std::vector<qmgl::S_FBIK_LINK_DESC> descriptions = {
            IkDescription(qmgl::kFbIkHinge, 1, {-3, 3}, 2.0f), IkDescription(qmgl::kFbIkHinge, 2, {c.lower, c.upper}, 2.0f)};
        ASSERT_TRUE(rig.tree->Build(rig.pose, kArmJoints, 3, testsupport::IkSettings(), descriptions.data())) << c.name;
        rig.tree->ComputeSecondaryVelocities(qmgl::kFbIkDefaultStep);
        EXPECT_NEAR(rig.tree->GetWeights().Data()[7], 2.0f * c.factor, 1e-4f) << c.name;
        // A violated DOF asks for the velocity that reaches its limit in one step.
        const float expected = c.violated ? c.lower / qmgl::kFbIkDefaultStep : 0.0f;
        EXPECT_NEAR(rig.tree->GetSecondary().Data()[7], expected, 1e-3f) << c.name;
        EXPECT_FLOAT_EQ(rig.tree->GetWeights().Data()[0], 1.0f) << c.name;  // the root's base
    }
}

TEST(FbIkSolver, PostedAndSynchronousIterationsGiveIdenticalPoses)
{
    TreeRig posted;
    TreeRig direct;
    ASSERT_TRUE(posted.BuildArm());
    ASSERT_TRUE(direct.BuildArm());
    qmgl::S_FBIK_TARGET target = testsupport::IkTarget(qmgl::kFbIkTargetPosition, 2, Vector4{1.5f, 2.5f, 0.5f, 1});
    target.point = Vector4{1, 0, 0, 1};
    posted.tree->WaitJob();  // nothing posted: returns at once
    for (int32_t i = 0; i < 5; ++i) {
        posted.tree->PostIterate(&target, 1);
        posted.tree->WaitJob();
        ASSERT_TRUE(direct.tree->Iterate(&target, 1));
    }
    for (int32_t j = 0; j < 5; ++j) {
        const qmgl::S_POSE_JOINT* a = posted.pose->GetLocalJoint(j);
        const qmgl::S_POSE_JOINT* b = direct.pose->GetLocalJoint(j);
        EXPECT_EQ(std::memcmp(a, b, sizeof(*a)), 0) << j;
    }
    EXPECT_NE(posted.Hand().z, 0.0f);
}

}  // namespace

// Trees built from one description record, descendant queries between
// links, and branches that solve a part of a tree on their own.
namespace {

using Math::Vector4;
using qmgl::CFbIkLinkTree;
using qmgl::CPose;
using testsupport::IkBone;

// root 0; spine 1; clavicle 2 (unmapped); shoulder 3; elbow 4; hip 5 below the root.
std::vector<IkBone> BranchBones()
{
    return {{-1, {0, 0, 0, 1}}, {0, {0, 1, 0, 1}}, {1, {0.5f, 0, 0, 1}},
            {2, {0.5f, 0, 0, 1}}, {3, {2, 0, 0, 1}}, {0, {0, -1, 0, 1}}};
}

// Links 0 root, 1 spine, 2 shoulder, 3 elbow, 4 hip.
const int32_t kBranchJoints[] = {0, 1, 3, 4, 5};
constexpr int32_t kBranchLinks = 5;

std::vector<qmgl::S_FBIK_LINK_DESC> BranchDescriptions()
{
    std::vector<qmgl::S_FBIK_LINK_DESC> out;
    for (int32_t link = 1; link < kBranchLinks; ++link) {
        out.push_back(testsupport::IkFreeMovingDescription(qmgl::kFbIkHinge, link));
        out.back().weight = 1.0f + 0.5f * static_cast<float>(link);  // 1.5, 2, 2.5, 3
    }
    return out;
}

struct BranchRig {
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope engine;
    CPose* pose = nullptr;
    CFbIkLinkTree* tree = nullptr;
    std::vector<qmgl::S_FBIK_LINK_DESC> descriptions = BranchDescriptions();
    int32_t poseOnly = 0;  // live blocks without the tree

    BranchRig()
    {
        pose = testsupport::WriteIkPose(BranchBones(), &allocator);
        poseOnly = allocator.LiveCount();
        tree = CFbIkLinkTree::Create(&allocator);
    }
    ~BranchRig()
    {
        if (tree != nullptr)
            tree->ReleaseReference();
        if (pose != nullptr)
            pose->ReleaseReference();
    }
    bool Build()
    {
        return tree->Build(pose, kBranchJoints, kBranchLinks, testsupport::IkSettings(), descriptions.data());
    }
};

// The record as a provider writes it: every field at its byte offset.
qmgl::S_FBIK_TREE_DESC BranchRecord(const qmgl::S_FBIK_SETTINGS& settings, int32_t count, const int32_t* joints,
                                    const qmgl::S_FBIK_LINK_DESC* descriptions, const qmgl::S_FBIK_MASS* masses)
{
    alignas(16) unsigned char bytes[sizeof(qmgl::S_FBIK_TREE_DESC)] = {};
    std::memcpy(bytes + 32, &settings, sizeof settings);
    std::memcpy(bytes + 96, &count, sizeof count);
    std::memcpy(bytes + 104, &joints, sizeof joints);
    std::memcpy(bytes + 120, &descriptions, sizeof descriptions);
    std::memcpy(bytes + 136, &masses, sizeof masses);
    qmgl::S_FBIK_TREE_DESC record;
    std::memcpy(&record, bytes, sizeof record);
    return record;
}

TEST(FbIkLinkTreeDescription, BuildsFromTheRecordAtItsOffsets)
{
    BranchRig rig;
    qmgl::S_FBIK_SETTINGS settings = testsupport::IkSettings(2.0f);
    settings.maxLinearSpeed = 7.0f;
    settings.rootTranslationWeights[1] = 0.25f;
    const qmgl::S_FBIK_TREE_DESC record =
        BranchRecord(settings, kBranchLinks, kBranchJoints, rig.descriptions.data(), nullptr);
    ASSERT_TRUE(rig.tree->BuildFromDescription(rig.pose, record));
    EXPECT_EQ(rig.tree->GetLinkCount(), kBranchLinks);
    EXPECT_EQ(rig.tree->GetDofCount(), 6 + 4);
    EXPECT_EQ(rig.tree->GetLinkOfJoint(3), 2);
    EXPECT_EQ(rig.tree->GetLinkOfJoint(2), -1);
    EXPECT_FLOAT_EQ(rig.tree->maxLinearSpeed, 7.0f);
    EXPECT_FLOAT_EQ(rig.tree->GetBaseWeight(1), 0.25f);
    EXPECT_FLOAT_EQ(rig.tree->GetBaseWeight(3), 2.0f);
    EXPECT_FLOAT_EQ(rig.tree->GetBaseWeight(6 + 3), 3.0f);  // the elbow's description

    // The dynamic tree reads the mass table from the same record; without
    // one the build is refused.
    qmgl::CFbIkDynamicLinkTree* dynamic = qmgl::CFbIkDynamicLinkTree::Create(&rig.allocator);
    ASSERT_NE(dynamic, nullptr);
    std::vector<qmgl::S_FBIK_MASS> masses;
    for (int32_t link = 0; link < kBranchLinks; ++link)
        masses.push_back(testsupport::IkMass(link, 1.0f + static_cast<float>(link), {0, 0, 0, 0}));
    EXPECT_FALSE(dynamic->BuildFromDescription(rig.pose, record));
    const qmgl::S_FBIK_TREE_DESC withMasses =
        BranchRecord(settings, kBranchLinks, kBranchJoints, rig.descriptions.data(), masses.data());
    ASSERT_TRUE(dynamic->BuildFromDescription(rig.pose, withMasses));
    Vector4 centre;
    float total = 0.0f;
    dynamic->GetCenterOfMass(&centre, &total);
    EXPECT_FLOAT_EQ(total, 1.0f + 2.0f + 3.0f + 4.0f + 5.0f);
    dynamic->ReleaseReference();
}

TEST(FbIkLinkTreeDescription, LinkDescendantQueries)
{
    BranchRig rig;
    ASSERT_TRUE(rig.Build());
    struct Case {
        int32_t link;
        int32_t of;
        bool expected;
    };
    const Case cases[] = {
        {2, 1, true},    // through the unmapped clavicle
        {3, 1, true},    {3, 2, true}, {4, 0, true}, {3, 0, true},
        {2, 2, false},   // not its own descendant
        {1, 2, false},   // an ancestor
        {4, 1, false},   // a sibling chain
        {0, 1, false},   {3, -1, false}, {3, kBranchLinks, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rig.tree->GetLink(c.link)->IsDescendantOf(c.of), c.expected) << c.link << " of " << c.of;
}

TEST(FbIkLinkTreeBranch, BranchTakesTheLinkAndEverythingBelowIt)
{
    BranchRig rig;
    ASSERT_TRUE(rig.Build());
    rig.tree->postureGain = 0.4f;
    CFbIkLinkTree* branch = rig.tree->CreateBranch(1);
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->GetBranchRoot(), 1);
    EXPECT_EQ(branch->GetPose(), rig.pose);
    EXPECT_EQ(branch->GetLinkCount(), kBranchLinks);
    EXPECT_EQ(branch->GetDofCount(), 3);
    const int32_t dofStart[] = {-1, 0, 1, 2, -1};
    for (int32_t link = 0; link < kBranchLinks; ++link) {
        EXPECT_EQ(branch->GetDofStart(link), dofStart[link]) << link;
        EXPECT_EQ(branch->GetLink(link) == nullptr, dofStart[link] < 0) << link;
        if (dofStart[link] >= 0) {
            EXPECT_EQ(branch->GetLink(link), rig.tree->GetLink(link));
        }
    }
    const int32_t jointMap[] = {-2, 1, -1, 2, 3, -2};
    for (int32_t joint = 0; joint < 6; ++joint)
        EXPECT_EQ(branch->GetLinkOfJoint(joint), jointMap[joint]) << joint;
    EXPECT_FLOAT_EQ(branch->GetBaseWeight(0), 1.5f);
    EXPECT_FLOAT_EQ(branch->GetBaseWeight(2), 2.5f);
    EXPECT_FLOAT_EQ(branch->postureGain, 0.6f);
    EXPECT_FLOAT_EQ(branch->dampingScale, 2.0f * rig.tree->dampingScale);
    EXPECT_FLOAT_EQ(branch->GetLinearScale(), rig.tree->GetLinearScale());
    branch->ReleaseReference();

    EXPECT_EQ(rig.tree->CreateBranch(kBranchLinks), nullptr);
    EXPECT_EQ(rig.tree->CreateBranch(-1), nullptr);
    CFbIkLinkTree* empty = CFbIkLinkTree::Create(&rig.allocator);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->CreateBranch(0), nullptr);
    EXPECT_FALSE(empty->InitBranch(empty, 0));
    empty->ReleaseReference();
}

TEST(FbIkLinkTreeBranch, BranchSolvesOnlyItsLinksAndOutlivesItsSource)
{
    BranchRig rig;
    ASSERT_TRUE(rig.Build());
    CFbIkLinkTree* branch = rig.tree->CreateBranch(2);  // shoulder and elbow
    ASSERT_NE(branch, nullptr);
    // The source goes first: the branch keeps its links alive.
    rig.tree->ReleaseReference();
    rig.tree = nullptr;

    const Vector4 root = rig.pose->GetModelJoint(0)->position;
    const Vector4 spine = rig.pose->GetModelJoint(1)->position;
    const Vector4 hip = rig.pose->GetModelJoint(5)->position;
    // The elbow (at 3, 1, 0) is asked up: only the shoulder's hinge can do it.
    const qmgl::S_FBIK_TARGET reach = testsupport::IkTarget(qmgl::kFbIkTargetPosition, 3, {3.0f, 1.5f, 0, 1}, 1.0f, 0.5f);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(branch->Iterate(&reach, 1));
    const Vector4 elbow = rig.pose->GetModelJoint(4)->position;
    EXPECT_GT(elbow.y, 1.2f);
    for (const auto& [before, joint] : {std::pair{root, 0}, std::pair{spine, 1}, std::pair{hip, 5}}) {
        const Vector4 after = rig.pose->GetModelJoint(joint)->position;
        EXPECT_FLOAT_EQ(after.x, before.x) << joint;
        EXPECT_FLOAT_EQ(after.y, before.y) << joint;
    }
    // A target on a link outside the branch is refused.
    const qmgl::S_FBIK_TARGET outside = testsupport::IkTarget(qmgl::kFbIkTargetPosition, 4, {0, -2, 0, 1});
    EXPECT_FALSE(branch->Iterate(&outside, 1));

    branch->ReleaseReference();
    EXPECT_EQ(rig.allocator.LiveCount(), rig.poseOnly);  // the source went with the branch
}

}  // namespace
