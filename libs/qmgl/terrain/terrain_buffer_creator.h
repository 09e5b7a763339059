// qmgl::ITerrainBufferCreator: how the terrain data readers turn the file's
// vertex and index data into GPU buffers. A creator reads exactly the byte
// size it is given from the stream and answers true only when it did; the
// base offset it reports is added to every vertex byte offset, respectively
// first index, the terrain draws with.
// qmgl::CTerrainBufferCreator, the default: the user value is a scratch
// allocator or null. With one, the data is read into scratch memory and the
// buffer made from it; without, the buffer is made from the bytes where
// they lie in the stream's image. Its base offset is always 0.
//
// Thread rules: called on the loading thread of one terrain.
#pragma once
#include <cstdint>

namespace qmgl {

class CByteArrayInputStream;
class CGraphicsDevice;
class CIndexBuffer;
class CVertexBuffer;

struct S_TERRAIN_VERTEX_BUFFER {
    uint32_t baseOffset = 0;
    CVertexBuffer* buffer = nullptr;
};

struct S_TERRAIN_INDEX_BUFFER {
    uint32_t baseOffset = 0;
    CIndexBuffer* buffer = nullptr;
};

class ITerrainBufferCreator {
public:
    virtual ~ITerrainBufferCreator() = default;
    virtual bool CreateVertexBuffer(S_TERRAIN_VERTEX_BUFFER* out, uint32_t size, void* user,
                                    CByteArrayInputStream* stream, CGraphicsDevice* device) = 0;
    // Index format 1 for 16-bit indices, 2 for 32-bit.
    virtual bool CreateIndexBuffer(S_TERRAIN_INDEX_BUFFER* out, uint32_t size, int32_t format,
                                   void* user, CByteArrayInputStream* stream,
                                   CGraphicsDevice* device) = 0;
};

class CTerrainBufferCreator final : public ITerrainBufferCreator {
public:
    bool CreateVertexBuffer(S_TERRAIN_VERTEX_BUFFER* out, uint32_t size, void* user,
                            CByteArrayInputStream* stream, CGraphicsDevice* device) override;
    bool CreateIndexBuffer(S_TERRAIN_INDEX_BUFFER* out, uint32_t size, int32_t format, void* user,
                           CByteArrayInputStream* stream, CGraphicsDevice* device) override;
};

}  // namespace qmgl
