// Post-effect vertex programs: the vertex shader of an entry's full-screen
// quad, with the quad's texture transform, a position offset and (kinds 1-8)
// the sampling-offset vectors the shader reads. Kinds 0-8 are shared by
// every package entry of the same kind and family through the post-effect
// system's cache; kind 256 belongs to one package entry.
//
// Kinds and their offset vectors: 0: 0, 1: 2, 2: 4, 3: 8, 4: 3, 5: 4, 6: 5,
// 7: 6, 8: 7, 256: 0.
//
// Thread rules: render thread only; the vertex format's count changes inside
// the engine's reference-count lock.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CGraphicsDevice;
class CVertexBuffer;
class CVertexFormat;
class CVertexProgram;
class IMemoryAllocator;

// The kind of a program of a package entry's own.
constexpr int32_t kPostEffectOwnProgramKind = 256;
// Shared kinds are 0 to kPostEffectSharedKinds - 1.
constexpr int32_t kPostEffectSharedKinds = 9;
constexpr uint32_t kPostEffectMaxOffsetVectors = 8;
// The quad: four vertices of 32 bytes drawn as one strip.
constexpr uint32_t kPostEffectQuadStride = 32;
constexpr int32_t kPostEffectQuadVertices = 4;

class CPostEffectVertexProgram final : public CResource {
public:
    // Offset vectors of a kind (0 for 0, 256 and unknown kinds).
    static uint32_t OffsetVectorCount(int32_t kind);

    // A program of `kind` (0-8 or 256) whose shader is made from the
    // bytecode, with one reference, allocated from `allocator` (category
    // 25); null for another kind, a shader that cannot be made or no memory.
    static CPostEffectVertexProgram* Create(IMemoryAllocator* allocator, CGraphicsDevice* device, int32_t kind,
                                            const void* bytecode, uint64_t size);

    // Releases the shader, quad buffer and format and frees the object.
    void Destroy() override;

    // Takes references on the shared quad (either may be null).
    void SetQuad(CVertexBuffer* buffer, CVertexFormat* format);
    // Records the vertex shader, the format and the quad as stream 0, each
    // only where the device's recorded state differs.
    void Bind(CGraphicsDevice* device) const;
    // Copies `count` vectors of four floats; more than the kind holds are
    // refused (nothing copied). Kinds without vectors ignore the call.
    void SetOffsets(const float* vectors, uint32_t count);
    // Records the position offset (over render target 0's size), the texture
    // transform and, for kinds 1-8, the offset vectors; each only when the
    // shader has its constant.
    void Apply(CGraphicsDevice* device) const;
    // Kinds 1-8: the location of the offset vectors. Returns true.
    bool ResolveLocations();

    // Scale u, scale v, offset u, offset v.
    void SetTexParam(float scaleU, float scaleV, float offsetU, float offsetV);
    const float* GetTexParam() const { return m_texParam; }
    const float* GetPosOffset() const { return m_posOffset; }
    const float* GetOffsets() const { return &m_offsets[0][0]; }
    int32_t GetKind() const { return m_kind; }
    int32_t GetVertexCount() const { return m_vertexCount; }
    CVertexProgram* GetShader() const { return m_shader; }
    CVertexBuffer* GetQuadBuffer() const { return m_quadBuffer; }
    CVertexFormat* GetVertexFormat() const { return m_vertexFormat; }
    uint32_t GetPosOffsetLocation() const { return m_posOffsetLocation; }
    uint32_t GetTexParamLocation() const { return m_texParamLocation; }
    uint32_t GetOffsetsLocation() const { return m_offsetsLocation; }

private:
    CPostEffectVertexProgram(IMemoryAllocator* owner, int32_t kind) : m_owner(owner), m_kind(kind) {}
    ~CPostEffectVertexProgram() override = default;

    IMemoryAllocator* m_owner;
    CVertexProgram* m_shader = nullptr;      // one reference
    CVertexBuffer* m_quadBuffer = nullptr;   // one reference
    CVertexFormat* m_vertexFormat = nullptr; // one reference
    float m_texParam[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    float m_posOffset[2] = {0.0f, 0.0f};
    int32_t m_kind;
    int32_t m_vertexCount = kPostEffectQuadVertices;
    uint32_t m_posOffsetLocation = 0;
    uint32_t m_texParamLocation = 0;
    uint32_t m_offsetsLocation = 0;
    float m_offsets[kPostEffectMaxOffsetVectors][4] = {};
};

}  // namespace qmgl
