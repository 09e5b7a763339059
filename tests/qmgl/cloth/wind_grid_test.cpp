#include "qmgl/cloth/wind_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "host/gpu/resource/resource.h"
#include "support/recording_allocator.h"

namespace {

using Math::Vector4;
using qmgl::CWindGrid;
using qmgl::WindGridDimensions;
using qmgl::WindGridParameters;

class WindGridTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (grid != nullptr) {
            EXPECT_EQ(grid->ReleaseReference(), 0u);
        }
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    CWindGrid* Make(uint32_t nx, uint32_t ny, uint32_t nz, float size = 200.0f)
    {
        WindGridParameters p;
        p.cellCount[0] = nx;
        p.cellCount[1] = ny;
        p.cellCount[2] = nz;
        p.boxSize[0] = p.boxSize[1] = p.boxSize[2] = size;
        grid = CWindGrid::CreateFromData(&allocator, p, nullptr);
        return grid;
    }
    void Fill(float x, float y, float z)
    {
        const uint64_t n = grid->GetDimensions().CellCount();
        for (uint64_t i = 0; i < n; ++i) {
            grid->Velocity(0)[i] = x;
            grid->Velocity(1)[i] = y;
            grid->Velocity(2)[i] = z;
        }
    }

    testsupport::RecordingAllocator allocator;
    CWindGrid* grid = nullptr;
};

TEST_F(WindGridTest, DefaultGridHasCellsOfFifty)
{
    ASSERT_NE(Make(5, 5, 5), nullptr);
    EXPECT_EQ(grid->GetCellSize().x, 50.0f);
    EXPECT_EQ(grid->GetCellSize().z, 50.0f);
    EXPECT_EQ(grid->GetOrigin().y, -100.0f);
    EXPECT_EQ(grid->GetFarCorner().x, 100.0f);
    EXPECT_FALSE(grid->IsActive());
}

TEST_F(WindGridTest, SamplesUniformFieldAndNothingOutside)
{
    ASSERT_NE(Make(5, 5, 5), nullptr);
    Fill(1.0f, 0.0f, 0.0f);
    const Vector4 at = grid->Sample(Vector4{-100.0f, -100.0f, -100.0f, 1.0f});
    EXPECT_EQ(at.x, 30.0f);
    EXPECT_EQ(at.y, 0.0f);
    EXPECT_EQ(at.z, 0.0f);
    EXPECT_EQ(at.w, 0.0f);
    EXPECT_EQ(grid->Sample(Vector4{99.0f, 0.0f, 0.0f, 1.0f}).x, 30.0f);
    struct Case {
        const char* name;
        Vector4 point;
    };
    const Case outside[] = {
        {"x at the far corner", {100.0f, 0, 0, 1}}, {"y beyond", {0, 150.0f, 0, 1}},
        {"z beyond", {0, 0, 100.5f, 1}},          {"below the origin", {-100.5f, 0, 0, 1}},
        {"NaN", {NAN, 0, 0, 1}},
    };
    for (const Case& c : outside)
        EXPECT_EQ(grid->Sample(c.point).x, 0.0f) << c.name;
}

TEST_F(WindGridTest, SixthSourceIsDropped)
{
    ASSERT_NE(Make(5, 5, 5), nullptr);
    for (int i = 0; i < 6; ++i)
        grid->AddSource(Vector4{0, 0, 0, 1}, Vector4{static_cast<float>(i), 0, 0, 0});
    EXPECT_EQ(grid->GetSourceCount(), 5u);
    grid->SetActive(true);
    grid->Step(1.0f / 30.0f);
    EXPECT_EQ(grid->GetSourceCount(), 0u);
    grid->AddSource(Vector4{0, 0, 0, 1}, Vector4{1, 0, 0, 0});
    EXPECT_EQ(grid->GetSourceCount(), 1u);
}

TEST_F(WindGridTest, SourcesMoveTheAirAndSampleWorldFollowsThePlacement)
{
    ASSERT_NE(Make(9, 9, 9, 80.0f), nullptr);
    grid->SetActive(true);
    for (int s = 0; s < 5; ++s) {
        grid->AddSource(Vector4{0, 0, 0, 1}, Vector4{30.0f, 0, 0, 0});
        grid->Step(1.0f / 30.0f);
    }
    const Vector4 v = grid->Sample(Vector4{0, 0, 0, 1});
    EXPECT_GT(v.x, 0.0f);
    // A quarter turn about z placing the grid at (500, 0, 0): world +y is grid +x.
    Math::Matrix44 m{};
    m.r[0] = Vector4{0, 1, 0, 0};
    m.r[1] = Vector4{-1, 0, 0, 0};
    m.r[2] = Vector4{0, 0, 1, 0};
    m.r[3] = Vector4{500, 0, 0, 1};
    grid->SetPlacement(m);
    const Vector4 world = grid->SampleWorld(Vector4{500, 0, 0, 1});
    EXPECT_NEAR(world.y, v.x, 1e-4f);
    EXPECT_NEAR(world.x, -v.y, 1e-4f);
    // A singular matrix keeps the previous inverse.
    grid->SetPlacement(Math::Matrix44{});
    grid->SetPlacement(m);
    EXPECT_NEAR(grid->SampleWorld(Vector4{500, 0, 0, 1}).y, v.x, 1e-4f);
}

TEST_F(WindGridTest, InitFromBoxFitsACube)
{
    grid = CWindGrid::Create(&allocator);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->InitFromBox(Vector4{0, 0, 0, 1}, Vector4{10, 5, 5, 1}));
    EXPECT_FLOAT_EQ(grid->GetCellSize().x, 12.0f / 7.0f);
    EXPECT_FLOAT_EQ(grid->GetCellSize().y, 12.0f / 7.0f);
    // Centre (6, 3, 3), edge 12.
    EXPECT_FLOAT_EQ(grid->GetOrigin().x, 0.0f);
    EXPECT_FLOAT_EQ(grid->GetOrigin().y, -3.0f);
    EXPECT_FLOAT_EQ(grid->GetOrigin().z, -3.0f);
    EXPECT_FLOAT_EQ(grid->GetFarCorner().x, 8.0f * 12.0f / 7.0f);
    EXPECT_EQ(grid->GetDimensions().CellCount(), 512u);
}

// Counts below 3 leave no interior cell: stepping does nothing and sampling
// answers 0, with no NaN and no index outside the arrays.
TEST_F(WindGridTest, TinyCountsStepAndSampleSafely)
{
    for (uint32_t count : {0u, 1u, 2u}) {
        ASSERT_NE(Make(count, 4, count == 2 ? 3 : 5), nullptr) << count;
        grid->SetActive(true);
        grid->AddSource(Vector4{0, 0, 0, 1}, Vector4{1, 2, 3, 0});
        grid->Step(1.0f / 30.0f);
        grid->StepWithoutSources(1.0f / 30.0f);
        const Vector4 v = grid->Sample(Vector4{0, 0, 0, 1});
        EXPECT_EQ(v.x, 0.0f) << count;
        EXPECT_TRUE(std::isfinite(grid->GetCellSize().x)) << count;
        EXPECT_GE(grid->GetDimensions().nx, 1u);
        EXPECT_EQ(grid->ReleaseReference(), 0u);
        grid = nullptr;
    }
}

TEST_F(WindGridTest, AllocationFailureLeavesGridInactive)
{
    grid = CWindGrid::Create(&allocator);
    ASSERT_NE(grid, nullptr);
    allocator.FailNext(1);
    EXPECT_FALSE(grid->InitFromData(WindGridParameters{}, nullptr));
    EXPECT_EQ(grid->Velocity(0), nullptr);
    grid->SetActive(true);
    grid->Step(0.1f);
    EXPECT_EQ(grid->Sample(Vector4{0, 0, 0, 1}).x, 0.0f);
    WindGridParameters huge;
    huge.cellCount[0] = huge.cellCount[1] = huge.cellCount[2] = 4096;
    EXPECT_FALSE(grid->InitFromData(huge, nullptr));
}

// Counts whose product passes 64 bits used to wrap to a handful of cells
// and be accepted over arrays too small for them; they are refused now.
TEST_F(WindGridTest, CountsWhoseProductWrapsAreRefused)
{
    grid = CWindGrid::Create(&allocator);
    ASSERT_NE(grid, nullptr);
    WindGridParameters wraps;  // 2^22 x 2^21 x 2^21 = 2^64
    wraps.cellCount[0] = 1u << 22;
    wraps.cellCount[1] = wraps.cellCount[2] = 1u << 21;
    ASSERT_FALSE(grid->InitFromData(wraps, nullptr));
    EXPECT_EQ(grid->Velocity(0), nullptr);
    EXPECT_EQ(grid->GetDimensions().CellCount(), 1u);
    grid->SetActive(true);
    grid->AddSource(Vector4{0, 0, 0, 1}, Vector4{1, 2, 3, 0});
    grid->Step(1.0f / 30.0f);
    EXPECT_EQ(grid->Sample(Vector4{0, 0, 0, 1}).x, 0.0f);
}

// A source whose grid-space position lies outside the cells, or is not
// finite, is dropped without touching any cell.
TEST_F(WindGridTest, SourcesOutsideTheCellsTouchNothing)
{
    struct Case {
        const char* name;
        Vector4 position;
        bool poisonPlacement;  // a placement of NaN makes every position NaN
    };
    const Case cases[] = {
        {"on the far corner", {100.0f, 0, 0, 1}, false},     {"far below the origin", {0, -1e30f, 0, 1}, false},
        {"infinite", {0, 0, INFINITY, 1}, false},            {"NaN", {NAN, 0, 0, 1}, false},
        {"inside, through a NaN placement", {0, 0, 0, 1}, true},
    };
    for (const Case& c : cases) {
        ASSERT_NE(Make(5, 5, 5), nullptr) << c.name;
        grid->SetActive(true);
        if (c.poisonPlacement) {
            Math::Matrix44 m{};
            m.r[0] = Vector4{1, 0, 0, 0};
            m.r[1] = Vector4{0, 1, 0, 0};
            m.r[2] = Vector4{0, 0, 1, 0};
            m.r[3] = Vector4{NAN, 0, 0, 1};
            grid->SetPlacement(m);
        }
        grid->AddSource(c.position, Vector4{5, 5, 5, 0});
        grid->Step(1.0f / 30.0f);
        const uint64_t n = grid->GetDimensions().CellCount();
        for (int axis = 0; axis < 3; ++axis) {
            for (uint64_t i = 0; i < n; ++i)
                ASSERT_EQ(grid->Velocity(axis)[i], 0.0f) << c.name << " axis " << axis << " cell " << i;
        }
        EXPECT_EQ(grid->ReleaseReference(), 0u);
        grid = nullptr;
    }
}

TEST(WindGridParameters, ReadsWithinTheBlock)
{
    // Header {total size, 0}, then provider index 3, box x 64, and a cut-off record.
    std::vector<uint8_t> block(8 + 12, 0);
    const int32_t total = static_cast<int32_t>(block.size());
    const int32_t provider = 3;
    const float box = 64.0f;
    std::memcpy(block.data(), &total, 4);
    std::memcpy(block.data() + 12, &provider, 4);
    std::memcpy(block.data() + 16, &box, 4);
    WindGridParameters p;
    ASSERT_TRUE(qmgl::ReadWindGridParameters(block.data(), block.size(), &p));
    EXPECT_EQ(p.providerIndex, 3);
    EXPECT_EQ(p.boxSize[0], 64.0f);
    EXPECT_EQ(p.boxSize[1], 200.0f);  // beyond the block: the default
    EXPECT_EQ(p.cellCount[2], 5u);
    // A size claim larger than the bytes handed over reads no further than those.
    const int32_t lie = 1000;
    std::memcpy(block.data(), &lie, 4);
    ASSERT_TRUE(qmgl::ReadWindGridParameters(block.data(), block.size(), &p));
    EXPECT_EQ(p.boxSize[1], 200.0f);
    EXPECT_FALSE(qmgl::ReadWindGridParameters(block.data(), 4, &p));
}

double DivergenceNorm(const WindGridDimensions& d, const std::vector<float>& u, const std::vector<float>& v,
                      const std::vector<float>& w)
{
    double sum = 0.0;
    for (uint32_t z = 1; z + 1 < d.nz; ++z)
        for (uint32_t y = 1; y + 1 < d.ny; ++y)
            for (uint32_t x = 1; x + 1 < d.nx; ++x) {
                const double div = qmgl::WindDivergence(d, u.data(), v.data(), w.data(), x, y, z);
                sum += div * div;
            }
    return std::sqrt(sum);
}

TEST(WindGridSolver, RemovingDivergenceLowersItAsMuchAsLongRelaxation)
{
    const WindGridDimensions d{16, 16, 16};
    const size_t n = d.CellCount();
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> speed(-1.0f, 1.0f);
    std::vector<float> u(n), v(n), w(n);
    for (size_t i = 0; i < n; ++i) {
        u[i] = speed(rng);
        v[i] = speed(rng);
        w[i] = speed(rng);
    }
    qmgl::ClearWindBoundary(d, u.data());
    qmgl::ClearWindBoundary(d, v.data());
    qmgl::ClearWindBoundary(d, w.data());
    const double before = DivergenceNorm(d, u, v, w);
    const auto after = [&](int sweeps) {
        std::vector<float> uu = u, vv = v, ww = w, div(n), p(n);
        qmgl::RemoveWindDivergence(d, uu.data(), vv.data(), ww.data(), div.data(), p.data(), sweeps);
        return DivergenceNorm(d, uu, vv, ww);
    };
    const double three = after(CWindGrid::kRelaxationSweeps);
    const double hundred = after(100);
    EXPECT_LT(three, before * 0.9);
    EXPECT_LT(hundred, before);
    EXPECT_GT(before - three, 0.5 * (before - hundred));
}

}  // namespace

namespace {

TEST(WindGridDebugLines, OneLinePerCellAlongTheVelocity)
{
    devicetest::DeviceRig rig;
    testsupport::RecordingAllocator allocator;
    WindGridParameters p;
    p.cellCount[0] = 3;
    p.cellCount[1] = 3;
    p.cellCount[2] = 3;
    p.boxSize[0] = p.boxSize[1] = p.boxSize[2] = 20.0f;
    CWindGrid* grid = CWindGrid::Create(&allocator);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->InitFromData(p, nullptr, rig.device));
    ASSERT_TRUE(grid->HasDebugBuffers());
    const uint32_t cells = 27;
    EXPECT_EQ(grid->GetDebugVertexBuffer()->GetSize(), 72u * cells);
    const uint32_t* indices =
        reinterpret_cast<const uint32_t*>(grid->GetDebugIndexBuffer()->GetBuffer()->GetData());
    EXPECT_EQ(indices[2 * 5], 5u);
    EXPECT_EQ(indices[2 * 5 + 1], 5u + cells);
    // The centre cell (13) blows 40 along +z: full brightness, rising colour.
    grid->Velocity(2)[13] = 40.0f;
    grid->Velocity(0)[0] = -1.0e30f;  // far beyond full brightness: clamped, not overflowed
    Math::Matrix44 m{};
    m.r[0].x = m.r[1].y = m.r[2].z = m.r[3].w = 1.0f;
    m.r[3].x = 100.0f;
    grid->SetPlacement(m);
    grid->UpdateDebugLines();
    const uint8_t* vertices = grid->GetDebugVertexBuffer()->GetBuffer()->GetData();
    const auto floatAt = [&](uint32_t vertex, int k) {
        float f;
        std::memcpy(&f, vertices + 36 * vertex + 4 * k, 4);
        return f;
    };
    const auto colourAt = [&](uint32_t vertex) {
        uint32_t c;
        std::memcpy(&c, vertices + 36 * vertex + 32, 4);
        return c;
    };
    EXPECT_EQ(floatAt(13, 0), 100.0f);  // centre (0, 0, 0) moved by the placement
    EXPECT_EQ(floatAt(13, 2), 0.0f);
    EXPECT_EQ(floatAt(13, 5), 1.0f);     // normal y
    EXPECT_EQ(colourAt(13), 0xFF0000FFu);
    EXPECT_EQ(floatAt(cells + 13, 2), 40.0f);
    EXPECT_EQ(colourAt(cells + 13), 0xFF0000FFu);
    EXPECT_EQ(colourAt(cells + 1), 0xFF00FFFFu);
    EXPECT_EQ(colourAt(0), 0xFF0000FFu);
    EXPECT_EQ(colourAt(1), 0u);
    EXPECT_EQ(floatAt(0, 0), 90.0f);
    EXPECT_EQ(grid->ReleaseReference(), 0u);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
