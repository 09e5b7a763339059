// The public draw-state description that callers exchange with an emitter,
// and its conversion to and from the head of the draw command in the
// emitter's particle template (16 bytes: command kind at 0, blend code at
// 8, draw mode at 10, first texture index at 12, packed parameter at 14,
// byte C at 15). Command kinds 6 and 10 keep a GPU-style draw mode in the
// low byte of the draw mode word; the high byte is theirs.
//
// The packed parameter holds a fraction (0.0-2.0 in steps of 0.1 through a
// 21-entry table) for the fractional draw modes, else the integer parameter
// plus 16 as a byte; the two conversions are exact inverses on those steps
// and on the integers -16..239.
//
// Thread rules: none; the caller owns the record.
#pragma once
#include <cstdint>

namespace qmgl {

struct ParticleEmitter;
struct S_EFFECT_VALUE_SOURCE;

struct S_DRAW_STATE_DESCRIPTION {
    int32_t integerParameter;
    float fractionalParameter;
    int32_t blendCode;
    int32_t drawMode;
    uint8_t byteC;
    uint8_t pad17[3];
    int32_t firstTexture;
};
static_assert(sizeof(S_DRAW_STATE_DESCRIPTION) == 24, "the description is 24 bytes");

constexpr uint32_t kDrawStateRecordBytes = 16;
constexpr uint32_t kDrawFractionSteps = 21;
extern const uint8_t kDrawFractionTable[kDrawFractionSteps];

// Whether the packed parameter of `drawMode` holds a fraction.
bool IsFractionalDrawMode(uint32_t drawMode);

// Description into the 16-byte record, and back.
void SetDrawState(uint8_t* record, const S_DRAW_STATE_DESCRIPTION* description);
void GetDrawState(S_DRAW_STATE_DESCRIPTION* description, const uint8_t* record);

// Where the particle colour (bytes blue, green, red, alpha) lies after the
// start of a particle record template, by record layout: the standard one
// right after the draw-state record, and the two others.
constexpr uint32_t kTemplateColourStandard = 48;
constexpr uint32_t kTemplateColourLayoutB = 132;
constexpr uint32_t kTemplateColourLayoutC = 84;
// The first texture index of the template's draw command.
constexpr uint32_t kTemplateFirstTextureAt = 44;

// A template's colour from a value source, by the source's kind: 11-14 the
// red, green, blue or alpha byte, 15 the whole colour word, 16 the first
// texture index of the draw command; other kinds change nothing.
// `templateBytes` must hold the colour at `colourAt` and the draw command.
void SetTemplateColour(uint8_t* templateBytes, uint32_t colourAt, S_EFFECT_VALUE_SOURCE* source);

// Begin once and bind to the emitter every modifier of its second list.
void BeginSecondModifiers(ParticleEmitter* emitter);

}  // namespace qmgl
