// The layout draw contexts a frame record can carry instead of the
// renderer's default (Graphics::LayoutDrawContext):
//   LayoutMapDrawContext      first draws the map layouts into the screen
//                             target and shows that picture through the
//                             inventory map's mask layout ("R_m_dummy")
//   LayoutCostumeDrawContext  binds the costume texture of the first item
//                             that carries one to "cos_texture" and draws
//                             into the output
// Both hold nothing of their own, come from the frame record's bump
// allocator for one frame and are never destroyed one by one.
//
// Thread rules: made on the update thread under the layout lock; Draw runs
// on the render thread under the same lock.
#pragma once
#include <cstdint>

#include "graphics/frame/layout_draw_context.h"

namespace Graphics {
class RenderFrame;
class Renderer;
}  // namespace Graphics
namespace qmgl {
class CGraphicsDevice;
class CTexture;
}  // namespace qmgl
namespace qmgl::scl {
class CLayout;
}

namespace Layout {

// Draw-context kinds of the layout manager.
enum LayoutDrawContextKind : int32_t {
    kDrawContextDefault = 0,
    kDrawContextMap = 1,
    kDrawContextCostume = 2,
};

class LayoutMapDrawContext final : public Graphics::LayoutDrawContext {
public:
    void Draw(Graphics::Renderer* renderer, Graphics::RenderFrame* frame) override;
};

class LayoutCostumeDrawContext final : public Graphics::LayoutDrawContext {
public:
    void Draw(Graphics::Renderer* renderer, Graphics::RenderFrame* frame) override;
    // Cull mode 1, depth test and depth write off, each recorded only when
    // the device's state differs.
    static void RestoreDeviceStates(qmgl::CGraphicsDevice* device);
};

// Installs the context of `kind` for this frame (kind 0: the default the
// frame record already has); false when the bump allocator is out of room
// (the default stays).
bool InstallLayoutDrawContext(Graphics::RenderFrame* frame, int32_t kind);

// Binds `texture` to the entry `entry` of `layout` (growing a full
// dictionary by one for a new name) and makes it the texture of the first
// material of the pane `pane`; false when the entry cannot be bound.
bool BindLayoutTexture(qmgl::scl::CLayout* layout, qmgl::CTexture* texture, const char* entry, const char* pane);

// The frame's layouts through the layout system's main pass (the drawer
// the default context calls); nothing without a layout system.
void DrawFrameLayouts(Graphics::Renderer* renderer, Graphics::RenderFrame* frame);

}  // namespace Layout
