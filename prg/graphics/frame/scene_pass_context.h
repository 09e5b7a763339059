// Graphics::ScenePassContext: what one scene pass hands the draw context's
// list draws (qmgl::CDrawContext::DrawEntries) with its runs of entries.
// A pass builds it on its stack, sets the selector, the phase and the
// switches it needs, and lets it go when the pass ends; it takes no
// references (the renderer and the frame record outlive every pass).
//
// The entries are drawn by the game's entry hooks (model_submission.cpp):
// the shader variant by the selector, the model's draw hooks, and the
// sub-meshes.
//
// Thread rules: the render thread.
#pragma once

#include "qmgl/model/draw/draw_entry.h"

namespace Graphics {

class Renderer;
class RenderFrame;

struct ScenePassContext : qmgl::S_DRAW_PASS {
    ScenePassContext();
    ScenePassContext(Renderer* renderer, RenderFrame* frame);

    Renderer* renderer = nullptr;
    RenderFrame* frame = nullptr;
};

// The hooks every scene pass draws its entries with.
const qmgl::S_DRAW_ENTRY_HOOKS* GetSceneEntryHooks();

}  // namespace Graphics
