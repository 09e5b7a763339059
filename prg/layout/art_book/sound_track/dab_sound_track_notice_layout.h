// Layout::DABSoundTrackNoticeLayout (kind 162, "dab_nowplayingwindow"): the
// now-playing notice that the art book's music player shows over any art
// book screen. It fades in with the track's name, fades out when told,
// and keeps at most one message that came while it was fading, shown as
// soon as it is idle again.
//
// States: 0 inactive, 1 active (from Setup).
//
// Thread rules: update thread; QueueDraw runs with the layout lock held
// (the manager's), so what it writes goes through the Unlocked setter.
#pragma once
#include <cstdint>

#include "layout/art_book/dab_layout_lookup.h"
#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class DABSoundTrackNoticeLayout : public LayoutBase, public DABLayoutLookup<DABSoundTrackNoticeLayout> {
public:
    static constexpr int32_t kKind = 162;

    explicit DABSoundTrackNoticeLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    ~DABSoundTrackNoticeLayout() override = default;

    void Setup() override;
    void Cleanup() override { m_state = 0; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    // Shows `message` and answers true; while the notice's animation runs it
    // answers false, keeping the message for later when `queueWhenBusy`.
    // `unlocked`: the caller holds the layout lock.
    bool Show(int32_t message, bool queueWhenBusy, bool unlocked);
    void Hide();

    int32_t GetState() const { return m_state; }
    bool IsShown() const { return m_shown != 0; }
    bool HasPending() const { return m_pending != 0; }
    int32_t GetPendingMessage() const { return m_pendingMessage; }
    LayoutObject& Main() { return m_main; }

private:
    int32_t m_state = 0;
    LayoutObject m_main;
    uint8_t m_shown = 0;
    uint8_t m_pending = 0;
    int32_t m_pendingMessage = 0;
    // The shown name's ticker has been told moving (once each showing).
    uint8_t m_scrollTold = 0;
};

}  // namespace Layout
