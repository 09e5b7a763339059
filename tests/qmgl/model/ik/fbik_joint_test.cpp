// The IK joint kinds: limit checks, limit velocities, axes, integration,
// constraint corrections and the reference rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/model/ik/fbik_joint.h"

namespace {

using Math::Quaternion;
using Math::Vector4;
using qmgl::S_FBIK_LINK_DESC;
using qmgl::S_POSE_JOINT;

constexpr float kFbikJointPi = 3.14159265358979f;
constexpr float kFbikJointStep = 1.0f / 60.0f;

Quaternion FbikJointAbout(const Vector4& axis, float angle)
{
    const float s = std::sin(angle / 2);
    return Quaternion{axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
}

S_POSE_JOINT FbikJointRecord(const Quaternion& rotation, const Vector4& position = {0, 0, 0, 1})
{
    S_POSE_JOINT r;
    qmgl::InitJointRecord(&r);
    r.rotation = rotation;
    r.position = position;
    return r;
}

S_FBIK_LINK_DESC Desc(int32_t kind, std::initializer_list<float> limits)
{
    S_FBIK_LINK_DESC desc{};
    desc.kind = kind;
    desc.linkIndex = 4;
    desc.pivot = Vector4{0, 0, 0, 1};
    desc.parentFrame = Quaternion{0, 0, 0, 1};
    desc.childFrame = Quaternion{0, 0, 0, 1};
    desc.weight = 1.0f;
    int i = 0;
    for (float v : limits)
        desc.limits.values[i++] = v;
    return desc;
}

// Storage for one kind of any size.
struct alignas(16) KindBlock {
    unsigned char bytes[512];
};

TEST(FbIkJoint, AngleLimitChecksWrapThroughPi)
{
    struct Case {
        const char* name;
        float angle, lower, upper;
        bool outside;
        float value;
    };
    const Case cases[] = {
        {"pi inside 3 .. -3", kFbikJointPi, 3, -3, false, 3 - kFbikJointPi},
        {"-3 itself", -3, 3, -3, false, -3 - (-3)},
        {"0 outside 3 .. -3", 0, 3, -3, true, -3},
        {"nearer the lower limit", 0.25f, 0, 1, false, -0.25f},
        {"nearer the upper limit", 0.75f, 0, 1, false, 0.25f},
        {"above", 1.5f, 0, 1, true, -0.5f},
        {"below", -0.5f, 0, 1, true, 0.5f},
        {"upper nearer", 3.0f, -1, 1, true, -2.0f},
        {"lower nearer the other way round", 3.0f, -2.5f, 1, true, -5.5f + 2 * kFbikJointPi},
    };
    for (const Case& c : cases) {
        float value = 99;
        EXPECT_EQ(qmgl::FbIkAngleLimitCheck(c.angle, c.lower, c.upper, &value), c.outside) << c.name;
        EXPECT_NEAR(value, c.value, 1e-5f) << c.name;
    }
}

TEST(FbIkJoint, ViolatedLimitsAskForTheVelocityThatReachesTheLimitInOneStep)
{
    struct Case {
        const char* name;
        S_FBIK_LINK_DESC desc;
        Quaternion rotation;   // of the joint, its parent at identity
        int32_t count;         // violated
        float values[3];       // before the clamp
    };
    const Vector4 x{1, 0, 0, 0}, z{0, 0, 1, 0};
    S_FBIK_LINK_DESC wrapped = Desc(qmgl::kFbIkHinge, {3, -3});
    // Ball: swing radii 0.5 everywhere, centre twist limits [0.1, 0.5].
    S_FBIK_LINK_DESC ball = Desc(qmgl::kFbIkBall, {0.5f, 0.5f, 0.5f, 0.5f, 0.1f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0});
    const Case cases[] = {
        {"hinge past its upper limit", Desc(qmgl::kFbIkHinge, {-1, 1}), FbikJointAbout(z, 1.2f), 1, {-0.2f / kFbikJointStep}},
        {"hinge inside, the way to the nearer limit", Desc(qmgl::kFbIkHinge, {-1, 1}), FbikJointAbout(z, 0.4f), 0, {0.6f}},
        {"hinge near pi inside 3 .. -3", wrapped, FbikJointAbout(z, 3.1f), 0, {-0.1f}},
        {"ball along x: no swing, the centre twist", ball, Quaternion{0, 0, 0, 1}, 1, {0.1f / kFbikJointStep, -0.5f, -0.5f}},
        // The swing axis is -z: the values follow rows 1 and 2 of the turn.
        {"ball swung past its radius", ball, Math::QuaternionMultiply(FbikJointAbout(z, 0.8f), FbikJointAbout(x, 0.2f)), 2,
         {0, -0.3f / kFbikJointStep * std::sin(0.2f), -0.3f / kFbikJointStep * std::cos(0.2f)}},
        {"universal past its z limit", Desc(qmgl::kFbIkUniversal, {-0.5f, 0.5f, -1, 1}), FbikJointAbout(z, 0.7f), 1,
         {-1, -0.2f / kFbikJointStep}},
        {"universal past its x limit", Desc(qmgl::kFbIkUniversal, {-0.5f, 0.5f, -1, 1}), FbikJointAbout(x, -1.3f), 1,
         {0.3f / kFbikJointStep, -0.5f}},
    };
    const S_POSE_JOINT parent = FbikJointRecord(Quaternion{0, 0, 0, 1});
    for (const Case& c : cases) {
        KindBlock block;
        const S_POSE_JOINT joint = FbikJointRecord(c.rotation);
        qmgl::CFbIkJoint* kind = qmgl::ConstructFbIkJoint(&block, sizeof(block), c.desc, joint, parent);
        ASSERT_NE(kind, nullptr) << c.name;
        EXPECT_EQ(kind->EvaluateLimits(joint, parent, 1.0f, kFbikJointStep, false), c.count != 0) << c.name;
        float values[6];
        uint8_t flags[6];
        EXPECT_EQ(kind->LimitState(values, flags), c.count) << c.name;
        const int32_t checked = c.desc.kind == qmgl::kFbIkBall && c.count == 2 ? 3 : kind->GetDofCount();
        for (int32_t i = 0; i < checked; ++i) {
            if (c.desc.kind == qmgl::kFbIkBall && c.count == 2 && i == 0)
                continue;  // the twist of the swung bone is not what this case is about
            EXPECT_NEAR(values[i], c.values[i], 1e-2f * (1 + std::fabs(c.values[i]))) << c.name << " DOF " << i;
        }
        // The clamp holds violated values to 20 pi.
        kind->EvaluateLimits(joint, parent, 1.0f, kFbikJointStep, true);
        kind->LimitState(values, flags);
        float squared = 0;
        for (int32_t i = 0; i < kind->GetDofCount(); ++i)
            squared += flags[i] != 0 ? values[i] * values[i] : 0;
        EXPECT_LE(std::sqrt(squared), qmgl::kFbIkLimitVelocityClamp * 1.0001f) << c.name;
        kind->~CFbIkJoint();
    }
    // A step of 0 leaves the values unscaled instead of dividing by zero.
    KindBlock block;
    const S_POSE_JOINT joint = FbikJointRecord(FbikJointAbout(z, 1.2f));
    qmgl::CFbIkJoint* hinge = qmgl::ConstructFbIkJoint(&block, sizeof(block), Desc(qmgl::kFbIkHinge, {-1, 1}), joint,
                                                       parent);
    ASSERT_NE(hinge, nullptr);
    hinge->EvaluateLimits(joint, parent, 1.0f, 0.0f, false);
    float value;
    uint8_t flag;
    hinge->LimitState(&value, &flag);
    EXPECT_NEAR(value, -0.2f, 1e-5f);
}

TEST(FbIkJoint, AxesIntegrationAndCorrections)
{
    const Vector4 x{1, 0, 0, 0}, y{0, 1, 0, 0}, z{0, 0, 1, 0};
    const S_POSE_JOINT identity = FbikJointRecord(Quaternion{0, 0, 0, 1});
    // A hinge whose child frame turns its z axis onto x.
    S_FBIK_LINK_DESC desc = Desc(qmgl::kFbIkHinge, {-1, 1});
    desc.childFrame = FbikJointAbout(y, kFbikJointPi / 2);
    desc.parentFrame = desc.childFrame;
    KindBlock block;
    qmgl::CFbIkJoint* hinge = qmgl::ConstructFbIkJoint(&block, sizeof(block), desc, identity, identity);
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(hinge->GetKind(), qmgl::kFbIkHinge);
    EXPECT_EQ(hinge->GetLinkIndex(), 4);
    EXPECT_EQ(hinge->GetDofCount(), 1);
    EXPECT_FALSE(hinge->HasTranslation());
    Vector4 axis;
    bool rotational = false;
    hinge->Axis(identity, identity, 0, &rotational, &axis);
    EXPECT_TRUE(rotational);
    EXPECT_NEAR(axis.x, 1.0f, 1e-6f);
    const float dof[6] = {0.5f, 0, 0, 0, 0, 0};
    Vector4 linear, angular;
    bool hasLinear = true, hasAngular = false;
    hinge->Integrate(identity, dof, &linear, &angular, &hasLinear, &hasAngular);
    EXPECT_FALSE(hasLinear);
    EXPECT_TRUE(hasAngular);
    EXPECT_NEAR(angular.x, 0.5f, 1e-6f);
    const float tiny[6] = {1e-6f};
    hinge->Integrate(identity, tiny, &linear, &angular, &hasLinear, &hasAngular);
    EXPECT_FALSE(hasAngular) << "a negligible velocity";

    // Tilting the hinge axis asks for a correction of that tilt; turning
    // about it does not.
    const S_POSE_JOINT tilted = FbikJointRecord(FbikJointAbout(y, 0.2f));
    Quaternion correction;
    ASSERT_TRUE(hinge->ConstrainModel(tilted, identity, &correction));
    EXPECT_NEAR(2 * std::acos(std::fabs(correction.w)), 0.2f, 1e-4f);
    EXPECT_FALSE(hinge->ConstrainModel(FbikJointRecord(FbikJointAbout(x, 0.3f)), identity, &correction));
    hinge->~CFbIkJoint();

    // The free kind: translations along the frame, then rotations.
    qmgl::CFbIkJoint* free = qmgl::ConstructFbIkFreeJoint(&block, sizeof(block), 0);
    ASSERT_NE(free, nullptr);
    EXPECT_TRUE(free->HasTranslation());
    EXPECT_EQ(free->GetDofCount(), 6);
    Vector4 axes[6];
    bool flags[6];
    EXPECT_EQ(free->LocalAxes(identity, axes, flags), 6);
    EXPECT_FALSE(flags[2]);
    EXPECT_TRUE(flags[3]);
    EXPECT_NEAR(axes[4].y, 1.0f, 1e-6f);
    const float moving[6] = {1, 2, 3, 0, 0, 0};
    free->Integrate(identity, moving, &linear, &angular, &hasLinear, &hasAngular);
    EXPECT_TRUE(hasLinear);
    EXPECT_FALSE(hasAngular);
    EXPECT_NEAR(linear.z, 3.0f, 1e-6f);
    EXPECT_FALSE(free->EvaluateLimits(identity, identity, 1, kFbikJointStep, true));

    // The reference error names the turn back to the captured rotation.
    const S_POSE_JOINT parent = FbikJointRecord(FbikJointAbout(z, 0.5f));
    const S_POSE_JOINT captured = FbikJointRecord(Math::QuaternionMultiply(FbikJointAbout(z, 0.5f), FbikJointAbout(x, 0.1f)));
    free->CaptureReference(captured, parent);
    EXPECT_TRUE(free->HasReference());
    float angle = 0;
    free->ReferenceError(captured, parent, &axis, &angle);
    EXPECT_NEAR(angle, 0.0f, 1e-5f);
    const S_POSE_JOINT moved = FbikJointRecord(Math::QuaternionMultiply(FbikJointAbout(y, 0.3f), captured.rotation));
    free->ReferenceError(moved, parent, &axis, &angle);
    EXPECT_NEAR(angle, 0.3f, 1e-4f);
    EXPECT_NEAR(axis.y, -1.0f, 1e-4f);
    // The same rotation with the opposite sign gives the same error.
    const S_POSE_JOINT negated =
        FbikJointRecord(Quaternion{-moved.rotation.x, -moved.rotation.y, -moved.rotation.z, -moved.rotation.w});
    free->ReferenceError(negated, parent, &axis, &angle);
    EXPECT_NEAR(angle, 0.3f, 1e-4f);
    free->~CFbIkJoint();

    // Model-space descriptions are brought into the joint's own space.
    S_FBIK_LINK_DESC model = Desc(qmgl::kFbIkBall, {1, 1, 1, 1});
    model.modelSpace = 1;
    model.pivot = Vector4{1, 2, 3, 0};
    model.childFrame = FbikJointAbout(z, 0.5f);
    S_POSE_JOINT joint = FbikJointRecord(FbikJointAbout(z, 0.5f), Vector4{1, 2, 0, 1});
    joint.scale = Vector4{2, 2, 2, 1};
    qmgl::CFbIkJoint* ball = qmgl::ConstructFbIkJoint(&block, sizeof(block), model, joint, identity);
    ASSERT_NE(ball, nullptr);
    EXPECT_NEAR(ball->GetPivot().z, 1.5f, 1e-5f);
    EXPECT_EQ(ball->GetPivot().w, 1.0f);
    EXPECT_NEAR(ball->GetChildFrame().w, 1.0f, 1e-6f);
    ball->~CFbIkJoint();

    S_FBIK_LINK_DESC unknown = Desc(7, {});
    EXPECT_EQ(qmgl::ConstructFbIkJoint(&block, sizeof(block), unknown, identity, identity), nullptr);
    EXPECT_EQ(qmgl::ConstructFbIkJoint(&block, 8, desc, identity, identity), nullptr) << "too small";
}

}  // namespace
