// Graphics::DrawContext: texture binding for the game's 2D drawers (the
// layout text quad writer binds its glyph texture with it). For now only the
// binding: a pixel-stage slot records a texture bind (command 30) through the
// device's recorded state, which skips a pair of view and sampler that the
// slot already holds.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

namespace qmgl {
class CGraphicsDevice;
class CTexture;
}  // namespace qmgl

namespace Graphics {

class DrawContext {
public:
    // Binds `texture` (null: none) to pixel-stage slot `slot`.
    static void BindTexture(qmgl::CGraphicsDevice* device, uint32_t slot, qmgl::CTexture* texture);
};

}  // namespace Graphics
