// The records a list draw walks: an entry is one mesh part of one placed
// model (its draw item). The scene passes keep runs of entries sorted by
// shader and hand them, with a pass record, to CDrawContext::DrawEntries,
// which begins each run's shader, brings the device and render context in
// line with every entry's model (ApplyModelState) and lets the pass's
// entry hook draw it.
//
// Thread rules: the render thread, like the draw context.
#pragma once
#include <cstdint>

namespace qmgl {

class CDrawContext;
class CModelObject;
class CShader;
struct S_G1M_INPUT_FORMAT;

// Device cull modes as the display list records them.
constexpr uint8_t kDrawCullNone = 1;
constexpr uint8_t kDrawCullBack = 2;
constexpr uint8_t kDrawCullFront = 3;

// Draw-item flags read by ApplyModelState.
constexpr uint16_t kDrawItemShadowModeMask = 0xF;    // shadow-receiving mode, 0 none
constexpr uint16_t kDrawItemNotFogged = 1u << 4;
constexpr uint16_t kDrawItemNoCullFirst = 1u << 5;   // no culling in phase 0
constexpr uint16_t kDrawItemNoCullSecond = 1u << 6;  // no culling in phase 1

// One mesh part of a model.
struct S_MESH_PART {
    int16_t slotOffset = 0;        // added to the item's shader slot offset
    uint8_t drawKind = 0;          // 0 or 2 skinned, 1 cloth
    uint8_t secondRange = 0;       // non-zero: drawn in the second range
    const void* record = nullptr;  // the model format's record of the part
    uint8_t cull = 0;              // 1 none, 2 back, 3 front; 0 the list's default
    uint32_t paletteOffset = 0;    // in bones, into its draw item's palette
};

// What a placer passes along with a model.
struct S_DRAW_ITEM_ARGUMENTS {
    uint16_t value = 0;
    uint16_t slotOffset = 0;  // the shader slot offset added to every part's slot
    uint64_t data = 0;
};

// One placed model as its parts draw it.
struct S_DRAW_ITEM {
    CModelObject* model = nullptr;
    S_DRAW_ITEM_ARGUMENTS arguments;
    float key = 0.0f;
    // The joint palette the parts draw with (rows of four floats), or none.
    const float* palette = nullptr;
    uint32_t paletteRows = 0;
    uint8_t rowsPerBone = 3;
    const float* colorFactor = nullptr;  // four floats; null draws with (1, 1, 1, 1)
    uint16_t flags = 0;                  // kDrawItem* bits
    // How the palette is laid out and what follows it: a skinned item's
    // palette rows are bone matrices (a rigid one's a single matrix); motion
    // kind 1 also hands the previous frame's rows to a motion-blur shader,
    // kind 2 keeps two matrices per bone; bit 0 of the motion flags puts the
    // previous rows `paletteLength` bones behind the current ones.
    uint8_t skinned = 0;
    uint8_t motionKind = 0;
    uint8_t motionFlags = 0;
    uint32_t paletteLength = 0;
    // The item's instances in each range (both 0: an item of its own drawn
    // in whichever range holds it, else a range with none draws nothing) and
    // its first instance position there, where its per-instance streams are
    // read from.
    uint32_t rangeCounts[2] = {};
    uint32_t rangeFirst[2] = {};
    // The values per-instance material parameters take in place of the
    // model's own, or none.
    const uint8_t* instanceValues = nullptr;
    uint32_t instanceValueBytes = 0;
};

// Entries without a draw item are passed over.
struct S_DRAW_ENTRY {
    const S_MESH_PART* primitive = nullptr;
    const S_DRAW_ITEM* draw = nullptr;
};

// The per-entry state a list draw keeps: the entry in hand and the caches
// of what was last handed to the shader. Clear runs at every new run.
struct S_DRAW_STATE {
    const S_MESH_PART* meshPart = nullptr;
    const void* modelData = nullptr;
    const S_DRAW_ITEM* drawItem = nullptr;
    const S_DRAW_ITEM* previousItem = nullptr;
    const void* paletteBones = nullptr;  // the joint list last uploaded
    const void* paletteMesh = nullptr;   // ... and the mesh it was uploaded for
    const S_G1M_INPUT_FORMAT* material = nullptr;  // the material record last uploaded
    const void* layout = nullptr;        // the vertex binding last bound
    uint32_t layoutWord = 0;
    int32_t layoutStride = -1;           // -1: nothing bound
    CShader* shader = nullptr;           // shared by the caches above
    int32_t phase = 0;                   // 0 the first subset group, 1 the second

    // From the previous item to the shader; the entry in hand and the phase stay.
    void Clear()
    {
        previousItem = nullptr;
        paletteBones = paletteMesh = layout = nullptr;
        material = nullptr;
        layoutWord = 0;
        layoutStride = -1;
        shader = nullptr;
    }
    void ClearLayout()
    {
        layout = nullptr;
        layoutWord = 0;
        layoutStride = -1;
    }
};

struct S_DRAW_PASS;

// What a list draw asks of the one who draws the entries; any may be null.
struct S_DRAW_ENTRY_HOOKS {
    // True when the shader draws each entry through all its passes in turn.
    bool (*drawsPerEntry)(CShader* shader);
    // After the passes of an entry (per-entry shaders) or of a run.
    void (*endEntries)(CShader* shader);
    // Draws one entry inside a begun pass.
    void (*drawEntry)(CDrawContext* context, CShader* shader, const S_DRAW_ENTRY& entry, S_DRAW_PASS& pass);
};

// The part of a scene pass that the list draw reads: the draw state and
// the switches that adjust every entry of the pass at once.
struct S_DRAW_PASS {
    S_DRAW_STATE drawState;
    int32_t selector = 0;          // the shader variant the entries draw with (0-4)
    float opacityFactor = 1.0f;    // below 1 the material colours are scaled by it
    bool modelOpacity = false;     // the opacity factor is each model's own
    bool flipCulling = false;      // back and front culling swap places
    bool noCulling = false;        // every entry without culling
    const S_DRAW_ENTRY_HOOKS* hooks = nullptr;
};

}  // namespace qmgl
