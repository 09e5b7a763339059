// What the engine's functors share: the colour-write flags of a render
// target as the device has them recorded, the texture of the entry's own
// target and other table lookups, swapping a texture into the table for a
// step, a blend-enable switch and the 2D state of the composite passes.
//
// Thread rules: render thread only.
#pragma once
#include <cstdint>

namespace qmgl {

class CGraphicsDevice;
class CPostEffectFunctor;
class CPostEffectPackage;
class CPostEffectTextureTable;
class CTexture;

// The recorded write mask of one target: colour (red, green and blue
// together) and alpha.
struct S_WRITE_FLAGS {
    uint8_t colour;  // 7 or 0
    uint8_t alpha;   // 1 or 0
};

// An argument from the file truncated toward zero; NaN gives 0 and values
// past the int32 range are clamped (a plain conversion would be undefined).
int32_t TruncateArgument(float value);

S_WRITE_FLAGS GetTargetWriteFlags(const CGraphicsDevice* device, uint32_t target);
// Records command 7 for the target only when the recorded mask differs.
void SetTargetWriteFlags(CGraphicsDevice* device, uint32_t target, S_WRITE_FLAGS flags);

// The render-target index of the functor's entry's target record, or -1.
int32_t GetEntryTargetId(const CPostEffectFunctor* functor, const CPostEffectPackage* package);
// The render-target index the entry's first sampler reads, or -1.
int32_t GetEntryInputId(const CPostEffectPackage* package, uint32_t pass, uint32_t entry);
// The table's texture of a render-target index (null for none or a negative id).
CTexture* GetTableTexture(const CPostEffectFunctor* functor, int32_t id);
// The table's texture whose semantic is `semantic`, or null.
CTexture* GetTableTextureBySemantic(const CPostEffectFunctor* functor, const char* semantic);
// Puts `texture` (a reference is taken) into the item of `id` and returns
// what it held, whose reference passes to the caller; null and nothing
// changed when the table has no such item.
CTexture* SwapTableTexture(CPostEffectTextureTable* table, int32_t id, CTexture* texture);

// Blending on or off for target 0 and the blend word for all eight, alpha
// test off and the device's 2D program `mode`: each only on a change.
void SetAdditive2DState(CGraphicsDevice* device, uint32_t blendWord, uint32_t mode);

}  // namespace qmgl
