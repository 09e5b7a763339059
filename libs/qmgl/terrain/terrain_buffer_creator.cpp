#include "qmgl/terrain/terrain_buffer_creator.h"

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {

namespace {

// Allocation tag of terrain data.
constexpr S_ALLOCATION_TAG kTerrainScratchTag{21, 0};
constexpr uint64_t kScratchAlignment = 16;
// Static buffers: the terrain never changes them after loading.
constexpr int32_t kTerrainStaticAccess = 0;

// Makes a buffer of `size` bytes from the stream: through scratch memory
// when a scratch allocator is given, else straight from the file image in
// place. Creating the buffer from its data copies the bytes once; an empty
// buffer filled through a lock would clear it, clear a staging copy, read
// into that and copy it over (four passes and two fresh allocations).
template <typename Buffer, typename Make>
Buffer* ReadIntoBuffer(uint32_t size, void* user, CByteArrayInputStream* stream, Make make)
{
    if (stream == nullptr)
        return nullptr;
    if (auto* scratch = static_cast<IMemoryAllocator*>(user)) {
        void* memory = scratch->AllocateAligned(size, kScratchAlignment, &kTerrainScratchTag);
        if (memory == nullptr)
            return nullptr;
        Buffer* buffer = nullptr;
        if (stream->Read(memory, 0, size) == size)
            buffer = make(memory);
        scratch->Free(memory);
        return buffer;
    }
    const uint8_t* bytes = stream->ReadBytes(size);
    return bytes != nullptr ? make(bytes) : nullptr;
}

}  // namespace

bool CTerrainBufferCreator::CreateVertexBuffer(S_TERRAIN_VERTEX_BUFFER* out, uint32_t size,
                                               void* user, CByteArrayInputStream* stream,
                                               CGraphicsDevice* device)
{
    if (out == nullptr || device == nullptr)
        return false;
    out->baseOffset = 0;
    out->buffer = ReadIntoBuffer<CVertexBuffer>(size, user, stream, [&](const void* data) {
        return device->CreateVertexBuffer(data, size, kTerrainStaticAccess);
    });
    return out->buffer != nullptr;
}

bool CTerrainBufferCreator::CreateIndexBuffer(S_TERRAIN_INDEX_BUFFER* out, uint32_t size,
                                              int32_t format, void* user,
                                              CByteArrayInputStream* stream,
                                              CGraphicsDevice* device)
{
    if (out == nullptr || device == nullptr)
        return false;
    out->baseOffset = 0;
    out->buffer = ReadIntoBuffer<CIndexBuffer>(size, user, stream, [&](const void* data) {
        return device->CreateIndexBuffer(data, size, format, kTerrainStaticAccess);
    });
    return out->buffer != nullptr;
}

}  // namespace qmgl
