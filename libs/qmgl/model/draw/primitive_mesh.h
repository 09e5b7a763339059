// Meshes the engine builds in code instead of loading: a flat quad (two
// triangles in the xy plane, facing +z) and a sphere of latitude rings.
// Each owns its vertex buffer (the sphere also a 32-bit index buffer),
// holds a shared vertex format and a counted reference to its device, and
// records its draw into the device's display list, plainly or instanced.
// Every vertex carries the mesh colour.
//
// Thread rules: created on any thread; drawn on the recording thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CGraphicsDevice;
class CIndexBuffer;
class CVertexBuffer;
class CVertexFormat;
class IMemoryAllocator;

// The colour a mesh starts with.
constexpr uint32_t kPrimitiveMeshDefaultColour = 0xFF000000;

class CPrimitiveMesh : public CResource {
public:
    void Destroy() override;
    virtual void Draw() = 0;
    virtual void DrawInstanced(int32_t instances) = 0;
    // The device's code of the topology the mesh draws (triangle lists).
    virtual uint32_t GetPrimitiveType() const;

    CVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer; }
    CIndexBuffer* GetIndexBuffer() const { return m_indexBuffer; }
    CVertexFormat* GetVertexFormat() const { return m_vertexFormat; }
    uint32_t GetColour() const { return m_colour; }

protected:
    CPrimitiveMesh() = default;
    ~CPrimitiveMesh() override;
    // Takes the device reference and the allocator once the buffers exist.
    void Adopt(CGraphicsDevice* device, IMemoryAllocator* allocator);
    // Makes a static buffer of `bytes` filled by `fill`: through the
    // scratch allocator when given, else through a lock of an empty buffer.
    template <class Fill>
    static CVertexBuffer* MakeVertexBuffer(CGraphicsDevice* device, uint64_t bytes, IMemoryAllocator* scratch,
                                           Fill fill);

    CGraphicsDevice* m_device = nullptr;
    IMemoryAllocator* m_allocator = nullptr;
    CVertexFormat* m_vertexFormat = nullptr;
    CVertexBuffer* m_vertexBuffer = nullptr;
    CIndexBuffer* m_indexBuffer = nullptr;
    uint32_t m_colour = kPrimitiveMeshDefaultColour;
};

class CQuadMesh final : public CPrimitiveMesh {
public:
    static constexpr uint32_t kStride = 36;
    static constexpr uint32_t kVertexCount = 6;

    // A null allocator means the engine context's; null on any failure.
    static CQuadMesh* Create(CGraphicsDevice* device, IMemoryAllocator* allocator, uint32_t colour, float width,
                             float height, IMemoryAllocator* scratch);
    // Writes the six vertices again for a new size; true.
    bool Resize(float width, float height);
    void Draw() override;
    void DrawInstanced(int32_t instances) override;

    // Fills an object made without its buffers (as Create does); false
    // when a buffer or the vertex format fails.
    bool Init(CGraphicsDevice* device, uint32_t colour, float width, float height, IMemoryAllocator* scratch);
    void WriteVertices(uint8_t* out, float width, float height) const;

private:
    CQuadMesh() = default;
    ~CQuadMesh() override = default;
};

class CSphereMesh final : public CPrimitiveMesh {
public:
    static constexpr uint32_t kStride = 28;
    // Slices below 3 become 3 and stacks below 2 become 2.
    static constexpr int32_t kMinSlices = 3;
    static constexpr int32_t kMinStacks = 2;

    static CSphereMesh* Create(CGraphicsDevice* device, IMemoryAllocator* allocator, uint32_t colour, float radius,
                               int32_t slices, int32_t stacks, IMemoryAllocator* scratch);
    // Refill the existing buffers; false when the counts differ from those
    // the buffers were made for.
    bool Rebuild(float radius, int32_t slices, int32_t stacks);
    bool RebuildIndices(int32_t slices, int32_t stacks);
    void Draw() override;
    void DrawInstanced(int32_t instances) override;

    int32_t GetSlices() const { return m_slices; }
    int32_t GetStacks() const { return m_stacks; }
    // slices x (stacks - 1) + 2 and (stacks x 6 - 6) x slices, for counts
    // already raised to the minimum.
    static uint32_t VertexCount(int32_t slices, int32_t stacks);
    static uint32_t IndexCount(int32_t slices, int32_t stacks);
    // The vertex and index data as the buffers hold them.
    void WriteVertices(uint8_t* out, float radius) const;
    void WriteIndices(uint32_t* out) const;

private:
    CSphereMesh() = default;
    ~CSphereMesh() override = default;
    bool Init(CGraphicsDevice* device, uint32_t colour, float radius, IMemoryAllocator* scratch);

    int32_t m_slices = kMinSlices;
    int32_t m_stacks = kMinStacks;
};

}  // namespace qmgl
