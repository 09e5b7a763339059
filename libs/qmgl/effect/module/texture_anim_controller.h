// Texture animation controllers: which rectangle of a texture a particle
// shows, as a flip-book over time or ticks, or as a scroll inside one cell.
// A controller is a record in an emitter's effect data; the particle keeps a
// 16-byte state (TextureAnimState) that the controller starts, advances and
// turns into a rectangle. The five kinds share one row of five operations in
// TextureAnimControllerTable, indexed by the controller's kind.
//
// Controller record (little-endian, read unaligned):
//   0 int32 kind 0-4; 4 not read; 8 float rate (kinds 1-3) or two int16
//   scroll speeds U at 8 and V at 10 (kind 4, 1024 = one texture unit per
//   second); 12 uint32 cell count n; 16 n cells of (uA, vA, uB, vB).
//
// Valid inputs: a controller that ValidateTextureAnimController accepts. A
// controller that cannot be evaluated (no cells, kind 3 with rate 0) leaves
// the state unchanged, its cells are the whole texture (0, 0, 1, 1), and a
// cell index past the last cell shows the last cell.
//
// Thread rules: none; the operations touch only the state they are given.
#pragma once
#include <cstdint>

namespace qmgl {

enum class TextureAnimKind : int32_t {
    StaticCell = 0,
    FlipByTime = 1,
    FlipByNormalizedTime = 2,
    FlipByTicks = 3,
    ScrollCell = 4,
};
constexpr uint32_t kTextureAnimKindCount = 5;

// Byte offsets of the controller record.
constexpr uint32_t kTextureAnimKindAt = 0;
constexpr uint32_t kTextureAnimRateAt = 8;
constexpr uint32_t kTextureAnimSpeedUAt = 8;
constexpr uint32_t kTextureAnimSpeedVAt = 10;
constexpr uint32_t kTextureAnimCellCountAt = 12;
constexpr uint32_t kTextureAnimCellsAt = 16;
constexpr uint32_t kTextureAnimCellBytes = 16;
// Scroll speeds are in 1/1024 texture units per second.
constexpr float kTextureScrollSpeedUnit = 1024.0f;

// The animation state inside a particle's draw command.
struct TextureAnimState {
    uint32_t start;     // start cell (kind 3: start tick)
    float position;     // cell position, or the tick count for kind 3
    float duration;     // kind 2 normalises time by it
    float elapsed;      // 0 when the animation starts
};
static_assert(sizeof(TextureAnimState) == 16, "the state is 16 bytes of the draw command");

// The operations of one kind, in slot order. `controller` is the record,
// `state` a TextureAnimState (possibly unaligned), `out` four floats.
struct S_TEXTURE_ANIM_OPERATIONS {
    void (*advance)(const void* controller, void* state);                                                // 0
    float (*evaluatePosition)(const void* controller, float position, uint32_t start, float time,
                              float duration);                                                         // 1
    void (*start)(const void* controller, void* state, uint32_t value);                                 // 2
    void (*getCell)(const void* controller, float* out, uint32_t index, float time);                   // 3
    uint32_t (*cellOfValue)(const void* controller, uint32_t value);                                   // 4
};
extern const S_TEXTURE_ANIM_OPERATIONS TextureAnimControllerTable[kTextureAnimKindCount];

// The row of the controller's kind, or null for a kind outside 0-4.
const S_TEXTURE_ANIM_OPERATIONS* TextureAnimOperations(const void* controller);

// The cell index a state position stands for (0 for a negative or
// non-number position; positions past 2^32 saturate).
uint32_t TextureAnimCellIndex(float position);

// True when `bytes` bytes at `controller` hold a controller that can be
// evaluated: a kind 0-4, at least one cell and all cells inside `bytes`, a
// kind-3 rate other than 0, and kind-4 cells of non-zero width and height.
bool ValidateTextureAnimController(const void* controller, uint64_t bytes);

}  // namespace qmgl
