// The engine's buffer objects: vertex, index, GPU (typed, raw, structured),
// constant buffers with a CPU copy, and streams of 24-byte vertices. Each is
// counted without the engine lock and made only by the device; its last
// release takes its counted size off the device's buffer counters and frees
// it through the device allocator. Locks (buffer_locks.cpp) run on one thread
// at a time per object; lock modes are 0 read, 1 write, 2 read and write,
// 3 write without reading back. Ranges outside the object are refused.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace host::gpu {
class Buffer;
class ShaderResourceView;
class UnorderedAccessView;
enum class Format : uint32_t;
enum class MapType : uint32_t;
}  // namespace host::gpu

namespace qmgl {

// Lock modes of the buffers (and of texture surfaces).
constexpr int32_t kLockRead = 0;
constexpr int32_t kLockWriteDiscard = 3;

class CGraphicsDevice;

// Bytes of one vertex of a vertex stream.
constexpr uint32_t kVertexStreamStride = 24;

// Format and element size of the typed-buffer element types 0-38; Unknown
// and 0 outside.
host::gpu::Format GetTypedBufferFormat(int32_t elementType);
uint32_t GetTypedBufferElementBytes(int32_t elementType);
// R16_UINT for 1, R32_UINT for 2, Unknown otherwise.
host::gpu::Format GetIndexBufferFormat(int32_t indexFormat);

// One pending CPU lock of a buffer: the staging copy (null when the buffer
// itself is mapped) and the locked byte range; size 0 when not locked.
struct S_BUFFER_LOCK {
    host::gpu::Buffer* staging = nullptr;  // one reference, or null
    uint32_t offset = 0;
    uint32_t size = 0;
    int32_t mode = 0;
};

// Smallest and largest of `count` indices; the minimum starts at 0xFFFFFFFF
// and the maximum at 0. The plain forms are the reference of the vector ones.
void GetIndexRange16(const uint16_t* indices, uint64_t count, uint32_t* minimum, uint32_t* maximum);
void GetIndexRange32(const uint32_t* indices, uint64_t count, uint32_t* minimum, uint32_t* maximum);
void GetIndexRange16Plain(const uint16_t* indices, uint64_t count, uint32_t* minimum, uint32_t* maximum);
void GetIndexRange32Plain(const uint32_t* indices, uint64_t count, uint32_t* minimum, uint32_t* maximum);

// Shared by the buffer objects: the device, the counter and the bytes counted.
class CBufferObject : public CResource {
public:
    host::gpu::Buffer* GetBuffer() const { return m_buffer; }
    uint64_t GetSize() const { return m_size; }
    int64_t GetCountedSize() const { return m_countedSize; }
    void Destroy() override;

    // A package's model lets go of its buffers on the render side while a
    // shape's copies of its buffer table drop theirs on the update side: the
    // count changes atomically, and the thread that drops the last reference
    // destroys the buffer.
    uint32_t ReleaseReference() override;
    void AddReference();

    // For the device's creators.
    void SetCounted(int32_t counter, int64_t bytes)
    {
        m_counter = counter;
        m_countedSize = bytes;
    }

protected:
    CBufferObject(CGraphicsDevice* device, host::gpu::Buffer* buffer, uint64_t size);
    ~CBufferObject() override;

    // Locks [offset, offset + size) of `wholeSize` bytes (size 0: the whole
    // buffer, offset 0 only); `directDiscard` maps the buffer itself for a
    // whole write-discard lock. Null on failure (reported to the error sink).
    uint8_t* LockBytes(int32_t mode, uint64_t offset, uint64_t size, uint64_t wholeSize, bool directDiscard,
                       host::gpu::MapType directType);
    void UnlockBytes();
    S_BUFFER_LOCK m_cpuLock;

    CGraphicsDevice* m_device;
    host::gpu::Buffer* m_buffer;  // one reference
    uint64_t m_size;
    int32_t m_counter = 0;
    int64_t m_countedSize = 0;
};

class CVertexBuffer final : public CBufferObject {
public:
    CVertexBuffer(CGraphicsDevice* device, host::gpu::Buffer* buffer, uint64_t size, bool dynamic)
        : CBufferObject(device, buffer, size), m_dynamic(dynamic)
    {
    }
    bool IsDynamic() const { return m_dynamic; }
    uint8_t* Lock(int32_t mode);
    // Size 0: the whole buffer (offset 0 only). Null on failure.
    uint8_t* LockRange(int32_t mode, uint64_t offset, uint64_t size);
    void Unlock();
    const S_BUFFER_LOCK& GetLockState() const { return m_cpuLock; }

private:
    bool m_dynamic;
};

class CIndexBuffer final : public CBufferObject {
public:
    CIndexBuffer(CGraphicsDevice* device, host::gpu::Buffer* buffer, uint64_t size, host::gpu::Format format,
                 uint32_t indexBytes, bool dynamic)
        : CBufferObject(device, buffer, size), m_format(format), m_indexCount(size / indexBytes), m_dynamic(dynamic)
    {
    }
    host::gpu::Format GetFormat() const { return m_format; }
    uint64_t GetIndexCount() const { return m_indexCount; }
    bool IsDynamic() const { return m_dynamic; }
    uint8_t* Lock(int32_t mode);
    uint8_t* LockRange(int32_t mode, uint64_t offset, uint64_t size);
    void Unlock();
    const S_BUFFER_LOCK& GetLockState() const { return m_cpuLock; }

    // Scans the indices for their smallest and largest value; false when the
    // buffer cannot be read.
    bool UpdateIndexRange(uint32_t multiplier);
    uint32_t GetMultiplier() const { return m_multiplier; }
    uint32_t GetFirstIndex() const { return m_firstIndex; }
    uint32_t GetIndexRange() const { return m_indexRange; }
    // The largest multiplier for which multiplier x index count fits 32 bits
    // (0 for an empty buffer).
    uint32_t GetMaxMultiplier() const;

private:
    host::gpu::Format m_format;
    uint64_t m_indexCount;
    bool m_dynamic;
    uint32_t m_multiplier = 1;
    uint32_t m_firstIndex = 0;
    uint32_t m_indexRange = 0;
};

class CGpuBuffer final : public CBufferObject {
public:
    CGpuBuffer(CGraphicsDevice* device, host::gpu::Buffer* buffer, uint64_t size, int32_t accessIndex,
               host::gpu::ShaderResourceView* shaderView, host::gpu::UnorderedAccessView* unorderedView)
        : CBufferObject(device, buffer, size),
          m_shaderView(shaderView),
          m_unorderedView(unorderedView),
          m_accessIndex(accessIndex)
    {
    }
    host::gpu::ShaderResourceView* GetShaderView() const { return m_shaderView; }
    host::gpu::UnorderedAccessView* GetUnorderedView() const { return m_unorderedView; }
    int32_t GetAccessIndex() const { return m_accessIndex; }
    CVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer; }
    void SetVertexBuffer(CVertexBuffer* vertexBuffer) { m_vertexBuffer = vertexBuffer; }
    // Returns the byte size, 0 on failure.
    uint64_t Lock(uint8_t** out, int32_t mode);
    // Size 0: the whole buffer (offset 0 only). Returns the locked size, 0 on failure.
    uint64_t LockRange(uint8_t** out, int32_t mode, uint64_t offset, uint64_t size);
    void Unlock();
    const S_BUFFER_LOCK& GetLockState() const { return m_cpuLock; }

private:
    ~CGpuBuffer() override;
    host::gpu::ShaderResourceView* m_shaderView;        // one reference, or null
    host::gpu::UnorderedAccessView* m_unorderedView;    // one reference, or null
    int32_t m_accessIndex;
    CVertexBuffer* m_vertexBuffer = nullptr;            // one reference, or null
};

class CConstantBuffer final : public CBufferObject {
public:
    CConstantBuffer(CGraphicsDevice* device, host::gpu::Buffer* buffer, uint64_t size, uint8_t* cpuCopy)
        : CBufferObject(device, buffer, size), m_cpuCopy(cpuCopy)
    {
    }
    // `size` bytes behind the object, cleared at creation.
    uint8_t* GetCpuCopy() const { return m_cpuCopy; }
    int32_t GetLockCount() const { return m_lockCount; }
    int32_t GetLockMode() const { return m_lockMode; }
    // The CPU copy; returns the byte size. Callers fill it; the commit uploads it.
    uint64_t Lock(uint8_t** out, int32_t mode);
    // Every unlock counts as a change of the CPU copy.
    void Unlock()
    {
        m_lockMode = 4;
        ++m_changeCount;
    }
    // The recorder sends the CPU copy along while the two counts differ.
    uint32_t GetChangeCount() const { return m_changeCount; }
    uint32_t GetUploadedCount() const { return m_uploadedCount; }
    void SetUploadedCount(uint32_t count) { m_uploadedCount = count; }

private:
    uint8_t* m_cpuCopy;
    uint32_t m_changeCount = 1;  // the cleared contents are not uploaded yet
    uint32_t m_uploadedCount = 0;
    int32_t m_lockCount = 0;
    int32_t m_lockMode = 4;  // idle
};

class CVertexStream final : public CBufferObject {
public:
    CVertexStream(CGraphicsDevice* device, CVertexBuffer* vertexBuffer, uint32_t vertexCount, uint32_t callerValue,
                  int32_t access);
    CVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer; }
    uint32_t GetVertexCount() const { return m_vertexCount; }
    uint32_t GetCallerValue() const { return m_callerValue; }
    int32_t GetAccess() const { return m_access; }
    // The range written since the last lock; -1, -1 when none.
    int32_t GetWrittenFirst() const { return m_writtenFirst; }
    int32_t GetWrittenLast() const { return m_writtenLast; }
    uint8_t* GetMapped() const { return m_mapped; }

    // Opens the stream for appends at `startElement` (access 1 keeps the
    // vertices before it unless it is 0). False on failure or when locked.
    bool Lock(uint32_t startElement);
    // Stores one vertex at the end of the written range; false when full or
    // not locked.
    bool AppendVertex(float x, float y, float u, float v, uint32_t colour, float z);
    // Writes the appended vertices to the vertex buffer.
    void Unlock();

private:
    ~CVertexStream() override;
    CVertexBuffer* m_vertexBuffer;  // the creation reference
    uint32_t m_vertexCount;
    uint32_t m_callerValue;
    int32_t m_access;
    int32_t m_writtenFirst = -1;
    int32_t m_writtenLast = -1;
    host::gpu::Buffer* m_staging = nullptr;  // one reference while locked through a copy
    uint8_t* m_mapped = nullptr;
};

}  // namespace qmgl
