// Which draw routine submits a batch of each effect technique, what the
// selection does before it for the scene-copy techniques, and the draw
// steps the routines share. Every state command goes through the device's
// recorded state, so it is recorded only when the value differs.
//
// Thread rules: pure functions.
#pragma once
#include <cstdint>

namespace qmgl {

class CGraphicsDevice;
class CIndexBuffer;
class CVertexBuffer;
class CVertexFormat;
struct S_EFFECT_DRAW_BATCH;
struct S_TEXTURE;

// A batch's texture list: a count and the texture bindings.
struct S_EFFECT_TEXTURE_LIST {
    uint32_t count;
    const S_TEXTURE* const* textures;
};

// The streams of a mesh that mesh batches draw: a plain and an extended
// input layout, the index and vertex buffers, the vertex stride and offset,
// and the base index of the mesh in the index buffer.
struct S_EFFECT_MESH_STREAM {
    CVertexFormat* layouts[2];
    CIndexBuffer* indexBuffer;
    CVertexBuffer* vertexBuffer;
    uint32_t stride;
    uint32_t offset;
    uint32_t baseIndex;
};
// A mesh batch's record: its streams, topology and index range.
struct S_EFFECT_MESH_RECORD {
    const S_EFFECT_MESH_STREAM* stream;
    uint32_t topology;
    uint32_t firstIndex;
    uint32_t indexCount;
};

// Batch word and flag fields the draw steps read.
constexpr uint32_t kEffectBatchIndirect = 1u << 0;     // flags: draw from the argument buffer
constexpr uint32_t kEffectBatchWideVertex = 1u << 3;   // flags: 64-byte vertices, counts halved
constexpr uint32_t kEffectBatchShiftTextures = 1u << 2;  // flags: texture offsets shifted, alpha reference 2
constexpr uint32_t kEffectBatchExtendedLayout = 1u << 8 | 1u << 10 | 0xFu << 14;  // flags: extended mesh input
constexpr uint32_t kEffectBatchOverlayA = 3u << 14;   // flags: first overlay texture present
constexpr uint32_t kEffectBatchOverlayB = 1u << 7;    // flags: second overlay texture present
constexpr uint32_t EffectMeshBlendIndex(uint32_t word0) { return word0 & 7u; }
constexpr bool EffectMeshDepthWrite(uint32_t word0) { return (word0 & 8u) != 0; }
constexpr uint32_t EffectMeshCullMode(uint32_t word0) { return (word0 >> 4) & 3u; }
constexpr uint32_t EffectSpriteBlendIndex(uint32_t word0) { return (word0 >> 3) & 7u; }
constexpr uint32_t EffectSpriteStencilMode(uint32_t word0) { return (word0 >> 6) & 3u; }
// The comparison the effect draws use for alpha testing and stencil mode 1.
constexpr uint32_t kEffectStencilEqualFunction = 5;
constexpr uint32_t kEffectStencilMaskFunction = 2;

// Entry `index` of the batch's list; at or past the list's count (or
// without a list) the fallback; a negative index none.
const S_TEXTURE* ResolveEffectTexture(const S_EFFECT_DRAW_BATCH* batch, int32_t index, const S_TEXTURE* fallback);
// Blend function of all eight targets (command 10), when it differs.
void SetEffectBlendFunction(CGraphicsDevice* device, uint32_t function);
// The alpha-test comparison (6, reference) and alpha testing on exactly
// when the reference is not 0; each when it differs.
void SetEffectAlphaReference(CGraphicsDevice* device, uint32_t reference);
// One sprite batch: an instanced indirect draw (command 50) at the batch's
// start, or a draw (command 45) of its vertices; both halved for 64-byte vertices.
void DrawEffectSprite(CGraphicsDevice* device, const S_EFFECT_DRAW_BATCH* batch);
// One mesh batch: an indexed instanced indirect draw (command 102) at the
// batch's start, or the instance stream (slot 1's buffer, stride 64 or 128
// for wide instances, at start x 32 bytes) and an indexed draw (command 46).
void DrawEffectMesh(CGraphicsDevice* device, const S_EFFECT_DRAW_BATCH* batch);
// The sprite draw split per view by the stencil mode (word bits 6-7; mode 3
// draws as mode 0); returns the next rotating reference.
uint32_t DrawEffectSpriteStencilSplit(CGraphicsDevice* device, const S_EFFECT_DRAW_BATCH* batch,
                                      uint32_t reference, uint32_t mask);

enum class EffectDrawRoutineKind : uint8_t {
    kNothing,  // the empty routine: the batch is not drawn
    kSpriteStandard,
    kSpriteMultiView,
    kSpriteTwoMaps,
    kSpriteTwoMapsAlternate,
    kSceneCopySprite,
    kSceneCopySpriteTwoMaps,
    kSceneCopySpriteTwoPass,
    kSceneCopySpriteMask,
    kSpriteFourMaps,
    kSpriteDetailed,
    kSpriteMasked,
    kMeshStandard,
    kMeshAlternate,
    kMeshLayered,
    kSceneCopyMesh,
    kSceneCopyMeshTwoMaps,
    kSceneCopyMeshMask,
    kMeshFourMaps,
    kMeshDetailed,
    kMeshMasked,
};

// The routine of a technique whose pass began; every technique not in the
// table draws as a standard sprite, or split per view with a multi-view mask.
EffectDrawRoutineKind SelectEffectDrawRoutineKind(int32_t technique, bool multiView);
// The scene-copy routines grab the scene and blend with entry 14 first.
bool EffectRoutineGrabsScene(EffectDrawRoutineKind kind);
// The scene-copy sprite routines also reset the alpha test and switch it off.
bool EffectRoutineTurnsAlphaOff(EffectDrawRoutineKind kind);

}  // namespace qmgl
