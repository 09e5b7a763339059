// The layout's blur pass: before a blur quad is drawn, the screen drawn so
// far (render target 0) is copied into level 0 of the blur texture and the
// layout blur shader fills the texture's mip chain, each level the one
// above it blurred horizontally into the intermediate texture and then
// vertically back into the level. One three-vertex draw covers each pass's
// output.
//
// Thread rules: the render thread, inside a layout draw.
#pragma once
#include <cstdint>

#include "qmgl/scl/draw/scl_aliases.h"

namespace qmgl {
class CCamera;
class CGraphicsDevice;
class CTexture;
}  // namespace qmgl

namespace qmgl::scl {

// Tap counts outside 1-7 and strengths outside 0-100 are clamped.
constexpr int32_t kBlurPassMinTaps = 1;
constexpr int32_t kBlurPassMaxTaps = 7;
constexpr float kBlurPassMaxStrength = 100.0f;

struct S_LAYOUT_BLUR_CHAIN {
    CBlurShader* shader = nullptr;
    CTexture* texture = nullptr;       // the mip chain, level 0 the copy of the screen
    CTexture* intermediate = nullptr;  // at least as large as level 1
};

enum class LayoutBlurResult : int32_t {
    kDrawn = 0,
    kNoChain = 1,  // no shader or texture: nothing to prepare
    kSkipped = 2,  // the shader's Begin refused: nothing was drawn
};

// Runs the pass; the passes whose BeginPass fails are skipped, the others
// run. `rect` {left, top, right, bottom}, when given, is the part of the
// screen copied (into the same part of level 0); else the whole screen.
LayoutBlurResult RunLayoutBlurPass(CGraphicsDevice* device, const S_LAYOUT_BLUR_CHAIN& chain, const CCamera& camera,
                                   int32_t taps, float strength, const int32_t* rect = nullptr);

}  // namespace qmgl::scl
