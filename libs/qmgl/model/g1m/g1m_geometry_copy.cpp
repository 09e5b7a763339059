// Copies of a model's vertex-buffer and vertex-layout tables whose GPU
// objects are made anew, so that the copy can be changed without touching
// the model it came from.
#include <cstring>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/model/g1m/g1m_model.h"

namespace qmgl {
namespace {

constexpr int32_t kCopiedBufferAccess = 1;

void* AllocateTable(IMemoryAllocator* allocator, uint64_t bytes)
{
    const S_ALLOCATION_TAG tag{kG1MAllocationCategory, 0};
    return allocator->AllocateAlignedCleared(bytes, 16, &tag);
}

// A new buffer with the contents of `source`; null when it cannot be read or made.
CVertexBuffer* RecreateVertexBuffer(CGraphicsDevice* device, CVertexBuffer* source)
{
    const uint8_t* data = source->Lock(kLockRead);
    if (data == nullptr)
        return nullptr;
    CVertexBuffer* copy = device->CreateVertexBuffer(data, source->GetSize(), kCopiedBufferAccess);
    source->Unlock();
    return copy;
}

bool IsListed(uint32_t index, const uint32_t* indices, uint32_t indexCount)
{
    for (uint32_t i = 0; i < indexCount; ++i) {
        if (indices[i] == index)
            return true;
    }
    return false;
}

void ReleaseAndFree(S_G1M_BUFFER_TABLE* table, IMemoryAllocator* allocator)
{
    for (uint32_t i = 0; i < table->count; ++i) {
        if ((*table)[i].buffer != nullptr)
            (*table)[i].buffer->ReleaseReference();
    }
    allocator->Free(table);
}

uint64_t LayoutBytes(const S_G1M_LAYOUT& layout)
{
    return (12 + uint64_t{layout.streamCount} * 4 + 7) & ~uint64_t{7};
}

// `all`: every buffer is made anew; otherwise only the listed ones.
S_G1M_BUFFER_TABLE* CopyBuffers(const S_G1M_BUFFER_TABLE* table, IMemoryAllocator* allocator,
                                CGraphicsDevice* device, const uint32_t* indices, uint32_t indexCount, bool all)
{
    if (table == nullptr || allocator == nullptr || device == nullptr)
        return nullptr;
    auto* copy = static_cast<S_G1M_BUFFER_TABLE*>(AllocateTable(allocator, 8 + uint64_t{table->count} * 16));
    if (copy == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < table->count; ++i) {
        const S_G1M_BUFFER& source = (*table)[i];
        S_G1M_BUFFER& entry = (*copy)[i];
        entry.stride = source.stride;
        entry.offset = source.offset;
        if (source.buffer != nullptr && (all || IsListed(i, indices, indexCount))) {
            entry.buffer = RecreateVertexBuffer(device, source.buffer);
            if (entry.buffer == nullptr) {
                // Only the entries made so far hold a reference.
                copy->count = i;
                ReleaseAndFree(copy, allocator);
                return nullptr;
            }
        } else if (source.buffer != nullptr) {
            entry.buffer = source.buffer;
            entry.buffer->AddReference();
        }
        copy->count = i + 1;
    }
    return copy;
}

}  // namespace

S_G1M_BUFFER_TABLE* CG1MModel::CopyVertexBuffers(const S_G1M_BUFFER_TABLE* table, IMemoryAllocator* allocator,
                                                 CGraphicsDevice* device)
{
    return CopyBuffers(table, allocator, device, nullptr, 0, true);
}

S_G1M_BUFFER_TABLE* CG1MModel::CopyVertexBuffersSelected(const S_G1M_BUFFER_TABLE* table,
                                                         IMemoryAllocator* allocator, CGraphicsDevice* device,
                                                         const uint32_t* indices, uint32_t indexCount)
{
    return CopyBuffers(table, allocator, device, indices, indices != nullptr ? indexCount : 0, false);
}

S_G1M_LAYOUT_TABLE* CG1MModel::CopyVertexLayouts(const S_G1M_LAYOUT_TABLE* table, IMemoryAllocator* allocator,
                                                 CGraphicsDevice* device, const S_VERTEX_ELEMENT* extra,
                                                 uint32_t extraCount)
{
    if (table == nullptr || allocator == nullptr || device == nullptr)
        return nullptr;
    uint64_t bytes = 8 + uint64_t{table->count} * 8;
    for (uint32_t i = 0; i < table->count; ++i) {
        if ((*table)[i] != nullptr)
            bytes += LayoutBytes(*(*table)[i]);
    }
    auto* copy = static_cast<S_G1M_LAYOUT_TABLE*>(AllocateTable(allocator, bytes));
    if (copy == nullptr)
        return nullptr;
    uint8_t* cursor = reinterpret_cast<uint8_t*>(copy) + 8 + uint64_t{table->count} * 8;
    for (uint32_t i = 0; i < table->count; ++i) {
        const S_G1M_LAYOUT* source = (*table)[i];
        if (source != nullptr) {
            auto* layout = reinterpret_cast<S_G1M_LAYOUT*>(cursor);
            cursor += LayoutBytes(*source);
            layout->streamCount = source->streamCount;
            std::memcpy(layout->BufferIndices(), source->BufferIndices(), uint64_t{source->streamCount} * 4);
            if (source->format != nullptr) {
                // At most 32 elements in all: a longer format is refused.
                layout->format = device->AcquireVertexFormatExtended(source->format, extra, extraCount);
                if (layout->format == nullptr) {
                    copy->count = i;
                    ReleaseVertexLayoutTable(copy, allocator);
                    return nullptr;
                }
            }
            (*copy)[i] = layout;
        }
        copy->count = i + 1;
    }
    return copy;
}

void CG1MModel::ReleaseVertexLayoutTable(S_G1M_LAYOUT_TABLE* table, IMemoryAllocator* allocator)
{
    if (table == nullptr)
        return;
    for (uint32_t i = 0; i < table->count; ++i) {
        S_G1M_LAYOUT* layout = (*table)[i];
        if (layout != nullptr && layout->format != nullptr)
            CSafeResource::Release(layout->format);
    }
    allocator->Free(table);
}

}  // namespace qmgl
