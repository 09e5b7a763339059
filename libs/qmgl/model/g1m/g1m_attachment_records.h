// Fixed record layouts of the G1M attachment tables, as the cloth,
// soft-body, hair and collision code read them. Each table is {32-bit count,
// 4 bytes, records}; each record holds its header bytes (widened to the
// newest layout) followed by 64-bit pointers to its arrays, null when their
// count is 0:
//
// collision shape group (16): a, shape count n, shapes (112 bytes each; the
//   three axes at 32, 48, 64 scaled to the extents at 16, 20, 24)
// collision blobs: {N, 4 bytes, N blob pointers}; a blob {size b, value, b - 8 bytes}
// extra kind 1: {N, flag, records (48 bytes each)}; kind 2: {N, 4 bytes, 32-byte records}
// cloth kind 1 (160): header 0-115; 120 C1x16, 128 C1x24, 136 C2x48,
//   144 (w12 + w16)x4, 152 w20x4
// cloth kind 2 (112): header 0-91; 96 w8x32, 104 w12x4
// cloth kind 3 (280): header 0-215; 216 parameter block, 224 C1x16, 232 C1x24,
//   240 C2x48, 248 w12x4, 256 ranges (w20x8, or one {0, C1 - 1}), 264 w24x12, 272 w28x8
// cloth kind 4 (160): header 0-39, parameters 40-103; 104 parameter block,
//   112 w8x4, 120 w8x36, 128 w4x28, 136 w12x4, 144 w16x8, 152 w20 sized items
// cloth kind 5 group (48): header 0-35, 40 records (160 bytes each: header
//   0-47, 48 parameter block, 56 C0x44, 64 C0x32, 72 C0x24, 80 w8x4, 88 w12x12,
//   96 w16x16, 104 w20x12, 112 w24x8, 120 w28 sized items, 128 w32x72,
//   136 w36x32, 144 C0x4, 152 w40 word-list items)
// cloth vertex set (152): header 0-115; 120 C1x16, 128 C1x24, 136 w8x48, 144 w12x4
// cloth set (256): header 0-191; 192 C1x16, 200 C1x32, 208 C1x4, 216 w12x4,
//   224 w16x48, 232 w20x16, 240 w24 bytes, 248 ranges (w28x8, or one {0, w8 - 1})
// soft-body directory: {kind-1 table, kind-2 table}
// soft body (144): header 0-47; 48 m words, 56 m 96-byte sub-records,
//   64 Ax104 items, 72 Bx40 items, 80 C item pointers, 88 w16x4, 96 w20x4,
//   104 w24x12, 112 w32x4, 120 w40x32, 128 {word, L}, 136 L - 8 bytes
// soft-body link (32): 20 bytes; 24 w16x72
// hair set (104): header 0-75; 80 A strands (44 bytes), 88 Bx4, 96 P points (12 bytes)
#pragma once
#include <cstdint>

namespace qmgl {

constexpr uint32_t kCollisionShapeGroupBytes = 16;
constexpr uint32_t kCollisionShapeBytes = 112;
constexpr uint32_t kExtraKind1RecordBytes = 48;
constexpr uint32_t kExtraKind2RecordBytes = 32;
constexpr uint32_t kClothKind1RecordBytes = 160;
constexpr uint32_t kClothKind2RecordBytes = 112;
constexpr uint32_t kClothKind3RecordBytes = 280;
constexpr uint32_t kClothKind4RecordBytes = 160;
constexpr uint32_t kClothKind5GroupBytes = 48;
constexpr uint32_t kClothKind5RecordBytes = 160;
constexpr uint32_t kClothVertexSetRecordBytes = 152;
constexpr uint32_t kClothSetRecordBytes = 256;
constexpr uint32_t kSoftBodyRecordBytes = 144;
constexpr uint32_t kSoftBodySubRecordBytes = 96;
constexpr uint32_t kSoftBodyLinkRecordBytes = 32;
constexpr uint32_t kHairSetRecordBytes = 104;
constexpr uint32_t kHairStrandBytes = 44;

}  // namespace qmgl
