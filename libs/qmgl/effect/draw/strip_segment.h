// The strip segment writer: one segment of a ribbon between two
// cross-sections, written into the recorder's slot either as a plain quad or,
// when its two edges or its two cross-section directions diverge, as a grid
// of smaller quads whose density follows the angle (one strip batch, the
// bands joined by repeated vertices).
//
// The segment description is a 176-byte record (the type-9 particle's bytes
// 32-207, built by DrawSegment); its fields by byte offset:
//   32 colour 1 (start), 36 colour 2 (end): packed B, G, R, A
//   40, 44 start and end half-width factors
//   96 start centre, 112 end centre (float4 each; the w's go into the vertices)
//   124 the alpha scales (16-bit start, end) in the end centre's w: read when
//       the ribbon asks for alpha scaling, then reset to 1.0
//   128 start side, 144 end side (float3): the cross-section directions
//   140, 156 the texture offsets along the strip at the start and the end
//   164, 165 the across and along subdivision limits (bytes)
// The limits' place is this module's choice (the type-9 record leaves bytes
// 164-167 free). The ribbon's draw item (its record K's, byte 32 of K) gives
// the size (float at item byte 20; half of it is the base half-width) and
// the alpha-scaling flag (bit 1 of item byte 2).
//
// Texture rectangle: (u_l, v_l) of the left edge, (u_r, v_r) of the right,
// and (du, dv) multiplied by each cross-section's texture offset.
//
// Running out of vertex room is no error: the recorder's overflow count
// grows by the vertices refused, and a refused grid falls back to the plain
// quad.
//
// Thread rules: the recorder's.
#pragma once
#include <cstdint>

namespace qmgl {

class CEffectPrimitiveRecorder;

constexpr uint32_t kStripSegmentColour1At = 32;
constexpr uint32_t kStripSegmentColour2At = 36;
constexpr uint32_t kStripSegmentWidth1At = 40;
constexpr uint32_t kStripSegmentWidth2At = 44;
constexpr uint32_t kStripSegmentCentre1At = 96;
constexpr uint32_t kStripSegmentCentre2At = 112;
constexpr uint32_t kStripSegmentAlphaScalesAt = 124;
constexpr uint32_t kStripSegmentSide1At = 128;
constexpr uint32_t kStripSegmentTexture1At = 140;
constexpr uint32_t kStripSegmentSide2At = 144;
constexpr uint32_t kStripSegmentTexture2At = 156;
constexpr uint32_t kStripSegmentAcrossLimitAt = 164;
constexpr uint32_t kStripSegmentAlongLimitAt = 165;
constexpr uint32_t kStripSegmentRecordBytes = 176;
// In the ribbon's draw item.
constexpr uint32_t kStripSegmentItemSizeAt = 20;
constexpr uint32_t kStripSegmentItemFlagsAt = 2;
constexpr uint8_t kStripSegmentItemAlphaScaling = 1u << 1;

// The subdivision count for an angle (radians) between two directions:
// min(floor(angle / pi x limit) + 1, limit), 1 below 2 or for a limit below 2.
uint32_t StripSubdivisions(float angle, uint32_t limit);

// Writes the segment; false when nothing could be written. `record` is the
// caller's copy: the alpha scales word is reset in it.
bool SubmitStripSegment(CEffectPrimitiveRecorder* recorder, uint8_t* record, const uint8_t* ribbonItem,
                        const float texture[6]);

}  // namespace qmgl
