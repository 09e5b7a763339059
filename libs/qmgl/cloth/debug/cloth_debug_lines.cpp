#include "qmgl/cloth/debug/cloth_debug_lines.h"

#include <vector>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {

bool CreateClothDebugLines(CGraphicsDevice* device, uint64_t points, CVertexBuffer** vertices, CIndexBuffer** indices,
                           CVertexFormat** format)
{
    *vertices = nullptr;
    *indices = nullptr;
    *format = nullptr;
    if (device == nullptr || points == 0 || points > UINT32_MAX / 2)
        return false;
    std::vector<uint32_t> pairs(2 * points);
    for (uint64_t i = 0; i < points; ++i) {
        pairs[2 * i] = static_cast<uint32_t>(i);
        pairs[2 * i + 1] = static_cast<uint32_t>(i + points);
    }
    *vertices = device->CreateVertexBuffer(nullptr, 2 * kClothDebugLineStride * points, kClothDebugLineAccess);
    *indices = device->CreateIndexBuffer(pairs.data(), pairs.size() * sizeof(uint32_t), kClothDebugLineIndexFormat,
                                         kClothDebugLineAccess);
    *format = device->AcquireVertexFormat(ClothDebugLineElements(), kClothDebugLineElementCount);
    if (*vertices == nullptr || *indices == nullptr || *format == nullptr) {
        ReleaseClothDebugLines(vertices, indices, format);
        return false;
    }
    return true;
}

void ReleaseClothDebugLines(CVertexBuffer** vertices, CIndexBuffer** indices, CVertexFormat** format)
{
    if (*format != nullptr)
        CSafeResource::Release(*format);
    if (*indices != nullptr)
        (*indices)->ReleaseReference();
    if (*vertices != nullptr)
        (*vertices)->ReleaseReference();
    *format = nullptr;
    *indices = nullptr;
    *vertices = nullptr;
}

}  // namespace qmgl
