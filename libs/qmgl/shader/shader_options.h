// The option dimensions of a shader file: the entry layouts of dimensions
// 0-5 (a key record has the layout of an entry of its dimension) and the
// scoring rules that pick the best entry for a key.
//
// Every matcher walks its table in order and keeps the first entry with the
// smallest score; where a score of 0 is exact, the walk stops there. Tables
// are read in place from a file image, entry by entry (no alignment is
// assumed). Matchers answer -1 for an empty table.
//
// Thread rules: pure functions.
#pragma once
#include <cstdint>

namespace qmgl {

// Dimension numbers.
enum ShaderOptionDimension : uint32_t {
    kOptionRenderState = 0,
    kOptionMask = 1,
    kOptionSkinning = 2,
    kOptionInputFormat = 3,
    kOptionTextureLayout = 4,
    kOptionVariation = 5,
    kOptionStateBlock = 6,
};

struct S_RENDER_STATE_OPTION {
    uint32_t flags;           // bits 0-3 allow more lights in counts 1-4; bit 8 switches the shadow rule
    uint32_t lightCounts[4];  // the light block handed to the render context starts here
    int32_t lightSelection;
    int32_t fogMode;
    int32_t fogVariant;
    int32_t shadowWord;  // non-zero: the shader samples shadows; bit 2: a jitter sampler
    int32_t shadowMode;  // index of the shadow-sampler count table
    int32_t shadowKind;
    int32_t unused;
};
static_assert(sizeof(S_RENDER_STATE_OPTION) == 48, "render-state entries are 48 bytes");

struct S_SKINNING_OPTION {
    uint32_t flags;
    uint32_t counts[3];  // weights per vertex, matrices, and a third count
};
static_assert(sizeof(S_SKINNING_OPTION) == 16, "skinning entries are 16 bytes");

struct S_INPUT_FORMAT_OPTION {
    uint32_t flags;  // bits 0-3 allow extra bits in value groups 0-3
    uint32_t value;  // four 4-bit groups
};
static_assert(sizeof(S_INPUT_FORMAT_OPTION) == 8, "input-format entries are 8 bytes");

// Texture stages a layout entry describes.
constexpr uint32_t kLayoutStages = 8;

struct S_TEXTURE_LAYOUT_OPTION {
    uint32_t flags;
    uint32_t stageCount;
    int16_t pairs[kLayoutStages][2];  // (a, b) per stage; stage 0's a takes no part in matching
};
static_assert(sizeof(S_TEXTURE_LAYOUT_OPTION) == 40, "texture-layout entries are 40 bytes");

struct S_VARIATION_OPTION {
    int8_t codes[3];
    uint8_t spare;  // takes no part in matching
};
static_assert(sizeof(S_VARIATION_OPTION) == 4, "variation entries are 4 bytes");

// Bytes of one entry of dimensions 0-5.
constexpr uint32_t kOptionEntrySizes[6] = {48, 4, 16, 8, 40, 4};

// Bits of an option-mask key that take part in matching.
constexpr uint32_t kOptionMaskBits = 0xF1FF1;

// Scores of one entry against a key, for the matchers and their tests.
// Render state: a hard score (0 = compatible) and a soft one.
void ScoreRenderState(const S_RENDER_STATE_OPTION& entry, const S_RENDER_STATE_OPTION& key, int32_t* hard,
                      int32_t* soft);
uint32_t ScoreSkinning(const S_SKINNING_OPTION& entry, const S_SKINNING_OPTION& key);
// Input format: *exact when the entry matches with every extra bit allowed.
uint32_t ScoreInputFormat(const S_INPUT_FORMAT_OPTION& entry, const S_INPUT_FORMAT_OPTION& key, bool* exact);
uint32_t ScoreTextureLayout(const S_TEXTURE_LAYOUT_OPTION& entry, const S_TEXTURE_LAYOUT_OPTION& key);
uint32_t ScoreVariation(const S_VARIATION_OPTION& entry, const S_VARIATION_OPTION& key);

// The matchers over `count` entries at `table`: the best index and whether
// it is exact (for the texture layout: a score below 16 is acceptable).
int32_t MatchRenderState(const uint8_t* table, uint32_t count, const S_RENDER_STATE_OPTION& key, bool* exact);
int32_t MatchOptionMask(const uint8_t* table, uint32_t count, uint32_t key, bool* exact);
int32_t MatchSkinning(const uint8_t* table, uint32_t count, const S_SKINNING_OPTION& key, bool* exact);
int32_t MatchInputFormat(const uint8_t* table, uint32_t count, const S_INPUT_FORMAT_OPTION& key, bool* exact);
int32_t MatchTextureLayout(const uint8_t* table, uint32_t count, const S_TEXTURE_LAYOUT_OPTION& key, bool* exact);
int32_t MatchVariation(const uint8_t* table, uint32_t count, const S_VARIATION_OPTION& key, bool* exact);

}  // namespace qmgl
