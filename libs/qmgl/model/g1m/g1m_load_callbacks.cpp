#include "qmgl/model/g1m/g1m_load_callbacks.h"

#include <cstring>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/name_hash.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/g1m/g1m_model.h"

namespace qmgl {
namespace {

// The largest buffer the device makes: larger data is refused before it is staged.
constexpr uint64_t kMaxBufferBytes = 1ull << 31;

// Reads `size` bytes of buffer data and makes the buffer with `make`: from a
// staging block, or made empty and filled through its lock.
template <typename Buffer, typename Make>
Buffer* ReadBufferData(IMemoryAllocator* staging, uint64_t size, uint64_t* bytesRead, CInputStream* stream,
                       Make make)
{
    *bytesRead = 0;
    // Data the stream cannot hold is refused before anything is staged or made, or a few bytes could ask for 2 GB.
    if (size == 0 || size > kMaxBufferBytes || size > stream->GetRemaining())
        return nullptr;
    if (staging != nullptr) {
        const S_ALLOCATION_TAG tag{kG1MAllocationCategory, 0};
        void* block = staging->Allocate(size, &tag);
        if (block == nullptr)
            return nullptr;
        *bytesRead = stream->Read(block, 0, size);
        Buffer* buffer = *bytesRead == size ? make(block) : nullptr;
        staging->Free(block);
        return buffer;
    }
    Buffer* buffer = make(nullptr);
    if (buffer == nullptr)
        return nullptr;
    uint8_t* mapped = buffer->Lock(kLockWriteDiscard);
    if (mapped == nullptr) {
        buffer->ReleaseReference();
        return nullptr;
    }
    *bytesRead = stream->Read(mapped, 0, size);
    buffer->Unlock();
    if (*bytesRead != size) {
        buffer->ReleaseReference();
        return nullptr;
    }
    return buffer;
}

}  // namespace

bool IG1MLoadCallbacks::LockBuffer(uint8_t** out, int32_t mode, CVertexBuffer* buffer)
{
    *out = buffer->Lock(mode);
    return *out != nullptr;
}

void IG1MLoadCallbacks::UnlockBuffer(CVertexBuffer* buffer)
{
    buffer->Unlock();
}

uint32_t IG1MLoadCallbacks::HashName(const char* name, uint32_t count)
{
    return qmgl::HashName(name, count);
}

bool IG1MLoadCallbacks::NamesEqual(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

bool CG1MDefaultLoadCallbacks::CreateVertexBuffer(S_G1M_BUFFER* out, uint64_t* bytesRead,
                                                  const S_G1M_VERTEX_BUFFER_HEADER* header, CInputStream* stream,
                                                  CGraphicsDevice* device)
{
    // Buffers are device objects: a model with geometry needs a device.
    *bytesRead = 0;
    if (device == nullptr)
        return false;
    const uint64_t size = uint64_t{header->stride} * header->vertexCount;
    CVertexBuffer* buffer = ReadBufferData<CVertexBuffer>(m_staging, size, bytesRead, stream, [&](const void* data) {
        return device->CreateVertexBuffer(data, size, static_cast<int32_t>(header->usage));
    });
    if (buffer == nullptr)
        return false;
    *out = S_G1M_BUFFER{header->stride, 0, buffer};
    return true;
}

bool CG1MDefaultLoadCallbacks::CreateIndexBuffer(S_G1M_INDEX_BUFFER* out, uint64_t* bytesRead,
                                                 const S_G1M_INDEX_BUFFER_HEADER* header, CInputStream* stream,
                                                 CGraphicsDevice* device)
{
    *bytesRead = 0;
    if (device == nullptr || (header->bitWidth != 16 && header->bitWidth != 32))
        return false;
    const uint64_t size = uint64_t{header->bitWidth / 8} * header->indexCount;
    const int32_t format = static_cast<int32_t>(header->bitWidth / 16);
    CIndexBuffer* buffer = ReadBufferData<CIndexBuffer>(m_staging, size, bytesRead, stream, [&](const void* data) {
        return device->CreateIndexBuffer(data, size, format, static_cast<int32_t>(header->usage));
    });
    if (buffer == nullptr)
        return false;
    *out = S_G1M_INDEX_BUFFER{0, 0, buffer};
    return true;
}

}  // namespace qmgl
