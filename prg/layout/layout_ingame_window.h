// Layout::LayoutIngameWindow: the in-game text window (messages, subtitles,
// full-screen text, stills and notices). This is a stand-in until the layout
// manager builds the window from its layout file: it keeps the names of the
// window's operations that the game already calls and counts the calls, so
// that their callers can be followed. Whoever owns the window installs it
// with SetIngameTextWindow; GetIngameTextWindow is null until then, and
// every caller tests for null.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {

class LayoutIngameWindow {
public:
    // Starts the subtitle part over (a zone change does it at its start).
    void ResetSubtitle() { ++m_subtitleResets; }
    int32_t GetSubtitleResetCount() const { return m_subtitleResets; }

private:
    int32_t m_subtitleResets = 0;
};

// The in-game text window, or null while none is installed.
LayoutIngameWindow* GetIngameTextWindow();
// Installs `window` (null takes it away); the caller keeps ownership.
void SetIngameTextWindow(LayoutIngameWindow* window);

}  // namespace Layout
