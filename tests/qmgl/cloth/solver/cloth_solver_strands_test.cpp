// The hair passes of the solver part: the surface plane push, strand bases,
// curves and layering, and the anchor limits, on records the tests fill.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../cloth_mesh_rig.h"
#include "qmgl/cloth/solver/cloth_solver_strands.h"

namespace {

using Math::Vector4;
using qmgl::CClothNuno3Part;

void ExpectNear(const Vector4& v, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-4f) << what;
    EXPECT_NEAR(v.y, y, 1e-4f) << what;
    EXPECT_NEAR(v.z, z, 1e-4f) << what;
}

// A mesh part of `n` free nodes (node 0 fixed when `fixedFirst`).
struct HairRig {
    clothtest::MeshSpec spec;
    clothtest::MeshRig rig;
    CClothNuno3Part* part = nullptr;
    HairRig(uint32_t n, bool fixedFirst)
    {
        for (uint32_t i = 0; i < n; ++i)
            spec.AddNode(0.0f, -static_cast<float>(i), 0.0f, fixedFirst && i == 0, i == 0 ? -1 : int32_t(i) - 1);
        part = rig.Create(spec);
    }
    Vector4& At(uint32_t i) { return part->GetPositions()[i]; }
};

TEST(ClothStrandPasses, SurfacePlanePushMovesInsideNodesOntoThePlaneAndNearOnesPartWay)
{
    struct Case {
        float height;  // the node's height above the plane y = 0
        bool contact;
        float after;
    };
    const Case cases[] = {
        {-3.0f, true, 0.0f},   // inside: onto the plane
        {0.0f, true, 0.0f},    // on it
        {0.5f, true, 0.25f},   // half the margin out: half of the way
        {1.0f, false, 1.0f},   // at the margin: untouched
        {4.0f, false, 4.0f},
    };
    for (const Case& c : cases) {
        Vector4 node{2.0f, c.height, -1.0f, 1.0f};
        const bool hit = CClothNuno3Part::PushToSurfacePlane(node, Vector4{0, 0, 0, 1}, Vector4{0, 1, 0, 0}, 1.0f);
        EXPECT_EQ(hit, c.contact) << c.height;
        ExpectNear(node, 2.0f, c.after, -1.0f, "pushed node");
        EXPECT_EQ(node.w, 1.0f);
    }
    // A zero margin never divides by zero.
    Vector4 node{0.0f, -1.0f, 0.0f, 1.0f};
    EXPECT_TRUE(CClothNuno3Part::PushToSurfacePlane(node, Vector4{0, 0, 0, 1}, Vector4{0, 1, 0, 0}, 0.0f));
    ExpectNear(node, 0.0f, 0.0f, 0.0f, "zero margin");
}

TEST(ClothStrandPasses, StrandBasesFollowRootMiddleAndTip)
{
    HairRig r(3, false);
    const uint32_t list[] = {0, 1, 2};
    qmgl::ClothStrand strands[2];
    for (auto& s : strands) {
        s.nodes = list;
        s.nodeCount = 3;
        s.root = 0;
        s.tip = 2;
    }
    r.part->SetStrands(strands, 2);
    // Bent: root (0, 10), middle (1, 5), tip (0, 0).
    r.At(0) = Vector4{0, 10, 0, 1};
    r.At(1) = Vector4{1, 5, 0, 1};
    r.At(2) = Vector4{0, 0, 0, 1};
    r.part->UpdateStrandBases(false);
    ExpectNear(strands[0].axis, 0, 1, 0, "axis from tip to root");
    EXPECT_NEAR(strands[0].length, 10.0f, 1e-4f);
    // ((A + E) / 2 - M) x axis = (-1, 0, 0) x (0, 1, 0).
    ExpectNear(strands[0].normal, 0, 0, -1, "normal across the bend");
    ExpectNear(strands[0].binormal, -1, 0, 0, "binormal");
    ExpectNear(strands[0].origin, 0, 0, 0, "origin at the tip");
    // Straight: the normal falls back to +y, or to +z along y, always
    // square to the axis; root on tip: the axis to +x.
    r.At(0) = Vector4{10, 0, 0, 1};
    r.At(1) = Vector4{5, 0, 0, 1};
    r.part->UpdateStrandBases(false);
    ExpectNear(strands[1].normal, 0, 1, 0, "straight strand normal");
    ExpectNear(strands[1].binormal, 0, 0, 1, "straight strand binormal");
    r.At(0) = Vector4{0, 10, 0, 1};
    r.At(1) = Vector4{0, 5, 0, 1};
    r.part->UpdateStrandBases(false);
    ExpectNear(strands[1].normal, 0, 0, 1, "normal of a strand along y");
    ExpectNear(strands[1].binormal, 1, 0, 0, "binormal of a strand along y");
    r.At(0) = r.At(2);
    r.part->UpdateStrandBases(false);
    ExpectNear(strands[0].axis, 1, 0, 0, "degenerate axis");
    EXPECT_EQ(strands[0].length, 0.0f);
    // A list position past the list leaves the strand as it was.
    strands[1].tip = 7;
    strands[1].origin = Vector4{9, 9, 9, 1};
    r.part->UpdateStrandBases(false);
    ExpectNear(strands[1].origin, 9, 9, 9, "untouched");
}

TEST(ClothStrandPasses, CurveEvaluationPassesThroughItsPointsAndClampsItsSegment)
{
    qmgl::ClothSplinePoint points[4] = {};
    const float ys[] = {0.0f, 2.0f, 1.0f, 5.0f};
    for (int i = 0; i < 4; ++i) {
        points[i].axis[0].a = static_cast<float>(i);
        points[i].axis[1].a = ys[i];
    }
    qmgl::BuildNaturalCubicSpline(points, 4);
    qmgl::ClothStrandCurve curve{3, points, 4};
    for (int i = 0; i < 4; ++i)
        ExpectNear(CClothNuno3Part::EvaluateStrandCurve(curve, static_cast<float>(i)), float(i), ys[i], 0, "point");
    // Below the first segment the first cubic extends; x is linear here.
    EXPECT_NEAR(CClothNuno3Part::EvaluateStrandCurve(curve, -0.5f).x, -0.5f, 1e-4f);
    EXPECT_EQ(CClothNuno3Part::EvaluateStrandCurve(curve, 1.5f).w, 1.0f);
    const qmgl::ClothStrandCurve empty{};
    ExpectNear(CClothNuno3Part::EvaluateStrandCurve(empty, 1.0f), 0, 0, 0, "empty curve");
}

// One strand down the y axis: list position j is node j at y = 10 - j,
// root at position 0 (fixed), tip at the last.
struct StrandRig {
    HairRig hair;
    std::vector<uint32_t> list;
    std::vector<qmgl::ClothSplinePoint> points;
    qmgl::ClothStrand strand;
    explicit StrandRig(uint32_t n) : hair(n, true), points(n)
    {
        for (uint32_t i = 0; i < n; ++i) {
            list.push_back(i);
            hair.At(i) = Vector4{0.0f, 10.0f - float(i), 0.0f, 1.0f};
        }
        strand.nodes = list.data();
        strand.nodeCount = n;
        strand.root = 0;
        strand.tip = static_cast<uint16_t>(n - 1);
        strand.compressFirst = 0;
        strand.layerEnd = 0;
        strand.sideLimit = 100.0f;
        strand.curve.segments = points.data();
        strand.curve.capacity = static_cast<int32_t>(n);
        hair.part->SetStrands(&strand, 1);
        qmgl::ClothStrandParameters p;
        p.strands = 1;
        hair.part->SetStrandParameters(p);
    }
};

TEST(ClothStrandPasses, LayeringCompressesOnlyStrandsReachingPastTheirLength)
{
    // Compressing measures from the tip along the axis (tip to root); the
    // strand's length is root to tip (10). Node 1 pulled up past the root
    // reaches farther than length - 1, so the free nodes are drawn in.
    StrandRig a(11);
    a.hair.At(1) = Vector4{0.0f, 12.0f, 0.0f, 1.0f};
    a.hair.At(5) = Vector4{1.0f, 5.0f, 0.0f, 1.0f};  // a bend gives the basis a normal
    a.hair.part->LayerStrands();
    // k = (10 - 1) / 12: node 1 ends 9 above the tip, the rest in scale,
    // their offsets across the axis kept.
    ExpectNear(a.hair.At(1), 0.0f, 9.0f, 0.0f, "farthest node");
    ExpectNear(a.hair.At(2), 0.0f, 6.0f, 0.0f, "next node");
    ExpectNear(a.hair.At(5), 1.0f, 3.75f, 0.0f, "bent node");
    ExpectNear(a.hair.At(0), 0.0f, 10.0f, 0.0f, "fixed root");
    EXPECT_EQ(a.strand.curve.segmentCount, 9u);  // tip - 1 down to 0: ten points

    // All nodes from compress first on within length - 1 of the tip: not
    // compressed.
    StrandRig b(11);
    b.strand.compressFirst = 1;
    b.hair.At(1) = Vector4{0.0f, 8.5f, 0.0f, 1.0f};
    b.hair.part->LayerStrands();
    for (uint32_t i = 1; i < 11; ++i)
        EXPECT_NEAR(b.hair.At(i).y, i == 1 ? 8.5f : 10.0f - float(i), 1e-4f) << i;

    // The switch off: nothing at all.
    StrandRig c(11);
    c.hair.At(1) = Vector4{0.0f, 12.0f, 0.0f, 1.0f};
    c.hair.part->SetStrandParameters(qmgl::ClothStrandParameters{});
    c.hair.part->LayerStrands();
    EXPECT_EQ(c.hair.At(1).y, 12.0f);
}

// One fixed strand of list positions 0-5 down the y axis from y = 5 to the
// tip at y = 0, and one free node at list position 6.
struct LayerRig {
    clothtest::MeshSpec spec;
    clothtest::MeshRig rig;
    CClothNuno3Part* part = nullptr;
    uint32_t list[7] = {0, 1, 2, 3, 4, 5, 6};
    qmgl::ClothSplinePoint points[7] = {};
    qmgl::ClothStrand strand;
    explicit LayerRig(const Vector4& free, float layerOffset)
    {
        for (uint32_t j = 0; j < 6; ++j)
            spec.AddNode(0.0f, 5.0f - float(j), 0.0f, true);
        spec.AddNode(free.x, free.y, free.z, false);
        part = rig.Create(spec);
        for (uint32_t j = 0; j < 6; ++j)
            part->GetPositions()[j] = Vector4{0.0f, 5.0f - float(j), 0.0f, 1.0f};
        part->GetPositions()[6] = free;
        strand.nodes = list;
        strand.nodeCount = 7;
        strand.root = 0;
        strand.tip = 5;
        strand.compressFirst = 0;
        strand.layerEnd = 6;
        strand.sideLimit = 100.0f;
        strand.curve = qmgl::ClothStrandCurve{0, points, 7};
        part->SetStrands(&strand, 1);
        qmgl::ClothStrandParameters prm;
        prm.strands = 1;
        prm.layerOffset = layerOffset;
        part->SetStrandParameters(prm);
    }
};

TEST(ClothStrandPasses, LayeringLiftsNearNodesOntoTheStrandSurfaceOnly)
{
    // One strand: its side is +z, its curve runs up +y, so its surface
    // normal is -x and the layer plane lies at x = -0.5.
    struct Case {
        float x;
        float expectX;
    };
    const Case cases[] = {
        {2.0f, -0.5f},   // behind the layer: onto it
        {7.0f, -0.5f},   // 7 from the strand: still layered
        {8.0f, 8.0f},    // beyond 7.5: left alone
        {-1.0f, -1.0f},  // already in front of the layer
    };
    for (const Case& c : cases) {
        LayerRig r(Vector4{c.x, 3.0f, 0.0f, 1.0f}, 0.5f);
        r.part->LayerStrands();
        ExpectNear(r.part->GetPositions()[6], c.expectX, 3.0f, 0.0f, "layered node");
        // The curve runs through the tip - 1 .. compress first nodes.
        EXPECT_EQ(r.strand.curve.segmentCount, 4u);
        ExpectNear(CClothNuno3Part::EvaluateStrandCurve(r.strand.curve, 2.5f), 0.0f, 3.5f, 0.0f, "curve");
    }
}

TEST(ClothStrandPasses, StraighteningSpreadsTheInnerNodesEvenly)
{
    StrandRig a(6);
    a.strand.compressFirst = 5;  // nothing to compress or fit
    a.strand.tip = 5;
    a.strand.straightenFirst = 1;
    a.strand.straightenLast = 5;
    // Between y = 9 and y = 5: bunched nodes with a sideways offset.
    a.hair.At(2) = Vector4{1.0f, 8.9f, 0.0f, 1.0f};
    a.hair.At(3) = Vector4{0.0f, 8.8f, 2.0f, 1.0f};
    a.hair.At(4) = Vector4{0.0f, 5.1f, 0.0f, 1.0f};
    a.hair.part->LayerStrands();
    ExpectNear(a.hair.At(2), 1.0f, 8.0f, 0.0f, "first inner");
    ExpectNear(a.hair.At(3), 0.0f, 7.0f, 2.0f, "second inner");
    ExpectNear(a.hair.At(4), 0.0f, 6.0f, 0.0f, "third inner");
    ExpectNear(a.hair.At(5), 0.0f, 5.0f, 0.0f, "end kept");
}

TEST(ClothStrandPasses, AnchorLimitsHoldNodesWithinTheirReach)
{
    struct Case {
        const char* name;
        uint32_t flags;
        bool all;
        float selector;
        float expectDistance;  // the node's distance from its anchor after
    };
    // Node 1 starts 10 from its anchor, anchor distance 4; b = (2 - 1) x
    // (0 x 0.25 + 1) = 1, anchor scale 1, shape softness 0.5 (next 0.2).
    const Case cases[] = {
        {"no flag, not for all", 0u, false, 0.0f, 10.0f},
        {"no flag, for all", 0u, true, 0.0f, 4.0f},
        {"shape rule, own softness", 0x40000u, false, 0.0f, 0.25f},
        {"shape rule, next softness", 0x40000u, false, 0.7f, 0.64f},
        {"shape rule for all", 0x40000u, true, 0.0f, 1.0f},
        {"averaged", 0x400000u, false, 0.0f, 2.125f},
    };
    for (const Case& c : cases) {
        HairRig r(2, true);
        qmgl::ClothBodyShape shapes[2] = {};
        shapes[0].softness = 0.5f;
        shapes[0].next = 1;
        shapes[0].previous = -1;
        shapes[1].softness = 0.2f;
        shapes[1].next = -1;
        shapes[1].previous = 0;
        r.part->SetBodyShapes(shapes, 2);
        qmgl::ClothMeshState* mesh = r.part->GetMeshState();
        mesh->nodeRecords[1].flags = c.flags;
        mesh->nodeRecords[1].weight = 4.0f;
        mesh->bindings[1].entryCount = 1;
        mesh->bindings[1].entry[0].segment = 0;
        mesh->bindings[1].entry[0].axisPosition = c.selector;
        const Vector4 anchors[2] = {Vector4{0, 0, 0, 1}, Vector4{0, 0, 0, 0.5f}};
        r.part->SetAnchorPositions(anchors);
        qmgl::ClothStrandParameters prm;
        prm.anchorForAll = c.all ? 1 : 0;
        r.part->SetStrandParameters(prm);
        r.At(1) = Vector4{6.0f, 8.0f, 0.0f, 1.0f};
        r.part->ApplyAnchorLimits();
        const Vector4 p = r.At(1);
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), c.expectDistance, 1e-4f) << c.name;
        EXPECT_NEAR(p.x * 8.0f - p.y * 6.0f, 0.0f, 1e-4f) << c.name << ": along the same line";
        if (c.expectDistance < 10.0f) {
            EXPECT_EQ(p.w, 0.5f) << c.name << ": w from the anchor";
        }
    }
}

// A body shape along x from `origin`, `length` long, of one radius.
qmgl::ClothBodyShape ClothSolverStrandsShape(float originX, float length, float radius, float maxRadius, int32_t previous)
{
    qmgl::ClothBodyShape s{};
    s.length = length;
    s.maxRadius = maxRadius;
    s.radiusBase = s.radiusTip = s.radiusSplit = radius;
    s.split = 0.5f;
    s.previous = previous;
    s.next = -1;
    s.lowerBoundOffset = -100.0f;
    for (int r = 0; r < 4; ++r) {
        s.toLocal.r[r] = Vector4{r == 0 ? 1.0f : 0.0f, r == 1 ? 1.0f : 0.0f, r == 2 ? 1.0f : 0.0f, r == 3 ? 1.0f : 0.0f};
        s.toPart.r[r] = s.toLocal.r[r];
    }
    s.toLocal.r[3].x = -originX;
    s.toPart.r[3].x = originX;
    return s;
}

void Candidate(qmgl::ClothNodeBinding& b, int entry, int32_t shape, float base)
{
    b.entryCount = entry + 1;
    qmgl::ClothBindingEntry& e = b.entry[entry];
    e = qmgl::ClothBindingEntry{};
    e.segment = shape;
    e.axisCoord = 5.0f;
    e.direction[0] = 1.0f;
    e.radialDistance = base;
}

qmgl::ClothStrandParameters BodyParameters()
{
    qmgl::ClothStrandParameters p;
    p.bodyShapes = 1;
    p.reach = 100.0f;  // no axial clamp
    p.surfaceScale = 1.0f;
    p.radiusGain = 1.0f;
    p.spreadDegrees = 60.0f;
    return p;
}

TEST(ClothBodyShapes, NodesAreHeldOnTheSurfaceAndKeepTheNearestShape)
{
    struct Case {
        const char* name;
        Vector4 start;
        float base;          // the first candidate's base radius
        Vector4 expect;
        int32_t nearest;
        float nearestRadius; // -1: left as it was
        bool contact;
    };
    // ClothSolverStrandsShape 0 from x = 0, radius 2; shape 1 from x = 20, radius 3.
    const Case cases[] = {
        {"on the axis: skipped", {5, 0, 0, 1}, 0.0f, {5, 0, 0, 1}, 0, -1.0f, false},
        {"inside: onto the surface", {5, 1, 0, 1}, 0.0f, {5, 2, 0, 1}, 0, 2.0f, true},
        {"outside the limit radius: drawn in", {5, 4, 0, 1}, 0.0f, {5, 2, 0, 1}, 0, 2.0f, false},
        {"inside, off the preferred side", {5, 0, 1, 1}, 0.0f, {5, 2, 2, 1}, 0, 2.0f, true},
        {"between: the first is nearer", {8, 3, 0, 1}, 5.0f, {8, 3, 0, 1}, 0, 2.0f, false},
        {"between: the second is nearer", {12, 3, 0, 1}, 5.0f, {12, 3, 0, 1}, 1, 3.0f, false},
    };
    for (const Case& c : cases) {
        HairRig r(2, true);
        qmgl::ClothBodyShape shapes[2] = {ClothSolverStrandsShape(0.0f, 10.0f, 2.0f, 10.0f, -1), ClothSolverStrandsShape(20.0f, 10.0f, 3.0f, 10.0f, -1)};
        shapes[0].maxRadius = c.base > 0.0f ? 10.0f : 2.0f;
        r.part->SetBodyShapes(shapes, 2);
        r.part->SetStrandParameters(BodyParameters());
        qmgl::ClothNodeBinding& b = r.part->GetMeshState()->bindings[1];
        Candidate(b, 0, 0, c.base);
        Candidate(b, 1, 1, c.base);
        b.nearestShape = 7;
        b.nearestRadius = -1.0f;
        r.part->GetMeshState()->nodeRecords[1].flags = 0;
        r.part->GetContactFlags()[1] = 0;
        r.At(1) = c.start;
        r.part->ApplyBodyShapes();
        ExpectNear(r.At(1), c.expect.x, c.expect.y, c.expect.z, c.name);
        EXPECT_EQ(b.nearestShape, c.nearest) << c.name;
        EXPECT_NEAR(b.nearestRadius, c.nearestRadius, 1e-5f) << c.name;
        EXPECT_EQ((r.part->GetContactFlags()[1] & 16u) != 0, c.contact) << c.name;
    }
    // An excluded node and a switched-off pass leave the node alone.
    for (int k = 0; k < 2; ++k) {
        HairRig r(2, true);
        qmgl::ClothBodyShape shape = ClothSolverStrandsShape(0.0f, 10.0f, 2.0f, 2.0f, -1);
        r.part->SetBodyShapes(&shape, 1);
        qmgl::ClothStrandParameters p = BodyParameters();
        p.bodyShapes = k == 0 ? 1 : 0;
        r.part->SetStrandParameters(p);
        Candidate(r.part->GetMeshState()->bindings[1], 0, 0, 0.0f);
        r.part->GetMeshState()->nodeRecords[1].flags = k == 0 ? 0x20000u : 0u;
        r.At(1) = Vector4{5, 1, 0, 1};
        r.part->ApplyBodyShapes();
        ExpectNear(r.At(1), 5, 1, 0, "left alone");
    }
}

TEST(ClothBodyShapes, SpreadPullsTouchingPairsWiderThanTheAngleTogetherBySixtyPercent)
{
    struct Case {
        const char* name;
        float angleB;  // degrees around the shape; node a sits at 0
        bool contact;
        bool moves;
    };
    const Case cases[] = {
        {"wider than 60 degrees", 120.0f, true, true},
        {"within 60 degrees", 40.0f, true, false},
        {"no contact", 120.0f, false, false},
    };
    for (const Case& c : cases) {
        clothtest::MeshSpec spec;
        spec.AddNode(0, 0, 0, true);
        spec.AddNode(5, 2, 0, false);
        spec.AddNode(5, 0, 2, false);
        spec.distance.push_back(qmgl::ClothMeshDistanceSource{1, 2, 0, {}});
        clothtest::MeshRig rig;
        CClothNuno3Part* part = rig.Create(spec);
        ASSERT_NE(part, nullptr);
        // Radius 2 everywhere, a previous link: no surface push, no caps.
        qmgl::ClothBodyShape shapes[2] = {ClothSolverStrandsShape(0.0f, 10.0f, 2.0f, 2.0f, 1), ClothSolverStrandsShape(-10.0f, 10.0f, 2.0f, 2.0f, -1)};
        part->SetBodyShapes(shapes, 2);
        qmgl::ClothStrandParameters prm = BodyParameters();
        prm.surfaceScale = 0.9f;  // nodes on the surface get no push of their own
        part->SetStrandParameters(prm);
        const float rad = c.angleB * 3.14159265f / 180.0f;
        Vector4* pos = part->GetPositions();
        pos[1] = Vector4{5, 2, 0, 1};
        pos[2] = Vector4{5, 2 * std::cos(rad), 2 * std::sin(rad), 1};
        const Vector4 b0 = pos[2];
        for (uint32_t n = 1; n < 3; ++n) {
            Candidate(part->GetMeshState()->bindings[n], 0, 0, 0.0f);
            part->GetMeshState()->nodeRecords[n].flags = 0;
            part->GetMeshState()->nodeRecords[n].parent = -1;
            part->GetContactFlags()[n] = c.contact && n == 1 ? 16u : 0u;
        }
        part->ApplyBodyShapes();
        if (!c.moves) {
            ExpectNear(pos[1], 5, 2, 0, c.name);
            ExpectNear(pos[2], b0.x, b0.y, b0.z, c.name);
            continue;
        }
        // Targets at 30 and 90 degrees; 60 % of the way there.
        const float s30 = 0.5f, c30 = std::sqrt(3.0f) * 0.5f;
        EXPECT_NEAR(pos[1].y, 2.0f + 0.6f * (2 * c30 - 2.0f), 2e-3f) << c.name;
        EXPECT_NEAR(pos[1].z, 0.6f * (2 * s30), 2e-3f) << c.name;
        EXPECT_NEAR(pos[2].y, b0.y + 0.6f * (0.0f - b0.y), 2e-3f) << c.name;
        EXPECT_NEAR(pos[2].z, b0.z + 0.6f * (2.0f - b0.z), 2e-3f) << c.name;
        EXPECT_EQ(pos[1].x, 5.0f);
    }
}

}  // namespace

namespace {

TEST(ClothBodyShapes, CapNodesStayOutsideTheAnchorPlane)
{
    // A node near the base cap of a linked shape: the surface pass puts it
    // at (1, 2, 0); the cap pass then keeps it 0.95 R out of the centre
    // towards its anchor.
    struct Case {
        Vector4 anchor;
        Vector4 expect;
    };
    const Case cases[] = {
        {{-10, 0, 0, 1}, {-1.9f, 2, 0, 1}},
        {{10, 0, 0, 1}, {1.9f, 2, 0, 1}},
        {{0, 10, 0, 1}, {1, 2, 0, 1}},  // already beyond the plane
        {{0, 0, 0, 1}, {1, 2, 0, 1}},   // anchor on the centre: no direction
    };
    for (const Case& c : cases) {
        HairRig r(2, true);
        qmgl::ClothBodyShape shapes[2] = {ClothSolverStrandsShape(0.0f, 10.0f, 2.0f, 2.0f, 1), ClothSolverStrandsShape(-10.0f, 10.0f, 2.0f, 2.0f, -1)};
        r.part->SetBodyShapes(shapes, 2);
        r.part->SetStrandParameters(BodyParameters());
        Candidate(r.part->GetMeshState()->bindings[1], 0, 0, 0.0f);
        r.part->GetMeshState()->nodeRecords[1].flags = 0;
        r.part->GetMeshState()->nodeRecords[1].parent = -1;
        const Vector4 anchors[2] = {Vector4{0, 0, 0, 1}, c.anchor};
        r.part->SetAnchorPositions(anchors);
        r.At(1) = Vector4{1, 1, 0, 1};
        r.part->ApplyBodyShapes();
        ExpectNear(r.At(1), c.expect.x, c.expect.y, c.expect.z, "cap node");
    }
}

}  // namespace
