#include "graphics/frame/screen_tile_grid.h"

#include <cmath>
#include <cstring>

#include "qmgl/core/resource.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/buffer/vertex_format.h"

namespace Graphics {
namespace {

// One element of four floats (x, y, u, v) at the position usage.
constexpr uint8_t kGridElementFloat4 = 3;
constexpr uint8_t kGridUsagePosition = 0;
const qmgl::S_VERTEX_ELEMENT kGridElements[] = {{0, 0, kGridElementFloat4, 0, kGridUsagePosition, 0}};
// Lock for writing a whole buffer without reading it back.
constexpr int32_t kGridLockWriteWhole = 3;
constexpr uint32_t kGridTriangleList = 3;
constexpr int32_t kVerticesPerTile = 6;
// A grid larger than this many vertices is refused (a 16k x 16k target of
// 1-pixel tiles stays well inside it).
constexpr int64_t kMaxGridVertices = int64_t{1} << 28;

bool IsUsableSize(float value)
{
    return std::isfinite(value) && value > 0.0f;
}

}  // namespace

ScreenTileGrid::~ScreenTileGrid()
{
    ReleaseAll();
}

void ScreenTileGrid::ReleaseAll()
{
    ReleaseBuffer();
    if (m_vertexLayout != nullptr)
        qmgl::CSafeResource::Release(m_vertexLayout);
    m_vertexLayout = nullptr;
    if (m_device != nullptr)
        qmgl::CSafeResource::Release(m_device);
    m_device = nullptr;
}

bool ScreenTileGrid::Create(qmgl::CGraphicsDevice* device, float width, float height, float tileWidth,
                            float tileHeight)
{
    ReleaseAll();
    if (device == nullptr)
        return false;
    qmgl::CSafeResource::AddRef(device);
    m_device = device;
    m_vertexLayout = device->AcquireVertexFormat(kGridElements, 1);
    if (m_vertexLayout == nullptr)
        return false;
    return Build(width, height, tileWidth, tileHeight);
}

bool ScreenTileGrid::Build(float width, float height, float tileWidth, float tileHeight)
{
    ReleaseBuffer();
    m_vertexCount = 0;
    m_columns = 0;
    m_rows = 0;
    if (m_device == nullptr || !IsUsableSize(width) || !IsUsableSize(height) || !IsUsableSize(tileWidth) ||
        !IsUsableSize(tileHeight))
        return false;
    const float columnsF = std::ceil(width / tileWidth);
    const float rowsF = std::ceil(height / tileHeight);
    const int64_t vertices = static_cast<int64_t>(columnsF) * static_cast<int64_t>(rowsF) * kVerticesPerTile;
    if (!(columnsF >= 1.0f) || !(rowsF >= 1.0f) || columnsF > 1.0e7f || rowsF > 1.0e7f || vertices > kMaxGridVertices)
        return false;
    const auto columns = static_cast<int32_t>(columnsF);
    const auto rows = static_cast<int32_t>(rowsF);
    qmgl::CVertexBuffer* buffer =
        m_device->CreateVertexBuffer(nullptr, static_cast<uint64_t>(vertices) * kTileGridVertexStride, 0);
    if (buffer == nullptr)
        return false;
    m_cellHeight = height / rowsF;
    m_cellWidth = width / columnsF;
    uint8_t* out = buffer->Lock(kGridLockWriteWhole);
    if (out == nullptr) {
        buffer->ReleaseReference();
        return false;
    }
    // Rows from the bottom (i = 0) up, each from the left; v counts from the top.
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t k = 0; k < columns; ++k) {
            const float x0 = -1.0f + 2.0f * static_cast<float>(k) / columnsF;
            const float x1 = x0 + 2.0f / columnsF;
            const float y0 = -1.0f + 2.0f * static_cast<float>(i) / rowsF;
            const float y1 = y0 + 2.0f / rowsF;
            const float u = static_cast<float>(k) / columnsF;
            const float v = static_cast<float>(rows - 1 - i) / rowsF;
            const float tile[kVerticesPerTile][4] = {{x0, y1, u, v}, {x0, y0, u, v}, {x1, y0, u, v},
                                                     {x0, y1, u, v}, {x1, y0, u, v}, {x1, y1, u, v}};
            std::memcpy(out, tile, sizeof(tile));
            out += sizeof(tile);
        }
    }
    buffer->Unlock();
    m_vertexBuffer = buffer;
    m_vertexCount = static_cast<int32_t>(vertices);
    m_columns = columns;
    m_rows = rows;
    return true;
}

void ScreenTileGrid::Draw()
{
    // Without its buffer the grid draws nothing.
    if (m_device == nullptr || m_vertexLayout == nullptr || m_vertexBuffer == nullptr || m_vertexCount <= 0)
        return;
    m_device->BindVertexFormat(m_vertexLayout);
    m_device->BindVertexBuffer(0, m_vertexBuffer, kTileGridVertexStride, 0);
    const uint32_t words[3] = {qmgl::DL_DRAW | kGridTriangleList << 16, 0, static_cast<uint32_t>(m_vertexCount)};
    m_device->RecordDrawCommand(words, 3);
}

void ScreenTileGrid::ReleaseBuffer()
{
    if (m_vertexBuffer != nullptr)
        m_vertexBuffer->ReleaseReference();
    m_vertexBuffer = nullptr;
}

}  // namespace Graphics
