// What several engine shader classes share: reading and writing the 32-bit
// words of their state blocks, the texture-set element that the pass's
// binding list registers for a binding id, and the pass-driven override of
// two block fields (a blend field and a flag field) from the element
// registered for id 3.
//
// Words outside the file's state-block size are never touched: a read
// answers 0, a write does nothing.
// Thread rules: the render thread, like the shader.
#pragma once
#include <cstdint>

namespace qmgl {

class CGraphicsDevice;
class CShader;
struct S_TEXTURE_SET_ELEMENT;

// The binding id whose element drives the pass-state override.
constexpr int32_t kPassStateInputCode = 3;
// Second code of that element that switches the flag field on.
constexpr uint16_t kPassStateFlagCode = 2;
// Texture-layout flag bit that keeps a blend field on.
constexpr uint32_t kTextureLayoutKeepsBlend = 1u << 3;

// Records one state command word (opcode and its argument) on the device.
void RecordStateSwitch(CGraphicsDevice* device, uint32_t opcode, uint32_t argument);

// Word `index` of the current or pending block; 0 without a block or past its end.
int32_t GetStateWord(const CShader& shader, bool pending, uint32_t index);
// Word `index` of any block of the shader's file (the blocks a state-block
// comparison is handed); 0 for a null block or past the block's end.
int32_t ReadStateBlockWord(const CShader& shader, const void* block, uint32_t index);
// Writes word `index` of the pending block; marks the block dirty and
// answers true when the value changed.
bool SetPendingStateWord(CShader& shader, uint32_t index, int32_t value);

// The element of the shader's texture-set description bound through
// first-kind binding id `code`, when the current pass's binding list
// registers that id (gives it a sampler or constant slot); else null.
const S_TEXTURE_SET_ELEMENT* FindRegisteredInput(const CShader& shader, int32_t code);

// With more than one state block in the file: the pending block is matched
// and the options refreshed, then the blend field follows whether the
// registered element's value is non-zero (a layout with flag bit 3 keeps
// it on) and the flag field whether its second code is 2.
void ApplyPassStateOverride(CShader& shader, uint32_t blendField, uint32_t flagField);

}  // namespace qmgl
