// Small records of the pane base: its flag bits, an animation track, the
// render-state record whose alpha byte the pane inherits down the tree (and
// its 8-byte node form), the shader parameters of a material, and the
// enables of one animation application. The further attribute records of
// the drawing kinds are in pane_attribute_records.h.
#pragma once
#include <cstdint>

namespace qmgl::scl {

class CAnimationCurve;

// Pane flag bits (CPane::GetFlags).
enum PaneFlag : uint32_t {
    kPaneInheritAlpha = 0x1,         // children multiply their alpha by this pane's
    kPaneBlendOff = 0x2,             // drawn without blending
    kPaneLocalComposed = 0x4,        // local rotation and scale rows are current
    kPaneWorldValid = 0x8,           // world matrix is current
    kPaneTranslationDirty = 0x10,    // own translation changed since the last update
    kPaneDrawn = 0x20,               // drawn in this pass; cleared by Update
    kPaneHidden = 0x40,              // pane and subtree not shown
    kPaneFactoryMode = 0x80,         // created by a factory in mode 1
    kPaneStoragePrepared = 0x100,    // PrepareStorage ran
    kPaneLayoutOption = 0x200,       // mirrors the layout's pane option
    kPaneRotated = 0x400,            // this pane or an ancestor is rotated
    kPaneScaled = 0x800,             // this pane or an ancestor is scaled
    kPaneSelfOwned = 0x1000,         // owns its contents and its memory
    kPaneParameterNotify = 0x2000,   // texture-handle notifications are processed
    kPaneKindUse = 0x4000,           // draw regardless (kinds test it)
    kPaneDynamicStorage = 0x8000,    // children and tracks grow on demand
    kPaneStorageReady = 0x10000,     // set with kPaneStoragePrepared
    kPaneRotScaleDirty = 0x20000,    // own rotation or scale changed
    kPaneParentTranslationChanged = 0x40000,
    kPaneParentRotScaleChanged = 0x80000,
};

// Track groups of animated properties (the category of a curve kind).
enum TrackGroup : int32_t {
    kTrackGroupTransform = 0,
    kTrackGroupSize = 1,
    kTrackGroupMaterial = 2,
    kTrackGroupVertexColour = 3,
    kTrackGroupTextureTransform = 4,
    kTrackGroupTexturePattern = 5,
    kTrackGroupVisibility = 6,
    kTrackGroupColourSet = 7,
    kTrackGroupEffect = 8,
    kTrackGroupKindValue = 9,
    kTrackGroupShaderValue = 10,
};

// Bits of a pane's draw-option word (CPane::GetMaskWord).
constexpr uint32_t kDrawOptionBit = 0x1;  // the layout shader's draw option
constexpr uint32_t kDrawMaskedBit = 0x2;  // drawn through a mask

// Kind code of a pane that was reset (no kind).
constexpr uint8_t kPaneKindNone = 0x0F;
// Pane kinds run from 0 to this count - 1.
constexpr int32_t kPaneKindCount = 15;

// One curve bound to one animated property of one target (material) of a
// pane. The record holds one reference on the curve.
struct S_ANIMATION_TRACK {
    CAnimationCurve* curve;
    int32_t target;
    int16_t property;
    int16_t reserved;
};
static_assert(sizeof(S_ANIMATION_TRACK) == 16, "tracks are 16 bytes in a pane's storage block");

// The 8-byte render state a draw item hands the renderer: the pane form
// with the blending-off byte (set by the caller) before the alpha.
struct S_NODE_RENDER_STATE {
    uint32_t blendWord;
    uint8_t compare;
    uint8_t byte5;
    uint8_t blendOff;  // the renderer blends with blendWord only when this is 0
    uint8_t alpha;
};
static_assert(sizeof(S_NODE_RENDER_STATE) == 8, "node render states are 8 bytes");

// The shader parameters of a pane material: two packed colours (channel n
// is byte n of the little-endian word; curve kinds 12-15 and 16-19 write
// them) and two floats, the first of which curve kind 76 writes.
struct SShaderParameters {
    uint32_t colours[2];
    float value;
    float secondValue;

    // Mode colour 0, colour 0xFFFFFFFF, 1.0, 1.0.
    static SShaderParameters* Init(SShaderParameters* record);
    // The four words of `source`.
    static void Copy(SShaderParameters* destination, const SShaderParameters& source);
};
static_assert(sizeof(SShaderParameters) == 16, "shader parameters are copied as 16 bytes");

// The render-state record of a pane material; byte 6 is the pane's own
// alpha. The blend word and the compare byte are carried for the device,
// never interpreted here.
struct SRenderState {
    static constexpr uint32_t kDefaultBlendWord = 0x00554400;  // bytes 00 44 55 00
    static constexpr uint8_t kDefaultCompare = 7;

    uint32_t blendWord = kDefaultBlendWord;
    uint8_t compare = kDefaultCompare;
    uint8_t byte5 = 0;
    uint8_t alpha = 255;
    uint8_t reserved = 0;

    // Writes the defaults (blend word, compare 7, byte 5 = 0, alpha 255).
    static SRenderState* Init(SRenderState* record);
    // The node form: blend word, compare, byte 5, a blending-off byte of 0
    // for the caller to set, then the alpha.
    void ToNodeForm(S_NODE_RENDER_STATE* out) const;
};
static_assert(sizeof(SRenderState) == 8, "render states are copied as 8 bytes");

// The sub-animation list a kind may return from GetKindRecord(45, 0): each
// entry is selected and then given the frame.
class ISubAnimationList {
public:
    virtual ~ISubAnimationList() = default;
    virtual uint32_t GetSubAnimationCount() const = 0;
    virtual void SelectSubAnimation(uint32_t index) = 0;
    virtual void ApplySubAnimation(float frame) = 0;
};

// Which properties one animation application writes. Categories 4 and 5 run
// when any of their own enables is set.
struct S_ANIMATION_ENABLES {
    bool categories[4];          // transform, size, material, vertex colour
    bool textureTransforms[4];   // texture maps 0, 1, 2 and properties 55-56
    bool texturePatterns[3];     // texture maps 0, 1, 2
    bool visibility;
    bool subAnimations;
    int32_t firstItem;
    int32_t lastItem;
    bool laterCategories[4];     // categories 7, 8, 9 and 10

    // Everything on, items 0 to 9999.
    static S_ANIMATION_ENABLES All();
};

}  // namespace qmgl::scl
