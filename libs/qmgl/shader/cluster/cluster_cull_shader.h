// qmgl::CClusterCullShader: the compute shader that sorts lights into the
// clusters of a grid of screen tiles times depth slices. Its shader file
// brings the compute programs of up to three passes; the class binds their
// input and output buffers at the compute stage, supplies the frustum
// planes of the camera shortened to the last slice, the depth-slice table,
// the inverse projection and the grid sizes as its own parameters, and
// reports how many thread groups each pass dispatches.
//
// Passes: a file of exactly three passes whose pass switch (row 0) is 0
// runs file pass 2 alone; any other file runs passes 0 and 1. BeginPasses
// chooses; BeginPass / BeginComputePass (i) run the i-th chosen pass.
//
// Options (32-bit words of the state block): 0 tile size in pixels, 1
// slice count, 3 frustum mode (pass 0 builds the planes and reads input 0),
// 4 input 2 is bound, 5 spot lists (three list headers per cluster, else
// two), 8 input 3 is bound, 9 input 4 is bound; options past the file's
// block size read 0.
//
// Own parameters (GetClusterCullParameterTable), by row: 0 pass switch, 1
// the six planes, 2 the target width and height (the caller writes them,
// SetTargetSize), 3 the number of list headers, 4 the inverse projection,
// 5 the slice table, 6 the largest float.
//
// Thread rules: the render thread, like every shader.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

class CGpuBuffer;
struct S_SHADER_PARAMETER_TABLE;

const S_SHADER_PARAMETER_TABLE* GetClusterCullParameterTable();

// Buffer roles of the cull shader.
enum ClusterCullBuffer : uint32_t {
    kCullInput0,
    kCullInput2,
    kCullInput3,
    kCullIntermediate,
    kCullOutputList,
    kCullCounter,  // made by InitParameters: one zeroed 32-bit element
    kCullInput4,
    kCullBufferCount
};

// Option words.
enum ClusterCullOption : uint32_t {
    kCullOptionTileSize = 0,
    kCullOptionSliceCount = 1,
    kCullOptionFrustum = 3,
    kCullOptionInput2 = 4,
    kCullOptionSpotLists = 5,
    kCullOptionInput3 = 8,
    kCullOptionInput4 = 9,
    kCullOptionWords = 11,  // the words the state-block comparison looks at
};

// Parameter rows.
enum ClusterCullRow : int32_t {
    kCullRowPassSwitch,
    kCullRowPlanes,
    kCullRowTargetSize,
    kCullRowHeaderCount,
    kCullRowInverseProjection,
    kCullRowSliceTable,
    kCullRowLargest,
    kCullRowCount
};

constexpr int32_t kCullMaxSlices = 64;  // the slice table holds near plus 64 ends
constexpr uint32_t kCullPlaneCount = 6;

class CClusterCullShader : public CShader {
public:
    // Releases the seven buffers, then the base.
    void Destroy() override;

    int32_t GetPassCount() const override;
    int32_t BeginPasses() override;
    void EndPassesHook() override { m_passCount = 0; }
    void EndPasses() override;
    bool BeginComputePass(void* argument, int32_t pass) override;
    bool BeginPass(int32_t pass) override;
    void EndPass() override;
    void EndComputePass() override;
    void CommitPass(void* argument) override;
    void ApplyParameters() override;
    bool CanCompute() const override { return true; }
    bool InitParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;

    // Thread groups of file pass 0-2 for the target size of row 2: pass 0
    // (1, 1, 1), pass 1 (tx, ty, n), pass 2 ((tx + 31) >> 5, (ty + 1) >> 1, n)
    // with tx, ty the tiles across and down and n the slice count; (0, 0, 0)
    // for passes 1 and 2 with a tile size below 1, and for other passes.
    void GetDispatchSize(int32_t pass, uint32_t size[3]) const;

    // Entries 0 .. count (near, then the slice ends); refused (false,
    // nothing changed) for a count outside 1-64. A count other than option 1
    // becomes option 1 when the block has that word.
    bool SetSliceTable(const float* table, int32_t count);
    // Options beyond the block are ignored; a changed value has the options
    // applied again before the next pass.
    void SetOption(uint32_t index, int32_t value);
    int32_t GetOption(uint32_t index) const;
    void SetTargetSize(int32_t width, int32_t height);
    void SetPassSwitch(int32_t value);
    // The buffer gains a reference, the old one loses its own. The counter
    // is the shader's: setting it is ignored.
    void SetBuffer(uint32_t role, CGpuBuffer* buffer);
    CGpuBuffer* GetBuffer(uint32_t role) const { return role < kCullBufferCount ? m_buffers[role] : nullptr; }

    // The file pass run as chosen pass i, or -1.
    int32_t GetChosenPass(int32_t i) const { return i >= 0 && i < m_passCount ? m_passTable[i] : -1; }
    const float* GetSliceTable() const { return m_sliceTable; }
    const Math::Vector4* GetFrustumPlanes() const { return m_planes; }
    const Math::Matrix44& GetInverseProjection() const { return m_inverseProjection; }

private:
    // The chosen file passes and their count.
    int32_t ChoosePasses(int32_t table[2]) const;
    int32_t RowInt(int32_t row, uint32_t element) const;
    // Tiles across and down for the current target and tile size (0 without a tile size).
    void TileCounts(int32_t* across, int32_t* down) const;
    void WritePassParameters();
    void BuildFrustumPlanes();
    // Binds the buffers of file pass `pass`, or null to the same slots.
    void BindPassBuffers(int32_t pass, bool bind);

    CGpuBuffer* m_buffers[kCullBufferCount] = {};
    float m_sliceTable[kCullMaxSlices + 1] = {};
    Math::Vector4 m_planes[kCullPlaneCount] = {};
    Math::Matrix44 m_inverseProjection{};
    int32_t m_passTable[2] = {};
    int32_t m_passCount = 0;
    bool m_reapplyOptions = false;
};

}  // namespace qmgl
