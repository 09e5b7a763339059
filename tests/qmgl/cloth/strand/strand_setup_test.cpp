// Strand part set-up from a strand section: nodes and ghosts, tip
// constraints, rest lengths, shapes, bindings and attachments, weights of
// pinned strands, and every hostile section refused with the allocator
// back where it was, whichever allocation fails.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "qmgl/cloth/strand/strand_part.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "../strand_rig.h"
#include "strand_section.h"

namespace {

using Math::Vector4;
using qmgl::StrandNode;
using strandtest::Length3;
using strandtest::StrandSection;
namespace Flag = qmgl::StrandFlag;
namespace StrandNodeFlags = qmgl::StrandNodeFlag;

// One 112-byte shape description: a sphere of radius 1.
std::vector<uint8_t> SphereShapes(uint32_t count)
{
    std::vector<uint8_t> bytes(112 * count, 0);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t kind = qmgl::StrandShapeKind::kSphere;
        const float radius = 1.0f;
        std::memcpy(bytes.data() + 112 * i, &kind, 4);
        std::memcpy(bytes.data() + 112 * i + 16, &radius, 4);
    }
    return bytes;
}

TEST(StrandSetup, TwoStrandsWithBendingAndTorsionGetGhostsAndTipConstraints)
{
    strandtest::Rig rig;
    StrandSection section = StrandSection::Hanging(2, 2, 1.5f);
    section.Options(true, true);
    ASSERT_TRUE(rig.part->Setup(section.Build(), nullptr, 0, nullptr, nullptr));
    qmgl::CStrandPart* part = rig.part;
    EXPECT_EQ(part->GetNodeCount(), 10u);  // two data nodes give five nodes a strand
    EXPECT_EQ(part->GetStrandStart()[0], 0u);
    EXPECT_EQ(part->GetStrandStart()[1], 5u);
    EXPECT_EQ(part->GetStrandStart()[2], 10u);
    EXPECT_EQ(part->GetFlags() & (Flag::kRootGhost | Flag::kBending | Flag::kTipGhosts),
              Flag::kRootGhost | Flag::kBending | Flag::kTipGhosts);
    const StrandNode* n = part->GetNodes();
    const uint32_t expected[5] = {StrandNodeFlags::kRootGhost, StrandNodeFlags::kFirst, StrandNodeFlags::kLast, StrandNodeFlags::kTipGhost,
                                  StrandNodeFlags::kTipGhost};
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(n[i].nodeFlags, expected[i % 5]) << i;
        EXPECT_EQ(n[i].strand, i / 5) << i;
        EXPECT_EQ(n[i].index, i) << i;
    }
    // The root ghost mirrors the second data node through the first.
    EXPECT_FLOAT_EQ(n[0].restPosition.y, 1.5f);
    EXPECT_FLOAT_EQ(n[6].position.x, 5.0f);
    // Tip ghosts half a rest length along x and z from the last data node.
    EXPECT_FLOAT_EQ(n[3].restPosition.x, 0.75f);
    EXPECT_FLOAT_EQ(n[4].restPosition.z, 0.75f);
    EXPECT_FLOAT_EQ(n[2].restLength, 1.5f);
    EXPECT_FLOAT_EQ(n[2].originalRestLength, 1.5f);
    // Tip constraints (P, A), (P, B), (L, A), (L, B), (A, B) of strand 1.
    const qmgl::StrandTipConstraint* c = part->GetTipConstraints() + 5;
    const uint32_t pairs[5][2] = {{6, 8}, {6, 9}, {7, 8}, {7, 9}, {8, 9}};
    for (uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(c[k].nodeA, pairs[k][0]) << k;
        EXPECT_EQ(c[k].nodeB, pairs[k][1]) << k;
        EXPECT_NEAR(c[k].restLength, Length3(n[pairs[k][0]].restPosition - n[pairs[k][1]].restPosition), 1e-6f);
    }
    EXPECT_EQ(c[4].moveMask, 3u);
    EXPECT_EQ(c[0].moveMask, 2u);
    EXPECT_FLOAT_EQ(c[4].weightA, -0.5f);
    // Rest lengths: ghost 0 (copied from the first data node), data 0 and
    // 1.5, tip ghosts 1.5 each: 4.5 a strand over 5 nodes, halved.
    EXPECT_FLOAT_EQ(part->GetHalfMeanRestLength(), 0.45f);
    // Frames orthonormal, the root's the strand matrix.
    EXPECT_FLOAT_EQ(part->GetNodeMatrices()[0].r[1].y, 1.0f);

    // No options: the data nodes alone.
    strandtest::Rig plain;
    StrandSection bare = StrandSection::Hanging(2, 3);
    ASSERT_TRUE(plain.part->Setup(bare.Build(), nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(plain.part->GetNodeCount(), 6u);
    EXPECT_EQ(plain.part->GetFlags() & (Flag::kRootGhost | Flag::kTipGhosts), 0u);
}

TEST(StrandSetup, ShapesBindingsAttachmentsAndPinnedWeights)
{
    strandtest::Rig rig;
    StrandSection section = StrandSection::Hanging(2, 4);
    section.Options(true, false);
    section.parameters[65] = 1;  // root weights
    const float length = 2.0f;
    std::memcpy(section.parameters.data() + 76, &length, 4);
    section.nodes[6].strandWord |= 0x80000000u;  // an inner node bound to the joint: pinned
    section.groups = {1};
    section.bindings = {5, 42};                         // data node 5 drives joint 42
    section.attachments.push_back({2, {2u, 7u}});        // node 2 follows data node 7
    section.attachments.push_back({3, {1u, 0u}});        // bound to the parent joint: bit 0 dropped
    section.attachments.push_back({1, {4u, 2u, 9u, 0x3F800000u, 8u, 0u}});  // two weighted joints
    const std::vector<uint8_t> shapes0 = SphereShapes(2);
    const std::vector<uint8_t> shapes1 = SphereShapes(3);
    const qmgl::StrandCollisionGroup groups[2] = {{5, 2, shapes0.data()}, {1, 3, shapes1.data()}};
    ASSERT_TRUE(rig.part->Setup(section.Build(), groups, 2, nullptr, nullptr));
    qmgl::CStrandPart* part = rig.part;
    ASSERT_EQ(part->GetShapeCount(), 3u);
    EXPECT_EQ(part->GetShapes()[0].groupTag, 1);
    EXPECT_EQ(part->GetShapes()[2].shapeFlags, 1u);  // tag 1: enabled
    EXPECT_EQ(part->GetShapes()[1].description.kind, qmgl::StrandShapeKind::kSphere);
    // Data node 5 is the second of strand 1: part node 5 + 2 ghosts... 4 + 1 + 1.
    EXPECT_EQ(part->GetJointBindings()[0].node, 7u);
    EXPECT_EQ(part->GetJointBindings()[0].joint, 42u);
    const qmgl::StrandAttachment* a = part->GetAttachments();
    EXPECT_EQ(a[0].node, 3u);
    EXPECT_EQ(a[0].targetNode, 9u);
    EXPECT_NE(part->GetNodes()[3].nodeFlags & StrandNodeFlags::kFollows, 0u);
    EXPECT_EQ(a[1].attachFlags, 0u);
    EXPECT_EQ(part->GetNodes()[4].nodeFlags & StrandNodeFlags::kFollows, 0u);
    EXPECT_EQ(a[2].itemCount, 2u);
    EXPECT_EQ(a[2].items[1].joint, 8u);
    EXPECT_NE(part->GetRestFrames(), nullptr);
    // Driven from the rest root, a bound attachment's node stays at rest.
    const Vector4 rest = part->GetNodes()[1].restPosition;
    part->DriveRoots(strandtest::Identity(), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(part->GetNodes()[1].position.y, rest.y);
    EXPECT_FLOAT_EQ(part->GetNodes()[1].position.x, rest.x);
    // The bound inner node is pinned; its strand weighs from the nearer pin.
    const StrandNode* n = part->GetNodes();
    EXPECT_NE(n[8].nodeFlags & StrandNodeFlags::kPinned, 0u);
    EXPECT_EQ(part->GetStrandFlags()[1], qmgl::kStrandHasPinned);
    EXPECT_EQ(n[8].rootWeight, 0.0f);
    EXPECT_FLOAT_EQ(n[9].strandParam, 2.0f);  // nothing pinned beyond it: measured from the back
    EXPECT_FLOAT_EQ(n[9].rootWeight, 0.25f);  // (1 / 2) squared
    // Root weights of the free strand: path length over 2, squared.
    EXPECT_EQ(n[1].rootWeight, 0.0f);
    EXPECT_FLOAT_EQ(n[2].rootWeight, 0.25f);
    EXPECT_FLOAT_EQ(n[3].rootWeight, 1.0f);
}

// The section a hostile change is made to: small, with every table used.
StrandSection Base()
{
    return StrandSection::WithEveryTable();
}

TEST(StrandSetup, HostileSectionsAreRefusedAndLeaveNothingBehind)
{
    const std::vector<uint8_t> shapes = SphereShapes(1);
    const qmgl::StrandCollisionGroup groups[1] = {{1, 1, shapes.data()}};
    struct Case {
        const char* name;
        std::function<void(StrandSection&)> spoil;
    };
    const Case cases[] = {
        {"one data node in all", [](StrandSection& s) { s = StrandSection::Hanging(1, 1); }},
        {"a strand of one data node", [](StrandSection& s) { s.starts = {0, 5}; }},
        {"strand starts that fall", [](StrandSection& s) { s.starts = {3, 0}; }},
        {"a first start past 0", [](StrandSection& s) { s.starts = {1, 3}; }},
        {"a start past the nodes", [](StrandSection& s) { s.starts = {0, 60}; }},
        {"no strands", [](StrandSection& s) { s.starts.clear(); }},
        {"a collision group past the table", [](StrandSection& s) { s.groups = {1}; }},
        {"a binding past the nodes", [](StrandSection& s) { s.bindings = {6, 0}; }},
        {"an attachment past the nodes", [](StrandSection& s) { s.attachments[0].node = 6; }},
        {"an attachment target past the nodes", [](StrandSection& s) { s.attachments[0].payload = {2u, 9u}; }},
        {"an attachment shorter than its head", [](StrandSection& s) { s.attachments[0].totalOverride = 7; }},
        {"items past the payload", [](StrandSection& s) { s.attachments[0].payload = {4u, 3u, 1u, 0u}; }},
        {"a word cut by the payload's end", [](StrandSection& s) { s.attachments[0].totalOverride = 8 + 6; }},
        {"a huge item count", [](StrandSection& s) { s.attachments[0].payload = {4u, 0xFFFFFFFFu}; }},
    };
    for (const Case& c : cases) {
        strandtest::Rig rig;
        StrandSection section = Base();
        c.spoil(section);
        const uint8_t* record = section.Build();
        EXPECT_FALSE(rig.part->Setup(record, groups, 1, nullptr, nullptr)) << c.name;
        EXPECT_EQ(rig.allocator.LiveCount(), 1) << c.name;
        EXPECT_EQ(rig.part->GetNodeCount(), 0u) << c.name;
    }
    // The base itself is fine.
    strandtest::Rig rig;
    StrandSection section = Base();
    EXPECT_TRUE(rig.part->Setup(section.Build(), groups, 1, nullptr, nullptr));
}

TEST(StrandSetup, EveryFailedAllocationLeavesTheAllocatorAtItsBaseline)
{
    const std::vector<uint8_t> shapes = SphereShapes(1);
    const qmgl::StrandCollisionGroup groups[1] = {{1, 1, shapes.data()}};
    StrandSection section = Base();
    section.parameters[6] = 1;  // friction: a grid too
    section.nodes[1].strandWord |= 0x80000000u;
    bool succeeded = false;
    for (int32_t pass = 0; pass < 16 && !succeeded; ++pass) {
        strandtest::Rig rig;
        rig.allocator.FailAfter(pass, 1);
        succeeded = rig.part->Setup(section.Build(), groups, 1, nullptr, nullptr);
        if (!succeeded) {
            EXPECT_EQ(rig.allocator.LiveCount(), 1) << "failure at allocation " << pass;
        }
    }
    EXPECT_TRUE(succeeded);
}

}  // namespace
