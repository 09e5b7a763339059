// Parameter type codes of post-effect packages and their upload as constant
// arrays through the display list.
//
// Codes 0-83 come in four blocks of 21 shapes (code within block k: 0 is
// 1 x 1, 1-4 are 1 x k, 5-20 are rows 1 + (k - 5) / 4 by columns
// 1 + (k - 5) % 4); blocks 0 and 1 are floating point, 2 and 3 integer.
// Every component takes 4 bytes. Code 85 is a texture and has no size.
//
// Thread rules: pure functions, and recorders for the render thread.
#pragma once
#include <cstdint>

namespace qmgl {

class CGraphicsDevice;

constexpr uint32_t kPostEffectTypeCodes = 84;
// A 4 x 4 float matrix, uploaded as one 64-byte element per array entry.
constexpr uint32_t kPostEffectMatrixType = 41;

struct S_POST_EFFECT_TYPE_SHAPE {
    uint8_t rows;
    uint8_t columns;
    uint8_t integer;
    uint8_t floating;
};

// The shape of a code; all zero for codes without one (84 and up).
S_POST_EFFECT_TYPE_SHAPE GetPostEffectTypeShape(uint32_t type);
// Bytes of one value of the code (rows x columns x 4), 0 without a shape.
uint32_t GetPostEffectElementSize(uint32_t type);

// How a value of `type` with `arrayCount` entries (0 counts as 1) is
// uploaded: element byte size and element count. False for a code without
// a shape.
bool GetPostEffectUploadShape(uint32_t type, uint32_t arrayCount, uint32_t* elementSize, uint32_t* elementCount);

// Records a constant-array command (62 vertex stage, 63 pixel stage):
// element size, location, count, then count x size bytes from `data`.
// False when nothing was recorded.
bool RecordConstantArray(CGraphicsDevice* device, uint32_t opcode, uint32_t location, uint32_t elementSize,
                         uint32_t count, const void* data);

// The upload of one parameter value: its shape from the type code, at most
// `availableBytes` of it (whole elements). False when the code has no shape
// or nothing fits.
bool UploadPostEffectConstant(CGraphicsDevice* device, uint32_t opcode, uint32_t location, const void* data,
                              uint32_t type, uint32_t arrayCount, uint64_t availableBytes);

}  // namespace qmgl
