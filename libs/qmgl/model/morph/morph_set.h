// CMorphSet: the morph targets of one vertex layout of a base model. It
// keeps the base positions and normals of that layout and, per target, the
// positions (offsets from the base) and normals (absolute) read from a G1M
// model of its own, and deforms mapped vertex data by weights on the CPU.
//
// Checks the format cannot make: more than kMorphMaxTargets targets, a
// target model without vertex layout 0, a
// base layout index outside the base model, or a target whose vertex count
// differs from the base's is refused (load or bind fails); a weight list
// shorter than the targets deforms nothing.
//
// One thread at a time (the game's update thread).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"
#include "qmgl/model/g1m/g1m_records.h"

namespace qmgl {

class CG1MModel;
class CGpuBuffer;
class CGraphicsDevice;
class CInputStream;
class IG1MLoadCallbacks;
class IMemoryAllocator;

constexpr int32_t kMorphAllocationCategory = 7;
// Weights within this of 0 are skipped by the CPU path.
constexpr float kMorphWeightEpsilon = 1.1920929e-03f;
// Targets one set may hold (the deformation keeps its active list on the stack).
constexpr int32_t kMorphMaxTargets = 1024;
// GPU path: the kernel's inputs are immutable float4 typed buffers, the
// largest of which (all targets' stream) may hold this many bytes.
constexpr int32_t kMorphGpuElementType = 0;
constexpr int32_t kMorphGpuAccess = 1;
constexpr uint64_t kMorphMaxGpuBufferBytes = uint64_t{1} << 30;
constexpr uint32_t kMorphHasPositions = 1;
constexpr uint32_t kMorphHasNormals = 2;

// Positions and normals of one layout (x, y, z and a fourth float each).
struct S_MORPH_STREAMS {
    Math::Vector4* positions = nullptr;
    Math::Vector4* normals = nullptr;
    uint64_t positionCount = 0;
    uint64_t normalCount = 0;
    uint32_t flags = 0;
};

// The G1HP entry header the set is read with.
struct S_G1HP_HEADER {
    uint32_t magic;
    uint32_t version;
    uint32_t usedSize;
    uint16_t unused;
    uint16_t layoutIndex;
    uint32_t targetWord;  // low 16 bits: the number of embedded G1M files
};
static_assert(sizeof(S_G1HP_HEADER) == 20);

class CMorphSet final : public CResource {
public:
    void Destroy() override;

    // Reads the positions and normals of vertex layout `layoutIndex` of the
    // model into `record`. False when the layout is missing or an
    // allocation fails (what was allocated stays in the record).
    bool ExtractStreams(S_MORPH_STREAMS* record, CG1MModel* model, uint32_t layoutIndex,
                        IG1MLoadCallbacks* callbacks);
    // Reads the base streams and buffer places from the base model. False
    // when bound already, or when the base does not match the targets.
    bool Bind(CG1MModel* base, IG1MLoadCallbacks* callbacks);

    // CPU deformation of `vertexCount` vertices of `stride` bytes.
    void Deform(uint8_t* vertices, uint64_t vertexCount, uint32_t stride, const float* weights,
                int32_t weightCount) const;
    // Maps the table's entry of the deformed stream once, deforms buffer
    // size / stride vertices and unmaps it. Nothing is mapped for a set
    // without streams, a stream index outside the table, a stride of 0, or
    // a stream whose three floats would pass the vertex's stride.
    void DeformBuffer(S_G1M_BUFFER_TABLE* table, const float* weights, int32_t weightCount) const;
    // DeformBuffer under the name the model objects call it by.
    void UpdateVertices(S_G1M_BUFFER_TABLE* table, const float* weights, int32_t weightCount) const
    {
        DeformBuffer(table, weights, weightCount);
    }

    // An empty set of `targetCount` targets: no streams (every index and
    // offset -1), bound to nothing. Null when the allocation fails or the
    // count is outside [0, kMorphMaxTargets].
    static CMorphSet* Create(IMemoryAllocator* allocator, int32_t targetCount);

    int32_t GetTargetCount() const { return m_targetCount; }
    const S_MORPH_STREAMS* GetTarget(int32_t i) const { return i >= 0 && i < m_targetCount ? &m_targets[i] : nullptr; }
    const S_MORPH_STREAMS* GetBase() const { return m_base; }
    int32_t GetPositionBuffer() const { return m_positionBuffer; }
    int32_t GetNormalBuffer() const { return m_normalBuffer; }
    int32_t GetPositionOffset() const { return m_positionOffset; }
    int32_t GetNormalOffset() const { return m_normalOffset; }
    // The buffer the deformation writes: the position stream's when it has
    // a buffer and an offset, else the normal stream's likewise, else -1.
    int32_t GetTargetBuffer() const
    {
        if (m_positionBuffer >= 0 && m_positionOffset >= 0)
            return m_positionBuffer;
        return m_normalBuffer >= 0 && m_normalOffset >= 0 ? m_normalBuffer : -1;
    }
    uint16_t GetLayoutIndex() const { return m_layoutIndex; }
    bool IsNoCopy() const { return (m_flags & 1) != 0; }

    // GPU path (no-copy sets bound with a device): the stride of the output
    // vertices, the vertices one dispatch morphs, and the kernel's inputs as
    // float4 typed buffers (null where the targets lack that stream). The
    // target buffers hold every target's stream, target after target; a
    // target without positions contributes zeros, one without normals the
    // base normals, so that the kernel's sums need no flags.
    uint32_t GetVertexStride() const { return m_vertexStride; }
    uint32_t GetGpuVertexCount() const;
    CGpuBuffer* GetGpuBasePositions() const { return m_gpuBasePositions; }
    CGpuBuffer* GetGpuBaseNormals() const { return m_gpuBaseNormals; }
    CGpuBuffer* GetGpuTargetPositions() const { return m_gpuTargetPositions; }
    CGpuBuffer* GetGpuTargetNormals() const { return m_gpuTargetNormals; }

private:
    friend CMorphSet* LoadMorphSet(CInputStream* stream, const S_G1HP_HEADER& header, CG1MModel* base,
                                   CGraphicsDevice* device, IMemoryAllocator* allocator, IG1MLoadCallbacks* callbacks,
                                   uint32_t* bufferCounter, bool noCopy);
    CMorphSet() = default;
    ~CMorphSet() override;
    void FreeStreams(S_MORPH_STREAMS* record);
    // The four GPU buffers of a bound no-copy set; false (none kept) when
    // one cannot be made.
    bool CreateGpuBuffers(bool targetPositions, bool targetNormals);
    void ReleaseGpuBuffers();

    IMemoryAllocator* m_allocator = nullptr;
    S_MORPH_STREAMS* m_base = nullptr;
    S_MORPH_STREAMS* m_targets = nullptr;
    int32_t m_targetCount = 0;
    int32_t m_positionBuffer = -1;
    int32_t m_normalBuffer = -1;
    int32_t m_positionOffset = -1;
    int32_t m_normalOffset = -1;
    uint16_t m_layoutIndex = 0;
    uint32_t m_vertexStride = 0;
    uint8_t m_flags = 0;
    CGraphicsDevice* m_device = nullptr;  // the device the set was loaded for, not counted
    CGpuBuffer* m_gpuBasePositions = nullptr;    // one reference each, or null
    CGpuBuffer* m_gpuBaseNormals = nullptr;
    CGpuBuffer* m_gpuTargetPositions = nullptr;
    CGpuBuffer* m_gpuTargetNormals = nullptr;
};

// The name the model objects' side gives the same set.
using CMorphTargetSet = CMorphSet;

// Reads one G1HP entry body: the target count's unused words, then one G1M
// model per target, of which vertex layout 0 is kept. `bufferCounter`
// counts the vertex buffers read so far in the file. Binds to `base` when
// given. Null, with everything released, on any failure.
CMorphSet* LoadMorphSet(CInputStream* stream, const S_G1HP_HEADER& header, CG1MModel* base, CGraphicsDevice* device,
                        IMemoryAllocator* allocator, IG1MLoadCallbacks* callbacks, uint32_t* bufferCounter,
                        bool noCopy);

}  // namespace qmgl
