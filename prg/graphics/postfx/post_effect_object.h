// Graphics::PostEffectObject: what the frame record runs in its post-effect
// step. BindParameters runs once when the render thread begins the frame,
// Render once in the frame's "Post Effect" step. The frame record's pass
// list knows them as Prepare and Execute.
//
// Thread rules: render thread.
#pragma once
#include "graphics/frame/frame_items.h"

namespace Graphics {

class PostEffectObject : public PostEffectPass {
public:
    virtual void Render(Renderer* renderer, RenderFrame* frame) = 0;
    virtual void BindParameters(Renderer* renderer, RenderFrame* frame) = 0;

    void Execute(Renderer* renderer, RenderFrame* frame) final { Render(renderer, frame); }
    void Prepare(Renderer* renderer, RenderFrame* frame) final { BindParameters(renderer, frame); }
};

}  // namespace Graphics
