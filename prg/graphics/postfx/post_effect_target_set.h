// Graphics::PostEffectTargetSet: the textures the game's post-effect package
// draws into, in one ordered list of 28 slots (T[0]..T[27]) and a pair
// index. Slots 3, 21, 23, 24 and 25 name the renderer's own targets and hold
// no reference; every other filled slot holds one reference.
//
//   0-2   full-size scene copies (depth of field, anti-aliasing input, scratch)
//   3     the renderer's scene target 1
//   4, 5  radial-blur temporary (half the lighting target) and final image
//   6-15  bloom chain: three 1/4, three 1/8, two 1/16, two 1/32 of the screen
//   16    320 x 180 noise target at every screen size
//   17-20 quarter-size blur targets
//   21    ghost mask 0; 22 empty; 23 output; 24 colour; 25 capture
//   26-27 a pair that nothing in the game fills; the pair index picks one
//
// A target the device cannot create leaves its slot null and the rest of
// the set is still built; a null slot binds as null.
//
// The holder keeps two entries {set, arena}; only entry 0 is built and the
// current entry stays 0.
//
// Thread rules: built, rebuilt and released on the render thread between
// frames; read by the post effects while a frame is drawn.
#pragma once
#include <cstdint>

namespace qmgl {
class CGraphicsDevice;
class CTexture;
class IMemoryAllocator;
}  // namespace qmgl

namespace Graphics {

class Renderer;

enum PostEffectTargetSlot : int32_t {
    kTargetDofScene = 0,
    kTargetAntiAliasInput = 1,
    kTargetSceneScratch = 2,
    kTargetScene = 3,
    kTargetRadialBlur = 4,
    kTargetFinalImage = 5,
    kTargetBloomFirst = 6,   // 6-15
    kTargetNoise = 16,
    kTargetQuarterFirst = 17,  // 17-20
    kTargetGhostMask = 21,
    kTargetEmpty = 22,
    kTargetOutput = 23,
    kTargetColor = 24,
    kTargetCapture = 25,
    kTargetPairFirst = 26,  // 26-27
    kTargetSlotCount = 28,
};
constexpr int32_t kTargetQuarterCount = 4;

class PostEffectTargetSet {
public:
    // Fills every slot from the renderer's device and targets. The slots
    // must have been released: what they held is not released here.
    void Build(Renderer* renderer);
    // Releases the references the set holds and empties every slot; the
    // renderer's own targets are only forgotten. With a device, nothing it
    // has bound keeps showing a released texture.
    void Release(qmgl::CGraphicsDevice* device);

    // Null outside 0-27.
    qmgl::CTexture* Get(int32_t slot) const
    {
        return slot >= 0 && slot < kTargetSlotCount ? m_slots[slot] : nullptr;
    }
    uint32_t GetPairIndex() const { return m_pairIndex; }
    void TogglePair() { m_pairIndex ^= 1u; }
    // Empties the pair slots and the index, as a new set starts.
    void ResetPair();
    // Puts a texture into an empty slot the way Build would: a reference is
    // taken unless the slot is one of the renderer's. For sets built by hand.
    void Place(int32_t slot, qmgl::CTexture* texture);

private:
    qmgl::CTexture* m_slots[kTargetSlotCount] = {};
    uint32_t m_pairIndex = 0;
};

namespace PostEffect {

constexpr uint32_t kTargetSetHolderEntries = 2;

struct TargetSetHolderEntry {
    PostEffectTargetSet* set = nullptr;
    qmgl::IMemoryAllocator* allocator = nullptr;
};

// The holder entry in use (always 0).
extern uint8_t currentTargetSet;

// Null outside the holder.
TargetSetHolderEntry* GetTargetSetHolderEntry(uint32_t entry);
// Destroys the entry's set when it has one, allocates a new one from
// `arena` and builds it; on an allocation failure the entry has no set.
void CreateTargetSet(uint32_t entry, Renderer* renderer, qmgl::IMemoryAllocator* arena);
// Builds the entry's set again in place (after ReleaseTargetSetTextures).
void RebuildTargetSet(uint32_t entry, Renderer* renderer);
void ReleaseTargetSetTextures(uint32_t entry, qmgl::CGraphicsDevice* device);
// Releases the set's textures, gives the set back to its arena and clears the entry.
void ReleaseTargetSet(uint32_t entry, qmgl::CGraphicsDevice* device);

// The current entry's set (null when it has none).
PostEffectTargetSet* GetCurrentTargetSet();
// T[slot] of the current set; null without a set or outside 0-27.
qmgl::CTexture* GetTarget(int32_t slot);
// T[6 + i] for i in 0-21 (the bloom chain and what follows it).
qmgl::CTexture* GetChainTarget(int32_t i);
// T[17 + i] for i in 0-3.
qmgl::CTexture* GetQuarterTarget(int32_t i);
// T[26 + pair index].
qmgl::CTexture* GetPairTarget();
void ToggleTargetSetPair();

}  // namespace PostEffect
}  // namespace Graphics
