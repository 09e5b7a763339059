// The polyhedron feature query on a byte-built cube placed turned and moved:
// corners, edge middles, face interiors, a face hint and a point off every
// face.
#include "qmgl/collision/mesh/polyhedron_feature_query.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "support/collision/collision_writer.h"
#include "support/recording_allocator.h"

namespace {

using Math::Vector4;
using namespace qmgl::collision;

class FeatureQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        spec = testsupport::CubePolyhedron(1.0f);
        const std::vector<uint8_t> block = testsupport::PolyhedronBlock(spec);
        data = qmgl::CPolyhedronResource::Create(block.data(), block.size(), &arena);
        ASSERT_NE(data, nullptr);
        const float c = std::cos(0.4f);
        const float s = std::sin(0.4f);
        cube.matrix.r[0] = Vector4{c, 0, -s, 0};
        cube.matrix.r[1] = Vector4{0, 1, 0, 0};
        cube.matrix.r[2] = Vector4{s, 0, c, 0};
        cube.matrix.r[3] = Vector4{2, 1, -3, 1};
        cube.data = data;
        qmgl::CCollisionPolyhedron::ComputeAabb(data, &cube.localBounds);
    }
    void TearDown() override { data->ReleaseReference(); }

    Vector4 World(const Vector4& p) const
    {
        const auto& r = cube.matrix.r;
        return Vector4{p.x * r[0].x + p.y * r[1].x + p.z * r[2].x + r[3].x,
                       p.x * r[0].y + p.y * r[1].y + p.z * r[2].y + r[3].y,
                       p.x * r[0].z + p.y * r[1].z + p.z * r[2].z + r[3].z, 0};
    }
    Vector4 Turned(const Vector4& d) const
    {
        const auto& r = cube.matrix.r;
        return Vector4{d.x * r[0].x + d.y * r[1].x + d.z * r[2].x, d.x * r[0].y + d.y * r[1].y + d.z * r[2].y,
                       d.x * r[0].z + d.y * r[1].z + d.z * r[2].z, 0};
    }
    // A triangle of the +y face and its centroid (local).
    uint32_t TopFace(Vector4* centroid) const
    {
        for (uint32_t t = 0; t < spec.triangles.size(); ++t) {
            const auto& tri = spec.triangles[t];
            if (spec.vertices[tri[0]].y > 0.5f && spec.vertices[tri[1]].y > 0.5f && spec.vertices[tri[2]].y > 0.5f) {
                *centroid = Vector4{0, 0, 0, 0};
                for (uint16_t v : tri) {
                    centroid->x += spec.vertices[v].x / 3;
                    centroid->y += spec.vertices[v].y / 3;
                    centroid->z += spec.vertices[v].z / 3;
                }
                return t;
            }
        }
        return 0;
    }

    testsupport::RecordingAllocator arena;
    testsupport::PolyhedronSpec spec;
    qmgl::CPolyhedronResource* data = nullptr;
    qmgl::CCollisionPolyhedron cube;
};

TEST_F(FeatureQuery, CornersEdgesAndFacesWithoutAHint)
{
    // The corner (1, 1, 1), along the top face's normal.
    uint16_t corner = 0;
    for (uint16_t v = 0; v < spec.vertices.size(); ++v) {
        const Vector4& p = spec.vertices[v];
        if (p.x > 0 && p.y > 0 && p.z > 0)
            corner = v;
    }
    uint64_t code = 0;
    PolyhedronFeatureAtPoint(&code, cube, World(Vector4{1, 1, 1, 0}), Turned(Vector4{0, 1, 0, 0}), nullptr);
    EXPECT_EQ(FeatureKindOf(code), uint32_t{kFeatureVertex});
    EXPECT_EQ(FirstIndexOf(code), corner);
    EXPECT_NE(SecondIndexOf(code), corner) << "the next vertex of the face it was found on";

    // The middle of the top edge at x = 1, direction across it.
    const Vector4 across = Turned(Vector4{0.70710678f, 0.70710678f, 0, 0});
    PolyhedronFeatureAtPoint(&code, cube, World(Vector4{1, 1, 0, 0}), across, nullptr);
    EXPECT_EQ(FeatureKindOf(code), uint32_t{kFeatureEdge});
    EXPECT_LT(FirstIndexOf(code), SecondIndexOf(code));
    for (uint32_t v : {FirstIndexOf(code), SecondIndexOf(code)}) {
        EXPECT_EQ(spec.vertices[v].x, 1.0f);
        EXPECT_EQ(spec.vertices[v].y, 1.0f);
    }

    Vector4 centroid;
    const uint32_t top = TopFace(&centroid);
    PolyhedronFeatureAtPoint(&code, cube, World(centroid), Turned(Vector4{0, 1, 0, 0}), nullptr);
    EXPECT_EQ(code, uint64_t{top} << 8) << "the face code of the face under the point";
}

TEST_F(FeatureQuery, HintsPreferTheirFeatureAndFallBackToTheNearestFace)
{
    Vector4 centroid;
    const uint32_t top = TopFace(&centroid);
    uint64_t hint = uint64_t{top} << 8;
    uint64_t code = 0;
    PolyhedronFeatureAtPoint(&code, cube, World(centroid), Turned(Vector4{0, 1, 0, 0}), &hint);
    EXPECT_EQ(code, uint64_t{top} << 8);
    EXPECT_EQ(hint, uint64_t{top} << 8);

    // Far above the top face: on no plane; the hint leads to the nearest face.
    hint = MakeFeature(kFeatureVertex, 0);
    PolyhedronFeatureAtPoint(&code, cube, World(Vector4{centroid.x, 3, centroid.z, 0}), Turned(Vector4{0, 1, 0, 0}),
                             &hint);
    EXPECT_EQ(FeatureKindOf(code), uint32_t{kFeatureFace});
    const auto& tri = spec.triangles[code >> 8];
    EXPECT_EQ(spec.vertices[tri[0]].y + spec.vertices[tri[1]].y + spec.vertices[tri[2]].y, 3.0f)
        << "a face of the top";
    PolyhedronFeatureAtPoint(&code, cube, World(Vector4{centroid.x, 3, centroid.z, 0}), Turned(Vector4{0, 1, 0, 0}),
                             nullptr);
    EXPECT_EQ(FeatureKindOf(code), uint32_t{kFeatureOffPlane}) << "without a hint: no feature";

    // A vertex hint that meets an edge becomes an edge hint.
    hint = MakeFeature(kFeatureVertex, 0);
    PolyhedronFeatureAtPoint(&code, cube, World(Vector4{1, 1, 0, 0}), Turned(Vector4{0.70710678f, 0.70710678f, 0, 0}),
                             &hint);
    EXPECT_EQ(FeatureKindOf(hint), uint32_t{kFeatureEdge});
    EXPECT_EQ(code, hint);
}

}  // namespace
