// The particle vertex writers and the draw-mode tables. A CPU particle
// primitive's draw mode (0-155) picks a row of five writers, which fill the
// channels the recorder leaves to them (the two colour words, in some modes
// the position's w and the integer part of u or v), and the effect shader
// technique of the batch it lands in. The writers pack world directions
// (normals, tangents, reflections) as colours so that the shader can light
// flat sprites as curved or oriented surfaces.
//
// Draw command bytes the writers read (S_EFFECT_DRAW_COMMAND): flags uint16
// at 2 (bit 0x20 folds into the lighting byte), draw mode uint16 at 10,
// lighting byte L at 14, auxiliary byte at 15, colour word at 16 (blue,
// green, red, alpha; indexed modes: low 24 bits an index), size float at 20,
// auxiliary scalar float at 28.
//
// The tables are reached only through the checked accessors below: an index
// outside a table gives nothing (null or -1) and counts a refusal.
//
// Thread rules: the tables are constant; the writers touch only the vertices
// they are given.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CEffectVertexContext;

constexpr int32_t kEffectDrawModeCount = 156;
constexpr int32_t kEffectTechniqueEntryCount = 262;
constexpr int32_t kEffectGpuModeByteFirst = 128;  // GPU-style draw-mode bytes 128-233
constexpr int32_t kEffectGpuModeByteLast = 233;
constexpr int32_t kEffectWriterPatternCount = 24;

// Draw command byte offsets the writers read.
constexpr uint32_t kDrawCommandFlagsAt = 2;
constexpr uint32_t kDrawCommandModeAt = 10;
constexpr uint32_t kDrawCommandLightAt = 14;
constexpr uint32_t kDrawCommandAuxByteAt = 15;
constexpr uint32_t kDrawCommandColourAt = 16;
constexpr uint32_t kDrawCommandSizeAt = 20;
constexpr uint32_t kDrawCommandAuxScalarAt = 28;
constexpr uint16_t kDrawCommandLightFlag = 0x20;

// EFFECT_VERTEX byte offsets.
constexpr uint32_t kVertexWAt = 12;
constexpr uint32_t kVertexColour0At = 16;
constexpr uint32_t kVertexColour1At = 20;
constexpr uint32_t kVertexUAt = 24;
constexpr uint32_t kVertexVAt = 28;
constexpr uint32_t kVertexStride = 32;

using QuadColourWriter = uint32_t (*)(const CEffectVertexContext* context, uint8_t* vertices, const uint8_t* command);
using RotatedQuadColourWriter = uint32_t (*)(const CEffectVertexContext* context, uint8_t* vertices,
                                             const uint8_t* command, float sinAngle, float cosAngle);
using OrientedQuadColourWriter = uint32_t (*)(const CEffectVertexContext* context, uint8_t* vertices,
                                              const uint8_t* command, const Math::Matrix44* orientation);
using LooseVertexColourWriter = uint32_t (*)(const CEffectVertexContext* context, uint8_t* vertex, uint32_t colour,
                                             float x, float y, float z);
using StripVertexColourWriter = uint32_t (*)(const CEffectVertexContext* context, uint8_t* vertex, uint32_t colour,
                                             const uint8_t* command);

struct S_EFFECT_VERTEX_WRITERS {
    QuadColourWriter writeQuadColors;                // 0
    RotatedQuadColourWriter writeRotatedQuadColors;  // 1
    OrientedQuadColourWriter writeOrientedQuadColors;  // 2
    LooseVertexColourWriter writeLooseVertexColors;  // 3
    StripVertexColourWriter writeStripVertexColors;  // 4
};

// The whole tables (for the draw context's pointers); index them only
// through the accessors.
const S_EFFECT_VERTEX_WRITERS* GetEffectVertexWriterTable();
const int32_t* GetEffectModeTechniqueTable();

// Row m (0-155) of the writer table, or null (refusal counted).
const S_EFFECT_VERTEX_WRITERS* GetEffectVertexWriterRow(int32_t mode);
// The pattern (1-24) row m belongs to, or 0 outside 0-155.
int32_t GetEffectWriterPattern(int32_t mode);
// The writers of pattern 1-24, or null.
const S_EFFECT_VERTEX_WRITERS* GetEffectWriterPatternRow(int32_t pattern);
// Technique of entry 0-261, or -1 (refusal counted).
int32_t GetEffectTechnique(int32_t index);
// Technique of a GPU-style draw-mode byte 128-233 (entry 156 + byte - 128),
// or -1 (refusal counted).
int32_t GetEffectTechniqueOfModeByte(int32_t modeByte);

// The lighting values of a command: La (top bit inverted under flag 0x20),
// Lh ((flag ? 0x80 : 0) | L >> 1) and Lm (La for modes 49, 56, 57, else Lh).
uint8_t EffectLightA(const uint8_t* command);
uint8_t EffectLightH(const uint8_t* command);
uint8_t EffectLightM(const uint8_t* command);

}  // namespace qmgl
