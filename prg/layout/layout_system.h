// The layout system and the layout shaders, set up with the renderer at
// start-up and released at shutdown. What exists so far is the set-up, the
// release and the system's lock.
//
// Thread rules: set-up and release on the render thread, while the
// application is built and torn down. The lock (recursive) is taken by the
// update thread while it edits layouts and by the frame's layout step while
// it draws them.
#pragma once

namespace Graphics {
class Renderer;
}

namespace Layout {

void InitializeLayoutSystem(Graphics::Renderer* renderer);
void ReleaseLayoutSystem();
bool IsLayoutSystemReady();

void LockLayoutSystem();
// False, taking nothing, when another thread holds the lock.
bool TryLockLayoutSystem();
void UnlockLayoutSystem();

// Holds the layout system's lock for its scope.
class LayoutSystemLock {
public:
    LayoutSystemLock() { LockLayoutSystem(); }
    ~LayoutSystemLock() { UnlockLayoutSystem(); }
    LayoutSystemLock(const LayoutSystemLock&) = delete;
    LayoutSystemLock& operator=(const LayoutSystemLock&) = delete;
};

}  // namespace Layout
