#include "qmgl/cloth/solver/cloth_solver_part.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "../cloth_grid_rig.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/model/g1m_writer.h"

namespace {

using qmgl::CClothNuno3Part;
using qmgl::ClothSolverFlag::kAngleLimits;
using clothtest::GridModel;
using clothtest::GridRig;
using clothtest::Grid;
using clothtest::OnePart;
using testsupport::G1MGridClothSpec;

float ClothSolverPartLength3(const Math::Vector4& v)
{
    return std::sqrt(Math::Dot3(v, v));
}

Math::Vector4 Axis(const float* v)
{
    return Math::Vector4{v[0], v[1], v[2], 0.0f};
}

TEST(ClothSolverPart, BlockSizeFollowsTheEntryAndHoldsEveryArray)
{
    struct Case {
        const char* name;
        bool doubleBuffering;
        int32_t marker;
        bool longRangeSources;
        bool pairs;
    };
    const Case cases[] = {
        {"plain", false, 0, false, false},
        {"double buffered", true, 0, false, false},
        {"angle frames", false, -1, false, false},
        {"stored tethers and pairs", false, 0, true, true},
        {"everything", true, -1, true, true},
    };
    for (const Case& c : cases) {
        G1MGridClothSpec spec = Grid(4, 5);
        spec.angleMarker = c.marker;
        if (c.longRangeSources)
            spec.longRange = {{4, 0, 10.0f}, {19, 3, 40.0f}};
        if (c.pairs)
            spec.pairs = {{0, 1}, {1, 1}, {2, 0}};
        OnePart one(spec, c.doubleBuffering);
        ASSERT_NE(one.part, nullptr) << c.name;
        // The size of the entry: 20 nodes, 4 fixed, one joint-link record.
        const uint64_t n = 20;
        const uint64_t j = std::max<uint64_t>(16 * n, 64 * 1);
        uint64_t s = (c.doubleBuffering ? 268 : 252) * n + j + 8 * (spec.longRange.size() + 164);
        if (c.marker < 0)
            s += 60 * n;
        const uint64_t own = (s + 12 * n + 8 * spec.pairs.size() + 4 * 4 + 447) & ~uint64_t{15};
        EXPECT_EQ(CClothNuno3Part::Nuno3BlockBytes(one.rig.Entry(), one.rig.model, c.doubleBuffering), own) << c.name;
        EXPECT_EQ(one.part->GetTotalSize(),
                  own + qmgl::CClothPart::ComputeShapeBlockSize(one.rig.model, 0, nullptr, 0, c.doubleBuffering))
            << c.name;
        EXPECT_LE(one.part->GetLayoutEnd(), reinterpret_cast<const uint8_t*>(one.part) + own) << c.name;
        EXPECT_EQ((one.part->GetPartFlags() & qmgl::ClothSolverFlag::kBuilt) != 0, true) << c.name;
    }
}

TEST(ClothSolverPart, TwoByTwoGridWithAFixedTopRow)
{
    OnePart one(Grid(2, 2));
    ASSERT_NE(one.part, nullptr);
    const CClothNuno3Part& p = *one.part;
    ASSERT_EQ(p.GetDistanceCount(), 4u);
    struct Expected {
        uint16_t a, b, kind;
        float wa, wb, rest;
    };
    const Expected expected[] = {
        {0, 2, qmgl::ClothDistanceKind::kVertical, 0.0f, 0.5f, 10.0f},
        {1, 3, qmgl::ClothDistanceKind::kVertical, 0.0f, 0.5f, 10.0f},
        {2, 3, qmgl::ClothDistanceKind::kHorizontal, -0.5f, 0.5f, 10.0f},
        {2, 1, qmgl::ClothDistanceKind::kDiagonal, -0.5f, 0.0f, std::sqrt(200.0f)},
    };
    for (uint32_t k = 0; k < 4; ++k) {
        const qmgl::ClothDistanceConstraint& c = p.GetDistanceConstraints()[k];
        EXPECT_EQ(c.a, expected[k].a) << k;
        EXPECT_EQ(c.b, expected[k].b) << k;
        EXPECT_EQ(c.kind, expected[k].kind) << k;
        EXPECT_EQ(c.wa, expected[k].wa) << k;
        EXPECT_EQ(c.wb, expected[k].wb) << k;
        EXPECT_FLOAT_EQ(c.rest, expected[k].rest) << k;
        EXPECT_EQ(c.flags, (c.wa != 0.0f ? 1 : 0) | (c.wb != 0.0f ? 2 : 0)) << k;
    }
    EXPECT_FLOAT_EQ(p.GetStepDisplacementLimit(), 1.2f * (30.0f + std::sqrt(200.0f)) / 4.0f);
    // Both triangles of the cell hang from the later fixed node of the tie.
    ASSERT_EQ(p.GetTriangleCount(), 2u);
    EXPECT_EQ(p.GetTriangles()[0].owner, 1u);
    EXPECT_EQ(p.GetTriangles()[1].owner, 1u);
    EXPECT_EQ(p.GetTriangles()[0].flags, 1u);
    EXPECT_EQ(p.GetTriangles()[1].flags, 5u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(p.GetNodeScratch()[i], 0u) << "scratch words are cleared";
}

TEST(ClothSolverPart, DepthRingsAndTheirLimit)
{
    // A column of five movable nodes below one fixed node.
    {
        OnePart one(Grid(1, 6));
        ASSERT_NE(one.part, nullptr);
        for (int32_t i = 0; i < 6; ++i)
            EXPECT_EQ(one.part->GetDepths()[i], i);
        EXPECT_EQ(one.part->GetDepthLimit(), 3);
    }
    // No fixed node: every depth stays -1, the limit is still 1 (the
    // inertia transfer divides by it), and no tether finds an anchor.
    {
        G1MGridClothSpec spec = Grid(2, 2, 0);
        spec.fixedCount = 0;
        spec.ranges = {{0, 3}};
        OnePart one(spec);
        ASSERT_NE(one.part, nullptr);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(one.part->GetDepths()[i], -1);
        EXPECT_EQ(one.part->GetDepthLimit(), 1);
        ASSERT_EQ(one.part->GetLongRangeCount(), 4u);
        EXPECT_EQ(one.part->GetLongRange()[0].anchor, 0u);
        EXPECT_EQ(one.part->GetLongRange()[0].maxDistanceSq, FLT_MAX);
    }
}

TEST(ClothSolverPart, LongRangeConstraintsFromTheDataOrTheNearestFixedNode)
{
    // Node 2 lies as far from fixed node 0 as from fixed node 1: the first wins.
    G1MGridClothSpec spec;
    spec.rest = {{-10, 0, 0, 1}, {10, 0, 0, 1}, {0, -10, 0, 1}, {9, -10, 0, 1}};
    spec.links.resize(4);
    spec.links[2].right = 3;
    spec.links[3].left = 2;
    spec.links[2].rightLength = 9.0f;
    spec.fixedCount = 2;
    spec.ranges = {{2, 3}};
    {
        OnePart one(spec);
        ASSERT_NE(one.part, nullptr);
        ASSERT_EQ(one.part->GetLongRangeCount(), 2u);
        EXPECT_EQ(one.part->GetLongRange()[0].node, 2u);
        EXPECT_EQ(one.part->GetLongRange()[0].anchor, 0u);
        EXPECT_FLOAT_EQ(one.part->GetLongRange()[0].maxDistanceSq, 200.0f);
        EXPECT_EQ(one.part->GetLongRange()[1].anchor, 1u);
        EXPECT_FLOAT_EQ(one.part->GetLongRange()[1].maxDistanceSq, 101.0f);
        EXPECT_NE(one.part->GetPartFlags() & qmgl::ClothSolverFlag::kOwnsLongRange, 0u);
        // The rig checks that Destroy frees the computed array exactly once.
    }
    spec.longRange = {{3, 0, 5.0f}};
    OnePart stored(spec);
    ASSERT_NE(stored.part, nullptr);
    ASSERT_EQ(stored.part->GetLongRangeCount(), 1u);
    EXPECT_EQ(stored.part->GetLongRange()[0].node, 3u);
    EXPECT_FLOAT_EQ(stored.part->GetLongRange()[0].maxDistanceSq, 25.0f);
    EXPECT_EQ(stored.part->GetPartFlags() & qmgl::ClothSolverFlag::kOwnsLongRange, 0u);
}

TEST(ClothSolverPart, BendConstraintsWeighTheirMovableNodes)
{
    // Row 0-1-2 with 0 and 1 fixed; column 1-3-4 hanging from 1, bent.
    G1MGridClothSpec spec;
    spec.rest = {{0, 0, 0, 1}, {10, 0, 0, 1}, {20, 0, 0, 1}, {10, -10, 0, 1}, {15, -20, 0, 1}};
    spec.links.resize(5);
    spec.links[0].right = 1;
    spec.links[1].left = 0;
    spec.links[1].right = 2;
    spec.links[2].left = 1;
    spec.links[1].down = 3;
    spec.links[3].up = 1;
    spec.links[3].down = 4;
    spec.links[4].up = 3;
    spec.fixedCount = 2;
    spec.ranges = {{2, 4}};
    OnePart one(spec);
    ASSERT_NE(one.part, nullptr);
    ASSERT_EQ(one.part->GetBendCount(), 2u);
    const qmgl::ClothBendConstraint& row = one.part->GetBendConstraints()[0];
    EXPECT_EQ(row.c, 1u);
    EXPECT_EQ(row.flags, qmgl::ClothBendFlag::kEndB | qmgl::ClothBendFlag::kAnchored);
    EXPECT_EQ(row.wa, 0.0f);
    EXPECT_EQ(row.wc, 0.0f);
    const qmgl::ClothBendConstraint& column = one.part->GetBendConstraints()[1];
    EXPECT_EQ(column.c, 3u);
    EXPECT_EQ(column.flags, qmgl::ClothBendFlag::kEndB | qmgl::ClothBendFlag::kMiddle);
    EXPECT_EQ(column.wb, 0.5f);
    EXPECT_EQ(column.wc, -1.0f);
    EXPECT_NEAR(column.rest, 25.0f / 9.0f, 1e-5f);
}

TEST(ClothSolverPart, AngleFramesOnlyAboveAMovableLowerNode)
{
    // A column 0-1-2 whose middle node is the fixed one.
    G1MGridClothSpec spec;
    spec.rest = {{0, 10, 0, 1}, {0, 0, 0, 1}, {0, -10, 0, 1}};
    spec.links.resize(3);
    spec.links[0].down = 1;
    spec.links[1].up = 0;
    spec.links[1].down = 2;
    spec.links[2].up = 1;
    spec.fixedCount = 1;
    spec.ranges = {{0, 0}, {2, 2}};
    spec.angleMarker = -1;
    OnePart one(spec);
    ASSERT_NE(one.part, nullptr);
    ASSERT_EQ(one.part->GetAngleFrameCount(), 1u);
    const qmgl::ClothAngleFrame& f = one.part->GetAngleFrames()[0];
    EXPECT_EQ(f.node, 1u);
    EXPECT_EQ(f.lower, 2u);
    EXPECT_FLOAT_EQ(f.weight, 0.5f);  // depth 1 / (2 x limit 1)
    const Math::Vector4 a1 = Axis(f.axis1), d = Axis(f.direction), a2 = Axis(f.axis2);
    EXPECT_FLOAT_EQ(d.y, -1.0f);
    EXPECT_NEAR(ClothSolverPartLength3(a1), 1.0f, 1e-5f);
    EXPECT_NEAR(ClothSolverPartLength3(a2), 1.0f, 1e-5f);
    EXPECT_NEAR(Math::Dot3(a1, d), 0.0f, 1e-5f);
    EXPECT_NEAR(Math::Dot3(a2, d), 0.0f, 1e-5f);
    EXPECT_NEAR(Math::Dot3(a1, a2), 0.0f, 1e-5f);
    // Every limit at 180 means none: the pass stays off.
    EXPECT_EQ(one.part->GetPartFlags() & kAngleLimits, 0u);
    const float limits[4] = {90.0f, 180.0f, 180.0f, 180.0f};
    one.part->SetAngleLimits(limits, 0.5f);
    EXPECT_NE(one.part->GetPartFlags() & kAngleLimits, 0u);
    EXPECT_FLOAT_EQ(f.limits[0], (0.5f * 90.0f + 0.5f * 45.0f) * 3.14159265f / 180.0f);
}

TEST(ClothSolverPart, OrderListFollowsARingOrTheFirstColumn)
{
    constexpr uint32_t kOrderListByte = 45;
    // Open: the movable nodes of column 0.
    {
        G1MGridClothSpec spec = Grid(2, 3);
        spec.parameters[kOrderListByte] = 1;
        OnePart one(spec);
        ASSERT_NE(one.part, nullptr);
        ASSERT_EQ(one.part->GetOrderCount(), 2u);
        EXPECT_EQ(one.part->GetOrderList()[0], 2);
        EXPECT_EQ(one.part->GetOrderList()[1], 4);
        EXPECT_NE(one.part->GetPartFlags() & qmgl::ClothSolverFlag::kFirstRowOpen, 0u);
        EXPECT_NE(one.part->GetPartFlags() & qmgl::ClothSolverFlag::kOwnsOrderList, 0u);
    }
    // Ring: the fixed first row closes on itself.
    {
        G1MGridClothSpec spec = Grid(3, 2);
        spec.links[2].right = 0;
        spec.links[0].left = 2;
        spec.parameters[kOrderListByte] = 1;
        OnePart one(spec);
        ASSERT_NE(one.part, nullptr);
        ASSERT_EQ(one.part->GetOrderCount(), 3u);
        for (int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(one.part->GetOrderList()[k], k);
        EXPECT_NE(one.part->GetPartFlags() & qmgl::ClothSolverFlag::kFirstRowRing, 0u);
        EXPECT_EQ(one.part->GetPartFlags() & qmgl::ClothSolverFlag::kFirstRowOpen, 0u);
    }
}

TEST(ClothSolverPart, LocalGravityFollowsItsDirectionCode)
{
    constexpr uint32_t kDirectionByte = 99;
    constexpr uint32_t kScaleByte = 100;
    constexpr uint32_t kGravityScaleByte = 8;
    struct Case {
        uint8_t code;
        Math::Vector4 expected;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0}},    {1, {490, 0, 0, 0}},  {2, {-490, 0, 0, 0}}, {3, {0, 490, 0, 0}},
        {4, {0, -490, 0, 0}}, {5, {0, 0, 490, 0}},  {6, {0, 0, -490, 0}}, {7, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        G1MGridClothSpec spec = Grid(2, 2);
        const float one = 1.0f, half = 0.5f;
        std::memcpy(&spec.parameters[kGravityScaleByte], &one, 4);
        std::memcpy(&spec.parameters[kScaleByte], &half, 4);
        spec.parameters[kDirectionByte] = c.code;
        OnePart part(spec);
        ASSERT_NE(part.part, nullptr);
        const Math::Vector4& g = part.part->GetLocalGravity();
        EXPECT_FLOAT_EQ(g.x, c.expected.x) << int{c.code};
        EXPECT_FLOAT_EQ(g.y, c.expected.y) << int{c.code};
        EXPECT_FLOAT_EQ(g.z, c.expected.z) << int{c.code};
    }
}

TEST(ClothSolverPart, AFlatClothHasFiniteCells)
{
    OnePart one(Grid(3, 3));
    ASSERT_NE(one.part, nullptr);
    // The 20 x 20 node box grows to 22 x 22 about its centre.
    const Math::Vector4& scale = one.part->GetCellScale();
    EXPECT_FLOAT_EQ(scale.x, 10.0f / 22.0f);
    EXPECT_FLOAT_EQ(scale.y, 10.0f / 22.0f);
    EXPECT_EQ(scale.z, 0.0f);  // no extent: one cell
    EXPECT_FLOAT_EQ(one.part->GetBoundsMin().y, -21.0f);
    EXPECT_FLOAT_EQ(one.part->GetBoundsMax().x, 21.0f);
    one.part->UpdateCellGrid();
    for (uint32_t i = 3; i < 9; ++i)
        EXPECT_EQ(one.part->GetNodeCellMasks()[i] >> 20, 1) << "every simulated node in z cell 0";
}

TEST(ClothSolverPart, EntriesWhoseIndicesLeaveTheirArraysAreRefused)
{
    struct Case {
        const char* name;
        void (*spoil)(G1MGridClothSpec&);
    };
    const Case cases[] = {
        {"link past the nodes", [](G1MGridClothSpec& s) { s.links[1].down = 4; }},
        {"link below -1", [](G1MGridClothSpec& s) { s.links[0].left = -2; }},
        {"range past the nodes", [](G1MGridClothSpec& s) { s.ranges = {{2, 4}}; }},
        {"range backwards", [](G1MGridClothSpec& s) { s.ranges = {{3, 2}}; }},
        {"tether node past the nodes", [](G1MGridClothSpec& s) { s.longRange = {{7, 0, 1.0f}}; }},
        {"tether anchor negative", [](G1MGridClothSpec& s) { s.longRange = {{2, -1, 1.0f}}; }},
        {"attach node past the nodes", [](G1MGridClothSpec& s) { s.pairs = {{4, 0}}; }},
        {"more fixed nodes than nodes", [](G1MGridClothSpec& s) { s.fixedCount = 5; }},
    };
    for (const Case& c : cases) {
        G1MGridClothSpec spec = Grid(2, 2);
        c.spoil(spec);
        GridRig rig(GridModel({spec}));
        ASSERT_NE(rig.model, nullptr) << c.name;
        EXPECT_EQ(rig.Create(), nullptr) << c.name;
    }
}

TEST(ClothSolverPart, ShapeRecordsResizeWithTheShapes)
{
    testsupport::G1MCollisionGroupSpec group;
    group.id = 1;
    group.shapes.resize(2);
    G1MGridClothSpec spec = Grid(2, 2);
    spec.groups = {0};
    GridRig rig(GridModel({spec}, {group}));
    ASSERT_NE(rig.model, nullptr);
    CClothNuno3Part* part = rig.Create(0, false, 2);
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->GetShapeCount(), 2u);
    EXPECT_EQ(part->GetShapeRecordCapacity(), 2u);
    EXPECT_NE(part->GetPartFlags() & qmgl::ClothSolverFlag::kInitShapeRecords, 0u);
    ASSERT_NE(part->GetShapeRecords(2), nullptr);

    // The same count allocates nothing and keeps the records.
    qmgl::ClothSolverShapeRecord* records = part->GetShapeRecords(0);
    const int32_t live = rig.allocator.LiveCount();
    EXPECT_TRUE(part->ResizeShapeRecords());
    EXPECT_EQ(part->GetShapeRecords(0), records);
    EXPECT_EQ(rig.allocator.LiveCount(), live);

    // Adding a shape the records cannot follow (their allocation fails)
    // takes it back: null, the old records and capacity kept.
    clothtest::ScriptedAttachment other;
    const uint8_t* source = part->GetShape(0)->source;
    rig.allocator.FailNext(1);
    EXPECT_EQ(part->AddCollisionShape(source, &other), nullptr);
    EXPECT_EQ(part->GetShapeCount(), 2u);
    EXPECT_EQ(part->GetShapeRecords(0), records);
    EXPECT_EQ(part->GetShapeRecordCapacity(), 2u);
    // Otherwise the records follow every change of the list.
    ASSERT_NE(part->AddCollisionShape(source, &other), nullptr);
    EXPECT_EQ(part->GetShapeRecordCapacity(), 3u);
    part->RemoveCollisionShapesOf(&other);
    EXPECT_EQ(part->GetShapeRecordCapacity(), 2u);
    part->SetCollisionGroupEnabled(1, 0);
    EXPECT_EQ(part->GetShapeRecordCapacity(), 2u);

    // No shapes: no array.
    part->RemoveCollisionShapesOf(&rig.attachment);
    part->RemoveShapeAndResize(source);
    EXPECT_EQ(part->GetShapeCount(), 0u);
    EXPECT_EQ(part->GetShapeRecordCapacity(), 0u);
    EXPECT_EQ(part->GetShapeRecords(0), nullptr);
    part->ReleaseReference();
}

TEST(ClothSolverPart, RootScaleAndSettleRequests)
{
    OnePart one(Grid(2, 2));
    ASSERT_NE(one.part, nullptr);
    Math::Matrix44 m{};
    m.r[0] = {0.9995f, 0, 0, 0};
    m.r[1] = {0, 0.9995f, 0, 0};
    m.r[2] = {0, 0, 0.9995f, 0};
    m.r[3] = {0, 0, 0, 1};
    one.part->UpdateRootScale(m);
    EXPECT_EQ(one.part->GetUniformScale(), 1.0f);
    m.r[0].x = m.r[1].y = m.r[2].z = 2.0f;
    one.part->UpdateRootScale(m);
    EXPECT_EQ(one.part->GetUniformScale(), 2.0f);

    one.part->RequestSettle(3.0f);
    EXPECT_EQ(one.part->GetSettleTimeOverride(), 3.0f);
    EXPECT_NE(one.part->GetFlags() & qmgl::ClothPartFlag::kScaledReset, 0u);

    EXPECT_TRUE(one.part->StartProfiling(4));
    ASSERT_NE(one.part->GetProfiler(), nullptr);
    // The rig checks that Destroy released the profiler.
}

TEST(ClothSolverPart, RecordListDropsAppendsWhenFull)
{
    qmgl::ClothRecordList list;
    const int32_t values[3] = {7, 8, 9};
    list.Append(values);  // no storage: nothing
    EXPECT_EQ(list.count, 0);
    uint8_t storage[130] = {};
    list.Init(storage, sizeof(storage));
    EXPECT_EQ(list.capacity, 2);
    for (int k = 0; k < 3; ++k)
        list.Append(values);
    EXPECT_EQ(list.count, 2);
    int32_t word = 0;
    std::memcpy(&word, storage + 60 + 40, 4);
    EXPECT_EQ(word, 9);
    EXPECT_EQ(storage[120], 0);  // the third append was dropped
}

TEST(ClothSolverPart, TheSolverNameIsTheSameClass)
{
    static_assert(std::is_same_v<qmgl::CClothSolverPart, CClothNuno3Part>);
    OnePart one(Grid(2, 2));
    qmgl::CClothSolverPart* solver = one.part;
    ASSERT_NE(solver, nullptr);
    EXPECT_EQ(solver->GetNodeCount(), 4u);
}

}  // namespace
