// System::ResolutionListener: a resource that rebuilds size-dependent data
// when the output size changes. The display settings (a floor above) keep
// the listeners and call them around each change; they install the two
// registration hooks when they are made. Construction registers the
// listener through them and destruction unregisters it; without the hooks
// (no display settings) a listener is never called.
//
// Thread rules: listeners are made and destroyed on any thread (the hooks
// are safe for that); the callbacks come on the render thread.
#pragma once

namespace System {

class ResolutionListener {
public:
    ResolutionListener();
    virtual ~ResolutionListener();
    ResolutionListener(const ResolutionListener&) = delete;
    ResolutionListener& operator=(const ResolutionListener&) = delete;

    // Before the renderer's targets are rebuilt, and after.
    virtual void OnResolutionChanging() {}
    virtual void OnResolutionChanged() {}
};

struct ResolutionListenerHooks {
    void (*add)(ResolutionListener* listener) = nullptr;
    void (*remove)(ResolutionListener* listener) = nullptr;
};

// Installed once, before listeners are made on other threads.
void SetResolutionListenerHooks(const ResolutionListenerHooks& hooks);

}  // namespace System
