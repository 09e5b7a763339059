// The strand part's node integration and velocities: which nodes move, the
// user force modes, followers, the noise wind's condition, the shape blend
// toward the targets and the speed limit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../strand_rig.h"
#include "strand_section.h"

namespace {

using Math::Vector4;
using qmgl::CStrandPart;
using qmgl::StrandNode;
namespace Flag = qmgl::StrandFlag;
namespace StrandNodeFlags = qmgl::StrandNodeFlag;
using strandtest::Length3;
using strandtest::Rig;

constexpr float kStrandIntegrateStep = 1.0f / 60.0f;

struct ForceLog {
    std::vector<const void*> calls;
    Vector4 force{0.0f, 0.0f, 10.0f, 0.0f};
};

void LogForce(void* data, const void* nodeArgument, Vector4* force, CStrandPart*)
{
    auto* log = static_cast<ForceLog*>(data);
    log->calls.push_back(nodeArgument);
    *force = log->force;
    log->force.z += 1.0f;  // each call gives a different force
}

TEST(StrandIntegrate, OnlyFreeNodesOfTheRangesMove)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({4, 3}, 1.0f));
    qmgl::StrandParameters& p = rig.part->Parameters();
    p.gravity = Vector4{0.0f, -100.0f, 0.0f, 0.0f};
    p.damping = 1.0f;
    StrandNode* nodes = rig.part->GetNodes();
    nodes[2].nodeFlags |= StrandNodeFlags::kPinned;
    rig.part->IntegrateNodes(kStrandIntegrateStep);
    EXPECT_FLOAT_EQ(nodes[0].position.y, 0.0f);   // root
    EXPECT_FLOAT_EQ(nodes[2].position.y, -2.0f);  // pinned
    EXPECT_FLOAT_EQ(nodes[4].position.y, 0.0f);   // second strand's root
    // Semi-implicit: velocity first, then the position.
    EXPECT_FLOAT_EQ(nodes[1].velocity.y, -100.0f * kStrandIntegrateStep);
    EXPECT_FLOAT_EQ(nodes[1].position.y, -1.0f - 100.0f * kStrandIntegrateStep * kStrandIntegrateStep);
    EXPECT_FLOAT_EQ(nodes[1].previousPosition.y, -1.0f);
    EXPECT_FLOAT_EQ(nodes[6].velocity.y, -100.0f * kStrandIntegrateStep);
}

TEST(StrandIntegrate, UserForceModesCallPerNodeOrPerStrand)
{
    struct Case {
        uint32_t mode;
        size_t calls;
    };
    const Case cases[] = {{0, 5}, {1, 2}, {2, 2}, {3, 0}};
    for (const Case& c : cases) {
        Rig rig;
        ASSERT_TRUE(rig.Strands({4, 3}, 1.0f));
        rig.part->Parameters().damping = 1.0f;
        ForceLog log;
        rig.part->SetUserForce(&LogForce, &log);
        rig.part->SetUserForceMode(c.mode);
        rig.part->SetFlags(Flag::kUserForce, true);
        rig.part->IntegrateNodes(kStrandIntegrateStep);
        EXPECT_EQ(log.calls.size(), c.calls) << c.mode;
        const StrandNode* nodes = rig.part->GetNodes();
        if (c.mode == 1) {
            // The first free node's force serves the whole strand.
            EXPECT_EQ(log.calls[0], &nodes[1].position);
            EXPECT_FLOAT_EQ(nodes[3].velocity.z, nodes[1].velocity.z);
            EXPECT_FLOAT_EQ(nodes[1].velocity.z, 10.0f * kStrandIntegrateStep);
            EXPECT_FLOAT_EQ(nodes[6].velocity.z, 11.0f * kStrandIntegrateStep);
        }
        if (c.mode == 3) {
            EXPECT_FLOAT_EQ(nodes[1].velocity.z, 0.0f);
        }
    }
    // Without the flag the callback is never called.
    Rig rig;
    ASSERT_TRUE(rig.Strands({3}, 1.0f));
    ForceLog log;
    rig.part->SetUserForce(&LogForce, &log);
    rig.part->IntegrateNodes(kStrandIntegrateStep);
    EXPECT_TRUE(log.calls.empty());
}

TEST(StrandIntegrate, FollowerTakesThePositionOfTheMovedNode)
{
    // Laid out by hand: the rig's strands come without attachments.
    Rig with;
    ASSERT_NE(with.part, nullptr);
    ASSERT_TRUE(with.part->AllocateArrays(1, 4, 0, 0, 1, 0));
    StrandNode* nodes = with.part->GetNodes();
    with.part->GetStrandStart()[0] = 0;
    with.part->GetStrandStart()[1] = 4;
    for (uint32_t i = 0; i < 4; ++i) {
        nodes[i].position = nodes[i].previousPosition = Vector4{0.0f, -static_cast<float>(i), 0.0f, 1.0f};
        nodes[i].strand = 0;
    }
    nodes[3].nodeFlags = StrandNodeFlags::kFollows;
    nodes[3].attachment = 0;
    with.part->GetAttachments()[0].targetNode = 1;
    with.part->Parameters().gravity = Vector4{0.0f, -60.0f, 0.0f, 0.0f};
    with.part->Parameters().damping = 1.0f;
    with.part->IntegrateNodes(kStrandIntegrateStep);
    EXPECT_FLOAT_EQ(nodes[3].position.y, nodes[1].position.y);
    EXPECT_LT(nodes[1].position.y, -1.0f);
    EXPECT_FLOAT_EQ(nodes[3].velocity.y, 0.0f);
}

TEST(StrandIntegrate, NoiseWindNeedsAMovingRoot)
{
    const auto run = [](float drag, float gust, float speed) {
        Rig rig;
        EXPECT_TRUE(rig.Strands({5}, 1.0f));
        qmgl::StrandParameters& p = rig.part->Parameters();
        p.damping = 1.0f;
        p.windDrag = drag;
        p.windGust = gust;
        p.windFrequency = 0.3f;
        rig.part->SetLocalWind(Vector4{30.0f, 0.0f, 10.0f, 0.0f});
        rig.part->SetRootVelocity(Vector4{1.0f, 0.0f, 0.0f, speed});
        rig.part->IntegrateNodes(kStrandIntegrateStep);
        return rig.part->GetNodes()[3].velocity;
    };
    const Vector4 plain = run(0.0f, 0.0f, 0.0f);
    const Vector4 still = run(0.8f, 2.0f, 0.0f);
    EXPECT_EQ(still.x, plain.x);
    EXPECT_EQ(still.y, plain.y);
    EXPECT_EQ(still.z, plain.z);
    const Vector4 near = run(0.8f, 2.0f, 1e-6f);
    EXPECT_EQ(near.x, plain.x);
    const Vector4 moving = run(0.8f, 2.0f, 3.0f);
    EXPECT_NE(moving.x, plain.x);
}

TEST(StrandIntegrate, ShapeBlendCurves)
{
    struct Case {
        uint32_t curve;
        float x, expected;
    };
    const Case cases[] = {
        {3, 0.25f, 0.15625f}, {1, 0.5f, 0.25f}, {2, 0.5f, 0.25f}, {4, 0.5f, 0.5f},
        {5, 0.5f, 0.0f},      {0, 0.5f, 0.0f},  {3, 1.0f, 1.0f},  {9, 1.5f, 1.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CStrandPart::ShapeBlendCurve(c.curve, c.x), c.expected, 1e-6f) << c.curve << " " << c.x;
}

TEST(StrandIntegrate, TargetBlendByRootWeightAndBehindTheRoot)
{
    struct Case {
        const char* name;
        float rootWeight;
        Vector4 target;
        float expectedX;
    };
    // Node 1 sits at (0, -1, 0); the root at the origin. With rootWeight
    // 0.5 (x = 0.25, curve 3: 0.15625) R = 0.84375 x 0.2 + 0.15625 x 0.6.
    const float r = 0.84375f * 0.2f + 0.15625f * 0.6f;
    const Case cases[] = {
        {"ahead of the root", 0.5f, Vector4{1.0f, -1.0f, 0.0f, 1.0f}, r},
        {"behind the root", 0.5f, Vector4{1.0f, 1.5f, 0.0f, 1.0f}, r * 0.01f},
        {"at the root weight 0", 0.0f, Vector4{1.0f, -1.0f, 0.0f, 1.0f}, 0.2f},
    };
    for (const Case& c : cases) {
        Rig rig;
        ASSERT_TRUE(rig.Strands({3}, 1.0f));
        qmgl::StrandParameters& p = rig.part->Parameters();
        p.damping = 0.0f;  // no motion of its own
        p.shapeBlendRoot = 0.2f;
        p.shapeBlendTip = 0.6f;
        p.shapeBlendCurve = 3;
        rig.part->SetFlags(Flag::kRootWeights, true);
        StrandNode& n = rig.part->GetNodes()[1];
        n.rootWeight = c.rootWeight;
        n.targetPosition = c.target;
        rig.part->IntegrateNodes(kStrandIntegrateStep);
        EXPECT_NEAR(n.position.x, c.expectedX, 1e-6f) << c.name;
        EXPECT_FLOAT_EQ(n.position.w, 1.0f) << c.name;
    }
}

TEST(StrandIntegrate, VelocitiesKeepWithinTheSpeedLimit)
{
    strandtest::StrandSection section = strandtest::StrandSection::Hanging(1, 4, 2.0f);
    const uint8_t* record = section.Build();
    ASSERT_NE(record, nullptr);
    Rig rig;
    ASSERT_TRUE(rig.part->Setup(record, nullptr, 0, nullptr, nullptr));
    // Rest lengths 0, 2, 2, 2: half the mean is 0.75.
    ASSERT_FLOAT_EQ(rig.part->GetHalfMeanRestLength(), 0.75f);
    StrandNode* nodes = rig.part->GetNodes();
    for (uint32_t i = 0; i < 4; ++i)
        nodes[i].previousPosition = nodes[i].position;
    nodes[2].position.x += 10.0f;    // far past the limit
    nodes[1].position.x += 0.001f;   // well within it
    rig.part->UpdateVelocities(kStrandIntegrateStep);
    EXPECT_NEAR(Length3(nodes[2].velocity), 0.75f / kStrandIntegrateStep, 1e-3f);
    EXPECT_NEAR(nodes[1].velocity.x, 0.001f / kStrandIntegrateStep, 1e-4f);

    // The next node's correction is taken off with followDamping.
    rig.part->Parameters().followDamping = 0.5f;
    for (uint32_t i = 0; i < 4; ++i)
        nodes[i].previousPosition = nodes[i].position;
    nodes[2].correction = Vector4{0.0f, 0.0f, 0.002f, 0.0f};
    rig.part->UpdateVelocities(kStrandIntegrateStep);
    EXPECT_NEAR(nodes[1].velocity.z, -0.5f * 0.002f / kStrandIntegrateStep, 1e-5f);
}

}  // namespace
