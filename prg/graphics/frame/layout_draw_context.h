// Graphics::LayoutDrawContext and Graphics::SubScreenDrawContext: the two
// replaceable drawing strategies a frame record holds. Every Reset points the
// record at the shared default instances; the layout system may install its
// own layout context during the update (it must outlive the frame). The
// layout context is drawn by Draw2D under the layout system's lock; nothing
// in the frame order draws the second-screen context. The layout system
// lends the frame its drawer, its lock and its texture binding when it
// starts (null: no layouts are drawn, no lock is taken, nothing is bound).
//
// Thread rules: Draw runs on the render thread.
#pragma once

namespace qmgl {
class CTexture;
namespace scl {
class CLayout;
}
}  // namespace qmgl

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

    // The lock under which the update thread edits layouts.
    using LayoutLock = void (*)();
    static void SetLayoutLock(LayoutLock lock, LayoutLock unlock);
    // Binds a texture to a layout's resource entry and makes it the
    // texture of a pane (the photo-mode copy); false when it cannot.
    using TextureBinder = bool (*)(qmgl::scl::CLayout* layout, qmgl::CTexture* texture, const char* entry,
                                   const char* pane);
    static void SetTextureBinder(TextureBinder binder);
    static bool BindTexture(qmgl::scl::CLayout* layout, qmgl::CTexture* texture, const char* entry,
                            const char* pane);
};

// Holds the layout lock for its scope; nothing while none is lent.
class LayoutLockScope {
public:
    LayoutLockScope();
    ~LayoutLockScope();
    LayoutLockScope(const LayoutLockScope&) = delete;
    LayoutLockScope& operator=(const LayoutLockScope&) = delete;

private:
    LayoutDrawContext::LayoutLock m_unlock;
};

class SubScreenDrawContext {
public:
    virtual ~SubScreenDrawContext() = default;
    // There is no second screen: the default draws nothing.
    virtual void Draw(Renderer* /*renderer*/, RenderFrame* /*frame*/) {}

    static SubScreenDrawContext* GetDefault();
};

}  // namespace Graphics
