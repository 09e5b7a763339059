// The rod-frame mode of the strand part: frames carried from the root, the
// bend-angle limit, the local force limit and its exception for collided
// nodes, the cap on the root acceleration and the spin pull.
#include <gtest/gtest.h>

#include <cmath>

#include "qmgl/core/math/matrix_ops.h"
#include "../strand_rig.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using qmgl::StrandNode;
namespace Flag = qmgl::StrandFlag;
using strandtest::At;
using strandtest::Identity;
using strandtest::Rig;

constexpr float kStrandRodFramesStep = 1.0f / 60.0f;

// One strand of `count` nodes straight down y, one unit apart, in the
// rod-frame mode; every rest frame relative to its parent one unit down.
struct RodRig : Rig {
    explicit RodRig(uint32_t count = 4, uint32_t shapes = 0)
    {
        EXPECT_TRUE(Strands({count}, 1.0f, shapes));
        part->SetFlags(Flag::kRodFrames, true);
        EXPECT_TRUE(part->AllocateRestFrames());
        for (uint32_t i = 0; i < count; ++i) {
            part->GetRestRelativeFrames()[i] = At(0.0f, -1.0f, 0.0f);
            part->GetNodeMatrices()[i] = At(0.0f, -static_cast<float>(i), 0.0f);
        }
        part->Parameters().damping = 1.0f;
    }
    StrandNode& Node(uint32_t i) { return part->GetNodes()[i]; }
};

TEST(StrandRodFrames, ZeroAnglesKeepTheRestShapeCarriedByTheRoot)
{
    RodRig rig;
    // The root turned a quarter about z and moved: the strand follows it.
    Matrix44 root = At(2.0f, 3.0f, 0.0f);
    root.r[0] = Vector4{0, 1, 0, 0};
    root.r[1] = Vector4{-1, 0, 0, 0};
    // Every node already where the turned root carries it, so that nothing
    // moved in the step: no force, no bend.
    Matrix44 frame = root;
    for (uint32_t i = 0; i < 4; ++i) {
        rig.part->GetNodeMatrices()[i] = frame;
        rig.Node(i).position = rig.Node(i).previousPosition = frame.r[3];
        rig.part->GetNodeMatrices()[i].r[0] = Vector4{1, 0, 0, 0};  // stale rows, rebuilt by the pass
        frame = Math::MatrixMultiply(At(0.0f, -1.0f, 0.0f), frame);
    }
    rig.part->GetNodeMatrices()[0] = root;
    rig.part->IntegrateRodFrames(kStrandRodFramesStep);
    for (uint32_t i = 1; i < 4; ++i) {
        // One unit down in the root's frame is one unit along +x.
        EXPECT_NEAR(rig.Node(i).position.x, 2.0f + static_cast<float>(i), 1e-5f) << i;
        EXPECT_NEAR(rig.Node(i).position.y, 3.0f, 1e-5f) << i;
        EXPECT_NEAR(rig.Node(i).bendState.x, 0.0f, 0.0f) << i;
        const Matrix44& frame = rig.part->GetNodeMatrices()[i];
        EXPECT_NEAR(frame.r[0].y, 1.0f, 1e-5f) << i;
    }
}

TEST(StrandRodFrames, AnglePairBeyondTheLimitIsScaledBack)
{
    RodRig rig;
    rig.part->Parameters().bendAngleLimit = 0.3f;
    rig.Node(2).bendState = Vector4{0.36f, 0.48f, 0.0f, 0.0f};  // length 0.6, twice the limit
    rig.part->IntegrateRodFrames(kStrandRodFramesStep);
    EXPECT_NEAR(rig.Node(2).bendState.x, 0.18f, 1e-6f);
    EXPECT_NEAR(rig.Node(2).bendState.y, 0.24f, 1e-6f);
    // The rates come from the change the limit made.
    const float spring = 15.0f * kStrandRodFramesStep;
    EXPECT_NEAR(rig.Node(2).bendState.z, (0.18f - 0.36f) / kStrandRodFramesStep - 0.18f * spring, 1e-3f);
    // The node is no longer where its rest frame alone would put it.
    EXPECT_GT(std::fabs(rig.Node(2).position.x) + std::fabs(rig.Node(2).position.z), 0.01f);
}

TEST(StrandRodFrames, CollidedNodeSkipsTheLocalForceLimit)
{
    const auto rate = [](bool collide) {
        RodRig rig(3, 1);
        rig.part->Parameters().gravity = Vector4{0.0f, -100000.0f, 0.0f, 0.0f};
        qmgl::StrandCollisionShape& shape = rig.part->GetShapes()[0];
        shape.description.kind = qmgl::StrandShapeKind::kSphere;
        shape.description.dimensions[0] = 0.5f;
        shape.shapeFlags = collide ? 1u : 0u;
        shape.shapeToModel = At(0.0f, -1.2f, 0.0f);
        shape.modelToShape = At(0.0f, 1.2f, 0.0f);
        rig.part->IntegrateRodFrames(kStrandRodFramesStep);
        EXPECT_EQ((rig.Node(1).nodeFlags & qmgl::StrandNodeFlag::kCollided) != 0, collide);
        return rig.Node(1).bendState.z;
    };
    // Free: the local force is cut to 5 + 200 = 205.
    EXPECT_NEAR(rate(false), -205.0f * kStrandRodFramesStep, 1e-4f);
    // Collided: the whole force acts, with the push-out added.
    EXPECT_LT(rate(true), -1000.0f * kStrandRodFramesStep);
}

TEST(StrandRodFrames, RootAccelerationActsAtMostAsOneHundred)
{
    const auto rate = [](float magnitude) {
        RodRig rig;
        rig.part->SetRootAcceleration(Vector4{0.0f, 1.0f, 0.0f, magnitude});
        rig.part->IntegrateRodFrames(kStrandRodFramesStep);
        return rig.Node(1).bendState.z;
    };
    EXPECT_EQ(rate(500.0f), rate(100.0f));
    EXPECT_NEAR(rate(100.0f), -100.0f * kStrandRodFramesStep, 1e-6f);
    EXPECT_NEAR(rate(50.0f), -50.0f * kStrandRodFramesStep, 1e-6f);
}

TEST(StrandRodFrames, SpinPullTakesTheCubeOfTheSpinRate)
{
    // Node 1 one unit below the root, spin about z at rate 0.5: the pull is
    // 0.5 x 500 x 0.25 = 62.5 (the node integration's square would give 125).
    RodRig rig;
    rig.part->SetFlags(Flag::kCentrifugal, true);
    rig.part->Parameters().centrifugalScale = 1.0f;
    rig.part->SetRootSpin(Vector4{0.0f, 0.0f, 1.0f, 0.5f});
    rig.part->IntegrateRodFrames(kStrandRodFramesStep);
    EXPECT_NEAR(rig.Node(1).bendState.z, -62.5f * kStrandRodFramesStep, 1e-6f);
}

}  // namespace
