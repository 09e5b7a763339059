#include "qmgl/sound/sound_stream_resource.h"

#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/sound/sound_device_resource.h"

namespace qmgl {

namespace {

constexpr S_ALLOCATION_TAG kStreamTag{15, 0};
constexpr uint64_t kStreamBlockAlignment = 16;
// The most bytes a container may make us keep: larger ones are refused
// before anything is reserved.
constexpr uint32_t kMaxKeptContainer = 256u << 20;
// How a path with an open context is opened: read, asynchronously; shared
// reading and deleting.
constexpr uint32_t kAsyncOpenMode = 0x101;
constexpr int32_t kAsyncOpenSharing = 5;

uint32_t Le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
           (uint32_t{p[3]} << 24);
}

}  // namespace

bool ReadStreamContainerHeader(const uint8_t bytes[24], StreamContainerHeader* out)
{
    if (std::memcmp(bytes, "_L1G", 4) != 0 || std::memcmp(bytes + 4, "0000", 4) != 0)
        return false;
    const uint32_t total = Le32(bytes + 8);
    const uint32_t header = Le32(bytes + 12);
    // A header smaller than its fixed part would make the 24-byte copy run
    // past the kept block; one beyond the file is no container.
    if (header < kStreamContainerHeaderBytes || header > total)
        return false;
    out->totalSize = total;
    out->headerSize = header;
    return true;
}

// Where the streams of a container are read from; with none of them the
// whole container is kept and read from the copy.
struct CSoundStreamResource::Source {
    const char* path = nullptr;
    void* openContext = nullptr;
    const void* memory = nullptr;
    uint32_t size = 0;
    uint64_t handle = 0;

    bool WholeCopy() const { return path == nullptr && memory == nullptr && handle == 0; }
};

int32_t CSoundStreamResource::OpenFile(const Source& source)
{
    if (source.path != nullptr) {
        return source.openContext != nullptr
                   ? m_file.OpenAsync(source.path, kAsyncOpenMode, kAsyncOpenSharing,
                                      source.openContext, nullptr)
                   : m_file.Open(source.path, nullptr);
    }
    if (source.memory != nullptr)
        return m_file.OpenMemory(source.memory, source.size, nullptr);
    if (source.handle != 0)
        return m_file.AdoptHandle(source.handle);
    return m_file.OpenMemory(m_header, m_kept, nullptr);
}

CSoundStreamResource* CSoundStreamResource::Build(CSoundDeviceResource* device, CInputStream* in,
                                                  const Source& source,
                                                  IMemoryAllocator* allocator)
{
    const bool wholeCopy = source.WholeCopy();
    uint8_t bytes[kStreamContainerHeaderBytes];
    StreamContainerHeader header;
    if (in == nullptr || in->Read(bytes, 0, sizeof(bytes)) != sizeof(bytes) ||
        !ReadStreamContainerHeader(bytes, &header))
        return nullptr;
    if (allocator == nullptr && device != nullptr)
        allocator = device->Allocator();
    if (allocator == nullptr && GetEngineContext() != nullptr)
        allocator = GetEngineContext()->GetAllocator();
    if (allocator == nullptr || !allocator->IsThreadSafe())
        return nullptr;
    const uint32_t kept = wholeCopy ? header.totalSize : header.headerSize;
    if (kept > kMaxKeptContainer)
        return nullptr;
    const uint64_t record =
        (sizeof(CSoundStreamResource) + kStreamBlockAlignment - 1) & ~(kStreamBlockAlignment - 1);
    void* block = allocator->AllocateAligned(record + kept, kStreamBlockAlignment, &kStreamTag);
    if (block == nullptr)
        return nullptr;
    auto* resource = new (block) CSoundStreamResource();
    resource->m_device = device;
    resource->m_allocator = allocator;
    resource->m_header = static_cast<uint8_t*>(block) + record;
    resource->m_kept = kept;
    std::memcpy(resource->m_header, bytes, sizeof(bytes));
    const uint32_t rest = kept - kStreamContainerHeaderBytes;
    bool ok = rest == 0 ||
              in->Read(resource->m_header + kStreamContainerHeaderBytes, 0, rest) == rest;
    // Adopting a handle without a file system answers success but opens
    // nothing: such a resource would never play.
    if (ok)
        ok = resource->OpenFile(source) == 0 && resource->m_file.IsOpen();
    if (!ok) {
        resource->m_file.DetachHandle();
        resource->~CSoundStreamResource();
        allocator->Free(block);
        return nullptr;
    }
    CSafeResource::AddRef(resource);
    return resource;
}

CSoundStreamResource* CSoundStreamResource::CreateStream(CSoundDeviceResource* device,
                                                         CInputStream* in,
                                                         IMemoryAllocator* allocator)
{
    return Build(device, in, Source{}, allocator);
}

CSoundStreamResource* CSoundStreamResource::CreateStreamFromMemory(CSoundDeviceResource* device,
                                                                   CInputStream* in,
                                                                   const void* memory,
                                                                   uint32_t size,
                                                                   IMemoryAllocator* allocator)
{
    if (memory == nullptr)
        return nullptr;
    Source source;
    source.memory = memory;
    source.size = size;
    return Build(device, in, source, allocator);
}

CSoundStreamResource* CSoundStreamResource::CreateStreamFromPath(CSoundDeviceResource* device,
                                                                 CInputStream* in,
                                                                 const char* path, void* context,
                                                                 IMemoryAllocator* allocator)
{
    // A null path would fall back to keeping the whole container, which
    // the caller did not ask for.
    if (path == nullptr)
        return nullptr;
    Source source;
    source.path = path;
    source.openContext = context;
    return Build(device, in, source, allocator);
}

CSoundStreamResource* CSoundStreamResource::CreateStreamFromHandle(CSoundDeviceResource* device,
                                                                   CInputStream* in,
                                                                   uint64_t handle,
                                                                   IMemoryAllocator* allocator)
{
    Source source;
    source.handle = handle;
    return Build(device, in, source, allocator);
}

void CSoundStreamResource::Destroy()
{
    // An adopted handle belongs to whoever opened it.
    m_file.DetachHandle();
    m_file.Close(nullptr);
    IMemoryAllocator* allocator = m_allocator;
    this->~CSoundStreamResource();
    allocator->Free(this);
}

}  // namespace qmgl
