// Loading QHM_ height maps (from memory and from streams), their refusals,
// placement, scaling and sample edits.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "support/collision/collision_writer.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"

namespace {

using Math::Vector4;
using qmgl::CCollisionAabb;
using qmgl::CCollisionHeightMap;
using qmgl::CHeightMapResource;
using testsupport::HeightMapSpec;

// A 2 x 3 map of cell size 2 between heights -1 and 5, sample (c, r) at
// height c + r (a plane), flags 0.
HeightMapSpec SmallSpec()
{
    std::vector<float> heights;
    for (int r = 0; r <= 3; ++r) {
        for (int c = 0; c <= 2; ++c)
            heights.push_back(static_cast<float>(c + r));
    }
    HeightMapSpec spec = testsupport::HeightMapFromHeights(2, 3, 2.0f, heights, {});
    spec.minHeight = -1.0f;
    spec.maxHeight = 5.0f;
    for (size_t i = 0; i < heights.size(); ++i)
        spec.samples[i] = testsupport::QuantiseHeight(heights[i], -1.0f, 5.0f) << 8;
    return spec;
}

CHeightMapResource* LoadStream(const std::vector<uint8_t>& image, qmgl::IMemoryAllocator* allocator)
{
    qmgl::CByteArrayInputStream stream;
    stream.Open(image.data(), 0, image.size());
    return CCollisionHeightMap::LoadFromStream(&stream, allocator);
}

CCollisionHeightMap ShapeOn(CHeightMapResource* resource)
{
    CCollisionHeightMap shape;
    shape.resource = resource;
    shape.RefreshCache();
    return shape;
}

TEST(HeightMapLoad, BothLoadersBuildTheSameResourceInOneTaggedBlock)
{
    const std::vector<uint8_t> image = testsupport::HeightMapImage(SmallSpec());
    testsupport::RecordingAllocator allocator;
    for (int fromStream = 0; fromStream < 2; ++fromStream) {
        CHeightMapResource* map = fromStream ? LoadStream(image, &allocator)
                                             : CCollisionHeightMap::Load(image.data(), image.size(), &allocator);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->GetReferenceCount(), 1);
        EXPECT_EQ(allocator.LiveCount(), 1);
        EXPECT_EQ(allocator.GetUsedSizeOfCategory(28), int64_t(CHeightMapResource::kHeadSize + image.size()));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(map) % 16, 0u);
        EXPECT_EQ(std::vector<uint8_t>(map->Image(), map->Image() + image.size()), image);
        EXPECT_EQ(map->CellsX(), 2);
        EXPECT_EQ(map->CellsZ(), 3);
        EXPECT_FLOAT_EQ(map->heightRange, 6.0f);
        EXPECT_FLOAT_EQ(map->heightStep, 6.0f * 5.960465e-8f);
        EXPECT_FLOAT_EQ(map->extentX, 4.0f);
        EXPECT_FLOAT_EQ(map->extentZ, 6.0f);
        const CCollisionHeightMap shape = ShapeOn(map);
        CCollisionAabb bounds;
        shape.GetWorldAabb(&bounds);
        EXPECT_EQ(bounds.max.x, 4.0f);
        EXPECT_EQ(bounds.max.y, 5.0f);
        EXPECT_EQ(bounds.max.z, 6.0f);
        EXPECT_EQ(bounds.min.x, 0.0f);
        EXPECT_EQ(bounds.min.y, -1.0f);
        EXPECT_EQ(bounds.min.z, 0.0f);
        EXPECT_EQ(map->ReleaseReference(), 0u);
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
}

TEST(HeightMapLoad, RefusedHeadersAllocateNothing)
{
    testsupport::RecordingAllocator allocator;
    for (const auto& [name, image] : testsupport::HostileHeightMaps()) {
        EXPECT_EQ(CCollisionHeightMap::Load(image.data(), image.size(), &allocator), nullptr) << name;
        // The stream has no length to check against: an image shorter than
        // its size field runs short instead, and its block is given back.
        EXPECT_EQ(LoadStream(image, &allocator), nullptr) << name;
        EXPECT_EQ(allocator.LiveCount(), 0) << name;
    }
    EXPECT_EQ(CCollisionHeightMap::Load(nullptr, 100, &allocator), nullptr);
    EXPECT_EQ(CCollisionHeightMap::LoadFromStream(nullptr, &allocator), nullptr);
}

TEST(HeightMapLoad, ReservedWordIsIgnoredAndAShortStreamGivesItsBlockBack)
{
    testsupport::RecordingAllocator allocator;
    HeightMapSpec spec = SmallSpec();
    spec.reserved = 0xDEADBEEF;
    std::vector<uint8_t> image = testsupport::HeightMapImage(spec);
    CHeightMapResource* map = CCollisionHeightMap::Load(image.data(), image.size(), &allocator);
    ASSERT_NE(map, nullptr);
    map->ReleaseReference();

    image.resize(image.size() - 6);  // ends inside the samples
    EXPECT_EQ(LoadStream(image, &allocator), nullptr);
    EXPECT_EQ(allocator.FreeCount(), 2) << "the resource, then the short load's block";
    EXPECT_EQ(allocator.LiveCount(), 0);

    allocator.FailNext(1);
    image = testsupport::HeightMapImage(spec);
    EXPECT_EQ(CCollisionHeightMap::Load(image.data(), image.size(), &allocator), nullptr);
}

TEST(HeightMapLoad, WithoutAnAllocatorTheEngineContextsIsUsed)
{
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope context(&allocator);
    const int32_t before = allocator.LiveCount();
    const std::vector<uint8_t> image = testsupport::HeightMapImage(SmallSpec());
    CHeightMapResource* map = CCollisionHeightMap::Load(image.data(), image.size(), nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetAllocator(), &allocator);
    EXPECT_EQ(allocator.LiveCount(), before + 1);
    map->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), before);
}

class HeightMapShape : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_image = testsupport::HeightMapImage(SmallSpec());
        m_map = CCollisionHeightMap::Load(m_image.data(), m_image.size(), &m_allocator);
        ASSERT_NE(m_map, nullptr);
        m_shape = ShapeOn(m_map);
    }
    void TearDown() override
    {
        if (m_map != nullptr)
            m_map->ReleaseReference();
    }

    testsupport::RecordingAllocator m_allocator;
    std::vector<uint8_t> m_image;
    CHeightMapResource* m_map = nullptr;
    CCollisionHeightMap m_shape;
};

TEST_F(HeightMapShape, SetPositionMovesEveryShapeOnTheResource)
{
    const CCollisionHeightMap other = ShapeOn(m_map);
    const Vector4 centre{10.0f, -3.0f, 7.5f, 1.0f};
    m_shape.SetPosition(centre);
    const Vector4 got = m_shape.GetCentre();
    EXPECT_NEAR(got.x, 10.0f, 1e-5f);
    EXPECT_NEAR(got.y, -3.0f, 1e-5f);
    EXPECT_NEAR(got.z, 7.5f, 1e-5f);
    EXPECT_EQ(got.w, 1.0f);
    const Vector4 half = other.GetHalfSizes();
    EXPECT_EQ(half.x, 2.0f);
    EXPECT_EQ(half.y, 3.0f);
    EXPECT_EQ(half.z, 3.0f);
    CCollisionAabb local;
    other.GetLocalAabb(&local);
    EXPECT_EQ(local.max.x, 4.0f);
    EXPECT_EQ(local.min.y, -1.0f) << "local bounds do not move";
    qmgl::CCollisionBox box;
    other.GetBoundingBox(&box);
    EXPECT_NEAR(box.centre.x, 10.0f, 1e-5f);
    EXPECT_EQ(box.halfExtents.y, 3.0f);
    EXPECT_EQ(m_shape.offsetX, m_map->offsetX);
    CCollisionAabb bounds;
    other.GetWorldAabb(&bounds);
    EXPECT_NEAR(bounds.min.x, 8.0f, 1e-5f);
    EXPECT_NEAR(bounds.max.z, 10.5f, 1e-5f);
    EXPECT_NEAR(bounds.min.y, -6.0f, 1e-5f);
    // The sample (1, 2) of height 3 now stands at world (10, 1, 9.5) - ... :
    EXPECT_NEAR(m_map->GetGroundHeight(2.0f - m_map->offsetX, 4.0f - m_map->offsetZ), 3.0f - m_map->offsetY, 1e-5f);
}

TEST_F(HeightMapShape, ScaleMultipliesCellSizeHeightsAndOffsets)
{
    m_map->offsetX = 1.0f;
    m_map->offsetY = 2.0f;
    m_map->offsetZ = 3.0f;
    m_shape.Scale(Vector4{2.0f, 3.0f, 4.0f, 0.0f});
    EXPECT_FLOAT_EQ(m_map->CellSize(), 4.0f);
    EXPECT_FLOAT_EQ(m_map->extentX, 8.0f);
    EXPECT_FLOAT_EQ(m_map->extentZ, 12.0f);
    EXPECT_FLOAT_EQ(m_map->MinHeight(), -3.0f);
    EXPECT_FLOAT_EQ(m_map->MaxHeight(), 15.0f);
    EXPECT_FLOAT_EQ(m_map->heightRange, 18.0f);
    EXPECT_FLOAT_EQ(m_map->offsetX, 2.0f);
    EXPECT_FLOAT_EQ(m_map->offsetY, 2.0f);
    EXPECT_FLOAT_EQ(m_map->offsetZ, 12.0f);
    EXPECT_FLOAT_EQ(m_shape.maxHeight, 15.0f);
    EXPECT_NEAR(m_map->GetVertexHeight(1, 1), 6.0f, 1e-4f) << "heights scale about local 0";
}

TEST(HeightMapShapeFlat, ZeroHeightRangeReadsTheMinimumEverywhere)
{
    HeightMapSpec spec;
    spec.cellsX = 3;
    spec.cellsZ = 2;
    spec.minHeight = spec.maxHeight = 4.5f;
    spec.samples.assign(12, 0xFFFFFF00u);
    const std::vector<uint8_t> image = testsupport::HeightMapImage(spec);
    testsupport::RecordingAllocator allocator;
    CHeightMapResource* map = CCollisionHeightMap::Load(image.data(), image.size(), &allocator);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->heightStep, 0.0f);
    EXPECT_EQ(map->GetGroundHeight(1.3f, 0.7f), 4.5f);
    CCollisionHeightMap shape = ShapeOn(map);
    EXPECT_TRUE(shape.SetSampleHeight(1, 1, 4.5f));
    EXPECT_EQ(map->GetVertexHeight(1, 1), 4.5f);
    map->ReleaseReference();
}

TEST_F(HeightMapShape, SetSampleHeightChecksTheGridAndTheRange)
{
    struct Case {
        int32_t column;
        int32_t row;
        float height;
        bool accepted;
    } cases[] = {
        {2, 3, 2.5f, true},            // the last sample
        {3, 3, 2.5f, false},           // one column beyond
        {2, 4, 2.5f, false},           // one row beyond
        {-1, 0, 2.5f, false},
        {0, 0, 5.0f, true},            // exactly the maximum
        {0, 1, 5.0001f, false},        // slightly above
        {1, 0, -1.0f, true},           // exactly the minimum
        {1, 1, -1.0001f, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> before(m_map->Samples(), m_map->Samples() + 12);
        EXPECT_EQ(m_shape.SetSampleHeight(c.column, c.row, c.height), c.accepted) << c.column << ", " << c.row;
        if (c.accepted)
            EXPECT_NEAR(m_map->GetVertexHeight(c.column, c.row), c.height, m_map->heightStep * 2);
        else
            EXPECT_EQ(std::vector<uint32_t>(m_map->Samples(), m_map->Samples() + 12), before);
    }
    m_map->Samples()[5] |= 2;  // a flag byte survives an edit
    EXPECT_TRUE(m_shape.SetSampleHeight(2, 1, 0.0f));
    EXPECT_EQ(m_map->GetDiagonalFlag(2, 1), 2);
}

TEST_F(HeightMapShape, HeightsOutsideNewLimitsAreHeldAtThemNotWrapped)
{
    // Limits that do not enclose the heights are the caller's mistake, but
    // converting a quantised value outside the word would be undefined and
    // wrap: such samples are held at the nearest limit.
    m_shape.SetHeightRange(3.0f, 1.0f);
    EXPECT_NEAR(m_map->GetVertexHeight(2, 3), 3.0f, 1e-5f);  // was 5
    EXPECT_NEAR(m_map->GetVertexHeight(0, 0), 1.0f, 1e-5f);  // was 0
    EXPECT_NEAR(m_map->GetVertexHeight(1, 1), 2.0f, 1e-5f);
    m_shape.SetHeightRange(3.0f, 3.0f);  // no range: every sample at the one height
    EXPECT_EQ(m_map->GetVertexHeight(1, 2), 3.0f);
}

TEST_F(HeightMapShape, SetHeightRangeKeepsEveryHeightWithinOneNewStep)
{
    std::vector<float> before;
    for (int r = 0; r <= 3; ++r) {
        for (int c = 0; c <= 2; ++c)
            before.push_back(m_map->GetVertexHeight(c, r));
    }
    m_map->Samples()[4] |= 1;
    const float ranges[][2] = {{9.0f, -4.0f}, {6.0f, -2.0f}, {5.5f, -1.5f}};
    for (const auto& range : ranges) {
        m_shape.SetHeightRange(range[0], range[1]);
        EXPECT_EQ(m_map->MaxHeight(), range[0]);
        EXPECT_EQ(m_map->MinHeight(), range[1]);
        const float step = (range[0] - range[1]) * 5.960465e-8f;
        EXPECT_FLOAT_EQ(m_map->heightStep, step);
        size_t i = 0;
        for (int r = 0; r <= 3; ++r) {
            for (int c = 0; c <= 2; ++c, ++i)
                EXPECT_NEAR(m_map->GetVertexHeight(c, r), before[i], 4 * step + 1e-6f) << c << ", " << r;
        }
    }
    EXPECT_EQ(m_map->GetDiagonalFlag(1, 1), 1);
}

TEST_F(HeightMapShape, CellAttributesNameTheCellsColumnAndRow)
{
    // A 2 x 3 grid of 2-unit cells: the words index an owner's per-cell
    // table, so they are the cell under the point, and "none" off the grid.
    const uint32_t none = CCollisionHeightMap::kNoHeightMapCell;
    m_map->offsetX = 1.0f;  // local = world + offset, through the shape's cache
    m_shape.RefreshCache();
    const struct {
        float x, z;
        uint32_t column, row;
    } rows[] = {
        {-1.0f, 0.0f, 0, 0},    // local (0, 0): the first cell's corner
        {2.5f, 4.5f, 1, 2},     // local (3.5, 4.5)
        {0.9f, 5.9f, 0, 2},     // local (1.9, 5.9)
        {-1.5f, 1.0f, none, none},  // local x -0.5
        {3.5f, 1.0f, none, none},   // local x 4.5, past the last column
        {0.0f, 6.0f, none, none},   // local z 6, past the last row
    };
    for (const auto& row : rows) {
        uint32_t a = 9;
        uint32_t b = 9;
        m_shape.GetCellAttributes(&a, &b, row.x, row.z);
        EXPECT_EQ(a, row.column) << row.x << ", " << row.z;
        EXPECT_EQ(b, row.row) << row.x << ", " << row.z;
    }
}

}  // namespace
