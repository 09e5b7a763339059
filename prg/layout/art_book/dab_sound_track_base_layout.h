// Layout::DABSoundTrackBaseLayout (kind 160): the art book's sound track
// screen and music player.
//
// STAND-IN until the art book layouts arrive: it keeps the operations the
// art book menus call, logs each call with its arguments as one text line
// and answers IsBusy, IsTrackPlaying and HasNoTrackStarted from settable
// fields. It draws and plays nothing. The menus' names for these operations
// are in dab_layout_aliases.h.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "layout/layout_base.h"

namespace Layout {

class DABSoundTrackBaseLayout : public LayoutBase {
public:
    static constexpr int32_t kKind = 160;

    explicit DABSoundTrackBaseLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    ~DABSoundTrackBaseLayout() override = default;

    // The installed stand-in when there is one (tools and tests), else the
    // layout manager's object of kind 160; null while neither exists.
    static DABSoundTrackBaseLayout* GetLayout();
    static void Install(DABSoundTrackBaseLayout* layout);

    void Open() { Log("Open"); }
    void Close() { Log("Close"); }
    bool IsBusy() const { return busy; }
    void MoveCursor(int32_t row, bool movedUp);
    void SwitchAlbum(int32_t album, int32_t row, bool movedLeft);
    void ToggleLoop() { Log("ToggleLoop"); }
    void PlaySelected(int32_t stream);
    void PauseForZoom() { Log("PauseForZoom"); }
    void PlayEntryStream(int32_t stream, bool layered);
    void ResumeAfterZoom() { Log("ResumeAfterZoom"); }
    bool IsTrackPlaying() const { return trackPlaying; }
    bool HasNoTrackStarted() const { return noTrackStarted; }

    // The calls so far, in order; emptied.
    std::vector<std::string> TakeCalls();

    bool busy = false;
    bool trackPlaying = false;
    bool noTrackStarted = true;
    // The flags the art book states write.
    bool noticeEnabled = true;
    bool zoomOpen = false;

private:
    void Log(std::string line) { m_calls.push_back(std::move(line)); }

    std::vector<std::string> m_calls;
};

}  // namespace Layout
