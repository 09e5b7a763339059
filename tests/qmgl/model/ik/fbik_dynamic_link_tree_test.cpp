// The dynamic IK tree: mass records, the centre-of-mass and angular momentum
// matrices against finite differences, and balance targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/model/ik/fbik_dynamic_link_tree.h"
#include "qmgl/model/ik/fbik_joint.h"
#include "qmgl/model/pose/pose.h"
#include "support/engine_context_scope.h"
#include "support/model/ik_pose_writer.h"
#include "support/recording_allocator.h"

namespace {

using Math::Quaternion;
using Math::Vector4;
using qmgl::CFbIkDynamicLinkTree;
using qmgl::CPose;
using testsupport::IkBone;
using testsupport::IkMass;

Quaternion About(float x, float y, float z, float angle)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    const float s = std::sin(angle / 2) / length;
    return Quaternion{x * s, y * s, z * s, std::cos(angle / 2)};
}

// A hip (0), a ball-jointed spine (1) leaning forward, a universal-jointed
// neck (2) turned about z, a head end (3, unmapped) and a leg (4, unmapped).
std::vector<IkBone> BodyBones()
{
    return {{-1, {0.1f, 1, 0, 1}, About(0, 1, 0, 0.3f)},
            {0, {0, 0.5f, 0, 1}, About(1, 0, 1, 0.4f)},
            {1, {0, 0.6f, 0.1f, 1}, About(0, 0, 1, 0.3f)},
            {2, {0, 0.2f, 0, 1}},
            {0, {0, -1, 0, 1}}};
}

const int32_t kBodyJoints[] = {0, 1, 2};

std::vector<qmgl::S_FBIK_LINK_DESC> BodyDescriptions()
{
    return {testsupport::IkFreeMovingDescription(qmgl::kFbIkBall, 1),
            testsupport::IkFreeMovingDescription(qmgl::kFbIkUniversal, 2)};
}

std::vector<qmgl::S_FBIK_MASS> BodyMasses()
{
    return {IkMass(0, 10.0f, {0, 0.1f, 0, 0}, {0.5f, 0.4f, 0.3f, 0}), IkMass(2, 1.5f, {0.1f, 0.1f, 0, 0}),
            IkMass(1, 6.0f, {0, 0.3f, 0.05f, 0}, {0.2f, 0.1f, 0.25f, 0})};
}

struct BodyRig {
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope engine;
    CPose* pose = nullptr;
    CFbIkDynamicLinkTree* tree = nullptr;
    std::vector<qmgl::S_FBIK_MASS> masses = BodyMasses();

    BodyRig()
    {
        pose = testsupport::WriteIkPose(BodyBones(), &allocator);
        tree = CFbIkDynamicLinkTree::Create(&allocator);
    }
    ~BodyRig()
    {
        if (tree != nullptr)
            tree->ReleaseReference();
        if (pose != nullptr)
            pose->ReleaseReference();
    }
    bool Build()
    {
        const auto descriptions = BodyDescriptions();
        return tree->Build(pose, kBodyJoints, 3, testsupport::IkSettings(), descriptions.data(), masses.data());
    }
    Vector4 Centre()
    {
        Vector4 c;
        tree->GetCenterOfMass(&c, nullptr);
        return c;
    }
};

Vector4 FbikDynamicLinkTreeSub(const Vector4& a, const Vector4& b) { return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, 0}; }
Vector4 FbikDynamicLinkTreeCross(const Vector4& a, const Vector4& b)
{
    return Vector4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0};
}
Vector4 Rotate(const Quaternion& q, const Vector4& v)
{
    Vector4 out;
    Math::QuaternionRotateVector(&out, q, Vector4{v.x, v.y, v.z, 0});
    return out;
}

// Per link: its centre of mass and its model rotation.
struct LinkState {
    Vector4 centre;
    Quaternion rotation;
};

std::vector<LinkState> Sample(BodyRig& rig)
{
    std::vector<LinkState> states;
    for (int32_t i = 0; i < 3; ++i) {
        const qmgl::S_POSE_JOINT* joint = rig.pose->GetModelJoint(kBodyJoints[i]);
        const qmgl::S_FBIK_MASS* mass = nullptr;
        for (const auto& m : rig.masses)
            mass = m.link == i ? &m : mass;
        const Vector4 c = Rotate(joint->rotation, mass->comOffset);
        states.push_back({Vector4{joint->position.x + c.x, joint->position.y + c.y, joint->position.z + c.z, 0},
                          joint->rotation});
    }
    return states;
}

TEST(FbIkDynamicLinkTree, BuildTakesTheMassRecordsByLinkIndex)
{
    BodyRig rig;
    ASSERT_NE(rig.tree, nullptr);
    EXPECT_STREQ(rig.tree->GetTypeName(), "CFbIkDynamicLinkTree");
    EXPECT_EQ(rig.tree->GetTreeKind(), 2);
    ASSERT_TRUE(rig.Build());
    EXPECT_EQ(rig.tree->GetDofCount(), 11);
    EXPECT_FLOAT_EQ(rig.tree->GetMassScale(), 0.1f);
    float total = 0.0f;
    Vector4 centre;
    rig.tree->GetCenterOfMass(&centre, &total);
    EXPECT_FLOAT_EQ(total, 17.5f);
    const std::vector<LinkState> states = Sample(rig);
    const float x = (10.0f * states[0].centre.x + 6.0f * states[1].centre.x + 1.5f * states[2].centre.x) / 17.5f;
    EXPECT_NEAR(centre.x, x, 1e-6f);
    rig.tree->UpdateMassProperties(false);
}

TEST(FbIkDynamicLinkTree, MissingOrMasslessRecordsAreRefused)
{
    struct Case {
        const char* name;
        std::vector<qmgl::S_FBIK_MASS> masses;
    };
    const Case cases[] = {
        {"no record for link 2", {IkMass(0, 1, {}), IkMass(1, 1, {}), IkMass(1, 1, {})}},
        {"a mass of 0", {IkMass(0, 1, {}), IkMass(1, 0, {}), IkMass(2, 1, {})}},
        {"a negative mass", {IkMass(0, 1, {}), IkMass(1, 1, {}), IkMass(2, -1, {})}},
    };
    for (const Case& c : cases) {
        BodyRig rig;
        ASSERT_TRUE(rig.Build());
        rig.masses = c.masses;
        EXPECT_FALSE(rig.Build()) << c.name;
        EXPECT_EQ(rig.tree->GetLinkCount(), 0) << c.name;
    }
}

TEST(FbIkDynamicLinkTree, MomentumMatricesAgreeWithFiniteDifferences)
{
    BodyRig rig;
    ASSERT_TRUE(rig.Build());
    constexpr float kStep = 1e-3f;
    rig.tree->integrationStep = kStep;
    const int32_t dofs = rig.tree->GetDofCount();
    for (int32_t k = 0; k < dofs; ++k) {
        SCOPED_TRACE("DOF " + std::to_string(k));
        std::vector<qmgl::S_POSE_JOINT> saved;
        for (int32_t j = 0; j < rig.pose->GetJointCount(); ++j)
            saved.push_back(*rig.pose->GetLocalJoint(j));
        rig.tree->UpdateMassProperties(true);
        const Vector4 com{rig.tree->GetComMatrix().At(0, k), rig.tree->GetComMatrix().At(1, k),
                          rig.tree->GetComMatrix().At(2, k), 0};
        const Vector4 momentum{rig.tree->GetMomentumMatrix().At(0, k), rig.tree->GetMomentumMatrix().At(1, k),
                               rig.tree->GetMomentumMatrix().At(2, k), 0};
        // Every DOF moves the centre when no link is excluded.
        EXPECT_GT(std::fabs(com.x) + std::fabs(com.y) + std::fabs(com.z), 1e-3f);

        const Vector4 before = rig.Centre();
        const std::vector<LinkState> a = Sample(rig);
        for (int32_t i = 0; i < dofs; ++i)
            rig.tree->GetSolution().Data()[i] = i == k ? 1.0f : 0.0f;
        rig.tree->WriteBack();
        const Vector4 after = rig.Centre();
        const std::vector<LinkState> b = Sample(rig);

        // Linear momentum: total mass times the centre's velocity.
        const Vector4 velocity = FbikDynamicLinkTreeSub(after, before);
        EXPECT_NEAR(com.x, 17.5f * velocity.x / kStep, 2e-2f);
        EXPECT_NEAR(com.y, 17.5f * velocity.y / kStep, 2e-2f);
        EXPECT_NEAR(com.z, 17.5f * velocity.z / kStep, 2e-2f);

        // Angular momentum about the whole-body centre, link by link.
        Vector4 expected{};
        for (int32_t i = 0; i < 3; ++i) {
            const qmgl::S_FBIK_MASS& mass = *std::find_if(rig.masses.begin(), rig.masses.end(),
                                                           [&](const qmgl::S_FBIK_MASS& m) { return m.link == i; });
            const Vector4 v = FbikDynamicLinkTreeSub(b[i].centre, a[i].centre);
            const Vector4 orbital = FbikDynamicLinkTreeCross(FbikDynamicLinkTreeSub(a[i].centre, before), v);
            const Quaternion d = Math::QuaternionMultiply(b[i].rotation, Math::QuaternionConjugate(a[i].rotation));
            const float sign = d.w < 0 ? -2.0f : 2.0f;  // small angles: the vector part is half the rotation
            const Vector4 w{d.x * sign, d.y * sign, d.z * sign, 0};
            Vector4 spin{};
            for (int axis = 0; axis < 3; ++axis) {
                const Vector4 unit = Rotate(a[i].rotation, Vector4{axis == 0 ? 1.0f : 0, axis == 1 ? 1.0f : 0,
                                                                   axis == 2 ? 1.0f : 0, 0});
                const float along = mass.moments[axis] * (unit.x * w.x + unit.y * w.y + unit.z * w.z);
                spin = Vector4{spin.x + along * unit.x, spin.y + along * unit.y, spin.z + along * unit.z, 0};
            }
            expected = Vector4{expected.x + (mass.mass * orbital.x + spin.x) / kStep,
                               expected.y + (mass.mass * orbital.y + spin.y) / kStep,
                               expected.z + (mass.mass * orbital.z + spin.z) / kStep, 0};
        }
        EXPECT_NEAR(momentum.x, expected.x, 2e-2f);
        EXPECT_NEAR(momentum.y, expected.y, 2e-2f);
        EXPECT_NEAR(momentum.z, expected.z, 2e-2f);

        for (int32_t j = 0; j < rig.pose->GetJointCount(); ++j)
            rig.pose->SetLocalTransform(j, saved[static_cast<size_t>(j)]);
    }
}

TEST(FbIkDynamicLinkTree, ExcludedSubtreesGiveZeroColumns)
{
    BodyRig rig;
    ASSERT_TRUE(rig.Build());
    rig.tree->SetExcludedLinks(1, -1);
    rig.tree->UpdateMassProperties(false);
    for (int32_t k = 0; k < rig.tree->GetDofCount(); ++k) {
        const bool excluded = k >= 6;  // links 1 and 2 lie in link 1's subtree
        const float sum = std::fabs(rig.tree->GetComMatrix().At(0, k)) + std::fabs(rig.tree->GetComMatrix().At(1, k)) +
                          std::fabs(rig.tree->GetComMatrix().At(2, k));
        EXPECT_EQ(sum == 0.0f, excluded) << k;
    }
}

qmgl::S_FBIK_BALANCE_TARGET Balance(int32_t type, const Vector4& target, uint8_t mask = 7)
{
    qmgl::S_FBIK_BALANCE_TARGET b{};
    b.target = target;
    b.select.frame[0] = Vector4{1, 0, 0, 0};
    b.select.frame[1] = Vector4{0, 1, 0, 0};
    b.select.frame[2] = Vector4{0, 0, 1, 0};
    b.select.mask = mask;
    b.type = type;
    b.weight = 1.0f;
    b.gain = 0.5f;
    b.velocityGain = 1.0f;
    return b;
}

TEST(FbIkDynamicLinkTree, BalanceTargetsAddRowsAndMoveTheCentre)
{
    BodyRig rig;
    ASSERT_TRUE(rig.Build());
    // A mask of 0 adds no rows.
    const qmgl::S_FBIK_BALANCE_TARGET none = Balance(qmgl::kFbIkBalancePosition, Vector4{}, 0);
    rig.tree->ResetRows();
    ASSERT_TRUE(rig.tree->AddBalanceTargets(&none, 1));
    EXPECT_EQ(rig.tree->GetTaskMatrix().Rows(), 0);

    // A centre target pulls the whole-body centre over, with no kinematic target.
    Vector4 goal = rig.Centre();
    goal.x += 0.1f;
    goal.z -= 0.05f;
    const qmgl::S_FBIK_BALANCE_TARGET balance = Balance(qmgl::kFbIkBalancePosition, goal, 5);
    for (int32_t i = 0; i < 100; ++i)
        ASSERT_TRUE(rig.tree->Iterate(nullptr, 0, &balance, 1)) << i;
    EXPECT_EQ(rig.tree->GetBalanceRowCount(), 2);
    EXPECT_NEAR(rig.Centre().x, goal.x, 1e-3f);
    EXPECT_NEAR(rig.Centre().z, goal.z, 1e-3f);
    rig.tree->CheckConvergence(&balance);
    EXPECT_TRUE(rig.tree->CheckConvergence(&balance));
}

TEST(FbIkDynamicLinkTree, AMatchedServoTargetKeepsTheCurrentMomentum)
{
    BodyRig rig;
    ASSERT_TRUE(rig.Build());
    rig.tree->posturePull = false;
    rig.tree->addLimitVelocities = false;
    const int32_t dofs = rig.tree->GetDofCount();
    for (int32_t k = 0; k < dofs; ++k)
        rig.tree->GetSolution().Data()[k] = 0.1f * static_cast<float>(k % 4) - 0.1f;
    Vector4 momentum;
    rig.tree->GetComVelocity(&momentum);
    float total = 0.0f;
    Vector4 centre;
    rig.tree->GetCenterOfMass(&centre, &total);
    qmgl::S_FBIK_BALANCE_TARGET servo = Balance(qmgl::kFbIkBalanceServo, centre);
    servo.velocity = Vector4{momentum.x / total, momentum.y / total, momentum.z / total, 0};
    ASSERT_TRUE(rig.tree->BuildTaskRows(nullptr, 0));
    ASSERT_TRUE(rig.tree->AddBalanceTargets(&servo, 1));
    ASSERT_EQ(rig.tree->GetTaskTargets().Rows(), 3);
    const float scale = rig.tree->GetLinearScale() * servo.weight * rig.tree->GetMassScale();
    EXPECT_NEAR(rig.tree->GetTaskTargets().Data()[0], scale * momentum.x, 1e-5f);
    EXPECT_NEAR(rig.tree->GetTaskTargets().Data()[1], scale * momentum.y, 1e-5f);
    EXPECT_NEAR(rig.tree->GetTaskTargets().Data()[2], scale * momentum.z, 1e-5f);
}

}  // namespace
