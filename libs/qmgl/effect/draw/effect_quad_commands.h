// The geometry handlers of the primitive recorder for camera sprites (kind
// 0), rotated sprites (1), oriented quads (2) and free vertex lists (3, 4):
// each begins the command, reserves its vertices, computes corners and
// texture coordinates, lets the draw mode's writers fill the colour words,
// writes the vertices and commits a sprite batch. Commands of kinds 0, 1, 2,
// 6 and 10 with flag 0x10 or 0x04 cross-fade between the current and the
// next sheet cell in two passes.
//
// Command bytes (besides the common ones): colour 16-19; width, height at
// 20, 24; kind 1's angle at 28; texture rectangle (L, T, R, B) at 32-44;
// kinds 0, 1: centre at 48, animation position at 68; kind 2: frame (X, Y,
// Z axes, position) at 48-111, animation position at 116; kinds 3, 4: matrix
// at 16-79, vertex count at 80, 32-byte records from 96.
//
// A handler refuses (records nothing) when its draw mode is outside the
// tables, when vertex or batch space is short, or for orientation 0x41.
//
// Thread rules: as the recorder.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CEffectPrimitiveRecorder;

constexpr uint32_t kDrawCommandRectAt = 32;
constexpr uint32_t kDrawCommandWidthAt = 20;
constexpr uint32_t kDrawCommandHeightAt = 24;
constexpr uint32_t kDrawCommandAngleAt = 28;
constexpr uint32_t kSpriteAnimationAt = 68;
constexpr uint32_t kQuadAnimationAt = 116;
constexpr uint32_t kVertexListCountAt = 80;
constexpr uint32_t kVertexListRecordsAt = 96;
constexpr uint32_t kVertexListRecordBytes = 32;
constexpr float kFullTurn = 6.2831855f;

// The next cell of a sheet after (L, T, R, B): to the right, wrapping to
// the next row and then to the first cell.
void NextSheetCell(const float* rect, float* next);
// An angle of magnitude above a full turn less its whole turns.
float ReduceSpriteAngle(float angle);

bool RecordCameraSprite(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44* matrix);
bool RecordRotatedSprite(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44* matrix);
bool RecordOrientedQuad(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44* matrix);
bool RecordTriangleList(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44* matrix);
bool RecordLineList(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44* matrix);

// Kind 6: one 64-byte mesh instance record (128 with flag 0x200) for the
// mesh record at command byte 112, committed as a mesh batch; animation
// position (the cross-fade's) at 132.
constexpr uint32_t kMeshInstanceBytes = 64;
constexpr uint32_t kMeshAnimationAt = 132;
constexpr uint32_t kMeshExponentAt = 120;
bool RecordMeshInstance(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44* matrix);

// Kind 10: the 112-byte material mesh instance record (4 units) from the
// command and its tracks (count at 132, entries at the command start + the
// int32 at 136), committed as a mesh batch with the technique of entry
// (mode + 28) and the state word of BeginCommandEx. The track walk stops at
// a kind of unknown length (counted). Animation position at 148.
constexpr uint32_t kMaterialInstanceUnits = 4;
constexpr uint32_t kMaterialFlags2At = 128;
constexpr uint32_t kMaterialTrackCountAt = 132;
constexpr uint32_t kMaterialTrackOffsetAt = 136;
constexpr uint32_t kMaterialAnimationAt = 148;
constexpr int32_t kMaterialTechniqueOffset = 28;
bool RecordMaterialInstance(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44* matrix);

}  // namespace qmgl
