// The dynamic IK tree: mass records, the centre-of-mass and angular momentum
// matrices against finite differences, balance targets and the momenta of a
// two-link rig by hand; then the velocities of a link tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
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

namespace {

// Two links: a root of mass 1 at the origin, and a hinge (about z) two
// along x carrying mass 3 one further out; moments 0.1, 0.2, 0.3 each.
// The whole body's centre is (3 x 3) / 4 = 2.25 along x.
struct TwoLinkRig {
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope engine;
    CPose* pose = nullptr;
    CFbIkDynamicLinkTree* tree = nullptr;
    std::vector<qmgl::S_FBIK_MASS> masses = {IkMass(0, 1.0f, {0, 0, 0, 0}, {0.1f, 0.2f, 0.3f, 0}),
                                             IkMass(1, 3.0f, {1, 0, 0, 0}, {0.1f, 0.2f, 0.3f, 0})};
    bool built = false;

    TwoLinkRig()
    {
        pose = testsupport::WriteIkPose({{-1, {0, 0, 0, 1}}, {0, {2, 0, 0, 1}}}, &allocator);
        tree = CFbIkDynamicLinkTree::Create(&allocator);
        const int32_t joints[] = {0, 1};
        const qmgl::S_FBIK_LINK_DESC hinge = testsupport::IkFreeMovingDescription(qmgl::kFbIkHinge, 1);
        built = tree->Build(pose, joints, 2, testsupport::IkSettings(), &hinge, masses.data());
    }
    ~TwoLinkRig()
    {
        tree->ReleaseReference();
        pose->ReleaseReference();
    }
    void SetSolution(int32_t dof, float value)
    {
        for (int32_t k = 0; k < tree->GetDofCount(); ++k)
            tree->GetSolution().Data()[k] = k == dof ? value : 0.0f;
    }
};

void ExpectTwoLinkNear(const Vector4& actual, const Vector4& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(FbIkDynamicLinkTree, RootCentreOfMassOfTwoLinksFollowsThePose)
{
    TwoLinkRig rig;
    ASSERT_TRUE(rig.built);
    ExpectTwoLinkNear(rig.tree->GetRootCenterOfMass(), {2.25f, 0, 0, 0}, "built");
    // The hinge turns 0.5 rad in one step: the heavy centre swings to
    // (2 + cos 0.5, sin 0.5), and the root's subtree centre with it.
    rig.SetSolution(6, 0.5f);
    rig.tree->integrationStep = 1.0f;
    rig.tree->WriteBack();
    const Vector4 swung{(3.0f * (2.0f + std::cos(0.5f))) / 4.0f, 3.0f * std::sin(0.5f) / 4.0f, 0, 0};
    ExpectTwoLinkNear(rig.tree->GetRootCenterOfMass(), swung, "swung");
    Vector4 centre;
    rig.tree->GetCenterOfMass(&centre, nullptr);
    ExpectTwoLinkNear(centre, swung, "whole body");

    // Moving the root carries the centre along.
    Math::Matrix44 lift = Math::IdentityMatrix();
    lift.r[3] = Vector4{0, 0, 5, 1};
    ASSERT_TRUE(rig.tree->SetRootTransform(lift, Math::IdentityMatrix(), false));
    ExpectTwoLinkNear(rig.tree->GetRootCenterOfMass(), Vector4{swung.x, swung.y, 5, 0}, "lifted");
}

TEST(FbIkDynamicLinkTree, MomentaOfTwoLinksByHand)
{
    struct Case {
        const char* name;
        int32_t dof;
        float velocity;
        Vector4 linear;
        Vector4 angular;
    };
    // About the centre (2.25, 0, 0): the heavy centre sits 0.75 beyond it.
    const Case cases[] = {
        // v = 2 z x (1, 0, 0) = (0, 2, 0) on mass 3; L = 0.75 x 6 + 0.3 x 2.
        {"hinge", 6, 2.0f, {0, 6, 0, 0}, {0, 0, 5.1f, 0}},
        // the heavy centre at (3, 0, 0) moves (0, 3, 0); L = 0.75 x 9 + 0.3 + 0.3.
        {"root spin", 5, 1.0f, {0, 9, 0, 0}, {0, 0, 7.35f, 0}},
        // a straight move has no angular momentum about the centre.
        {"root slide x", 0, 1.0f, {4, 0, 0, 0}, {0, 0, 0, 0}},
        {"root slide y", 1, 1.0f, {0, 4, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TwoLinkRig rig;
        ASSERT_TRUE(rig.built);
        rig.SetSolution(c.dof, c.velocity);
        Vector4 linearSum, angularSum, linearMatrix, angularMatrix;
        rig.tree->GetMomenta(&linearSum, &angularSum, &linearMatrix, &angularMatrix);
        ExpectTwoLinkNear(linearSum, c.linear, c.name);
        ExpectTwoLinkNear(angularSum, c.angular, c.name);
        ExpectTwoLinkNear(linearMatrix, c.linear, c.name);
        ExpectTwoLinkNear(angularMatrix, c.angular, c.name);
    }
}

}  // namespace

// Link tree velocities: DOF velocities from two poses, the velocity of a
// point on a link, moving the root, and the chain's angular limit.
namespace {

using Math::Quaternion;
using Math::Vector4;
using qmgl::CFbIkLinkTree;
using qmgl::CPose;
using testsupport::IkBone;

Quaternion VelocityTestAbout(float x, float y, float z, float angle)
{
    const float s = std::sin(angle / 2);
    return Quaternion{x * s, y * s, z * s, std::cos(angle / 2)};
}

// root 0; shoulder 1 above it; elbow 2 two along x; hand 3 one more
// (unmapped); a leg 4 below the root (unmapped). Links 0, 1, 2: the root's
// six DOF (0-5), the shoulder's hinge about z (6), the elbow's (7).
std::vector<IkBone> VelocityArm(const Vector4& root = {0, 0, 0, 1}, const Quaternion& rootTurn = {0, 0, 0, 1},
                                float shoulder = 0.0f, float elbow = 0.0f)
{
    return {{-1, root, rootTurn},
            {0, {0, 1, 0, 1}, VelocityTestAbout(0, 0, 1, shoulder)},
            {1, {2, 0, 0, 1}, VelocityTestAbout(0, 0, 1, elbow)},
            {2, {1, 0, 0, 1}},
            {0, {0, -1, 0, 1}}};
}

const int32_t kVelocityJoints[] = {0, 1, 2};
constexpr int32_t kVelocityDof = 8;

struct VelocityRig {
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope engine;
    CPose* pose = nullptr;
    CFbIkLinkTree* tree = nullptr;

    explicit VelocityRig(const Vector4& rootPivot = {0, 0, 0, 0})
    {
        pose = testsupport::WriteIkPose(VelocityArm(), &allocator);
        tree = CFbIkLinkTree::Create(&allocator);
        const std::vector<qmgl::S_FBIK_LINK_DESC> descriptions = {
            testsupport::IkFreeMovingDescription(qmgl::kFbIkHinge, 1),
            testsupport::IkFreeMovingDescription(qmgl::kFbIkHinge, 2)};
        qmgl::S_FBIK_SETTINGS settings = testsupport::IkSettings();
        settings.rootPivot = rootPivot;
        built = tree->Build(pose, kVelocityJoints, 3, settings, descriptions.data());
    }
    ~VelocityRig()
    {
        tree->ReleaseReference();
        pose->ReleaseReference();
    }
    void SetSolution(std::initializer_list<std::pair<int32_t, float>> entries)
    {
        for (int32_t k = 0; k < kVelocityDof; ++k)
            tree->GetSolution().Data()[k] = 0.0f;
        for (const auto& [dof, value] : entries)
            tree->GetSolution().Data()[dof] = value;
    }
    float Dof(int32_t k) const { return tree->GetSolution().Data()[k]; }
    bool built = false;
};

void ExpectNear3(const Vector4& actual, const Vector4& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST(FbIkLinkTreeVelocity, VelocitiesFromTwoPosesByHand)
{
    constexpr float kStep = 0.5f;
    constexpr float kTurn = 0.1f;
    const Vector4 pivot{1, 0, 0, 0};
    VelocityRig rig(pivot);
    ASSERT_TRUE(rig.built);
    CPose* moved = testsupport::WriteIkPose(
        VelocityArm({0.5f, 0, 0, 1}, VelocityTestAbout(0, 1, 0, kTurn), 0.3f, -0.2f), &rig.allocator);
    ASSERT_NE(moved, nullptr);

    float plain[kVelocityDof] = {};
    ASSERT_TRUE(rig.tree->VelocitiesFromPoses(rig.pose, moved, kStep, plain));
    // The root's origin moved 0.5 along x and turned 0.1 about y; the hinges 0.3 and -0.2.
    const float expectedPlain[kVelocityDof] = {1.0f, 0, 0, 0, kTurn / kStep, 0, 0.3f / kStep, -0.2f / kStep};
    for (int32_t k = 0; k < kVelocityDof; ++k)
        EXPECT_NEAR(plain[k], expectedPlain[k], 1e-5f) << k;

    // The local form follows the root's pivot (1, 0, 0), which the turn
    // carries to (cos 0.1, 0, -sin 0.1) on top of the move.
    float local[kVelocityDof] = {};
    ASSERT_TRUE(rig.tree->VelocitiesFromPosesLocal(rig.pose, moved, kStep, local));
    const float expectedLocal[kVelocityDof] = {(0.5f + std::cos(kTurn) - 1.0f) / kStep, 0, -std::sin(kTurn) / kStep,
                                               0, kTurn / kStep, 0, 0.3f / kStep, -0.2f / kStep};
    for (int32_t k = 0; k < kVelocityDof; ++k)
        EXPECT_NEAR(local[k], expectedLocal[k], 1e-5f) << k;

    // Integrating the local velocities over the step gives the second pose back.
    for (int32_t k = 0; k < kVelocityDof; ++k)
        rig.tree->GetSolution().Data()[k] = local[k];
    rig.tree->integrationStep = kStep;
    rig.tree->WriteBack();
    for (int32_t joint = 0; joint < 3; ++joint) {
        const qmgl::S_POSE_JOINT* got = rig.pose->GetLocalJoint(joint);
        const qmgl::S_POSE_JOINT* want = moved->GetLocalJoint(joint);
        ExpectNear3(got->position, want->position, "position");
        EXPECT_NEAR(std::fabs(got->rotation.x * want->rotation.x + got->rotation.y * want->rotation.y +
                              got->rotation.z * want->rotation.z + got->rotation.w * want->rotation.w),
                    1.0f, 1e-5f)
            << joint;
    }

    // Poses that do not fit, or no step, are refused.
    CPose* small = CPose::Create(2, &rig.allocator);
    EXPECT_FALSE(rig.tree->VelocitiesFromPoses(rig.pose, small, kStep, plain));
    EXPECT_FALSE(rig.tree->VelocitiesFromPoses(rig.pose, nullptr, kStep, plain));
    EXPECT_FALSE(rig.tree->VelocitiesFromPosesLocal(rig.pose, moved, 0.0f, local));
    small->ReleaseReference();
    moved->ReleaseReference();
}

TEST(FbIkLinkTreeVelocity, LinkVelocitySumsTheChain)
{
    VelocityRig rig;
    ASSERT_TRUE(rig.built);
    struct Case {
        std::initializer_list<std::pair<int32_t, float>> solution;
        int32_t link;
        Vector4 point;
        Vector4 linear;
        Vector4 angular;
    };
    // The shoulder's hinge sits at (0, 1, 0), the elbow's at (2, 1, 0); the hand is at (3, 1, 0).
    const Case cases[] = {
        {{{6, 2.0f}}, 2, {3, 1, 0, 1}, {0, 6, 0, 0}, {0, 0, 2, 0}},
        {{{6, 2.0f}, {7, 1.0f}}, 2, {3, 1, 0, 1}, {0, 7, 0, 0}, {0, 0, 3, 0}},
        {{{7, 1.0f}}, 1, {3, 1, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}},  // the elbow is below link 1
        {{{0, 1.0f}, {5, 1.0f}}, 2, {3, 1, 0, 1}, {0, 3, 0, 0}, {0, 0, 1, 0}},
        {{{4, 2.0f}}, 1, {0, 1, 2, 1}, {4, 0, 0, 0}, {0, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        rig.SetSolution(c.solution);
        Vector4 linear;
        Vector4 angular;
        ASSERT_TRUE(rig.tree->LinkVelocity(c.link, c.point, &linear, &angular));
        ExpectNear3(linear, c.linear, "linear");
        ExpectNear3(angular, c.angular, "angular");
    }
    Vector4 linear;
    Vector4 angular;
    EXPECT_FALSE(rig.tree->LinkVelocity(3, {0, 0, 0, 1}, &linear, &angular));
}

TEST(FbIkLinkTreeVelocity, ClampChainAngularVelocityAroundTheLimit)
{
    VelocityRig rig;
    ASSERT_TRUE(rig.built);
    struct Case {
        const char* name;
        float rootSpin, shoulder, elbow;  // about z: DOF 5, 6, 7
        float limit;
        float expectedRoot, expectedShoulder, expectedElbow;
    };
    const Case cases[] = {
        {"below", 0, 1.0f, 0, 2.0f, 0, 1.0f, 0},
        {"at", 0, 2.0f, 0, 2.0f, 0, 2.0f, 0},
        {"above", 0, 3.0f, 0, 2.0f, 0, 2.0f, 0},
        {"above, turning back", 0, -3.0f, 0, 2.0f, 0, -2.0f, 0},
        {"the parent's spin counts", 1.5f, 1.0f, 0, 2.0f, 1.5f, 0.5f, 0},
        {"the parent limited first", 3.0f, 1.0f, 1.0f, 2.0f, 2.0f, 0, 0},
        {"only the child above", 0, 1.5f, 1.5f, 2.0f, 0, 1.5f, 0.5f},
        {"opposed spins stay", 3.0f, -2.0f, 0, 2.0f, 2.0f, -2.0f, 0},
    };
    for (const Case& c : cases) {
        rig.SetSolution({{0, 5.0f}, {5, c.rootSpin}, {6, c.shoulder}, {7, c.elbow}});
        ASSERT_TRUE(rig.tree->ClampChainAngularVelocity(c.limit));
        EXPECT_NEAR(rig.Dof(5), c.expectedRoot, 1e-5f) << c.name;
        EXPECT_NEAR(rig.Dof(6), c.expectedShoulder, 1e-5f) << c.name;
        EXPECT_NEAR(rig.Dof(7), c.expectedElbow, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(rig.Dof(0), 5.0f) << c.name;  // translations are left alone
    }
}

TEST(FbIkLinkTreeVelocity, SetRootTransformMovesTheRootAndItsVelocity)
{
    const Math::Matrix44 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    // A quarter turn about z (x goes to y), then up 5 along z.
    const Math::Matrix44 turnUp = {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 5, 1}}};
    const Math::Matrix44 singular = {};
    struct Case {
        const char* name;
        Math::Matrix44 a, b;
        bool withVelocity;
        bool accepted;
        Vector4 hand;
        Vector4 rootVelocity;
    };
    const Case cases[] = {
        {"turn and lift", turnUp, identity, true, true, {-1, 3, 5, 0}, {0, 1, 0, 0}},
        {"without velocity", turnUp, identity, false, true, {-1, 3, 5, 0}, {1, 0, 0, 0}},
        {"undone by b", turnUp, turnUp, true, true, {3, 1, 0, 0}, {1, 0, 0, 0}},
        {"singular b", turnUp, singular, true, false, {3, 1, 0, 0}, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        VelocityRig rig;
        ASSERT_TRUE(rig.built);
        rig.SetSolution({{0, 1.0f}});
        EXPECT_EQ(rig.tree->SetRootTransform(c.a, c.b, c.withVelocity), c.accepted) << c.name;
        ExpectNear3(rig.pose->GetModelJoint(3)->position, c.hand, c.name);
        ExpectNear3(Vector4{rig.Dof(0), rig.Dof(1), rig.Dof(2), 0}, c.rootVelocity, c.name);
    }
}

}  // namespace
