// The head shared by the effect draw context and every render-queue slot:
// the camera data the vertex writers read (camera matrix and the directions
// packed from it), the current writer row and the two static tables that
// drive vertex generation. The render queue fills a slot's copy when it
// opens the slot; the primitive recorder copies it into the draw context's
// head before it records that slot.
//
// Thread rules: plain data; whoever owns the copy writes it.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

// One direction component as a byte: integer part of clamp((1 + v) x 127.5,
// 0, 255).
uint8_t PackUnitComponent(float v);
// A direction as a colour word: red = x, green = y, blue = z, alpha 0, in
// the byte order blue, green, red, alpha (B8G8R8A8_UNORM input).
uint32_t PackUnitDirection(float x, float y, float z);

struct S_EFFECT_VERTEX_WRITERS;

// The shared head of the draw context and of every render-queue slot.
struct CEffectVertexContext {
    Math::Vector4 mainLight;      // first row of the frame's first light, or zero
    Math::Matrix44 camera;        // rows: right X, up Y, forward Z (w 0), position (w 1)
    const S_EFFECT_VERTEX_WRITERS* writerRow;  // the current draw mode's writers; null until chosen
    uint32_t packedZ;
    uint32_t packedX;
    uint32_t cornerNormals[4];
    uint32_t reflectedCorners[4];
    uint32_t packedTangent;
    uint32_t packedBinormal;
    const S_EFFECT_VERTEX_WRITERS* writerTable;  // the static writer table
    const int32_t* techniqueTable;               // the static mode-to-technique table

    // Writer row null and the two static tables (effect_vertex_writers.h).
    void InitTables();
    // The packed words from the camera matrix (reads nothing else).
    void UpdateViewVectors();
};

}  // namespace qmgl
