// Contact records, the triangle-contact buffers and feature codes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "../collision_test_util.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/contact_features.h"

namespace {

using collisiontest::Near3;
using Math::Vector4;
using namespace qmgl;
using namespace qmgl::collision;

CCollisionTriangle NumberedTriangle(float n)
{
    CCollisionTriangle t;
    t.v[0] = Vector4{n, 0, 0, 0};
    t.v[1] = Vector4{n, 1, 0, 0};
    t.v[2] = Vector4{n, 0, 1, 0};
    t.plane.plane = Vector4{1, 0, 0, -n};
    return t;
}

TEST(ContactBuffer, AFullBufferKeepsItsFirst63AndTheLatestAndCountsTheRest)
{
    auto plain = std::make_unique<S_TRIANGLE_CONTACT_BUFFER>();
    auto indexed = std::make_unique<S_INDEXED_CONTACT_BUFFER>();
    const uint16_t numbers[3] = {7, 8, 9};
    for (int i = 0; i < 70; ++i) {
        const float n = static_cast<float>(i);
        AppendTriangleContact(plain.get(), NumberedTriangle(n), Vector4{n, 0, 0, 1}, Vector4{0, n, 0, 1});
        AppendIndexedContact(indexed.get(), NumberedTriangle(n), Vector4{n, 0, 0, 1}, Vector4{0, n, 0, 1}, numbers,
                             static_cast<uint64_t>(i), 0x123);
        if (i == 0) {
            EXPECT_EQ(plain->count, 1u);
            EXPECT_EQ(plain->entries[0].pointOnShape.w, 0.0f) << "stored points have w 0";
            EXPECT_EQ(plain->entries[0].pointOnTriangle.w, 0.0f);
        }
    }
    EXPECT_EQ(plain->count, 64u);
    EXPECT_EQ(plain->droppedCount, 6u);
    EXPECT_EQ(indexed->count, 64u);
    EXPECT_EQ(indexed->droppedCount, 6u);
    for (int i = 0; i < 63; ++i) {
        EXPECT_EQ(plain->entries[i].pointOnShape.x, static_cast<float>(i));
        EXPECT_EQ(indexed->entries[i].triangleNumber, static_cast<uint64_t>(i));
    }
    EXPECT_EQ(plain->entries[63].pointOnShape.x, 69.0f);
    EXPECT_EQ(plain->entries[63].triangle.v[0].x, 69.0f);
    EXPECT_EQ(indexed->entries[63].triangleNumber, 69u);
    EXPECT_EQ(indexed->entries[63].vertexNumbers[2], 9u);
    EXPECT_EQ(indexed->entries[63].shapeFeature, 0x123u);
}

TEST(FeatureCodes, OrderingAnEdgeCode)
{
    const FeatureCode high = FeatureCode{0xABC} << 40;  // bits above the fields stay
    struct Case {
        const char* name;
        FeatureCode code;
        FeatureCode expected;
    } cases[] = {
        {"9 then 4 is swapped", MakeFeature(kFeatureEdge, 9, 4) | high, MakeFeature(kFeatureEdge, 4, 9) | high},
        {"4 then 9 stays", MakeFeature(kFeatureEdge, 4, 9), MakeFeature(kFeatureEdge, 4, 9)},
        {"a vertex code stays", MakeFeature(kFeatureVertex, 9, 4), MakeFeature(kFeatureVertex, 9, 4)},
        {"a face code stays", MakeFeature(kFeatureFace, 9, 4), MakeFeature(kFeatureFace, 9, 4)},
        {"a second number of 16384 never counts as smaller", MakeFeature(kFeatureEdge, 9, 16384),
         MakeFeature(kFeatureEdge, 9, 16384)},
    };
    for (const Case& c : cases) {
        FeatureCode code = c.code;
        OrderEdgeFeature(&code);
        EXPECT_EQ(code, c.expected) << c.name;
    }
    // Vertex numbers are cut to 14 bits: 16384 + 5 aliases 5 in a vertex code.
    EXPECT_EQ(MakeFeature(kFeatureVertex, 16384 + 5), MakeFeature(kFeatureVertex, 5));
    EXPECT_EQ(FirstIndexOf(MakeFeature(kFeatureEdge, 16389, 3)), 5u);
}

TEST(FeatureCodes, SwappingAPairResultTwiceRestoresIt)
{
    S_CONTACT contact;
    contact.pointOnFirst = Vector4{1, 2, 3, 1};
    contact.pointOnSecond = Vector4{4, 5, 6, 1};
    contact.normal = Vector4{0, 1, 0, 0.5f};
    contact.firstFeature = 11;
    contact.secondFeature = 22;
    S_CONTACT swapped = contact;
    SwapPairResult(&swapped);
    EXPECT_TRUE(Near3(swapped.pointOnFirst, contact.pointOnSecond, 0.0f));
    EXPECT_TRUE(Near3(swapped.normal, Vector4{0, -1, 0, 0}, 0.0f));
    EXPECT_EQ(swapped.normal.w, 0.5f);
    EXPECT_EQ(swapped.firstFeature, 22u);
    SwapPairResult(&swapped);
    EXPECT_EQ(std::memcmp(&swapped, &contact, sizeof(S_CONTACT)), 0);
}

class BoxFeatures : public ::testing::Test {
protected:
    BoxFeatures()
    {
        box.Set(Vector4{}, Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, Vector4{0, 0, 1, 0}, Vector4{1, 2, 3, 0});
    }
    CCollisionBox box;
};

TEST_F(BoxFeatures, ContactFeaturesFollowTheNormalAndThePoint)
{
    const float d = 0.70710678f;
    const float nearly = 0.99984770f;  // cos 1 degree
    const float slight = 0.01745241f;  // sin 1 degree
    struct Case {
        const char* name;
        Vector4 point;
        Vector4 normal;
        FeatureCode expected;
    } cases[] = {
        {"45 degrees between +X and +Y", {5, 5, 5, 0}, {d, d, 0, 0}, MakeFeature(kFeatureEdge, 28, 56)},
        {"the +Y face", {0, 2, 0, 0}, {0, 1, 0, 0}, kFeatureFace | (FeatureCode{16} << 8)},
        {"near +Y on the +X/+Y edge", {1, 2, 0.5f, 0}, {slight, nearly, 0, 0}, MakeFeature(kFeatureEdge, 28, 56)},
        {"near +Y on a corner", {1, 2, 3, 0}, {0, nearly, slight, 0},
         MakeFeature(kFeatureVertex, 56, 56)},
        {"a corner normal", {0, 0, 0, 0}, {-0.57735f, -0.57735f, -0.57735f, 0},
         MakeFeature(kFeatureVertex, 7, 14)},
    };
    for (const Case& c : cases) {
        FeatureCode code = 0;
        box.GetContactFeature(&code, c.point, c.normal);
        EXPECT_EQ(code, c.expected) << c.name;
    }
    FeatureCode untouched = 0x77;
    box.GetContactFeature(&untouched, Vector4{}, Vector4{0, 0, 0, 0});
    EXPECT_EQ(untouched, 0x77u) << "no decisive axis leaves the code";
}

TEST_F(BoxFeatures, SupportFeaturesAndFeaturePoints)
{
    Vector4 points[4];
    uint32_t codes[4];
    ASSERT_EQ(box.GetSupportFeature(points, codes, Vector4{0, 1, 0, 0}), 4);
    const uint32_t top[4] = {49, 56, 28, 21};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(codes[i], top[i]);
        EXPECT_EQ(points[i].y, 2.0f);
        EXPECT_EQ(points[i].w, 1.0f);
    }
    ASSERT_EQ(box.GetSupportFeature(points, codes, Vector4{1, 1, 0, 0}), 2);
    EXPECT_EQ(codes[0], 28u);
    EXPECT_EQ(codes[1], 56u);
    EXPECT_TRUE(Near3(points[0], Vector4{1, 2, -3, 0}, 0.0f));
    ASSERT_EQ(box.GetSupportFeature(points, codes, Vector4{-1, 1, 1, 0}), 1);
    EXPECT_EQ(codes[0], 1u | 16u | 32u);
    EXPECT_TRUE(Near3(points[0], Vector4{-1, 2, 3, 0}, 0.0f));

    uint16_t indices[4];
    Vector4 normal;
    float radius = -1;
    ASSERT_EQ(box.GetFeaturePoints(points, indices, &normal, &radius, kFeatureFace | (FeatureCode{4} << 8)), 4);
    EXPECT_TRUE(Near3(normal, Vector4{0, 0, -1, 0}, 0.0f));
    EXPECT_EQ(indices[0], 14u);
    EXPECT_EQ(radius, 0.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(points[i].z, -3.0f);
    EXPECT_EQ(box.GetFeaturePoints(points, indices, &normal, &radius, MakeFeature(kFeatureEdge, 28, 56)), 2);
    EXPECT_TRUE(Near3(points[1], Vector4{1, 2, 3, 0}, 0.0f));
    EXPECT_EQ(box.GetFeaturePoints(points, indices, &normal, &radius, MakeFeature(kFeatureVertex, 7)), 1);
    EXPECT_TRUE(Near3(points[0], Vector4{-1, -2, -3, 0}, 0.0f));
}

TEST(FeatureCodes, BoxHelpers)
{
    EXPECT_EQ(OppositeBoxFace(kBoxFaceNegY), kBoxFacePosY);
    EXPECT_EQ(OppositeBoxFace(kBoxFacePosZ), kBoxFaceNegZ);
    uint32_t first = 0;
    uint32_t second = 0;
    ASSERT_TRUE(ExpandBoxEdge(8 | 16, &first, &second));
    EXPECT_EQ(first, 28u);
    EXPECT_EQ(second, 56u);
    EXPECT_FALSE(ExpandBoxEdge(8, &first, &second));
    EXPECT_EQ(BoxVertexPartner(7), 14u);
    EXPECT_EQ(BoxVertexPartner(56), 56u);

    const CCollisionAabb bounds{Vector4{1, 2, 3, 0}, Vector4{-1, -2, -3, 0}};
    const uint32_t codes[2] = {7, 8 | 2 | 32};
    Vector4 corners[2];
    AabbCornersFromCodes(corners, bounds, codes, 2);
    EXPECT_TRUE(Near3(corners[0], Vector4{-1, -2, -3, 0}, 0.0f));
    EXPECT_TRUE(Near3(corners[1], Vector4{1, -2, 3, 0}, 0.0f));
    EXPECT_EQ(corners[1].w, 1.0f);
}

TEST(FeatureCodes, RoundShapes)
{
    CCollisionCapsule capsule;
    capsule.centre = Vector4{};
    capsule.axis = Vector4{0, 1, 0, 0};
    capsule.halfLength = 1;
    capsule.radius = 0.5f;
    CCollisionCylinder cylinder;
    static_cast<CCollisionAxialShape&>(cylinder) = capsule;

    FeatureCode code = FeatureCode{1} << 50;
    capsule.GetContactFeature(&code, Vector4{0.5f, 0, 0, 0}, Vector4{1, 0, 0, 0});
    EXPECT_EQ(code, MakeFeature(kFeatureEdge, 0, 1) | (FeatureCode{1} << 50)) << "the side keeps high bits";
    Vector4 points[4];
    uint16_t indices[4];
    Vector4 normal;
    float radius = 0;
    ASSERT_EQ(capsule.GetFeaturePoints(points, indices, &normal, &radius, code), 2);
    EXPECT_TRUE(Near3(points[0], Vector4{0, -1, 0, 0}, 0.0f));
    EXPECT_TRUE(Near3(points[1], Vector4{0, 1, 0, 0}, 0.0f));
    EXPECT_EQ(radius, 0.5f);

    code = FeatureCode{1} << 50;
    capsule.GetContactFeature(&code, Vector4{0, 1.5f, 0, 0}, Vector4{0, 1, 0, 0});
    EXPECT_EQ(code, MakeFeature(kFeatureVertex, 1)) << "an end clears every other bit";
    cylinder.GetContactFeature(&code, Vector4{0, -1, 0, 0}, Vector4{0, -1, 0, 0});
    EXPECT_EQ(code, MakeFeature(kFeatureCap, 0));
    ASSERT_EQ(cylinder.GetFeaturePoints(points, indices, &normal, &radius, code), 1);
    EXPECT_TRUE(Near3(points[0], Vector4{0, -1, 0, 0}, 0.0f));

    const CCollisionSphere sphere{Vector4{1, 2, 3, 0}, 4};
    code = ~FeatureCode{0};
    sphere.GetContactFeature(&code);
    EXPECT_EQ(code & 0x3FFFFF, FeatureCode{kFeatureVertex});
    EXPECT_EQ(code >> 22, ~FeatureCode{0} >> 22) << "only the kind and first index are written";
    ASSERT_EQ(sphere.GetFeaturePoints(points, indices, &normal, &radius, code), 1);
    EXPECT_EQ(radius, 4.0f);
    EXPECT_EQ(points[0].w, 1.0f);

    CCollisionTriangle triangle = NumberedTriangle(3);
    code = 0xFFFF00;
    triangle.GetContactFeature(&code);
    EXPECT_EQ(code, 0xC00000u);
    ASSERT_EQ(triangle.GetFeaturePoints(points, indices, &normal, &radius, code), 1);
    EXPECT_TRUE(Near3(points[0], Vector4{3, 1.0f / 3, 1.0f / 3, 0}, 1e-6f));
}

// A polyhedron block with two triangles over four vertices, and a mesh block
// with one triangle, built byte by byte.
class ShapeBlock : public CCollisionShapeData {
public:
    explicit ShapeBlock(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes))
    {
        SetBlock(m_bytes.data(), m_bytes.size());
    }
    void Destroy() override {}

private:
    std::vector<uint8_t> m_bytes;
};

void Put32(std::vector<uint8_t>* b, size_t at, uint32_t v)
{
    std::memcpy(b->data() + at, &v, 4);
}

void Put16(std::vector<uint8_t>* b, size_t at, uint16_t v)
{
    std::memcpy(b->data() + at, &v, 2);
}

void PutVertex(std::vector<uint8_t>* b, size_t at, float x, float y, float z)
{
    const float v[4] = {x, y, z, 1};
    std::memcpy(b->data() + at, v, 16);
}

std::vector<uint8_t> PolyhedronBlock()
{
    std::vector<uint8_t> b(64 + 12 + 4 * 16, 0);
    Put32(&b, 16, 2);   // triangles
    Put32(&b, 20, 64);  // triangle array
    Put32(&b, 24, 4);   // vertices
    Put16(&b, 28, 76);  // vertex array
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(b.data() + 64, triangles, sizeof(triangles));
    PutVertex(&b, 76, 0, 0, 0);
    PutVertex(&b, 92, 0, 0, 1);
    PutVertex(&b, 108, 1, 0, 0);
    PutVertex(&b, 124, 1, 0, 1);
    return b;
}

TEST(FeaturePoints, MeshAndPolyhedronCodesReadTheBlockAndRefuseIndicesOutsideIt)
{
    ShapeBlock polyhedronData(PolyhedronBlock());
    CCollisionPolyhedron polyhedron;
    polyhedron.matrix = Math::Matrix44{{{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {10, 0, 0, 1}}};
    polyhedron.data = &polyhedronData;

    Vector4 points[4];
    uint16_t indices[4];
    Vector4 normal;
    float radius = -1;
    ASSERT_EQ(polyhedron.GetFeaturePoints(points, indices, &normal, &radius, kFeatureFace | (FeatureCode{1} << 8)), 3);
    EXPECT_EQ(indices[2], 3u);
    EXPECT_TRUE(Near3(points[2], Vector4{9, 0, 1, 0}, 1e-6f)) << "vertex (1, 0, 1) placed";
    EXPECT_EQ(points[2].w, 1.0f);
    // (0, 0, 0) -> (1, 0, 0) -> (1, 0, 1) winds clockwise seen from +Y.
    EXPECT_TRUE(Near3(normal, Vector4{0, -1, 0, 0}, 1e-6f));
    EXPECT_EQ(radius, 0.0f);
    const FeatureCode indexed = kFeatureIndexedTriangle | (FeatureCode{1} << 8) | (FeatureCode{2} << 24) |
                                (FeatureCode{3} << 40);
    EXPECT_EQ(polyhedron.GetFeaturePoints(points, indices, &normal, &radius, indexed), 3);
    EXPECT_EQ(polyhedron.GetFeaturePoints(points, indices, &normal, &radius, MakeFeature(kFeatureEdge, 1, 2)), 2);
    EXPECT_EQ(polyhedron.GetFeaturePoints(points, indices, &normal, &radius, MakeFeature(kFeatureVertex, 3)), 1);

    struct Bad {
        const char* name;
        FeatureCode code;
    } bad[] = {
        {"triangle past the count", kFeatureFace | (FeatureCode{2} << 8)},
        {"vertex past the count", MakeFeature(kFeatureVertex, 4)},
        {"edge end past the count", MakeFeature(kFeatureEdge, 1, 900)},
        {"indexed vertex past the count", kFeatureIndexedTriangle | (FeatureCode{0xFFFF} << 8)},
    };
    for (const Bad& c : bad)
        EXPECT_EQ(polyhedron.GetFeaturePoints(points, indices, &normal, &radius, c.code), 0) << c.name;

    // A block whose counts promise more than it holds.
    std::vector<uint8_t> truncated = PolyhedronBlock();
    Put32(&truncated, 24, 1000);
    ShapeBlock truncatedData(truncated);
    polyhedron.data = &truncatedData;
    EXPECT_EQ(polyhedron.GetFeaturePoints(points, indices, &normal, &radius, MakeFeature(kFeatureVertex, 500)), 0);
    EXPECT_EQ(polyhedron.GetFeaturePoints(points, indices, &normal, &radius, MakeFeature(kFeatureVertex, 3)), 1);
    polyhedron.data = nullptr;
    EXPECT_EQ(polyhedron.GetFeaturePoints(points, indices, &normal, &radius, MakeFeature(kFeatureVertex, 0)), 0);

    std::vector<uint8_t> m(48 + 8 + 3 * 16, 0);
    Put32(&m, 24, 1);   // triangles
    Put32(&m, 28, 48);  // triangle array
    Put32(&m, 36, 56);  // vertex array (no count: bounded by the block)
    const uint16_t tri[3] = {0, 2, 1};
    std::memcpy(m.data() + 48, tri, sizeof(tri));
    PutVertex(&m, 56, 0, 0, 0);
    PutVertex(&m, 72, 1, 0, 0);
    PutVertex(&m, 88, 0, 0, 1);
    ShapeBlock meshData(m);
    CCollisionMesh mesh;
    mesh.matrix = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 5, 0, 1}}};
    mesh.data = &meshData;
    ASSERT_EQ(mesh.GetFeaturePoints(points, indices, &normal, &radius, kFeatureFace), 3);
    EXPECT_TRUE(Near3(points[1], Vector4{0, 5, 1, 0}, 0.0f));
    EXPECT_NEAR(normal.y, 1.0f, 1e-6f);
    EXPECT_EQ(mesh.GetFeaturePoints(points, indices, &normal, &radius, MakeFeature(kFeatureVertex, 2)), 1);
    EXPECT_EQ(mesh.GetFeaturePoints(points, indices, &normal, &radius, MakeFeature(kFeatureVertex, 3)), 0);
}

}  // namespace
