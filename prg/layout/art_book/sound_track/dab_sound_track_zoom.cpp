// The sound track player's hand-off to an enlarged art work: the track (or
// the title menu's music) gives way to the work's own sound and comes back
// when the view closes.
#include "layout/art_book/sound_track/dab_sound_track_base_layout.h"
#include "layout/art_book/sound_track/dab_sound_track_names.h"
#include "layout/art_book/sound_track/sound_track_table.h"
#include "sound/bgm/bgm_channel.h"

namespace Layout {
namespace {

constexpr uint32_t kTrackZoomFadeMs = 500;
// The title menu's music, which the main player plays when no track does.
constexpr int32_t kTrackTitleMenuStream = 811;
constexpr int32_t kTrackNoJingle = -1;

}  // namespace

void DABSoundTrackBaseLayout::PauseForZoom()
{
    if (m_playing != 0) {
        m_pausedByZoom = 1;
        m_paused = 1;
        m_playing = 0;
        if (Menu::SoundTrackHasVoiceVariant(m_playingAlbum, m_playingTrack))
            FadeAudibleLayer(kTrackZoomFadeMs);
        if (m_mainPlayer != nullptr)
            m_mainPlayer->Stop(kTrackZoomFadeMs);
        m_elapsedAtPause = m_elapsed;
        ShowPausedButtons();
        WriteElapsedText();
    } else if (m_mainPlayer != nullptr && m_mainPlayer->IsPlaying()) {
        m_mainPlayer->SetLayerGain(0, 0.0f, kTrackZoomFadeMs);
        m_mainPlayer->Stop(kTrackZoomFadeMs);
    } else {
        m_pausedByZoom = 0;
    }
    if (m_secondActive != 0 && m_secondStreamId != kTrackNoJingle) {
        m_secondPausedByZoom = 1;
        if (m_secondPlayer != nullptr)
            m_secondPlayer->Stop(kTrackZoomFadeMs);
        m_secondActive = 0;
        m_secondResumePending = 1;
        m_secondElapsed = Now() - m_secondStartTime + m_secondElapsedAtPause;
    } else {
        m_secondPausedByZoom = 0;
    }
}

void DABSoundTrackBaseLayout::PlayEntryStream(int32_t stream, bool layered)
{
    StartStream(m_mainPlayer, stream, true, 0.0);
    m_entryPlaying = 1;
    m_entryLayered = layered ? 1 : 0;
    if (m_mainPlayer != nullptr) {
        m_mainPlayer->SetLayerGain(0, 0.0f, 0);
        m_mainPlayer->SetLayerGain(1, 1.0f, 0);
    }
    m_entryTime = 0.0;
    m_entryLayerFlag = 0;
    m_entryStartTime = Now();
    if (layered)
        m_entrySwitchCount = 1;
}

void DABSoundTrackBaseLayout::ResumeAfterZoom()
{
    if (m_paused == 0) {
        m_pausedByZoom = 0;
        StartStream(m_mainPlayer, kTrackTitleMenuStream, true, 0.0);
    } else if (m_pausedByZoom != 0) {
        m_pausedByZoom = 0;
        m_elapsed = m_elapsedAtPause;
        m_paused = 0;
        m_playing = 1;
        m_resumed = 1;
        m_startTime = Now();
        const int32_t stream = Menu::SoundTrackGetStreamId(m_playingAlbum, m_playingTrack);
        if (m_elapsed > 0.0 && stream != kTrackNoJingle)
            StartStream(m_mainPlayer, stream, false, m_elapsed);
        ShowPlayingButtons(true, false);
    } else {
        // Paused by hand: the work's sound stops and the track stays paused.
        StopIfPlaying(m_mainPlayer, kTrackZoomFadeMs);
    }
    if (m_secondResumePending != 0 && m_secondPausedByZoom != 0 && m_secondStreamId != kTrackNoJingle) {
        StartStream(m_secondPlayer, m_secondStreamId, false, m_secondElapsed);
        m_secondElapsedAtPause = m_secondElapsed;
        m_secondActive = 1;
        m_secondStartTime = Now();
    }
    m_entryPlaying = 0;
    m_secondPausedByZoom = 0;
    m_entryStartTime = 0.0;
    m_entryTime = 0.0;
}

}  // namespace Layout
