// The screen tile grid: tile counts and cell sizes for whole and partial
// tiles, the vertices of the corner tiles, a draw that binds its layout and
// buffer only once, and sizes that build nothing.
#include "graphics/frame/screen_tile_grid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "support/device/display_list_decoder.h"

namespace {

using Graphics::ScreenTileGrid;

struct GridVertex {
    float x, y, u, v;
};

std::vector<GridVertex> Vertices(qmgl::CVertexBuffer* buffer)
{
    uint8_t* bytes = buffer->Lock(0);
    EXPECT_NE(bytes, nullptr);
    if (bytes == nullptr)
        return {};
    std::vector<GridVertex> out(buffer->GetSize() / sizeof(GridVertex));
    std::memcpy(out.data(), bytes, out.size() * sizeof(GridVertex));
    buffer->Unlock();
    return out;
}

TEST(ScreenTileGrid, TileCountsAndCellSizes)
{
    struct Case {
        float width, height;
        int32_t columns, rows;
        float cellWidth;
    };
    const Case cases[] = {{1280, 720, 80, 45, 16.0f}, {1366, 768, 86, 48, 1366.0f / 86.0f}, {8, 8, 1, 1, 8.0f}};
    devicetest::DeviceRig rig;
    for (const Case& c : cases) {
        ScreenTileGrid grid;
        ASSERT_TRUE(grid.Create(rig.device, c.width, c.height, 16.0f, 16.0f)) << c.width;
        EXPECT_EQ(grid.GetColumns(), c.columns) << c.width;
        EXPECT_EQ(grid.GetRows(), c.rows) << c.width;
        EXPECT_EQ(grid.GetVertexCount(), c.columns * c.rows * 6) << c.width;
        EXPECT_FLOAT_EQ(grid.GetCellWidth(), c.cellWidth) << c.width;
        ASSERT_NE(grid.GetVertexBuffer(), nullptr);
        EXPECT_EQ(grid.GetVertexBuffer()->GetSize(), uint64_t(grid.GetVertexCount()) * 16u) << c.width;
    }
    ScreenTileGrid grid;
    ASSERT_TRUE(grid.Create(rig.device, 1280, 720, 16, 16));
    EXPECT_EQ(grid.GetVertexCount(), 21600);
    EXPECT_EQ(grid.GetVertexStride(), 16);
    // The bottom-left tile comes first with v = 44/45; the top-left one opens row 44.
    const std::vector<GridVertex> vertices = Vertices(grid.GetVertexBuffer());
    ASSERT_EQ(vertices.size(), 21600u);
    EXPECT_FLOAT_EQ(vertices[0].u, 0.0f);
    EXPECT_FLOAT_EQ(vertices[0].v, 44.0f / 45.0f);
    EXPECT_FLOAT_EQ(vertices[44 * 80 * 6].u, 0.0f);
    EXPECT_FLOAT_EQ(vertices[44 * 80 * 6].v, 0.0f);
}

TEST(ScreenTileGrid, CornerTilesCarryTheirTopLeftTextureCoordinate)
{
    devicetest::DeviceRig rig;
    ScreenTileGrid grid;
    ASSERT_TRUE(grid.Create(rig.device, 64, 32, 16, 16));  // 4 x 2 tiles
    const std::vector<GridVertex> vertices = Vertices(grid.GetVertexBuffer());
    ASSERT_EQ(vertices.size(), 48u);
    // The first tile is the bottom-left one: (x0, y1), (x0, y0), (x1, y0), (x0, y1), (x1, y0), (x1, y1).
    const GridVertex bottomLeft[6] = {{-1, 0, 0, 0.5f}, {-1, -1, 0, 0.5f}, {-0.5f, -1, 0, 0.5f},
                                      {-1, 0, 0, 0.5f}, {-0.5f, -1, 0, 0.5f}, {-0.5f, 0, 0, 0.5f}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(vertices[i].x, bottomLeft[i].x) << i;
        EXPECT_FLOAT_EQ(vertices[i].y, bottomLeft[i].y) << i;
        EXPECT_FLOAT_EQ(vertices[i].u, bottomLeft[i].u) << i;
        EXPECT_FLOAT_EQ(vertices[i].v, bottomLeft[i].v) << i;
    }
    // The top-left tile (row 1, column 0) starts at vertex 24 and has (0, 0).
    EXPECT_FLOAT_EQ(vertices[24].x, -1.0f);
    EXPECT_FLOAT_EQ(vertices[24].y, 1.0f);
    EXPECT_FLOAT_EQ(vertices[24].u, 0.0f);
    EXPECT_FLOAT_EQ(vertices[24].v, 0.0f);
    // The top-right tile.
    EXPECT_FLOAT_EQ(vertices[47].x, 1.0f);
    EXPECT_FLOAT_EQ(vertices[47].u, 0.75f);
    // Every triangle winds the same way (counter-clockwise in clip space).
    for (size_t t = 0; t < vertices.size(); t += 3) {
        const GridVertex& a = vertices[t];
        const GridVertex& b = vertices[t + 1];
        const GridVertex& c = vertices[t + 2];
        const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_GT(cross, 0.0f) << "triangle " << t / 3;
    }
}

TEST(ScreenTileGrid, ASecondDrawSendsOnlyTheDraw)
{
    devicetest::DeviceRig rig;
    qmgl::CGraphicsDevice& device = *rig.device;
    ASSERT_TRUE(device.CreateDisplayLists(devicetest::DispatcherDesc(8192, 1000), 4));
    ScreenTileGrid grid;
    ASSERT_TRUE(grid.Create(&device, 1280, 720, 16, 16));
    const auto recorded = [&](const std::function<void()>& action) {
        const uint32_t* from = device.GetWritePosition();
        action();
        std::vector<uint32_t> opcodes;
        for (const testsupport::DecodedCommand& c : testsupport::DecodeDisplayList(from, device.GetWritePosition()))
            opcodes.push_back(c.opcode);
        return opcodes;
    };
    EXPECT_EQ(recorded([&] { grid.Draw(); }),
              (std::vector<uint32_t>{qmgl::DL_SET_VERTEX_FORMAT, qmgl::DL_SET_VERTEX_BUFFER, qmgl::DL_DRAW}));
    EXPECT_EQ(recorded([&] { grid.Draw(); }), (std::vector<uint32_t>{qmgl::DL_DRAW}));
    // Without its buffer the grid draws nothing.
    grid.ReleaseBuffer();
    EXPECT_TRUE(recorded([&] { grid.Draw(); }).empty());
}

TEST(ScreenTileGrid, UnusableSizesBuildNothing)
{
    devicetest::DeviceRig rig;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float sizes[][4] = {{0, 720, 16, 16}, {1280, -1, 16, 16}, {1280, 720, 0, 16}, {nan, 720, 16, 16},
                              {1280, 720, 16, std::numeric_limits<float>::infinity()}};
    for (const auto& s : sizes) {
        ScreenTileGrid grid;
        EXPECT_FALSE(grid.Create(rig.device, s[0], s[1], s[2], s[3])) << s[0] << " " << s[1];
        EXPECT_EQ(grid.GetVertexCount(), 0);
        EXPECT_EQ(grid.GetVertexBuffer(), nullptr);
        grid.Draw();
    }
    ScreenTileGrid none;
    EXPECT_FALSE(none.Create(nullptr, 1280, 720, 16, 16));
}

}  // namespace
