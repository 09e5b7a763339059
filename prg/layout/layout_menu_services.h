// Layout::LayoutMenuServices: what the layouts of the menu screens ask of
// the menus' services: the screen sounds, pad 0's actions, the loading of
// layout kinds and whether the pre-rendered movie is the one requested and
// running. The layouts answer the first three themselves; the movie they
// cannot see, and answer "no movie". The menus' services
// (Menu::MenuServices) derive from this and are the ones in force once the
// menus install them (at start-up, and whenever a test puts a recorder in
// their place).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {

class LayoutMenuServices {
public:
    virtual ~LayoutMenuServices() = default;

    // A menu sound with the default play parameters.
    virtual void PlaySe(int32_t id);
    // Pad 0: the action is enabled and was pressed this frame.
    virtual bool IsActionPressed(int32_t action);
    virtual bool IsLayoutLoaded(int32_t kind);
    // A load of the layout kind (the menus' flag 0 or 1), its release.
    virtual void RequestLoadLayout(int32_t kind, bool flag);
    virtual void RequestReleaseLayout(int32_t kind);
    // Layouts are being loaded.
    virtual bool IsLayoutLoading();
    // The current movie is active (ready) / is the requested one (current).
    virtual bool IsMovieReady() { return false; }
    virtual bool IsMovieCurrent() { return false; }
};

// The services in force: the installed ones, else the layouts' own.
LayoutMenuServices* GetLayoutMenuServices();
// Null restores the layouts' own.
void SetLayoutMenuServices(LayoutMenuServices* services);

}  // namespace Layout
