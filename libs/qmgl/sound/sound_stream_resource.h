// qmgl::CSoundStreamResource: one "_L1G" stream container. The header
// (magic "_L1G", version "0000", total size, header size, then container
// data up to the header size) is kept in memory behind the record; the
// streams are read through the embedded stream file, from memory the caller
// keeps or, with no source given, from the resource's own copy of the whole
// container. The resource stays alive while a stream player uses its file.
//
// Thread rules: counted under the engine's reference-count lock.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/sound/sound_stream_file.h"

namespace qmgl {

class CInputStream;
class IMemoryAllocator;
class CSoundDeviceResource;

// Bytes of the fixed part of a container header.
constexpr uint32_t kStreamContainerHeaderBytes = 24;

struct StreamContainerHeader {
    uint32_t totalSize = 0;
    uint32_t headerSize = 0;
};

// False unless the 24 bytes hold the magic, version "0000" and sizes with
// 24 <= header size <= total size.
bool ReadStreamContainerHeader(const uint8_t bytes[24], StreamContainerHeader* out);

class CSoundStreamResource final : public CSafeResource {
public:
    // The whole container is read and kept; the streams play from the copy.
    static CSoundStreamResource* CreateStream(CSoundDeviceResource* device, CInputStream* in,
                                              IMemoryAllocator* allocator);
    // Only the header is read and kept; the streams play from `memory`,
    // which the caller keeps alive. Null for null memory.
    static CSoundStreamResource* CreateStreamFromMemory(CSoundDeviceResource* device,
                                                        CInputStream* in, const void* memory,
                                                        uint32_t size, IMemoryAllocator* allocator);
    // Only the header is kept; the streams are read from the file at `path`
    // through the engine file system, opened asynchronously with `context`
    // when one is given. Null for a null path or a failing open.
    static CSoundStreamResource* CreateStreamFromPath(CSoundDeviceResource* device,
                                                      CInputStream* in, const char* path,
                                                      void* context, IMemoryAllocator* allocator);
    // Only the header is kept; the streams are read through an open
    // file-system handle, which the resource uses but never closes. Handle 0
    // acts as CreateStream.
    static CSoundStreamResource* CreateStreamFromHandle(CSoundDeviceResource* device,
                                                        CInputStream* in, uint64_t handle,
                                                        IMemoryAllocator* allocator);

    void Destroy() override;

    const uint8_t* Header() const { return m_header; }
    uint32_t KeptBytes() const { return m_kept; }
    CSoundResourceStreamFile* File() { return &m_file; }

private:
    CSoundStreamResource() : m_file(this) {}
    ~CSoundStreamResource() override = default;
    struct Source;
    static CSoundStreamResource* Build(CSoundDeviceResource* device, CInputStream* in,
                                       const Source& source, IMemoryAllocator* allocator);
    int32_t OpenFile(const Source& source);

    CSoundDeviceResource* m_device = nullptr;
    uint8_t* m_header = nullptr;
    uint32_t m_kept = 0;
    IMemoryAllocator* m_allocator = nullptr;
    CSoundResourceStreamFile m_file;
};

}  // namespace qmgl
