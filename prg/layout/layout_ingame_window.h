// Layout::LayoutIngameWindow: the in-game text window (messages, subtitles,
// full-screen text, stills, notices and place names). This is a stand-in
// until the window is built from its layout file: it keeps the names of the
// window's operations that the game already calls and logs the calls in
// order, so that their callers can be followed. Whoever owns the window
// installs it with SetIngameTextWindow; GetIngameTextWindow is null until
// then, and every caller tests for null.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Layout {

// The collection entry of a window with none pending.
constexpr int32_t kNoPendingCollection = 310;

class LayoutIngameWindow {
public:
    // Immediate resets, used when the screen goes to play.
    void HidePicture() { Note("HidePicture"); }
    void ResetFullText() { Note("ResetFullText"); }
    void ResetMessage() { Note("ResetMessage"); }
    void HideNextPlace() { Note("HideNextPlace"); }
    // Starts the subtitle part over (a zone change does it at its start).
    void ResetSubtitle()
    {
        ++m_subtitleResets;
        Note("ResetSubtitle");
    }
    void ResetNotice() { Note("ResetNotice"); }
    void HidePlace() { Note("HidePlace"); }
    // Closing animations, used when play gives the screen to a menu.
    void ClosePicture() { Note("ClosePicture"); }
    void CloseFullText() { Note("CloseFullText"); }
    void CloseMessage() { Note("CloseMessage"); }
    void CloseNextPlace() { Note("CloseNextPlace"); }
    void CloseSubtitle() { Note("CloseSubtitle"); }
    void CloseNotice(bool immediately) { Note(immediately ? "CloseNotice(true)" : "CloseNotice(false)"); }
    void ClosePlace() { Note("ClosePlace"); }
    void ClearPendingCollection()
    {
        m_pendingCollection = kNoPendingCollection;
        Note("ClearPendingCollection");
    }

    // Whether the full-window text or the message part is open; the
    // stand-in keeps what its owner sets.
    bool IsFullTextOpen() const { return m_fullTextOpen; }
    bool IsMessageOpen() const { return m_messageOpen; }
    void SetFullTextOpen(bool open) { m_fullTextOpen = open; }
    void SetMessageOpen(bool open) { m_messageOpen = open; }
    bool IsSubtitleOpen() const { return m_subtitleOpen; }
    void SetSubtitleOpen(bool open) { m_subtitleOpen = open; }

    int32_t GetSubtitleResetCount() const { return m_subtitleResets; }
    int32_t GetPendingCollection() const { return m_pendingCollection; }
    void SetPendingCollection(int32_t entry) { m_pendingCollection = entry; }
    // The operations called so far, oldest first.
    const std::vector<std::string>& GetCallLog() const { return m_calls; }

private:
    void Note(const char* call) { m_calls.emplace_back(call); }

    int32_t m_subtitleResets = 0;
    bool m_fullTextOpen = false;
    bool m_messageOpen = false;
    bool m_subtitleOpen = false;
    int32_t m_pendingCollection = kNoPendingCollection;
    std::vector<std::string> m_calls;
};

// The in-game text window, or null while none is installed.
LayoutIngameWindow* GetIngameTextWindow();
// Installs `window` (null takes it away); the caller keeps ownership.
void SetIngameTextWindow(LayoutIngameWindow* window);
// The text window exists and its full-window text or message part is open.
bool IsTextWindowBusy();

}  // namespace Layout
