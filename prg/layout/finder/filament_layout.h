// The filament layout (kind 1, "filament"): the threads over the Finder
// view that point at ghosts, hints and the guest's caution and safety
// spots.
//   Layout::FilamentLayout     the alert loop with the under-word panel,
//                              and the reticle's centre circle scale
//   Layout::TV_FilamentLayout  the class built for kind 1: queued with its
//                              parts while shown
//   Layout::FilamentParts      one filament's pointer: part instance n of
//                              "filament_pointer" (cloned under
//                              "filament_list" when missing), turned,
//                              placed, scaled and switched between its looks
// A part whose template is missing stays unbound, and every call on it is
// harmless. Index -1 is a valid instance ("-1_filament_pointer").
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace qmgl::scl {
class CAnimation;
}

namespace Layout {

// Pane updates closer than this to the current value are skipped.
constexpr float kFilamentPaneEpsilon = 0.0011920929f;

class FilamentLayout : public LayoutParts {
public:
    static constexpr int32_t kKind = 1;
    static constexpr int32_t kAlertCaption = 9;

    explicit FilamentLayout(LayoutInstance* instance);
    // Takes the filament manager's parts off the layout while its panes
    // are still there, and uninstalls the layout.
    ~FilamentLayout() override;

    void Setup() override { Bind(); }
    // The centre circle's scale from the Finder and the reticle option.
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* /*frame*/, void* /*secondScreen*/) override {}

    void SetAlert(bool on);
    // The HUD's reset towards play: panel hidden, loop stopped on frame 0
    // and shown at once.
    void ResetAlert();
    bool IsAlertPlaying() const { return m_alert.IsAnimationPlaying(); }
    // One per-frame tick of the layout instance.
    void StepAnimations();

private:
    void Bind();

    LayoutObject m_alert;
};

class TV_FilamentLayout : public FilamentLayout {
public:
    explicit TV_FilamentLayout(LayoutInstance* instance) : FilamentLayout(instance) {}
    ~TV_FilamentLayout() override = default;

    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;
};

class FilamentParts : public LayoutParts {
public:
    FilamentParts(LayoutInstance* instance, int32_t index);
    // The filament manager's form: the layout's instance (none without a layout).
    FilamentParts(FilamentLayout* layout, int32_t index)
        : FilamentParts(layout != nullptr ? layout->GetLayoutInstance() : nullptr, index)
    {
    }
    ~FilamentParts() override;

    void Setup() override { Bind(); }
    void Cleanup() override;

    // `target` clear asks for the hint look; set, type 0-4 picks the look.
    // Returns the new hint flag; a type outside 0-4 with `target` set only
    // sets the flag.
    bool SetType(bool target, int32_t type);
    // Child 1 for type 2, child 3 for type 1, child 4 for 0, 3 and 4, child 2
    // hidden; nothing after a hint request or for another type.
    void SetChildType(int32_t type);
    void SetPosition(float x, float y);
    // Radians; the pointer points the other way at 0.
    void SetAngle(float radians);
    void SetScale(float sx, float sy);

    // The names the filament manager calls.
    void SetStyle(int32_t guided, int32_t type) { SetType(guided != 0, type); }
    void SetRotation(float radians) { SetAngle(radians); }
    void SetTypeMarks(int32_t type) { SetChildType(type); }

    int32_t GetSlot() const { return m_index; }
    bool IsHint() const { return m_hint; }
    // The last type asked for (-1 before any).
    int32_t GetType() const { return m_type; }
    qmgl::scl::CAnimation* GetLoopAnimation() const { return m_loop; }

private:
    void Bind();
    void ReleaseLoop();

    qmgl::scl::CAnimation* m_loop = nullptr;  // kept by the screen layout
    int32_t m_index;
    bool m_hint = false;
    int32_t m_type = -1;
};

// The installed layout when there is one, else the manager's kind 1; null
// while that is not loaded.
FilamentLayout* GetFilamentLayout();
// Installs `layout` in place of the manager's (null takes it away), for
// tools and tests that drive its callers without layout files; the caller
// keeps ownership.
void SetFilamentLayout(FilamentLayout* layout);

}  // namespace Layout
