// Texture records and the objects that hold them: the 2D texture (also 2D
// arrays and render targets), the cube texture (also cube arrays), the volume
// texture, the texture set that a texture file loads into and the record
// block that sets share. Every object is counted without the engine lock;
// its last release hands it back to the device, which takes its counted
// size off the video-memory counters and frees it.
//
// Views are selected on the recording thread; locks run on the render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace host::gpu {
class Resource;
class ShaderResourceView;
class UnorderedAccessView;
struct Box;
}  // namespace host::gpu

namespace qmgl {

class CGraphicsDevice;
class CRenderTarget;

// Dimension kinds, shared with the texture file format.
enum TextureKind : uint32_t {
    kTextureKind2D = 0,
    kTextureKindCube = 1,
    kTextureKindVolume = 2,
    kTextureKind2DArray = 3,
    kTextureKindCubeArray = 4,
};

// The alternate-format value that means "no alternate view".
constexpr uint8_t kNoAlternateFormat = 125;
// Default sampler key of created textures: clamp, linear, comparison index 3.
constexpr uint16_t kDefaultSamplerWord0 = 0x1415;
constexpr uint16_t kDefaultSamplerWord0Mips = 0x9415;  // with a linear mip filter
constexpr uint16_t kDefaultSamplerWord1 = 0x0030;

struct S_TEXTURE {
    host::gpu::Resource* resource;
    host::gpu::ShaderResourceView* shaderView;
    host::gpu::ShaderResourceView* srgbView;
    host::gpu::ShaderResourceView* alternateView;
    host::gpu::UnorderedAccessView* unorderedView;
    uint8_t* attributes;  // the first attribute record, or null
    uint16_t width;
    uint16_t height;
    uint16_t count;       // depth, slices or cubes; 1 otherwise
    uint16_t packed;      // bits 0-6 format, 7-9 kind, 10-14 mips, 15 sRGB
    uint16_t sampler0;
    uint16_t sampler1;
    float mipBias;
    uint8_t droppedLevels;
    uint8_t alternateFormat;

    int32_t EngineFormat() const { return packed & 0x7F; }
    uint32_t Kind() const { return (packed >> 7) & 7u; }
    uint32_t MipCount() const { return (packed >> 10) & 31u; }
    bool IsSrgb() const { return (packed & 0x8000u) != 0; }
};

// A material's texture: its record and, owned by the material, a table of
// alternative shader views (null when the material has none) that binding
// can put in place of the record's linear view.
struct S_MATERIAL_TEXTURE {
    S_TEXTURE record;
    host::gpu::ShaderResourceView* const* views;
    uint32_t viewCount;
};

constexpr uint16_t PackTextureDescription(int32_t format, uint32_t kind, uint32_t mips, bool srgb)
{
    return static_cast<uint16_t>((static_cast<uint32_t>(format) & 0x7Fu) | ((kind & 7u) << 7) |
                                 ((mips & 31u) << 10) | (srgb ? 0x8000u : 0u));
}

// The view a binding shows: the sRGB view when the record selects it, else the linear one.
inline host::gpu::ShaderResourceView* SelectedShaderView(const S_TEXTURE& texture)
{
    return texture.IsSrgb() ? texture.srgbView : texture.shaderView;
}
// The record's own sampler key (the two sampler words, zero-extended).
inline uint64_t RecordSamplerKey(const S_TEXTURE& texture)
{
    return texture.sampler0 | static_cast<uint64_t>(texture.sampler1) << 16;
}

// Bytes a record counts: every mip of every slice (cubes: six faces), the
// count shifted left by `sampleShift`; 0 for kinds 5-7.
uint64_t TextureRecordMemorySize(const S_TEXTURE& record, uint32_t sampleShift = 0);
// Releases the five interfaces, clears them and forgets the alternate format.
void ReleaseTextureViews(S_TEXTURE* record);
// Copies the five interfaces of `source` into `target`: with `addReference`
// each copied interface gains a reference, with `release` the target's own
// are released first. True when the source has a resource.
bool CopyTextureViews(S_TEXTURE* target, const S_TEXTURE& source, bool addReference, bool release);
// The payload of the first attribute record with `identifier` and its byte
// size; null when the list ends (last flag) first.
const uint8_t* FindTextureAttributeRecord(const S_TEXTURE& record, uint16_t identifier, uint32_t* byteSize);

// One staging copy of a locked subresource.
struct S_TEXTURE_MAPPING {
    host::gpu::Resource* staging;
    int32_t mode;
    int32_t spare;
};

// What the three texture objects share: the record and what lies behind it.
class CTextureObject : public CResource {
public:
    S_TEXTURE& Record() { return m_record; }
    const S_TEXTURE& Record() const { return m_record; }
    bool IsDynamic() const { return m_dynamic; }
    bool IsShared() const { return m_shared; }
    uint32_t GetRenderTargetCount() const { return m_targetCount; }
    CRenderTarget* GetRenderTarget(uint32_t index) const
    {
        return index < m_targetCount ? m_targets[index] : nullptr;
    }
    uint32_t GetUnorderedViewCount() const { return m_unorderedCount; }
    host::gpu::UnorderedAccessView* GetUnorderedView(uint32_t mip) const
    {
        return mip < m_unorderedCount ? m_unordered[mip] : nullptr;
    }
    host::gpu::Resource* GetCopyTexture() const { return m_copyTexture; }
    // The bytes counted on the device's texture counters (0 when uncounted).
    int64_t GetCountedSize() const { return m_countedSize; }
    bool IsCountedDynamic() const { return m_countedDynamic; }

    // Makes view 0 (linear) or 1 (sRGB) the selected shader view.
    void SelectShaderView(uint32_t view);
    // Replaces the shader views by views of mips first to last; false when
    // a needed view cannot be made (the record is then unchanged).
    bool RestrictViewsToMips(uint32_t firstMip, uint32_t lastMip);

    void Destroy() override;

    // --- for the device's creators -------------------------------------------------
    struct S_LAYOUT {
        uint32_t mappings;
        uint32_t targets;
        uint32_t unordered;
    };
    static uint64_t AllocationSize(uint64_t objectSize, const S_LAYOUT& layout);
    void AttachArrays(uint64_t objectSize, const S_LAYOUT& layout);
    void SetTarget(uint32_t index, CRenderTarget* target) { m_targets[index] = target; }
    void SetUnorderedView(uint32_t mip, host::gpu::UnorderedAccessView* view) { m_unordered[mip] = view; }
    void SetCopyTexture(host::gpu::Resource* copy) { m_copyTexture = copy; }
    // A clone shares its source's resources and counts no video memory.
    void SetShared(bool shared) { m_shared = shared; }
    S_LAYOUT GetLayout() const { return S_LAYOUT{m_mappingCount, m_targetCount, m_unorderedCount}; }
    void SetCounted(int64_t size, bool dynamic)
    {
        m_countedSize = size;
        m_countedDynamic = dynamic;
    }

protected:
    CTextureObject(CGraphicsDevice* device, const S_TEXTURE& record, bool dynamic);
    ~CTextureObject() override;

    // Locks one subresource through a staging copy; null on failure.
    uint8_t* LockSubresource(uint32_t subresource, uint32_t mapping, uint32_t mip, int32_t mode, uint32_t* rowPitch,
                             uint32_t* depthPitch);
    void UnlockSubresource(uint32_t subresource, uint32_t mapping);

    CGraphicsDevice* m_device;
    S_TEXTURE m_record;
    S_TEXTURE_MAPPING* m_mappings = nullptr;
    uint32_t m_mappingCount = 0;
    CRenderTarget** m_targets = nullptr;
    uint32_t m_targetCount = 0;
    host::gpu::UnorderedAccessView** m_unordered = nullptr;
    uint32_t m_unorderedCount = 0;
    host::gpu::Resource* m_copyTexture = nullptr;  // one reference, or null
    int64_t m_countedSize = 0;
    bool m_countedDynamic = false;
    bool m_dynamic = false;
    bool m_shared = false;
};

// 2D textures, 2D arrays and render targets. Locks (texture_locks.cpp): a
// dynamic texture locked in mode 3 is mapped itself, every other lock goes
// through a staging copy; slice and mip outside the texture are refused.
class CTexture final : public CTextureObject {
public:
    CTexture(CGraphicsDevice* device, const S_TEXTURE& record, bool dynamic)
        : CTextureObject(device, record, dynamic)
    {
    }
    // Returns the row pitch, 0 on failure; *out the mapped bytes or null.
    uint32_t LockSubresource(uint8_t** out, uint32_t slice, uint32_t mip, int32_t mode);
    uint32_t LockSurface(uint8_t** out, uint32_t mip, int32_t mode) { return LockSubresource(out, 0, mip, mode); }
    // `subresource` = mip + mips x slice.
    void UnlockSurface(uint32_t subresource);
    void UnlockSubresource(uint32_t slice, uint32_t mip);
    // Overwrites a whole subresource with rows `rowPitch` bytes apart, with
    // no staging copy (the caller's bytes cover every row). False, writing
    // nothing, for a dynamic, multisampled or depth texture, a subresource out of
    // range or locked, or no data.
    bool WriteSubresource(uint32_t subresource, const uint8_t* data, uint32_t rowPitch);
};

// Cubes and cube arrays; subresource (mip, cube, face) locks through a staging copy.
class CCubeTexture final : public CTextureObject {
public:
    CCubeTexture(CGraphicsDevice* device, const S_TEXTURE& record, bool dynamic)
        : CTextureObject(device, record, dynamic)
    {
    }
    // Mode 0 read, 1 write, 2 read and write, 3 write without reading back.
    uint8_t* LockFace(uint32_t mip, uint32_t cube, uint32_t face, int32_t mode, uint32_t* rowPitch);
    void UnlockFace(uint32_t mip, uint32_t cube, uint32_t face);
};

class CVolumeTexture final : public CTextureObject {
public:
    CVolumeTexture(CGraphicsDevice* device, const S_TEXTURE& record, bool dynamic)
        : CTextureObject(device, record, dynamic)
    {
    }
    // The mapped bytes at the box's origin (null box: the mip's origin).
    uint8_t* LockMip(uint32_t mip, int32_t mode, const host::gpu::Box* box, uint32_t* rowPitch,
                     uint32_t* depthPitch);
    void UnlockMip(uint32_t mip);
};

// The records of one texture file and, behind them, its attribute block.
class CTextureRecordBlock final : public CResource {
public:
    CTextureRecordBlock(CGraphicsDevice* device, uint32_t count, uint64_t attributeBytes);
    uint32_t GetCount() const { return m_count; }
    S_TEXTURE* GetRecords() { return m_records; }
    uint8_t* GetAttributes() { return reinterpret_cast<uint8_t*>(m_records + m_count); }
    uint64_t GetAttributeBytes() const { return m_attributeBytes; }
    static uint64_t AllocationSize(uint32_t count, uint64_t attributeBytes);
    void Destroy() override;

private:
    ~CTextureRecordBlock() override;
    CGraphicsDevice* m_device;
    uint32_t m_count;
    uint64_t m_attributeBytes;
    S_TEXTURE* m_records;
};

class CTextureSet final : public CResource {
public:
    CTextureSet(CGraphicsDevice* device, CTextureRecordBlock* block, uint32_t count);
    CTextureRecordBlock* GetRecordBlock() const { return m_block; }
    uint32_t GetCount() const { return m_count; }
    S_TEXTURE* GetTexture(uint32_t index) const { return index < m_count ? m_slots[index] : nullptr; }
    // The GetCount() slots in index order (a slot may be null).
    S_TEXTURE* const* GetTextures() const { return m_slots; }
    void SetTexture(uint32_t index, S_TEXTURE* record)
    {
        if (index < m_count)
            m_slots[index] = record;
    }
    // Points slot i at record i of the block.
    void PointAtRecords();
    int64_t GetCountedSize() const { return m_countedSize; }
    void SetCountedSize(int64_t size) { m_countedSize = size; }
    static uint64_t AllocationSize(uint32_t count);
    void Destroy() override;

private:
    ~CTextureSet() override;
    CGraphicsDevice* m_device;
    CTextureRecordBlock* m_block;  // one reference, or null
    int64_t m_countedSize = 0;
    uint32_t m_count;
    S_TEXTURE** m_slots;
};

}  // namespace qmgl
