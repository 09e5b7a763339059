// The strand part: its parameters and flags, the one block of arrays, the
// small node and shape operations, the collision of points with the four
// shape kinds (against brute-force signed distances) and the
// follow-the-leader pass.
#include "qmgl/cloth/strand/strand_part.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "qmgl/cloth/collision/cloth_collider_list.h"
#include "../strand_rig.h"
#include "qmgl/collision/collision_rig.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "support/collision/shape_oracles.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using qmgl::CStrandPart;
using qmgl::StrandNode;
namespace Flag = qmgl::StrandFlag;
namespace StrandNodeFlags = qmgl::StrandNodeFlag;

using strandtest::At;
using strandtest::Identity;
using strandtest::Length3;
using strandtest::Rig;

// ---------------------------------------------------------------------------
// Parameters and flags

TEST(StrandPart, FileParametersConvertWithTheirDefaultsAndClamps)
{
    Rig rig;
    ASSERT_NE(rig.part, nullptr);
    const qmgl::StrandParameters& p = rig.part->GetParameters();
    EXPECT_FLOAT_EQ(p.shapeBlendRoot, 0.1f);
    EXPECT_FLOAT_EQ(p.shapeBlendTip, 0.05f);
    EXPECT_EQ(p.shapeBlendCurve, 3u);
    EXPECT_EQ(p.rodFrameWord, -1);
    EXPECT_FLOAT_EQ(p.bendSpring, 1.0f);
    EXPECT_EQ(p.rodIterations, 5u);
    EXPECT_EQ(rig.part->GetFlags(), 0u);

    struct Case {
        const char* name;
        float bending, root;
        float expectBending, expectRoot;
    };
    const Case cases[] = {
        {"root 0 takes the other", 0.4f, 0.0f, 0.4f, 0.4f},
        {"above 1 clamps", 3.0f, 2.0f, 1.0f, 1.0f},
        {"below 0 clamps", -1.0f, 0.5f, 0.0f, 0.5f},
        {"not a number clamps to 0", std::nanf(""), 0.25f, 0.0f, 0.25f},
    };
    for (const Case& c : cases) {
        uint8_t record[132] = {};
        const float gravity = 2.0f;
        std::memcpy(record + 0, &gravity, 4);
        record[4] = 1;  // UseBending
        record[5] = 1;  // UseTorsion
        record[7] = 1;  // UseRepulsion
        std::memcpy(record + 24, &c.bending, 4);
        std::memcpy(record + 32, &c.root, 4);
        record[65] = 1;  // root weights
        record[90] = 1;  // collide after distance
        rig.part->SetFileParameters(record, sizeof(record));
        EXPECT_FLOAT_EQ(p.BendingCoef, c.expectBending) << c.name;
        EXPECT_FLOAT_EQ(p.RootBendingCoef, c.expectRoot) << c.name;
        EXPECT_FLOAT_EQ(p.gravity.y, -960.0f) << c.name;
        const uint32_t flags = rig.part->GetFlags();
        EXPECT_EQ(flags, Flag::kRootGhost | Flag::kBending | Flag::kTipGhosts | Flag::kGrid | Flag::kRootWeights |
                             Flag::kCollideAfterDistance)
            << c.name;
    }
    // A record cut short keeps the defaults past its end.
    uint8_t shortRecord[8] = {0, 0, 0, 0, 1, 0, 0, 0};
    rig.part->SetFileParameters(shortRecord, sizeof(shortRecord));
    EXPECT_EQ(p.UseBending, 1);
    EXPECT_FLOAT_EQ(p.shapeBlendRoot, 0.1f);
    EXPECT_EQ(rig.part->GetFlags() & Flag::kTipGhosts, 0u);
}

// ---------------------------------------------------------------------------
// The one block

TEST(StrandPart, ArraysShareOneAlignedBlockSizedByTheMode)
{
    Rig rig;
    ASSERT_NE(rig.part, nullptr);
    CStrandPart* part = rig.part;
    ASSERT_TRUE(part->AllocateArrays(2, 10, 3, 4, 2, 5));
    EXPECT_EQ(rig.allocator.LiveCount(), 2);  // the part and its block
    EXPECT_EQ(part->GetSegmentCount(), 0u);
    EXPECT_EQ(part->GetSegments(), nullptr);
    EXPECT_EQ(part->GetTipConstraints(), nullptr);
    const auto aligned = [](const void* p) { return reinterpret_cast<uintptr_t>(p) % 16 == 0; };
    EXPECT_TRUE(aligned(part->GetNodes()));
    EXPECT_TRUE(aligned(part->GetShapes()));
    EXPECT_TRUE(aligned(part->GetNodeMatrices()));
    EXPECT_TRUE(aligned(part->GetStrandMatrices()));
    EXPECT_EQ(part->GetBlockSize() % 16, 0u);
    // Back arrays end the block; nothing overlaps the front ones.
    const auto* base = reinterpret_cast<const uint8_t*>(part->GetNodes());
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(part->GetShapes() + 3), base + part->GetBlockSize());
    EXPECT_LE(reinterpret_cast<const uint8_t*>(part->GetAttachmentItems() + 5),
              reinterpret_cast<const uint8_t*>(part->GetNodeMatrices()));
    EXPECT_EQ(part->GetNodes()[9].position.x, 0.0f);  // zero-filled

    // Rod mode with long-range limits, tip ghosts: the derived counts.
    part->SetFlags(Flag::kRod | Flag::kLongRange | Flag::kTipGhosts, true);
    ASSERT_TRUE(part->AllocateArrays(2, 10, 0, 0, 0, 0));
    EXPECT_EQ(rig.allocator.LiveCount(), 2);  // the old block went back
    EXPECT_EQ(part->GetSegmentCount(), 8u);
    EXPECT_EQ(part->GetBendTwistCount(), 6u);
    EXPECT_EQ(part->GetLongRangeCount(), 8u);
    EXPECT_NE(part->GetTipConstraints(), nullptr);
    EXPECT_TRUE(aligned(part->GetSegments()));
    EXPECT_TRUE(aligned(part->GetBendTwist()));
    // Fewer than two nodes a strand cannot hold a rod.
    EXPECT_FALSE(part->AllocateArrays(3, 5, 0, 0, 0, 0));
    EXPECT_EQ(part->GetNodeCount(), 0u);
}

TEST(StrandPart, ArraysThatDoNotFitOrFindNoMemoryLeaveNothingBehind)
{
    Rig rig;
    ASSERT_NE(rig.part, nullptr);
    // Sizes past 32 bits are computed, and refused, without wrapping.
    EXPECT_FALSE(rig.part->AllocateArrays(1, 0xFFFFFFFFu, 0, 0, 0, 0));
    EXPECT_FALSE(rig.part->AllocateArrays(0x40000000u, 4, 0x40000000u, 0, 0, 0));
    EXPECT_EQ(rig.allocator.LiveCount(), 1);
    EXPECT_EQ(rig.part->GetNodes(), nullptr);
    // Memory that runs out: false, the allocator back where it was.
    rig.allocator.FailNext(1);
    EXPECT_FALSE(rig.part->AllocateArrays(2, 10, 0, 0, 0, 0));
    EXPECT_EQ(rig.allocator.LiveCount(), 1);
    EXPECT_EQ(rig.part->GetNodeCount(), 0u);

    testsupport::RecordingAllocator none;
    none.FailNext(1);
    EXPECT_EQ(CStrandPart::Create(&none), nullptr);
    EXPECT_EQ(none.LiveCount(), 0);
}

// ---------------------------------------------------------------------------
// Small operations

TEST(StrandPart, PinsGhostsCopiesAndNodeNumbers)
{
    Rig rig;
    ASSERT_NE(rig.part, nullptr);
    CStrandPart* part = rig.part;
    part->SetFlags(Flag::kRootGhost, true);
    ASSERT_TRUE(rig.Strands({4, 3}, 1.0f));
    StrandNode* nodes = part->GetNodes();
    nodes[0].nodeFlags |= StrandNodeFlags::kRootGhost;
    const Vector4 before = nodes[0].position;
    part->PinNode(0, Vector4{5, 5, 5, 1});  // a ghost: nothing
    EXPECT_EQ(nodes[0].position.x, before.x);
    EXPECT_EQ(nodes[0].nodeFlags & StrandNodeFlags::kPinned, 0u);
    EXPECT_EQ(part->GetStrandFlags()[0], 0u);
    part->PinNode(99, Vector4{});  // outside: nothing
    part->PinNode(5, Vector4{5, 5, 5, 1});
    EXPECT_EQ(nodes[5].position.x, 5.0f);
    EXPECT_NE(nodes[5].nodeFlags & StrandNodeFlags::kPinned, 0u);
    EXPECT_EQ(part->GetStrandFlags()[1], qmgl::kStrandHasPinned);
    part->UnpinAll();
    EXPECT_EQ(nodes[5].nodeFlags & StrandNodeFlags::kPinned, 0u);
    EXPECT_EQ(part->GetStrandFlags()[1], 0u);

    // File strands starting at 0 and 3 (no ghosts there) are the part's
    // strands starting at 0 and 4 with one root ghost each.
    const uint32_t fileStarts[] = {0, 3};
    EXPECT_EQ(part->FileNodeToPartNode(fileStarts, 0), 1u);
    EXPECT_EQ(part->FileNodeToPartNode(fileStarts, 2), 3u);
    EXPECT_EQ(part->FileNodeToPartNode(fileStarts, 3), 5u);
    EXPECT_EQ(part->FileNodeToPartNode(fileStarts, 4), 6u);

    // Segment queries start after the root ghost.
    Vector4 direction;
    EXPECT_FLOAT_EQ(part->SegmentDirection(0, 0, &direction), 1.0f);
    EXPECT_FLOAT_EQ(direction.y, 1.0f);  // from node 2 up to node 1
    EXPECT_FLOAT_EQ(part->SegmentRestLength(0, 0), 1.0f);
    Vector4 mid;
    part->SegmentMidpoint(0, 0, &mid);
    EXPECT_FLOAT_EQ(mid.y, -1.5f);

    // A copy needs the same node count.
    Rig other;
    ASSERT_TRUE(other.Strands({4, 4}, 2.0f));
    other.part->SetFlags(Flag::kDisabled, true);
    part->CopyStateFrom(*other.part);
    EXPECT_EQ(part->GetFlags(), Flag::kRootGhost);
    EXPECT_FLOAT_EQ(nodes[2].position.y, -2.0f);
    Rig same;
    ASSERT_TRUE(same.Strands({3, 4}, 2.0f));
    same.part->SetFlags(Flag::kDisabled, true);
    part->CopyStateFrom(*same.part);
    EXPECT_EQ(part->GetFlags(), Flag::kDisabled);
    EXPECT_FLOAT_EQ(nodes[2].position.y, -4.0f);
}

TEST(StrandPart, GravityAlignmentIsTheAngleInRightAngles)
{
    Rig rig;
    ASSERT_NE(rig.part, nullptr);
    rig.part->Parameters().gravity = Vector4{0, -10, 0, 0};
    rig.part->SetGravityDirection(Vector4{0, -1, 0, 0});
    EXPECT_NEAR(rig.part->GravityAlignment(), 0.0f, 1e-3f);
    Matrix44 quarter = Identity();  // the part turned a right angle about z
    quarter.r[0] = Vector4{0, 1, 0, 0};
    quarter.r[1] = Vector4{-1, 0, 0, 0};
    rig.part->SetPartMatrix(quarter);
    EXPECT_NEAR(rig.part->GravityAlignment(), 1.0f, 1e-5f);
    Matrix44 half = Identity();
    half.r[1] = Vector4{0, -1, 0, 0};
    half.r[2] = Vector4{0, 0, -1, 0};
    rig.part->SetPartMatrix(half);
    EXPECT_FLOAT_EQ(rig.part->GravityAlignment(), 1.0f);  // beyond a right angle
}

TEST(StrandPart, ShapesAreEnabledAndBoundByTag)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({2}, 1.0f, 3));
    qmgl::StrandCollisionShape* shapes = rig.part->GetShapes();
    shapes[0].groupTag = 7;
    shapes[1].groupTag = 8;
    shapes[2].groupTag = 7;
    rig.part->SetShapeEnabled(7, true);
    EXPECT_EQ(shapes[0].shapeFlags & 1u, 1u);
    EXPECT_EQ(shapes[1].shapeFlags & 1u, 0u);
    auto* fake = reinterpret_cast<qmgl::CCollisionObject*>(&rig);
    rig.part->BindShapeObject(fake, 8);
    EXPECT_EQ(shapes[1].object, fake);
    EXPECT_EQ(shapes[1].shapeFlags & 1u, 1u);
    rig.part->UnbindShapeObject(nullptr);
    EXPECT_EQ(shapes[1].object, fake);
    rig.part->UnbindShapeObject(fake);
    EXPECT_EQ(shapes[1].object, nullptr);
    EXPECT_EQ(shapes[1].shapeFlags & 1u, 0u);
    rig.part->DisableShapes(7);
    EXPECT_EQ(shapes[0].shapeFlags & 1u, 0u);
    EXPECT_EQ(shapes[2].shapeFlags & 1u, 0u);
}

// ---------------------------------------------------------------------------
// Collision

TEST(StrandCollision, PointTestsAtTheirEdges)
{
    const float box[3] = {1, 2, 3};
    const float capsule[3] = {2, 1, 0};
    const float cylinder[3] = {2, 1, 0};
    const float sphere[3] = {2, 0, 0};
    Vector4 out;
    struct Case {
        const char* name;
        bool (*test)(const float*, const Vector4&, Vector4*);
        const float* d;
        Vector4 in;
        bool moved;
        Vector4 expect;
    };
    const Case cases[] = {
        {"box face: depth 0", &CStrandPart::PushOutOfBox, box, {1, 0, 0, 7}, false, {}},
        {"box: the nearest face", &CStrandPart::PushOutOfBox, box, {0.5f, 0.2f, 0.1f, 7}, true, {1, 0.2f, 0.1f, 7}},
        {"box: the negative side", &CStrandPart::PushOutOfBox, box, {0.1f, -1.9f, 0, 7}, true, {0.1f, -2, 0, 7}},
        {"box: outside", &CStrandPart::PushOutOfBox, box, {0, 0, 3.5f, 7}, false, {}},
        {"sphere centre stays", &CStrandPart::PushOutOfSphere, sphere, {0, 0, 0, 7}, false, {}},
        {"sphere", &CStrandPart::PushOutOfSphere, sphere, {0, 1, 0, 7}, true, {0, 2, 0, 7}},
        {"cylinder axis: +x", &CStrandPart::PushOutOfCylinder, cylinder, {0, 0.5f, 0, 7}, true, {1, 0.5f, 0, 7}},
        {"cylinder cap", &CStrandPart::PushOutOfCylinder, cylinder, {0.1f, 1.9f, 0, 7}, true, {0.1f, 2, 0, 7}},
        {"cylinder side", &CStrandPart::PushOutOfCylinder, cylinder, {0, 0, -0.5f, 7}, true, {0, 0, -1, 7}},
        {"capsule core: +x", &CStrandPart::PushOutOfCapsule, capsule, {0, 1, 0, 7}, true, {1, 1, 0, 7}},
        {"capsule end", &CStrandPart::PushOutOfCapsule, capsule, {0, 2.5f, 0, 7}, true, {0, 3, 0, 7}},
        {"capsule beyond", &CStrandPart::PushOutOfCapsule, capsule, {0, 3.5f, 0, 7}, false, {}},
    };
    for (const Case& c : cases) {
        const bool moved = c.test(c.d, c.in, &out);
        EXPECT_EQ(moved, c.moved) << c.name;
        if (moved && c.moved) {
            EXPECT_NEAR(out.x, c.expect.x, 1e-5f) << c.name;
            EXPECT_NEAR(out.y, c.expect.y, 1e-5f) << c.name;
            EXPECT_NEAR(out.z, c.expect.z, 1e-5f) << c.name;
            EXPECT_EQ(out.w, 7.0f) << c.name;
        }
    }
}

// The part's shape of a kind, placed at `m`.
qmgl::StrandCollisionShape MakeShape(uint32_t kind, float d0, float d1, float d2, const Matrix44& m)
{
    qmgl::StrandCollisionShape s{};
    s.shapeFlags = 1;
    s.description.kind = kind;
    s.description.dimensions[0] = d0;
    s.description.dimensions[1] = d1;
    s.description.dimensions[2] = d2;
    s.shapeToModel = m;
    EXPECT_TRUE(qmgl::Matrix34InverseAffine(&s.modelToShape, m));
    return s;
}

TEST(StrandCollision, RandomPointsEndOutsideEveryShapeKind)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({1}, 1.0f, 1));
    const Vector4 centre{1, 2, 3, 1};
    const Matrix44 at = At(centre.x, centre.y, centre.z);
    const Vector4 up{0, 1, 0, 0};
    qmgl::CCollisionBox box{};
    box.centre = centre;
    box.axes[0] = Vector4{1, 0, 0, 0};
    box.axes[1] = up;
    box.axes[2] = Vector4{0, 0, 1, 0};
    box.halfExtents = Vector4{1.0f, 2.0f, 0.5f, 0};
    qmgl::CCollisionSphere sphere{};
    sphere.centre = centre;
    sphere.radius = 1.5f;
    qmgl::CCollisionCapsule capsule{};
    capsule.centre = centre;
    capsule.axis = up;
    capsule.halfLength = 1.0f;
    capsule.radius = 0.75f;
    qmgl::CCollisionCylinder cylinder{};
    cylinder.centre = centre;
    cylinder.axis = up;
    cylinder.halfLength = 1.0f;
    cylinder.radius = 0.75f;
    struct Case {
        const char* name;
        qmgl::StrandCollisionShape shape;
        std::function<float(const Vector4&)> distance;
    };
    const Case cases[] = {
        {"box", MakeShape(qmgl::StrandShapeKind::kBox, 1.0f, 2.0f, 0.5f, at),
         [&](const Vector4& p) { return shapeoracle::SignedDistance(box, p); }},
        {"sphere", MakeShape(qmgl::StrandShapeKind::kSphere, 1.5f, 0, 0, at),
         [&](const Vector4& p) { return shapeoracle::SignedDistance(sphere, p); }},
        {"capsule", MakeShape(qmgl::StrandShapeKind::kCapsule, 1.0f, 0.75f, 0, at),
         [&](const Vector4& p) { return shapeoracle::SignedDistance(capsule, p); }},
        {"cylinder", MakeShape(qmgl::StrandShapeKind::kCylinder, 1.0f, 0.75f, 0, at),
         [&](const Vector4& p) { return shapeoracle::SignedDistance(cylinder, p); }},
    };
    std::mt19937 random(70);
    std::uniform_real_distribution<float> spread(-2.5f, 2.5f);
    for (const Case& c : cases) {
        rig.part->GetShapes()[0] = c.shape;
        int inside = 0;
        int moved = 0;
        for (int i = 0; i < 10000; ++i) {
            const Vector4 p{centre.x + spread(random), centre.y + spread(random), centre.z + spread(random), 1.0f};
            StrandNode& n = rig.part->GetNodes()[0];
            n.position = p;
            rig.part->CollideNode(0);
            const bool hit = (n.nodeFlags & StrandNodeFlags::kCollided) != 0;
            moved += hit ? 1 : 0;
            inside += c.distance(p) < -1e-4f ? 1 : 0;
            ASSERT_GE(c.distance(n.position), -1e-5f) << c.name << " point " << i;
            ASSERT_EQ(n.position.w, 1.0f) << c.name;
            if (!hit) {
                ASSERT_EQ(n.position.x, p.x) << c.name;
            }
        }
        EXPECT_GT(inside, 100) << c.name;
        EXPECT_GE(moved, inside) << c.name;
    }
    // A disabled shape never moves a node.
    rig.part->GetShapes()[0].shapeFlags = 0;
    rig.part->GetNodes()[0].position = centre;
    rig.part->CollideNode(0);
    EXPECT_EQ(rig.part->GetNodes()[0].position.y, centre.y);
    EXPECT_EQ(rig.part->GetNodes()[0].nodeFlags & StrandNodeFlags::kCollided, 0u);
}

TEST(StrandCollision, WorldObjectsPushEvenWithoutShapesAndAccumulateLeavesTheNode)
{
    collisiontest::CollisionRig collision;
    ASSERT_NE(collision.system, nullptr);
    Rig rig;
    ASSERT_TRUE(rig.Strands({1}, 1.0f, 1));
    rig.part->GetShapes()[0] = MakeShape(qmgl::StrandShapeKind::kSphere, 1.0f, 0, 0, At(10, 0, 0));
    qmgl::CCollisionObject* ball = collision.system->CreateSphere(Vector4{0, 0, 0, 1}, 2.0f);
    ASSERT_NE(ball, nullptr);
    qmgl::CClothColliderList* list = qmgl::CClothColliderList::Create(2, &rig.allocator);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Add(ball));
    rig.part->SetColliderList(list);
    list->ReleaseReference();  // the part holds its own

    rig.part->SetFlags(Flag::kNoShapes, true);
    StrandNode& n = rig.part->GetNodes()[0];
    n.position = Vector4{0, 1, 0, 1};
    rig.part->CollideNode(0);
    EXPECT_NEAR(n.position.y, 2.0f, 1e-5f);
    EXPECT_NE(n.nodeFlags & StrandNodeFlags::kCollided, 0u);

    // The accumulating form reports the way out and leaves the node.
    n.nodeFlags = 0;
    n.position = Vector4{10.5f, 0, 0, 1};
    rig.part->SetFlags(Flag::kNoShapes, false);
    Vector4 displacement{};
    rig.part->CollidePointAccumulate(0, Vector4{10.5f, 0, 0, 1}, &displacement);
    EXPECT_NEAR(displacement.x, 0.5f, 1e-5f);
    EXPECT_EQ(n.position.x, 10.5f);
    EXPECT_NE(n.nodeFlags & StrandNodeFlags::kCollided, 0u);

    rig.part->SetColliderList(nullptr);
    collisiontest::Drop(ball);
}

// ---------------------------------------------------------------------------
// Follow-the-leader

TEST(StrandFollow, EverySegmentEndsAtItsRestLength)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({6, 9, 2}, 0.75f));
    std::mt19937 random(76);
    std::uniform_real_distribution<float> jitter(-1.0f, 1.0f);
    StrandNode* nodes = rig.part->GetNodes();
    for (uint32_t i = 0; i < rig.part->GetNodeCount(); ++i)
        nodes[i].position = nodes[i].position + Vector4{jitter(random), jitter(random), jitter(random), 0.0f};
    const Vector4 root = nodes[0].position;
    rig.part->SolveConstraints();
    EXPECT_EQ(nodes[0].position.x, root.x);  // the first node is never moved
    for (uint32_t s = 0; s < 3; ++s) {
        for (uint32_t i = rig.part->GetStrandStart()[s] + 1; i < rig.part->GetStrandStart()[s + 1]; ++i)
            EXPECT_NEAR(Length3(nodes[i].position - nodes[i - 1].position), 0.75f, 1e-5f) << "node " << i;
    }
    // Again at rest: no correction, no move.
    const Vector4 tip = nodes[5].position;
    rig.part->SolveConstraints();
    EXPECT_NEAR(Length3(nodes[5].correction), 0.0f, 1e-5f);
    EXPECT_NEAR(nodes[5].position.x, tip.x, 1e-5f);
}

TEST(StrandFollow, PinnedNodesHoldAndFarPinsMakeAStraightLine)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({6}, 1.0f));
    StrandNode* nodes = rig.part->GetNodes();
    nodes[3].correction = Vector4{9, 9, 9, 0};
    rig.part->PinNode(3, Vector4{0, -3, 0, 1});
    rig.part->PinNode(5, Vector4{0, -20, 0, 1});  // farther than two rest lengths from node 3
    nodes[1].position = Vector4{0.5f, -1, 0, 1};
    rig.part->SolveConstraints();
    EXPECT_EQ(nodes[3].position.y, -3.0f);
    EXPECT_EQ(nodes[3].correction.x, 9.0f);  // a pinned child keeps its correction
    EXPECT_FLOAT_EQ(nodes[4].position.y, -11.5f);  // evenly between -3 and -20
    EXPECT_EQ(nodes[5].position.y, -20.0f);
    // Between the root and the first pin the chain is taut: ten sweeps
    // bring it near its rest lengths, not onto them.
    EXPECT_NEAR(Length3(nodes[1].position - nodes[0].position), 1.0f, 0.05f);
    EXPECT_NEAR(Length3(nodes[2].position - nodes[1].position), 1.0f, 0.05f);
    EXPECT_NEAR(nodes[1].position.x, 0.0f, 0.25f);
    EXPECT_EQ(nodes[0].position.y, 0.0f);
}

TEST(StrandFollow, DistanceAndBendingCorrections)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({3}, 1.0f));
    StrandNode* nodes = rig.part->GetNodes();
    // weightB 1 pulls B fully onto the rest distance from A; -0.5 / 0.5 share it.
    nodes[1].position = Vector4{0, -3, 0, 1};
    rig.part->SolveDistanceConstraint({0, 1, 0.0f, 1.0f, 1.0f, 2u}, 1.0f);
    EXPECT_FLOAT_EQ(nodes[1].position.y, -1.0f);
    nodes[1].position = Vector4{0, -3, 0, 1};
    rig.part->SolveDistanceConstraint({0, 1, -0.5f, 0.5f, 1.0f, 3u}, 1.0f);
    EXPECT_FLOAT_EQ(nodes[0].position.y, -1.0f);
    EXPECT_FLOAT_EQ(nodes[1].position.y, -2.0f);
    // Coincident nodes: nothing moves, nothing turns NaN.
    nodes[1].position = nodes[0].position;
    rig.part->SolveDistanceConstraint({0, 1, -0.5f, 0.5f, 1.0f, 3u}, 1.0f);
    EXPECT_EQ(nodes[1].position.y, nodes[0].position.y);

    // A bent triple with a straight rest is straightened by c alone.
    nodes[0].position = Vector4{0, 0, 0, 1};
    nodes[1].position = Vector4{0, -1, 0, 1};
    nodes[2].position = Vector4{1, -1, 0, 1};
    nodes[2].bendRest = 0.0f;
    Vector4 out;
    rig.part->SolveTriangleBending(&out, 0, 1, 2, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(out.x, -1.0f / 3.0f);
    EXPECT_FLOAT_EQ(nodes[2].position.x, 2.0f / 3.0f);
    EXPECT_EQ(nodes[1].position.x, 0.0f);
    // At its rest value (l exactly 0) nothing moves.
    const Vector4 h = nodes[1].position - (nodes[0].position + nodes[1].position + nodes[2].position) * 0.33333334f;
    nodes[2].bendRest = h.x * h.x + h.y * h.y + h.z * h.z;
    const Vector4 c = nodes[2].position;
    rig.part->SolveTriangleBending(&out, 0, 1, 2, 1.0f, 0.0f);
    EXPECT_EQ(nodes[2].position.x, c.x);
    EXPECT_EQ(out.x, 0.0f);
}

}  // namespace
