// Graphics::LayoutDrawContext and Graphics::SubScreenDrawContext: the two
// replaceable drawing strategies a frame record holds. Every Reset points the
// record at the shared default instances; the layout system may install its
// own layout context during the update (it must outlive the frame). The
// layout context is drawn by Draw2D under the layout system's lock; nothing
// in the frame order draws the second-screen context.
//
// Thread rules: Draw runs on the render thread.
#pragma once

namespace Graphics {

class Renderer;
class RenderFrame;

class LayoutDrawContext {
public:
    virtual ~LayoutDrawContext() = default;
    // The default drawing: the layouts into the scene target when the frame
    // has a gamma shader (which then carries them to the output), else
    // straight into the output.
    virtual void Draw(Renderer* renderer, RenderFrame* frame);

    // The instance every Reset installs; it lives for the whole run.
    static LayoutDrawContext* GetDefault();
    // What draws every layout of the frame into the bound target; installed
    // by the layout system (null: no layouts are drawn).
    using LayoutDrawer = void (*)(Renderer* renderer, RenderFrame* frame);
    static void SetLayoutDrawer(LayoutDrawer drawer);
    static LayoutDrawer GetLayoutDrawer();
};

class SubScreenDrawContext {
public:
    virtual ~SubScreenDrawContext() = default;
    // There is no second screen: the default draws nothing.
    virtual void Draw(Renderer* /*renderer*/, RenderFrame* /*frame*/) {}

    static SubScreenDrawContext* GetDefault();
};

}  // namespace Graphics
