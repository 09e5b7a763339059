// The replaceable creation callbacks of the G1M loader: buffers, locks, the
// name hash and name comparison. CG1MDefaultLoadCallbacks is what the loader
// uses when the caller passes none.
#pragma once
#include <cstdint>

namespace qmgl {

class CInputStream;
class CGraphicsDevice;
class CVertexBuffer;
class IMemoryAllocator;
struct S_G1M_BUFFER;
struct S_G1M_INDEX_BUFFER;

// Vertex-buffer header of a geometry chunk (12 bytes up to "0400": usage 0).
struct S_G1M_VERTEX_BUFFER_HEADER {
    uint32_t unused;
    uint32_t stride;
    uint32_t vertexCount;
    uint32_t usage;
};

// Index-buffer header (8 bytes up to "0400": usage 0).
struct S_G1M_INDEX_BUFFER_HEADER {
    uint32_t indexCount;
    uint32_t bitWidth;  // 16 or 32
    uint32_t usage;
};

class IG1MLoadCallbacks {
public:
    virtual ~IG1MLoadCallbacks() = default;
    // Reads the buffer's data from the stream and makes the buffer; reports
    // the bytes taken from the stream (also on failure).
    virtual bool CreateVertexBuffer(S_G1M_BUFFER* out, uint64_t* bytesRead, const S_G1M_VERTEX_BUFFER_HEADER* header,
                                    CInputStream* stream, CGraphicsDevice* device) = 0;
    virtual bool CreateIndexBuffer(S_G1M_INDEX_BUFFER* out, uint64_t* bytesRead,
                                   const S_G1M_INDEX_BUFFER_HEADER* header, CInputStream* stream,
                                   CGraphicsDevice* device) = 0;
    virtual bool LockBuffer(uint8_t** out, int32_t mode, CVertexBuffer* buffer);
    virtual void UnlockBuffer(CVertexBuffer* buffer);
    // The engine's x31 name hash over at most `count` characters.
    virtual uint32_t HashName(const char* name, uint32_t count);
    virtual bool NamesEqual(const char* a, const char* b);
};

class CG1MDefaultLoadCallbacks final : public IG1MLoadCallbacks {
public:
    // With a staging allocator the data is read into a block from it and the
    // buffer is made from that block; without one the buffer is made empty
    // and the data read straight into its lock.
    explicit CG1MDefaultLoadCallbacks(IMemoryAllocator* staging = nullptr) : m_staging(staging) {}

    bool CreateVertexBuffer(S_G1M_BUFFER* out, uint64_t* bytesRead, const S_G1M_VERTEX_BUFFER_HEADER* header,
                            CInputStream* stream, CGraphicsDevice* device) override;
    bool CreateIndexBuffer(S_G1M_INDEX_BUFFER* out, uint64_t* bytesRead, const S_G1M_INDEX_BUFFER_HEADER* header,
                           CInputStream* stream, CGraphicsDevice* device) override;

private:
    IMemoryAllocator* m_staging;
};

}  // namespace qmgl
