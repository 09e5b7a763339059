// Skeleton segments of mesh parts: joints looked up by id, parents and
// chains, the one or two segments each node binds to, the node flags near
// segment ends, and the node weight curve and parameter changes on top.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../cloth_mesh_rig.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/model/pose/joint_record.h"

namespace {

using clothtest::MeshRig;
using clothtest::MeshSpec;
using qmgl::ClothJointSource;
using qmgl::ClothSegment;
namespace NodeFlag = qmgl::ClothMeshNodeFlag;

Math::Matrix44 At(float x, float y, float z)
{
    Math::Matrix44 m = Math::IdentityMatrix();
    m.r[3] = Math::Vector4{x, y, z, 1.0f};
    return m;
}

// Joints 10, 11, 12 along +x at 0, 10 and 20; the secondary table holds 12 at 30.
struct ArmJoints {
    int16_t table[3] = {10, 11, 12};
    int16_t secondaryTable[1] = {12};
    Math::Matrix44 matrices[3] = {At(0, 0, 0), At(10, 0, 0), At(20, 0, 0)};
    Math::Matrix44 secondary[1] = {At(30, 0, 0)};
    ClothJointSource source;
    ArmJoints()
    {
        source.table = table;
        source.tableCount = 3;
        source.secondaryTable = secondaryTable;
        source.secondaryCount = 1;
        source.matrices = matrices;
        source.secondaryMatrices = secondary;
    }
};

// One fixed node at the origin and the free nodes given.
MeshSpec Nodes(const std::vector<Math::Vector4>& free)
{
    MeshSpec spec;
    spec.AddNode(0, 0, 0, true);
    for (const Math::Vector4& p : free)
        spec.AddNode(p.x, p.y, p.z, false, 0);
    return spec;
}

TEST(ClothSolverBind, SegmentsFindTheirJointsAndChainUp)
{
    ArmJoints joints;
    MeshSpec spec = Nodes({{5, 2, 0, 1}});
    spec.joints = &joints.source;
    spec.AddSegment(10, 11, {1, 1, 1, 0.5f});
    spec.AddSegment(11, 12, {1, 1, 1, 0.5f});
    spec.AddSegment(0x80000000u | 12, 99, {1, 1, 1, 0.5f});  // secondary joint, then a missing one
    MeshRig r;
    ASSERT_NE(r.Create(spec), nullptr);
    const qmgl::ClothMeshState* mesh = r.part->GetMeshState();
    ASSERT_EQ(mesh->segmentCount, 3u);
    const ClothSegment* s = mesh->segments;
    EXPECT_EQ(s[0].jointAIndex, 0u);
    EXPECT_EQ(s[0].jointBIndex, 1u);
    EXPECT_FLOAT_EQ(s[0].length, 10.0f);
    EXPECT_FLOAT_EQ(s[1].start[0], 10.0f);
    EXPECT_FLOAT_EQ(s[1].end[0], 20.0f);
    EXPECT_EQ(s[2].jointA, 12);  // the id keeps its low 31 bits
    EXPECT_EQ(s[2].jointAIndex, 0x80000000u);
    EXPECT_EQ(s[2].jointBIndex, 3u);  // missing: the table length, no matrix read
    EXPECT_FLOAT_EQ(s[2].start[0], 30.0f);
    EXPECT_FLOAT_EQ(s[2].end[0], 0.0f);
    EXPECT_EQ(s[0].parent, -1);
    EXPECT_EQ(s[0].child, 1);
    EXPECT_EQ(s[1].parent, 0);
    EXPECT_EQ(s[2].parent, 1);  // its joint A id 12 is segment 1's joint B
    EXPECT_EQ(mesh->segmentChainCount, 1u);
    EXPECT_FLOAT_EQ(mesh->segmentChains[0].totalLength, 10.0f + 10.0f + 30.0f);
    EXPECT_FLOAT_EQ(s[0].current.r[3].x, 0.0f);
    EXPECT_FLOAT_EQ(s[1].inverse.r[3].x, -10.0f);
    EXPECT_FLOAT_EQ(s[1].rootUp[1], 1.0f);
}

TEST(ClothSolverBind, ANodeNearlyAsCloseToTwoSegmentsSharesThem)
{
    ArmJoints joints;
    // d0 = 5 from segment 0 and d1 = 6 from segment 1's start: r = 0.2.
    const float x = 10.0f - std::sqrt(11.0f);
    MeshSpec spec = Nodes({{x, 5, 0, 1}, {5, 0.5f, 0, 1}});
    spec.joints = &joints.source;
    spec.AddSegment(10, 11, {1, 1, 1, 0.5f});
    spec.AddSegment(11, 12, {1, 1, 1, 0.5f});
    MeshRig r;
    ASSERT_NE(r.Create(spec), nullptr);
    const qmgl::ClothNodeBinding& shared = r.part->GetMeshState()->bindings[1];
    EXPECT_EQ(shared.entryCount, 2);
    EXPECT_EQ(shared.entry[0].segment, 0);
    EXPECT_EQ(shared.entry[1].segment, 1);
    EXPECT_NEAR(shared.weight[0], 0.7222f, 1e-3f);
    EXPECT_NEAR(shared.weight[1], 0.2778f, 1e-3f);
    EXPECT_NEAR(shared.entry[0].axisPosition, x / 10.0f, 1e-5f);
    EXPECT_FLOAT_EQ(shared.entry[0].radialDistance, 5.0f);
    EXPECT_FLOAT_EQ(shared.entry[0].direction[0], 1.0f);
    const qmgl::ClothNodeBinding& own = r.part->GetMeshState()->bindings[2];
    EXPECT_EQ(own.entryCount, 1);
    EXPECT_FLOAT_EQ(own.weight[0], 1.0f);
    EXPECT_FLOAT_EQ(own.weight[1], 0.0f);
}

TEST(ClothSolverBind, OneSegmentKeepsOneEntryAndMeasuresItsNodes)
{
    ArmJoints joints;
    MeshSpec spec = Nodes({{2, 3, 0, 1}, {8, 0, 4, 1}, {-1, 0, 0, 1}});
    spec.joints = &joints.source;
    spec.AddSegment(10, 11, {2, 4, 3, 0.5f});
    MeshRig r;
    ASSERT_NE(r.Create(spec), nullptr);
    const qmgl::ClothMeshState* mesh = r.part->GetMeshState();
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh->bindings[i].entryCount, 1) << "node " << i;
        EXPECT_EQ(mesh->bindings[i].weight[0], 1.0f) << "node " << i;
        EXPECT_EQ(mesh->bindings[i].entry[1].segment, -1) << "node " << i;
    }
    const ClothSegment& s = mesh->segments[0];
    // The farthest node: (8, 0, 4) at 4 across.
    EXPECT_FLOAT_EQ(s.boundRadius, 4.0f * 1.3f);
    EXPECT_FLOAT_EQ(s.meanRadial, (0.0f + 3.0f + 4.0f + 0.0f) / 4.0f);
    EXPECT_FLOAT_EQ(s.minAxis, -1.0f);
    // Radius along the profile: 0.2 of the way is 2 + (3 - 2) x 0.4; 0.8 is 3 + (4 - 3) x 0.6.
    EXPECT_FLOAT_EQ(mesh->bindings[1].entry[0].localRadius, 2.4f);
    EXPECT_FLOAT_EQ(mesh->bindings[2].entry[0].localRadius, 3.6f);
    // Node 3 lies behind the root's start by less than its start radius.
    EXPECT_EQ(mesh->nodeRecords[3].flags & NodeFlag::kAboveRootStart, 0u);
    // Blended fully, a node weighs 1.3 x its radial distance / the bound radius.
    r.part->SetWeightCurve(0, 0, 1, 1, 1.0f);
    EXPECT_NEAR(mesh->nodeRecords[1].weight, 0.75f, 1e-3f);
    EXPECT_FLOAT_EQ(mesh->nodeRecords[2].weight, 1.0f);
    EXPECT_FLOAT_EQ(mesh->nodeRecords[3].weight, 0.0f);
}

TEST(ClothSolverBind, NodesNearAJointBetweenSegmentsAreFlagged)
{
    ArmJoints joints;
    // Node 1 close to joint 11 on segment 0's side (near the child's start),
    // node 2 far from it, node 3 behind the root's start beyond its radius.
    MeshSpec spec = Nodes({{9, 1, 0, 1}, {2, 4, 0, 1}, {-3, 0, 0, 1}});
    spec.nodes[2].parent = 1;  // node 2 names node 1
    spec.joints = &joints.source;
    spec.AddSegment(10, 11, {2, 2, 2, 0.5f});
    spec.AddSegment(11, 12, {2, 2, 2, 0.5f});
    MeshRig r;
    ASSERT_NE(r.Create(spec), nullptr);
    const qmgl::ClothNodeRecord* records = r.part->GetMeshState()->nodeRecords;
    EXPECT_NE(records[1].flags & NodeFlag::kNearSegmentEnd, 0u);
    EXPECT_EQ(records[2].flags & NodeFlag::kNearSegmentEnd, 0u);
    EXPECT_NE(records[3].flags & NodeFlag::kAboveRootStart, 0u);
    // Node 1's parent (node 0) is its neighbour; node 2 names node 1, not the other way round.
    EXPECT_NE(records[0].flags & NodeFlag::kNearSegmentEndNeighbour, 0u);
    EXPECT_EQ(records[2].flags & NodeFlag::kNearSegmentEndNeighbour, 0u);
}

TEST(ClothSolverBind, ANewProfileRebindsTheNodes)
{
    ArmJoints joints;
    MeshSpec spec = Nodes({{2, 3, 0, 1}});
    spec.joints = &joints.source;
    spec.AddSegment(10, 11, {2, 4, 3, 0.5f});
    MeshRig r;
    ASSERT_NE(r.Create(spec), nullptr);
    MeshSpec other;
    other.AddSegment(10, 11, {6, 6, 6, 0.5f});
    EXPECT_TRUE(r.part->SetSegmentProfile(0, other.segments.data()));
    const qmgl::ClothMeshState* mesh = r.part->GetMeshState();
    EXPECT_FLOAT_EQ(mesh->segments[0].profile[0], 6.0f);
    EXPECT_FLOAT_EQ(mesh->bindings[1].entry[0].localRadius, 6.0f);
    EXPECT_FLOAT_EQ(mesh->segments[0].length, 10.0f);  // the pose stays
    EXPECT_FALSE(r.part->SetSegmentProfile(1, other.segments.data()));
    EXPECT_FALSE(r.part->SetSegmentProfile(0x80000000u, other.segments.data()));
}

TEST(ClothSolverBind, WithoutJointsSegmentsSitAtTheOrigin)
{
    MeshSpec spec = Nodes({{1, 1, 0, 1}});
    spec.AddSegment(10, 11, {1, 1, 1, 0.5f});
    spec.hints = {-1, 7};  // a hint past the segments is ignored
    MeshRig r;
    ASSERT_NE(r.Create(spec), nullptr);
    const qmgl::ClothMeshState* mesh = r.part->GetMeshState();
    EXPECT_EQ(mesh->segments[0].length, 0.0f);
    EXPECT_EQ(mesh->segments[0].jointAIndex, 0u);
    EXPECT_EQ(mesh->bindings[1].segmentHint, 7);
    EXPECT_EQ(mesh->bindings[1].entry[0].segment, 0);
    // No length: no axis position to divide out, and the profile's start radius.
    EXPECT_EQ(mesh->bindings[1].entry[0].axisPosition, 0.0f);
    EXPECT_TRUE(std::isfinite(mesh->bindings[1].entry[0].localRadius));
}

TEST(ClothSolverBind, TheWeightCurveMapsTheWeightSources)
{
    MeshSpec spec = MeshSpec::Column(4, 1);
    spec.weights = {{1, 0, 1.0f}, {2, 0, 2.0f}, {3, 0, 4.0f}};
    MeshRig r;
    ASSERT_NE(r.Create(spec), nullptr);
    const qmgl::ClothNodeRecord* records = r.part->GetMeshState()->nodeRecords;
    r.part->SetWeightCurve(0, 0, 1, 1, 0.0f);
    EXPECT_FLOAT_EQ(records[0].weight, 0.0f);  // fixed
    EXPECT_NEAR(records[1].weight, 0.25f, 1e-3f);
    EXPECT_NEAR(records[2].weight, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(records[3].weight, 1.0f);  // never remapped
    // A curve that stays low until late pulls the middle weights down.
    r.part->SetWeightCurve(1, 0, 1, 0, 0.0f);
    EXPECT_LT(records[2].weight, 0.2f);
    EXPECT_FLOAT_EQ(records[3].weight, 1.0f);
}

TEST(ClothSolverBind, ApplyingTheSameParametersTwiceKeepsTheDerivedState)
{
    MeshSpec spec = MeshSpec::Column(11, 1);
    std::vector<uint32_t> list;
    for (uint32_t i = 1; i <= 10; ++i)
        list.push_back(i);
    spec.AddChain(list);
    spec.weights = {{5, 0, 2.0f}, {10, 0, 4.0f}};
    MeshRig r;
    ASSERT_NE(r.Create(spec), nullptr);
    qmgl::ClothSolverParameters record = r.part->GetParameters();
    const qmgl::ClothMeshState* mesh = r.part->GetMeshState();
    // Marks made by hand stay when the record brings the same values again.
    r.part->SetChainRanges(0.0f, 0.5f, 0.0f, 0.0f);
    r.part->SetWeightCurve(1, 0, 1, 0, 0.0f);
    const float curved = mesh->nodeRecords[5].weight;
    record.gravityScale = 2.0f;
    r.part->ApplyParameters(record);
    EXPECT_EQ(mesh->chains[0].tipStart, 5);
    EXPECT_FLOAT_EQ(mesh->nodeRecords[5].weight, curved);
    EXPECT_FLOAT_EQ(r.part->GetParameters().gravityScale, 2.0f);
    // A moved value re-applies its group.
    record.chainRanges[1] = 0.2f;
    record.weightCurve[0] = 0.0f;
    record.weightCurve[1] = 0.0f;
    record.weightCurve[2] = 1.0f;
    record.weightCurve[3] = 1.0f;
    r.part->ApplyParameters(record);
    EXPECT_EQ(mesh->chains[0].tipStart, 8);
    EXPECT_NEAR(mesh->nodeRecords[5].weight, 0.5f, 1e-3f);
    record.alwaysLimitDisplacement = 1;
    r.part->ApplyParameters(record);
    EXPECT_NE(r.part->GetPartFlags() & qmgl::ClothSolverFlag::kAlwaysLimitDisplacement, 0u);
    record.alwaysLimitDisplacement = 0;
    r.part->ApplyParameters(record);
    EXPECT_EQ(r.part->GetPartFlags() & qmgl::ClothSolverFlag::kAlwaysLimitDisplacement, 0u);
}

// A part with segments 0 (joints 10 -> 11) and 1 (11 -> 12) and the twist
// limit switched on.
struct ArmPart {
    ArmJoints joints;
    MeshSpec spec = Nodes({{5, 1, 0, 1}});
    MeshRig rig;
    qmgl::ClothMeshState* mesh = nullptr;
    ArmPart()
    {
        spec.joints = &joints.source;
        spec.AddSegment(10, 11, {1, 1, 1, 0.5f});
        spec.AddSegment(11, 12, {1, 1, 1, 0.5f});
        if (rig.Create(spec) == nullptr)
            return;
        qmgl::ClothSolverParameters record = rig.part->GetParameters();
        record.optionFlags[3] = 1;
        rig.part->ApplyParameters(record);
        mesh = rig.part->GetMeshState();
    }
};

Math::Matrix44 RolledAboutX(float degrees)
{
    return Math::RotationMatrixFromAxisAngle(Math::Vector4{1, 0, 0, 0}, degrees * Math::kPi / 180.0f);
}

TEST(ClothSolverSegmentUpdate, TwistBeyondTheDeadZoneIsEasedTowardsItsExcess)
{
    struct Case {
        const char* name;
        float roll;
        float first, second;  // twist angle after one and two 1/60 s steps, degrees
    };
    const Case cases[] = {
        {"inside the dead zone", 15.0f, 0.0f, 0.0f},
        {"60 degrees aims at 40", 60.0f, 10.0f, 17.5f},
        {"the other way round", -60.0f, -10.0f, -17.5f},
    };
    for (const Case& c : cases) {
        ArmPart arm;
        ASSERT_NE(arm.mesh, nullptr) << c.name;
        ClothSegment& s = arm.mesh->segments[0];
        const Math::Matrix44 a = RolledAboutX(c.roll);
        for (const float expected : {c.first, c.second}) {
            arm.rig.part->UpdateSegment(1.0f / 60.0f, s, a, At(10, 0, 0));
            EXPECT_NEAR(s.twistAngle * 180.0f / Math::kPi, expected, 1e-2f) << c.name;
        }
        // The turn stays about the segment: its origin and axis do not move.
        EXPECT_NEAR(s.current.r[3].x, 0.0f, 1e-6f) << c.name;
        EXPECT_NEAR(s.current.r[0].x, 1.0f, 1e-5f) << c.name;
    }
}

TEST(ClothSolverSegmentUpdate, BendAgainstTheParentAndVerticality)
{
    ArmPart arm;
    ASSERT_NE(arm.mesh, nullptr);
    ClothSegment* s = arm.mesh->segments;
    arm.rig.part->UpdateSegment(1.0f / 60.0f, s[0], At(0, 0, 0), At(10, 0, 0));
    arm.rig.part->UpdateSegment(1.0f / 60.0f, s[1], At(10, 0, 0), At(10, 10, 0));
    EXPECT_NEAR(s[1].bendAngle, Math::kHalfPi, 1e-5f);
    EXPECT_NEAR(s[1].bendNormalized, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(s[0].parentBendNormalized, s[1].bendNormalized);
    EXPECT_NEAR(s[1].bendAxis[2], 1.0f, 1e-6f);  // x turned towards y: about +z
    EXPECT_FLOAT_EQ(s[1].verticality, 1.0f);
    EXPECT_FLOAT_EQ(s[0].verticality, 0.0f);
    EXPECT_FLOAT_EQ(s[1].length, 10.0f);
    EXPECT_FLOAT_EQ(s[1].previous.r[3].x, 10.0f);  // the pose before this update
    // A segment of no length: no bend, no verticality, nothing divided by 0.
    arm.rig.part->UpdateSegment(1.0f / 60.0f, s[1], At(10, 0, 0), At(10, 0, 0));
    EXPECT_EQ(s[1].bendAngle, 0.0f);
    EXPECT_EQ(s[1].bendAxis[0], 1.0f);
    EXPECT_EQ(s[1].verticality, 0.0f);
    EXPECT_EQ(s[1].twistRef[0], 1.0f);
}

TEST(ClothSolverSegmentUpdate, SegmentsNamingJointsPastTheFrameListsKeepTheirPose)
{
    ArmPart arm;
    ASSERT_NE(arm.mesh, nullptr);
    // Segment 1 names joint 12, past a list of 12 matrices.
    std::vector<Math::Matrix44> frame(12, Math::IdentityMatrix());
    frame[10] = At(0, 5, 0);
    frame[11] = At(10, 5, 0);
    arm.rig.part->UpdateSegmentsFromMatrices(1.0f / 60.0f, frame.data(), 12, nullptr, 0);
    EXPECT_FLOAT_EQ(arm.mesh->segments[0].start[1], 5.0f);
    EXPECT_FLOAT_EQ(arm.mesh->segments[1].start[0], 10.0f);
    EXPECT_FLOAT_EQ(arm.mesh->segments[1].start[1], 0.0f);
    frame.push_back(At(20, 5, 0));
    arm.rig.part->UpdateSegmentsFromMatrices(1.0f / 60.0f, frame.data(), 13, nullptr, 0);
    EXPECT_FLOAT_EQ(arm.mesh->segments[1].start[1], 5.0f);
}

TEST(ClothSolverSegmentUpdate, JointRecordsDriveTheSegmentsAsTheirMatricesDo)
{
    // Joint records (scale, rotation, translation) composed into matrices:
    // the same segments as from the matrices themselves; a list too short
    // for segment 1 leaves it alone.
    std::vector<qmgl::S_JOINT_RECORD> poses(13);
    for (qmgl::S_JOINT_RECORD& r : poses) {
        r.scale = Math::Vector4{1, 1, 1, 0};
        r.rotation = Math::Quaternion{0, 0, 0, 1};
        r.position = Math::Vector4{0, 0, 0, 1};
    }
    poses[10].position = Math::Vector4{0, 5, 0, 1};
    poses[11].position = Math::Vector4{10, 5, 0, 1};
    poses[12].position = Math::Vector4{20, 5, 0, 1};
    ArmPart arm;
    ASSERT_NE(arm.mesh, nullptr);
    arm.rig.part->UpdateSegmentsFromPoses(1.0f / 60.0f, poses.data(), 12);
    EXPECT_FLOAT_EQ(arm.mesh->segments[0].start[1], 5.0f);
    EXPECT_FLOAT_EQ(arm.mesh->segments[1].start[1], 0.0f);
    arm.rig.part->UpdateSegmentsFromPoses(1.0f / 60.0f, poses.data(), 13);
    EXPECT_FLOAT_EQ(arm.mesh->segments[1].start[1], 5.0f);
    EXPECT_FLOAT_EQ(arm.mesh->segments[0].length, 10.0f);

    // The whole frame from records: the segments follow and the part steps.
    poses[10].position = Math::Vector4{0, 7, 0, 1};
    poses[11].position = Math::Vector4{10, 7, 0, 1};
    EXPECT_TRUE(arm.rig.part->FrameUpdateFromPoses(1.0f / 60.0f, poses.data(), 13));
    EXPECT_FLOAT_EQ(arm.mesh->segments[0].start[1], 7.0f);
    EXPECT_TRUE(arm.rig.part->FrameUpdateFromPoses(1.0f / 60.0f, nullptr, 0));
}

}  // namespace
