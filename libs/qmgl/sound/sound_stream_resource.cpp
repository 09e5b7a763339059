#include "qmgl/sound/sound_stream_resource.h"

#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/sound/sound_device_resource.h"

namespace qmgl {

namespace {

constexpr S_ALLOCATION_TAG kStreamTag{15, 0};
constexpr uint64_t kStreamBlockAlignment = 16;
// The most bytes a container may make us keep: larger ones are refused
// before anything is reserved.
constexpr uint32_t kMaxKeptContainer = 256u << 20;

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

CSoundStreamResource* CSoundStreamResource::Build(CSoundDeviceResource* device, CInputStream* in,
                                                  const void* memory, uint32_t size,
                                                  bool wholeCopy, IMemoryAllocator* allocator)
{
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
    if (ok) {
        ok = wholeCopy ? resource->m_file.OpenMemory(resource->m_header, kept, nullptr) == 0
                       : resource->m_file.OpenMemory(memory, size, nullptr) == 0;
    }
    if (!ok) {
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
    return Build(device, in, nullptr, 0, true, allocator);
}

CSoundStreamResource* CSoundStreamResource::CreateStreamFromMemory(CSoundDeviceResource* device,
                                                                   CInputStream* in,
                                                                   const void* memory,
                                                                   uint32_t size,
                                                                   IMemoryAllocator* allocator)
{
    if (memory == nullptr)
        return nullptr;
    return Build(device, in, memory, size, false, allocator);
}

void CSoundStreamResource::Destroy()
{
    m_file.Close(nullptr);
    IMemoryAllocator* allocator = m_allocator;
    this->~CSoundStreamResource();
    allocator->Free(this);
}

}  // namespace qmgl
