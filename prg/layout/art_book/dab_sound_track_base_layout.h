// Layout::DABSoundTrackBaseLayout (kind 160): the art book's sound track
// screen and music player.
//
// STAND-IN until the art book layouts arrive: it keeps the operations the
// art book menus call, logs each call with its arguments (DABStandInLog)
// and answers IsBusy, IsTrackPlaying and HasNoTrackStarted from settable
// fields. It draws and plays nothing. The menus' names for these operations
// are in dab_layout_aliases.h.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/art_book/dab_stand_in.h"

namespace Layout {

class DABSoundTrackBaseLayout : public LayoutBase,
                                public DABStandInLog,
                                public DABStandInLookup<DABSoundTrackBaseLayout> {
public:
    static constexpr int32_t kKind = 160;

    explicit DABSoundTrackBaseLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    ~DABSoundTrackBaseLayout() override = default;

    void Open() { Log("Open"); }
    void Close() { Log("Close"); }
    bool IsBusy() const { return busy; }
    void MoveCursor(int32_t row, bool movedUp) { Log(Call("MoveCursor", {row, movedUp ? 1 : 0})); }
    void SwitchAlbum(int32_t album, int32_t row, bool movedLeft)
    {
        Log(Call("SwitchAlbum", {album, row, movedLeft ? 1 : 0}));
    }
    void ToggleLoop() { Log("ToggleLoop"); }
    void PlaySelected(int32_t stream) { Log(Call("PlaySelected", {stream})); }
    void PauseForZoom() { Log("PauseForZoom"); }
    void PlayEntryStream(int32_t stream, bool layered) { Log(Call("PlayEntryStream", {stream, layered ? 1 : 0})); }
    void ResumeAfterZoom() { Log("ResumeAfterZoom"); }
    bool IsTrackPlaying() const { return trackPlaying; }
    bool HasNoTrackStarted() const { return noTrackStarted; }

    bool trackPlaying = false;
    bool noTrackStarted = true;
    // The flags the art book states write.
    bool noticeEnabled = true;
    bool zoomOpen = false;
};

}  // namespace Layout
