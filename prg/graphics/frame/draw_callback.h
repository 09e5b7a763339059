// Graphics::DrawCallback: work queued on a frame record that must run at a
// fixed point of that record's drawing. Callbacks live in the record's quick
// allocator and are never destroyed: when the record is next reset each one
// is discarded (OnDiscard), which is where a callback gives back anything it
// holds outside the buffer. Every hook of the base does nothing.
//
// Thread rules: queued on the update thread; the hooks run on the render
// thread, OnDiscard on the update thread.
#pragma once

namespace Graphics {

class Renderer;
class RenderFrame;

class DrawCallback {
public:
    virtual ~DrawCallback() = default;
    // Last step of BeginFrame.
    virtual void OnBeginFrame(Renderer* /*renderer*/, RenderFrame* /*frame*/) {}
    virtual void OnBeginTranslucent(Renderer* /*renderer*/, RenderFrame* /*frame*/) {}
    virtual void OnBeginGhost(Renderer* /*renderer*/, RenderFrame* /*frame*/) {}
    virtual void OnEndGhost(Renderer* /*renderer*/, RenderFrame* /*frame*/) {}
    virtual void OnBeginEffect(Renderer* /*renderer*/, RenderFrame* /*frame*/) {}
    // End of Draw2D.
    virtual void OnEndDraw2D(Renderer* /*renderer*/, RenderFrame* /*frame*/) {}
    // End of Draw3D.
    virtual void OnEndDraw3D(Renderer* /*renderer*/, RenderFrame* /*frame*/) {}
    // MarkReady, after present.
    virtual void OnFrameDrawn(Renderer* /*renderer*/, RenderFrame* /*frame*/) {}
    // The record is being reset: the callback's last call.
    virtual void OnDiscard() {}
};

}  // namespace Graphics
