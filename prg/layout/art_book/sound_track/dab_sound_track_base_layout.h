// Layout::DABSoundTrackBaseLayout (kind 160, "dab_tracklist"): the art
// book's sound track screen and, at the same time, its music player. The
// object lives as long as the art book's screen set, and its Update runs
// every step whether the screen is shown or not, so that a track keeps
// playing, advancing and announcing itself (the now-playing notice, kind
// 162) while the user browses the other art book screens.
//
// Parts (kind 160's part list): the track list rows (161), the scroll bar
// frame (134) and its thumb (135). Albums are the art book's four chapters
// (0-3); the menu's row is the track index in the displayed album.
//
// Screen states: 0 closed, 1 opening, 2 opened, 3 active, 4 closing.
//
// Players: channel 0 of the BGM stream control is the main player (album
// tracks, the title menu's music, art work sounds), channel 1 the second
// player (jingles over the music). Times are kept in double seconds on a
// clock that tests replace (SetClock); by default the engine timer.
//
// The screen: dab_sound_track_base_layout.cpp (lifecycle) and
// dab_sound_track_list.cpp (list, albums, guide). The player:
// dab_sound_track_playback.cpp (play, pause, timekeeping, end of track),
// dab_sound_track_layers.cpp (layer alternation), dab_sound_track_zoom.cpp
// (the enlarged view's hand-off) and dab_sound_track_notice_key.cpp; the
// arithmetic they share is in dab_sound_track_rules.h.
//
// Thread rules: update thread only; the manager holds the layout lock
// while it calls QueueDraw.
#pragma once
#include <cstdint>

#include "layout/art_book/dab_layout_lookup.h"
#include "layout/layout_base.h"
#include "layout/object/layout_object.h"
#include "layout/panel/layout_scroll_bar.h"

namespace Sound {
class BgmChannel;
}

namespace Layout {

class DABCaptionLayout;
class DABSoundTrackNoticeLayout;

class DABSoundTrackBaseLayout : public LayoutBase, public DABLayoutLookup<DABSoundTrackBaseLayout> {
public:
    static constexpr int32_t kKind = 160;
    static constexpr int32_t kAlbums = 4;
    static constexpr int32_t kRows = 8;
    enum State : int32_t { kClosed = 0, kOpening = 1, kOpened = 2, kActive = 3, kClosing = 4 };
    // The clock: seconds of an arbitrary origin.
    using NowFunction = double (*)(const void* context);

    explicit DABSoundTrackBaseLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    ~DABSoundTrackBaseLayout() override = default;

    // GetLayout (DABLayoutLookup): kind 160, or the one installed for the
    // tests of the states that drive it.

    void Setup() override;
    void Cleanup() override;
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    // ---- the screen (menu state's calls) ----
    void Open();
    void Close();
    bool IsBusy() const { return m_state == kOpening || m_state == kOpened || m_state == kClosing; }
    // Track index `track` of the displayed album; the row moves one up or down.
    void MoveCursor(int32_t track, bool movedUp);
    void SwitchAlbum(int32_t album, int32_t track, bool movedLeft);

    // ---- the player ----
    void ToggleLoop();
    // Play, pause, resume or jingle for the displayed album's selected track.
    void PlaySelected(int32_t stream);
    void PauseForZoom();
    void PlayEntryStream(int32_t stream, bool layered);
    void ResumeAfterZoom();
    bool IsTrackPlaying() const { return m_playing != 0; }
    bool HasNoTrackStarted() const { return m_trackStarted == 0; }

    // Tests: the clock (null puts the engine timer back) and the players
    // (Setup takes the sound system's channels 0 and 1).
    void SetClock(NowFunction now, const void* context);
    void UsePlayers(Sound::BgmChannel* mainPlayer, Sound::BgmChannel* secondPlayer);

    // Inspection.
    int32_t GetState() const { return m_state; }
    int32_t GetCursorRow() const { return m_cursorRow; }
    int32_t GetDisplayedAlbum() const { return m_displayedAlbum; }
    int32_t GetSelectedTrack() const { return m_selectedTrack; }
    int32_t GetPlayingAlbum() const { return m_playingAlbum; }
    int32_t GetPlayingTrack() const { return m_playingTrack; }
    bool IsPaused() const { return m_paused != 0; }
    bool IsLoopOn() const { return m_loop != 0; }
    bool IsEntryPlaying() const { return m_entryPlaying != 0; }
    bool IsEntryLayered() const { return m_entryLayered != 0; }
    bool IsNoticeShown() const { return m_noticeShown != 0; }
    double GetElapsed() const { return m_elapsed; }
    int32_t GetSecondStreamId() const { return m_secondStreamId; }
    LayoutObject& Main() { return m_main; }
    LayoutObject& Row(int32_t row) { return m_rows[row]; }
    LayoutObject& ListRoot() { return m_listRoot; }
    LayoutObject& Arrows() { return m_arrows; }
    LayoutObject& SeekBar() { return m_seekBar; }
    LayoutObject& PlayRoll() { return m_playRoll; }
    const LayoutScrollBar& ScrollBar() const { return m_scrollBar; }

    // Written by the owner: the notice key works only while enabled, and
    // not while the art work's enlarged view is open (blocked).
    bool noticeEnabled = true;
    bool noticeBlocked = false;

private:
    // ---- screen steps (dab_sound_track_list.cpp) ----
    void RefreshList();
    void ApplyCursor();
    void WriteGuide(int32_t playLabel, bool loopEntry);
    // The guide after a track change: jingle label, loop entry unless a
    // started track cannot loop.
    void WriteTrackGuide();
    void ShowAlbum(int32_t album);
    void PlayRowCursorLoop();
    void UpdateArrows();
    int32_t TrackCount(int32_t album) const;

    // ---- player steps (dab_sound_track_playback.cpp) ----
    double Now() const;
    void StartStream(Sound::BgmChannel* player, int32_t stream, bool loop, double fromSeconds);
    static void StopIfPlaying(Sound::BgmChannel* player, uint32_t fadeMs);
    void StartNewTrack(int32_t album, int32_t track, int32_t stream, bool touchSecond, bool writeGuide);
    void ResumePendingJingle();
    void ShowPlayingButtons(bool playing, bool rewind);
    void ShowPausedButtons();
    void ShowLoopMark();
    void ShowOpenLoopMark();
    void SetSeekBar(double elapsed);
    // Whole seconds since the last start or resume, in whole frames.
    void SetSeekBarWhole(double sinceStart);
    void KeepTime();
    void WriteElapsedText();
    void WriteLengthText();
    // True when the end of the playing track was handled.
    bool HandleEndOfTrack();
    void PlayTrackById(int32_t stream);
    void ForgetEndedJingle();
    void ForegroundPlayback();
    void BackgroundPlayback();
    bool PlayingTrackCanLoop() const;
    bool StartedTrackCannotLoop() const;

    // ---- layers (dab_sound_track_layers.cpp) ----
    void AlternateLayers();
    void AlternateEntryLayers();
    void FadeAudibleLayer(uint32_t fadeMs);

    // ---- notice (dab_sound_track_notice_key.cpp) ----
    void UpdateNoticeTimer();
    void HandleNoticeKey(int32_t message);
    void ShowNoticeAfterAdvance();

    int32_t m_state = kClosed;
    int32_t m_cursorRow = -1;
    LayoutObject m_main;
    LayoutObject m_arrows;
    LayoutObject m_play;
    LayoutObject m_pause;
    LayoutObject m_playFlash;
    LayoutObject m_pauseFlash;
    LayoutObject m_playRoll;
    LayoutObject m_pauseRoll;
    LayoutObject m_trackName;
    LayoutObject m_elapsedText;
    LayoutObject m_totalText;
    LayoutObject m_seekBar;
    LayoutObject m_indicator;
    LayoutObject m_titleImages[kAlbums];
    LayoutObject m_titleGames[kAlbums];
    LayoutObject m_listRoot;
    LayoutObject m_rows[kRows];
    LayoutScrollBar m_scrollBar;
    int32_t m_displayedAlbum = 0;
    int32_t m_selectedTrack = 0;
    uint8_t m_arrowPending = 0;

    // ---- playback ----
    uint8_t m_paused = 0;
    uint8_t m_playing = 0;
    uint8_t m_resumed = 0;
    uint8_t m_advancing = 0;
    uint8_t m_layer0Active = 0;
    uint8_t m_layer1Active = 1;
    uint8_t m_secondActive = 0;
    uint8_t m_secondResumePending = 0;
    uint8_t m_loop = 0;
    // Kept in double: the timer counts from boot, and single precision
    // loses whole seconds after some 97 days of uptime.
    double m_startTime = 0.0;
    double m_elapsed = 0.0;
    double m_elapsedAtPause = 0.0;
    double m_secondStartTime = 0.0;
    double m_secondElapsed = 0.0;
    double m_secondElapsedAtPause = 0.0;
    uint8_t m_entryLayerFlag = 0;
    double m_entryStartTime = 0.0;
    double m_entryTime = 0.0;
    int32_t m_entrySwitchCount = 1;
    uint8_t m_pausedByZoom = 0;
    uint8_t m_secondPausedByZoom = 0;
    int32_t m_elapsedMinutes = 0;
    int32_t m_elapsedSeconds = 0;
    int32_t m_lengthMinutes = 0;
    int32_t m_lengthSeconds = 0;
    int32_t m_jingleLength = 0;
    int32_t m_layerCycle = 1;
    uint8_t m_trackStarted = 0;
    uint8_t m_entryPlaying = 0;
    uint8_t m_entryLayered = 0;
    int32_t m_playingAlbum = -1;
    int32_t m_playingTrack = -1;
    int64_t m_noticeShownTime = 0;
    int64_t m_noticeAge = 0;
    uint8_t m_noticeShown = 0;
    int32_t m_secondStreamId = -1;

    uint8_t m_screenOpen = 0;
    Sound::BgmChannel* m_mainPlayer = nullptr;  // the sound system's, not owned
    Sound::BgmChannel* m_secondPlayer = nullptr;
    DABSoundTrackNoticeLayout* m_notice = nullptr;  // the manager's, not owned
    DABCaptionLayout* m_caption = nullptr;
    NowFunction m_now = nullptr;
    const void* m_nowContext = nullptr;
};

}  // namespace Layout
