// The volume grid of the strand parts: strand nodes splat their velocity
// and a unit weight (density) onto the grid nodes around them, the grid
// averages the velocities and takes the density gradient, and every strand
// node is then drawn toward the local average (friction) and pushed down
// the gradient (repulsion). A strand part owns one fitted around its
// strands; a cloth set may share one among its strand parts.
//
// Grid node (ix, iy, iz) has index ix + iy (nx + 1) + iz (nx + 1)(ny + 1).
// On request the grid also keeps a debug line mesh in device buffers
// (strand_grid_debug_mesh.cpp): per node a line from the node to the node
// moved by a quarter of its velocity.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"

namespace qmgl {

class CGraphicsDevice;
class CIndexBuffer;
class CVertexBuffer;
class CVertexFormat;
class IMemoryAllocator;

class CStrandVolumeGrid final : public CResource {
public:
    // A grid held by its owner (no allocator: Initialize fails).
    CStrandVolumeGrid();
    ~CStrandVolumeGrid() override;
    // One reference, from `allocator` (the engine's when null); null when
    // memory runs out.
    static CStrandVolumeGrid* Create(IMemoryAllocator* allocator);
    void Destroy() override;

    // Grid nodes for nx x ny x nz cells of `cellSize` from `origin` (grid
    // space), zeroed, and the identity transform. False when there is no
    // node, the counts do not fit, the cell size is not a positive finite
    // number, or memory runs out. With `debugMesh` the debug line mesh is
    // made on `device` as well; when it cannot be (no device among them)
    // everything is released and the result is false.
    bool Initialize(const Math::Vector4& origin, float cellSize, uint32_t nx, uint32_t ny, uint32_t nz,
                    bool debugMesh = false, CGraphicsDevice* device = nullptr);
    // The node arrays and the debug mesh go.
    void ReleaseBuffers();

    // Debug line mesh: 2 x nodeCount vertices of kDebugStride bytes
    // {position, (0, 1, 0, 0), colour}, the nodes first, then the nodes
    // moved by a quarter of their velocity; the index pairs (i, i + nodeCount)
    // make a line list. False (nothing kept) when a buffer cannot be made.
    static constexpr uint32_t kDebugStride = 36;
    static constexpr uint32_t kFlagDebugMesh = 0x1;  // gridFlags: the mesh exists
    bool CreateDebugMesh(CGraphicsDevice* device);
    // With the mesh: the vertices rewritten from the present weights and
    // velocities.
    void UpdateDebugMesh();
    uint32_t GetGridFlags() const { return m_gridFlags; }
    uint32_t GetDebugStride() const { return m_debugStride; }
    CVertexBuffer* GetDebugVertices() const { return m_debugVertices; }
    CIndexBuffer* GetDebugIndices() const { return m_debugIndices; }
    CVertexFormat* GetDebugFormat() const { return m_debugFormat; }

    // The current matrix becomes the previous one and `matrix` the current
    // one; the inverse is rebuilt from it. A singular matrix keeps the old
    // inverse.
    void SetTransform(const Math::Matrix44& matrix);
    // Velocities and weights zeroed (gradients kept); the grid's own speed
    // from its last move, zero for a dt of (nearly) 0.
    void Clear(float dt);
    // A trilinear weight, and the weight times `value`, on the eight grid
    // nodes around a model-space point. Points outside (or not finite)
    // splat nothing.
    void Splat(const Math::Vector4& position, const Math::Vector4& value);
    // Velocities divided by their weights, the largest weight kept (1 when
    // there is none), and the density gradient of the interior nodes.
    void Normalize();
    // The trilinear velocity and gradient at a model-space point; false
    // (the outs untouched) outside the grid.
    bool Sample(const Math::Vector4& position, Math::Vector4* velocity, Math::Vector4* gradient) const;

    const Math::Matrix44& GetMatrix() const { return m_matrix; }
    const Math::Matrix44& GetPreviousMatrix() const { return m_previous; }
    const Math::Matrix44& GetInverseMatrix() const { return m_inverse; }
    const Math::Vector4& GetOrigin() const { return m_origin; }
    float GetCellSize() const { return m_cellSize; }
    uint32_t GetCells(int axis) const { return m_cells[axis]; }
    uint32_t GetNodeCount() const { return m_nodeCount; }
    uint32_t NodeIndex(uint32_t ix, uint32_t iy, uint32_t iz) const { return ix + iy * (m_cells[0] + 1) + iz * m_slice; }
    const Math::Vector4* GetVelocities() const { return m_velocity; }
    const Math::Vector4* GetGradients() const { return m_gradient; }
    const float* GetWeights() const { return m_weight; }
    float GetMaxWeight() const { return m_maxWeight; }
    const Math::Vector4& GetGridVelocity() const { return m_gridVelocity; }

private:
    // The cell of a point and its fractions; false outside.
    bool Locate(const Math::Vector4& position, uint32_t cell[3], float f[3]) const;
    void ReleaseDebugMesh();

    IMemoryAllocator* m_allocator = nullptr;
    Math::Vector4 m_origin;
    float m_cellSize = 0.0f;
    uint32_t m_cells[3] = {};
    uint32_t m_slice = 0;
    uint32_t m_nodeCount = 0;
    float m_maxWeight = 1.0f;
    Math::Matrix44 m_matrix;
    Math::Matrix44 m_inverse;
    Math::Matrix44 m_previous;
    Math::Vector4 m_gridVelocity;
    void* m_block = nullptr;
    Math::Vector4* m_velocity = nullptr;
    Math::Vector4* m_gradient = nullptr;
    float* m_weight = nullptr;
    uint32_t m_gridFlags = 0;
    uint32_t m_debugStride = 0;
    CVertexFormat* m_debugFormat = nullptr;
    CVertexBuffer* m_debugVertices = nullptr;
    CIndexBuffer* m_debugIndices = nullptr;
};

// The name the rest of the cloth code used for the shared grid.
using CStrandGrid = CStrandVolumeGrid;

}  // namespace qmgl
