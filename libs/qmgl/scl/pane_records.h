// Small records of the pane base: its flag bits, an animation track, the
// render-state record whose alpha byte the pane inherits down the tree, and
// the enables of one animation application.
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

// The colour-pair record of a pane material: two packed colours (channel n
// is byte n of the little-endian word) and the float animated after them.
struct SShaderParameters {
    uint32_t colours[2];
    float value;
};

// The render-state record of a pane material; byte 6 is the pane's own alpha.
struct SRenderState {
    uint32_t blendWord = 0x00554400;
    uint8_t compare = 7;
    uint8_t byte5 = 0;
    uint8_t alpha = 255;
    uint8_t reserved = 0;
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
