// A small stable-fluids simulation of air over a box of cells placed in the
// world by a matrix: sources are splatted in, vorticity confinement keeps the
// flow swirly, and the cloth and strand passes sample its velocity at node
// positions to add local gusts. Parts hold counted references to a grid.
//
// Thread rules: one owner steps the grid; the cloth passes sample it between
// steps. Not thread-safe.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/cloth/wind_grid_solver.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"

namespace qmgl {

class CGraphicsDevice;
class CIndexBuffer;
class CVertexBuffer;
class CVertexFormat;
class IMemoryAllocator;

// Supplies the grid's placement each step (grid space to world).
class IWindGridPlacementProvider {
public:
    virtual ~IWindGridPlacementProvider() = default;
    virtual Math::Matrix44 GetPlacementMatrix(int32_t index) = 0;
};

// The parameter record of a grid data block (after its 8-byte header).
struct WindGridParameters {
    int32_t unused0 = 0;
    int32_t providerIndex = 0;
    float boxSize[3] = {200.0f, 200.0f, 200.0f};
    uint32_t cellCount[3] = {5, 5, 5};
    int32_t unused1 = 0;
    float viscosity = 0.0f;
    float vorticity = 0.0f;
};
static_assert(sizeof(WindGridParameters) == 44, "the parameter record is 44 bytes");

// Copies the parameters of a data block over the defaults: the block's first
// int32 is its total size; at most 44 bytes after the 8-byte header are read,
// never past the size given or the block's own size. False when the block is
// shorter than its header.
bool ReadWindGridParameters(const void* block, size_t size, WindGridParameters* out);

class CWindGrid final : public CResource {
public:
    static constexpr uint32_t kMaximumSources = 5;   // sources queued per step; more are dropped
    static constexpr float kSampleScale = 30.0f;     // cell velocities are per 1/30 s step
    static constexpr uint32_t kBoxCells = 8;          // cells per axis of a box-fitted grid
    static constexpr float kBoxMargin = 1.2f;         // box corners are scaled by this
    static constexpr int kRelaxationSweeps = 3;       // Gauss-Seidel sweeps per solve
    static constexpr uint64_t kMaximumCells = 1u << 22;  // larger grids are refused

    // Null allocator: the engine context's. Inactive, no arrays; count 1.
    static CWindGrid* Create(IMemoryAllocator* allocator);
    static CWindGrid* CreateFromData(IMemoryAllocator* allocator, const WindGridParameters& parameters,
                                     IWindGridPlacementProvider* provider);

    // A debug device makes the debug line buffers too; failing that, the
    // arrays are released again and the result is false.
    bool InitFromData(const WindGridParameters& parameters, IWindGridPlacementProvider* provider,
                      CGraphicsDevice* debugDevice = nullptr);
    bool InitFromBox(const Math::Vector4& cornerA, const Math::Vector4& cornerB,
                     CGraphicsDevice* debugDevice = nullptr);

    // Debug lines (wind_grid_debug_lines.cpp): one line per cell from the
    // cell's world position along its velocity, vertices 36 bytes apart
    // (position float4, normal float4, colour), indices i and i + cell count.
    static constexpr uint32_t kDebugVertexStride = 36;
    bool HasDebugBuffers() const { return m_debugVertices != nullptr; }
    // Rewrites the line vertices from the current velocities; nothing without buffers.
    void UpdateDebugLines();
    CVertexBuffer* GetDebugVertexBuffer() const { return m_debugVertices; }
    CIndexBuffer* GetDebugIndexBuffer() const { return m_debugIndices; }
    CVertexFormat* GetDebugVertexFormat() const { return m_debugFormat; }

    void SetActive(bool on) { m_active = on; }
    bool IsActive() const { return m_active; }
    // Queued for the next step; the sixth and later of one step are dropped.
    void AddSource(const Math::Vector4& position, const Math::Vector4& velocity);
    uint32_t GetSourceCount() const { return m_sourceCount; }
    // Keeps the previous inverse when the matrix is singular.
    void SetPlacement(const Math::Matrix44& matrix);
    void UpdatePlacement();

    // The whole step (placement, splats, confinement, the fluid step); only when active.
    void Step(float dt);
    // The fluid step alone, active or not: sources kept, no placement, splats or confinement.
    void StepWithoutSources(float dt);

    // Velocity at a grid-space point, per second; 0 outside the last full cell.
    Math::Vector4 Sample(const Math::Vector4& point) const;
    Math::Vector4 SampleWorld(const Math::Vector4& point) const;
    void ClearSources();

    const WindGridDimensions& GetDimensions() const { return m_dimensions; }
    const Math::Vector4& GetOrigin() const { return m_origin; }
    const Math::Vector4& GetFarCorner() const { return m_farCorner; }
    const Math::Vector4& GetCellSize() const { return m_cellSize; }
    // Velocity component arrays (x, y, z) and their source arrays; null before Init.
    float* Velocity(int axis) { return m_arrays == nullptr ? nullptr : m_arrays + Offset(2 * axis); }
    float* Source(int axis) { return m_arrays == nullptr ? nullptr : m_arrays + Offset(2 * axis + 1); }

    void Destroy() override;

private:
    explicit CWindGrid(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    ~CWindGrid() override;

    uint64_t Offset(int array) const { return m_dimensions.CellCount() * static_cast<uint64_t>(array); }
    bool Allocate(CGraphicsDevice* debugDevice);
    void ReleaseArrays();
    bool CreateDebugBuffers(CGraphicsDevice* device);
    void ReleaseDebugBuffers();
    void Fluid(float dt);
    void SplatSource(const Math::Vector4& position, const Math::Vector4& velocity);
    bool CellOf(const Math::Vector4& point, uint32_t cell[3], float fraction[3]) const;

    IMemoryAllocator* m_allocator;
    IWindGridPlacementProvider* m_provider = nullptr;
    int32_t m_providerIndex = 0;
    Math::Vector4 m_origin{0, 0, 0, 1};
    Math::Vector4 m_farCorner{0, 0, 0, 1};
    Math::Vector4 m_cellSize{};
    WindGridDimensions m_dimensions;
    bool m_active = false;
    uint32_t m_sourceCount = 0;
    Math::Matrix44 m_placement{};
    Math::Matrix44 m_inverse{};
    Math::Vector4 m_sourcePosition[kMaximumSources];
    Math::Vector4 m_sourceVelocity[kMaximumSources];
    float* m_arrays = nullptr;  // a0..a5 one cell count each, a6 four
    float m_viscosity = 0.0f;
    float m_vorticity = 0.0f;
    CVertexFormat* m_debugFormat = nullptr;
    CVertexBuffer* m_debugVertices = nullptr;
    CIndexBuffer* m_debugIndices = nullptr;
};

}  // namespace qmgl
