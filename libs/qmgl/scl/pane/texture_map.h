// Texture maps of pane materials. A material of a textured pane kind has up
// to three texture maps; each carries the texture coordinates of the pane's
// four corners, a texture transform that animations drive (translate U/V,
// scale U/V, rotation) and a texture slot: the current texture handle (a
// value slot of a layout's resource dictionary), a list of pattern handles
// for pattern animation, three sampler bytes and a fit mode.
//
// A slot tells its pane when its texture changes: SetTextureHandle and
// SetTextureHandleById call the pane's OnParameterChanged with the names
// "TextureHandle" and "TextureHandleByID" and an S_TEXTURE_HANDLE_NOTICE.
//
// The maps of one material form a set (S_TEXTURE_MAP_SET). Kinds create the
// maps from their layout's holders (or in memory of their own) and release
// them with the set. SetTextureMapCount before creation records the wish;
// after it, a larger count creates the missing maps but activates them only
// at the next call with the same count.
//
// Thread rules: the layout's thread.
#pragma once
#include <cstdint>

#include "qmgl/scl/layout_values.h"
#include "qmgl/scl/container/scl_array.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace qmgl::scl {

class CAllocatorHolder;
class CPane;
struct S_RESOURCE_VALUE;
struct S_TEXTURE_MAP;

// The record a slot hands its pane with a texture change: handles
// (S_RESOURCE_VALUE**) for "TextureHandle", int32 dictionary ids (-1 none)
// for "TextureHandleByID".
struct S_TEXTURE_HANDLE_NOTICE {
    int32_t textureIndex;
    int32_t materialIndex;
    void* oldValue;
    void* newValue;
};

constexpr const char kTextureHandleNotice[] = "TextureHandle";
constexpr const char kTextureHandleByIdNotice[] = "TextureHandleByID";

class ITextureSlot {
public:
    virtual S_RESOURCE_VALUE* GetTextureHandle() const { return nullptr; }
    virtual uint32_t GetPatternCount() const { return 0; }
    // Null for an index past the list.
    virtual S_RESOURCE_VALUE* GetPattern(uint32_t /*index*/) const { return nullptr; }
    virtual void SetTextureHandle(S_RESOURCE_VALUE* /*handle*/, int32_t /*unused*/, int32_t /*argument*/) {}
    virtual void SetTextureHandleById(int32_t /*id*/, int32_t /*unused*/, int32_t /*argument*/) {}
    virtual bool AddPattern(S_RESOURCE_VALUE* /*handle*/) { return false; }
    virtual const prvt::S_SCL_ARRAY_EX<S_RESOURCE_VALUE*>* GetPatternList() const { return nullptr; }
    virtual ~ITextureSlot() = default;
    virtual void SetAllocator(CAllocatorHolder* /*holder*/) {}
    virtual CAllocatorHolder* GetAllocator() const { return nullptr; }
    virtual void ReservePatterns(uint32_t /*count*/) {}
    // Bytes 0-7 of `out` 0, bytes 8-10 the sampler settings (out holds 11 bytes).
    virtual void GetSamplerSettings(uint8_t* out) const;
};

class CTextureSlot final : public ITextureSlot {
public:
    using Notify = void (*)(CPane* owner, const char* name, S_TEXTURE_HANDLE_NOTICE* notice, int32_t argument);

    // Sampler bytes 4, 0, 0; no fit; fit size 1 x 1; no owner; patterns in `holder`.
    CTextureSlot(S_TEXTURE_MAP* map, CAllocatorHolder* holder);
    ~CTextureSlot() override;

    S_RESOURCE_VALUE* GetTextureHandle() const override { return m_current; }
    uint32_t GetPatternCount() const override { return m_patterns.GetCount(); }
    S_RESOURCE_VALUE* GetPattern(uint32_t index) const override;
    void SetTextureHandle(S_RESOURCE_VALUE* handle, int32_t unused, int32_t argument) override;
    void SetTextureHandleById(int32_t id, int32_t unused, int32_t argument) override;
    bool AddPattern(S_RESOURCE_VALUE* handle) override;
    const prvt::S_SCL_ARRAY_EX<S_RESOURCE_VALUE*>* GetPatternList() const override { return &m_patterns; }
    void SetAllocator(CAllocatorHolder* holder) override;
    CAllocatorHolder* GetAllocator() const override;
    void ReservePatterns(uint32_t count) override;
    void GetSamplerSettings(uint8_t* out) const override;

    // Who hears about texture changes (null: nobody).
    void Wire(CPane* owner, Notify notify, int32_t textureIndex, int32_t materialIndex);
    S_TEXTURE_MAP* GetMap() const { return m_map; }
    // The three sampler bytes (their meaning is the renderer's).
    void SetSamplerBytes(uint8_t first, uint8_t second, uint8_t third)
    {
        m_samplerBytes[0] = first;
        m_samplerBytes[1] = second;
        m_samplerBytes[2] = third;
    }
    uint8_t GetSamplerByte(int32_t index) const { return index >= 0 && index < 3 ? m_samplerBytes[index] : 0; }
    uint8_t GetFitMode() const { return m_fitMode; }
    void SetFit(uint8_t mode, float width, float height)
    {
        m_fitMode = mode;
        m_fitWidth = width;
        m_fitHeight = height;
    }
    float GetFitWidth() const { return m_fitWidth; }
    float GetFitHeight() const { return m_fitHeight; }

private:
    S_TEXTURE_MAP* m_map;
    uint8_t m_samplerBytes[3] = {4, 0, 0};
    uint8_t m_fitMode = 0;
    float m_fitWidth = 1.0f;
    float m_fitHeight = 1.0f;
    CPane* m_owner = nullptr;
    Notify m_notify = nullptr;
    int32_t m_ownerAdjust = 0;
    int32_t m_textureIndex = 0;
    int32_t m_materialIndex = 0;
    prvt::S_SCL_ARRAY_EX<S_RESOURCE_VALUE*> m_patterns;
    S_RESOURCE_VALUE* m_current = nullptr;
};

struct S_TEXTURE_MAP {
    CTextureSlot* slot;
    S_TEXCOORD texCoords[4];
    float reserved[2];
    float translate[4];  // U, V, 0, 1
    float rotate[4];     // 0, 0, rotation, 0
    float scale[2];      // U, V
    IMemoryAllocator* allocator;  // where the entry goes back; null when someone else owns it
    alignas(8) unsigned char slotStorage[sizeof(CTextureSlot)];
};

struct S_TEXTURE_MAP_SET {
    CPane* owner = nullptr;
    S_TEXTURE_MAP* maps[3] = {};
    uint8_t createdCount = 0;
    uint8_t activeCount = 0;
    uint8_t requestedCount = 0;
    uint8_t initialized = 0;
};

// Bytes of one entry, for size estimates and in-place creation.
uint64_t GetTextureMapSize();
// Builds an entry in `memory` (default corners, translate (0, 0, 0, 1),
// scale (1, 1), a slot without owner whose patterns use `holder`).
S_TEXTURE_MAP* InitTextureMap(void* memory, IMemoryAllocator* allocator, CAllocatorHolder* holder);
void InitTextureMapSet(S_TEXTURE_MAP_SET* set, CPane* owner);
// Destroys the slots and frees entries that own their memory; the set is
// cleared (only a set with an owner is touched).
void ReleaseTextureMaps(S_TEXTURE_MAP_SET* set);
void ReleaseTextureMap(S_TEXTURE_MAP* map);
// The first holder with more free bytes than `size`: `preferred`, the
// pane's layout storage holder, then the global fallback; null when none.
CAllocatorHolder* SelectTextureMapHolder(const CPane* pane, uint64_t size, CAllocatorHolder* preferred);
S_TEXTURE_MAP* CreateTextureMap(S_TEXTURE_MAP_SET* set, CAllocatorHolder* preferred);
// max(count, requested) maps, each wired to the owner; false at the first
// failure (maps made so far stay, the set stays uninitialised).
bool CreateTextureMaps(S_TEXTURE_MAP_SET* set, int32_t count, CAllocatorHolder* preferred);
bool CreateTextureMapsInPlace(S_TEXTURE_MAP_SET* set, void* memory, uint64_t size, int32_t count,
                              CAllocatorHolder* preferred);
// Bytes CreateTextureMapsInPlace takes for max(count, requested) maps (at most three).
uint64_t GetTextureMapsInPlaceSize(const S_TEXTURE_MAP_SET* set, int32_t count);
// A kind's storage with one material of max(1, requested) maps: with the
// pane's package storage the maps and `extraBytes` more (*extra, behind
// the maps) share the pane's one block; with its dynamic storage each map
// comes from the holder and *extra is null. On failure the set is empty
// again (still owned by `pane`) and false is answered.
bool PrepareMaterialStorage(CPane* pane, S_TEXTURE_MAP_SET* set, uint32_t childCount, uint32_t trackCount,
                            CAllocatorHolder* holder, uint64_t extraBytes, unsigned char** extra);
void SetTextureMapCount(S_TEXTURE_MAP_SET* set, int32_t count);
CTextureSlot* GetTextureSlotOf(const S_TEXTURE_MAP_SET* set, int32_t index);
// The layer record of map `index` from its texture transform on: translate
// U, V, 0, 1; 0, 0, rotation (degrees), 0; scale U, V (ten floats). Null for
// a map the set does not hold.
float* GetTextureTransformOf(const S_TEXTURE_MAP_SET* set, int32_t index);
void SetTexCoordOf(S_TEXTURE_MAP_SET* set, int32_t texture, int32_t vertex, const S_TEXCOORD& value);
// The stored corner, the fitted one, or the default corner for an inactive map.
S_TEXCOORD GetTexCoordOf(const S_TEXTURE_MAP_SET* set, int32_t texture, int32_t vertex);

}  // namespace qmgl::scl
