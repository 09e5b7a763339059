// The sound track player: play, pause, resume and jingles, the buttons, the
// timekeeping of the playing track and the end of a track.
#include <cmath>

#include "layout/art_book/sound_track/dab_sound_track_base_layout.h"
#include "layout/art_book/sound_track/dab_sound_track_names.h"
#include "layout/art_book/sound_track/dab_sound_track_rules.h"
#include "layout/text/format_text.h"
#include "layout/layout_input.h"
#include "layout/art_book/sound_track/sound_track_table.h"
#include "qmgl/core/engine_context.h"
#include "sound/bgm/bgm_channel.h"

namespace Layout {
namespace {

// Every start plays at three quarters of the music's gain.
constexpr float kTrackStartGain = 0.75f;
constexpr uint32_t kTrackSwitchFadeMs = 200;
constexpr uint32_t kTrackPauseFadeMs = 500;
constexpr float kTrackRollSpeed = 10.0f;
constexpr int32_t kTrackSecondsPerMinute = 60;
constexpr int32_t kTrackTimeTextSize = 16;
constexpr int32_t kTrackNoStream = -1;
constexpr int32_t kTrackLoopSound = 385;

double SoundTrackEngineNow(const void* /*context*/)
{
    const int64_t rate = qmgl::GetTimerTickRate();
    return rate > 0 ? static_cast<double>(qmgl::GetTimerTicks()) / static_cast<double>(rate) : 0.0;
}

void WriteTrackTime(LayoutObject& handle, const char* pane, int32_t minutes, int32_t seconds)
{
    char16_t text[kTrackTimeTextSize];
    FormatText(text, kTrackTimeTextSize, u"%02d:%02d", minutes, seconds);
    handle.SetText(pane, text, -1);
}

}  // namespace

void DABSoundTrackBaseLayout::SetClock(NowFunction now, const void* context)
{
    m_now = now;
    m_nowContext = context;
}

double DABSoundTrackBaseLayout::Now() const
{
    return m_now != nullptr ? m_now(m_nowContext) : SoundTrackEngineNow(nullptr);
}

void DABSoundTrackBaseLayout::StartStream(Sound::BgmChannel* player, int32_t stream, bool loop, double fromSeconds)
{
    // Ids the channels do not hold (a table miss among them) play nothing.
    if (player == nullptr || stream < 0 || static_cast<uint32_t>(stream) > Sound::kBgmMaxChannelId)
        return;
    Sound::BgmPlayParam param;
    param.Init();
    param.gain = kTrackStartGain;
    param.loop = loop ? 1 : 0;
    param.startMs = fromSeconds > 0.0 ? static_cast<uint32_t>(std::trunc(fromSeconds * 1000.0)) : 0;
    player->Play(stream, param);
}

void DABSoundTrackBaseLayout::StopIfPlaying(Sound::BgmChannel* player, uint32_t fadeMs)
{
    if (player != nullptr && player->IsPlaying())
        player->Stop(fadeMs);
}

bool DABSoundTrackBaseLayout::PlayingTrackCanLoop() const
{
    return Menu::SoundTrackIsLoopable(m_playingAlbum, m_playingTrack);
}

bool DABSoundTrackBaseLayout::StartedTrackCannotLoop() const
{
    return m_trackStarted != 0 && !PlayingTrackCanLoop();
}

void DABSoundTrackBaseLayout::PlaySelected(int32_t stream)
{
    const int32_t album = m_displayedAlbum;
    const int32_t track = m_selectedTrack;
    if (Menu::SoundTrackIsJingle(album, track)) {
        // The music on the main player, the name and the times stay.
        m_jingleLength = Menu::SoundTrackGetDuration(album, track);
        StopIfPlaying(m_secondPlayer, kTrackSwitchFadeMs);
        StartStream(m_secondPlayer, stream, false, 0.0);
        m_secondElapsed = 0.0;
        m_secondStreamId = stream;
        m_secondActive = 1;
        m_secondResumePending = 0;
        m_secondStartTime = Now();
        return;
    }
    const bool playingTrack = m_trackStarted != 0 && album == m_playingAlbum && track == m_playingTrack;
    if (playingTrack && m_paused == 0) {
        m_paused = 1;
        m_playing = 0;
        if (Menu::SoundTrackHasVoiceVariant(m_playingAlbum, m_playingTrack))
            FadeAudibleLayer(kTrackPauseFadeMs);
        if (m_mainPlayer != nullptr)
            m_mainPlayer->Stop(kTrackPauseFadeMs);
        if (m_secondPlayer != nullptr)
            m_secondPlayer->Stop(kTrackPauseFadeMs);
        m_elapsedAtPause = m_elapsed;
        m_secondElapsedAtPause = m_secondElapsed;
        m_secondActive = 0;
        m_secondResumePending = 1;
        ShowPausedButtons();
        return;
    }
    if (playingTrack) {
        m_elapsedAtPause = m_elapsed;
        m_paused = 0;
        m_playing = 1;
        m_resumed = 1;
        m_secondElapsedAtPause = m_secondElapsed;
        m_startTime = m_secondStartTime = Now();
        if (m_elapsed > 0.0 && stream != kTrackNoStream)
            StartStream(m_mainPlayer, stream, false, m_elapsed);
        ResumePendingJingle();
        ShowPlayingButtons(true, false);
        return;
    }
    StartNewTrack(album, track, stream, true, true);
}

void DABSoundTrackBaseLayout::ResumePendingJingle()
{
    if (m_secondElapsed > static_cast<double>(m_jingleLength)) {
        m_secondStreamId = kTrackNoStream;
        m_secondActive = m_secondResumePending = 0;
        m_secondElapsed = m_secondElapsedAtPause = 0.0;
    } else if (m_secondResumePending != 0 && m_secondStreamId != kTrackNoStream) {
        StartStream(m_secondPlayer, m_secondStreamId, false, m_secondElapsed);
        m_secondActive = 1;
        m_secondResumePending = 0;
    }
}

void DABSoundTrackBaseLayout::StartNewTrack(int32_t album, int32_t track, int32_t stream, bool touchSecond,
                                            bool writeGuide)
{
    m_playingAlbum = album;
    m_playingTrack = track;
    m_paused = 0;
    m_playing = 1;
    m_resumed = 0;
    m_layerCycle = 1;
    m_layer0Active = 0;
    m_layer1Active = 1;
    const bool canLoop = PlayingTrackCanLoop();
    StopIfPlaying(m_mainPlayer, kTrackSwitchFadeMs);
    StartStream(m_mainPlayer, stream, m_loop != 0 && canLoop, 0.0);
    m_startTime = Now();
    m_elapsed = 0.0;
    ShowPlayingButtons(true, true);
    if (touchSecond) {
        m_secondElapsedAtPause = m_secondElapsed;
        m_secondStartTime = m_startTime;
        ResumePendingJingle();
    }
    ShowLoopMark();
    m_trackName.SetMessageText(kTrackNamePane, Menu::SoundTrackGetTitleTextId(album, track), false);
    m_trackStarted = 1;
    if (writeGuide)
        WriteGuide(kPlayLabel, canLoop);
    const int32_t length = Menu::SoundTrackGetDuration(album, track);
    m_lengthMinutes = length / kTrackSecondsPerMinute;
    m_lengthSeconds = length % kTrackSecondsPerMinute;
    WriteTrackTime(m_totalText, kLengthPane, m_lengthMinutes, m_lengthSeconds);
}

void DABSoundTrackBaseLayout::PlayTrackById(int32_t stream)
{
    if (stream == kTrackNoStream || Menu::SoundTrackIsJingle(m_playingAlbum, m_playingTrack))
        return;
    StartNewTrack(m_playingAlbum, m_playingTrack, stream, false, m_screenOpen != 0);
}

void DABSoundTrackBaseLayout::ToggleLoop()
{
    m_loop = m_loop != 0 ? 0 : 1;
    if (StartedTrackCannotLoop())
        return;
    PlayScreenSound(kTrackLoopSound);
    m_main.SetPaneVisible(kLoopButtonPane, m_loop != 0);
    m_main.PlayAnimation(m_loop != 0 ? kLoopOn : kLoopOff, 1.0f, true);
}

void DABSoundTrackBaseLayout::ShowPlayingButtons(bool playing, bool rewind)
{
    m_play.PlayAnimation(kPlayButtonOff, 1.0f, true);
    m_pause.PlayAnimation(kPauseButtonOn, 1.0f, true);
    m_main.SetPaneVisible(kPlayButtonPane, !playing);
    m_main.SetPaneVisible(kPauseButtonPane, playing);
    m_playRoll.PlayAnimation(kPlayRoll, kTrackRollSpeed, rewind);
    m_pauseRoll.PlayAnimation(kPauseRoll, kTrackRollSpeed, rewind);
    m_playFlash.PlayAnimation(kPlayFlash, 1.0f, true);
    m_pauseFlash.PlayAnimation(kPauseFlash, 1.0f, true);
    m_indicator.PlayAnimation(kIndicatorFlash, 1.0f, false);
}

void DABSoundTrackBaseLayout::ShowPausedButtons()
{
    m_play.PlayAnimation(kPlayButtonOn, 1.0f, true);
    m_pause.PlayAnimation(kPauseButtonOff, 1.0f, true);
    m_main.SetPaneVisible(kPlayButtonPane, true);
    m_main.SetPaneVisible(kPauseButtonPane, false);
    m_playRoll.StopAnimation();
    m_pauseRoll.StopAnimation();
    const float frame = SeekBarFrame(m_elapsed, Menu::SoundTrackGetDuration(m_playingAlbum, m_playingTrack), true);
    m_seekBar.SetAnimationTimeByName(kSeekBarAnimation, frame);
    m_seekBar.SetAnimationFrameF(frame);
}

void DABSoundTrackBaseLayout::ShowLoopMark()
{
    const bool canLoop = PlayingTrackCanLoop();
    m_main.SetPaneVisible(kLoopButtonNull, canLoop);
    if (canLoop)
        m_main.SetPaneVisible(kLoopButtonPane, m_loop != 0);
}

void DABSoundTrackBaseLayout::ShowOpenLoopMark()
{
    if (m_trackStarted != 0) {
        ShowLoopMark();
        return;
    }
    m_main.SetPaneVisible(kLoopButtonNull, true);
    m_main.SetPaneVisible(kLoopButtonPane, false);
}

void DABSoundTrackBaseLayout::SetSeekBar(double elapsed)
{
    m_seekBar.SetAnimationTimeByName(
        kSeekBarAnimation, SeekBarFrame(elapsed, Menu::SoundTrackGetDuration(m_playingAlbum, m_playingTrack), false));
}

void DABSoundTrackBaseLayout::SetSeekBarWhole(double sinceStart)
{
    const int32_t frame = SeekBarWholeFrame(sinceStart, Menu::SoundTrackGetDuration(m_playingAlbum, m_playingTrack));
    m_seekBar.SetAnimationTimeByName(kSeekBarAnimation, static_cast<float>(frame));
}

void DABSoundTrackBaseLayout::KeepTime()
{
    const double now = Now();
    m_elapsed = now - m_startTime;
    if (m_resumed != 0)
        m_elapsed += m_elapsedAtPause;
    else
        m_elapsedAtPause = m_elapsed;
    if (m_secondActive != 0) {
        m_secondElapsed = now - m_secondStartTime;
        if (m_resumed != 0)
            m_secondElapsed += m_secondElapsedAtPause;
        else
            m_secondElapsedAtPause = m_secondElapsed;
    }
    m_elapsedMinutes = static_cast<int32_t>(std::trunc(m_elapsed / static_cast<double>(kTrackSecondsPerMinute)));
    m_elapsedSeconds = static_cast<int32_t>(static_cast<int64_t>(std::trunc(m_elapsed)) % kTrackSecondsPerMinute);
}

void DABSoundTrackBaseLayout::WriteElapsedText()
{
    WriteTrackTime(m_elapsedText, kElapsedPane, m_elapsedMinutes, m_elapsedSeconds);
}

bool DABSoundTrackBaseLayout::HandleEndOfTrack()
{
    if (m_trackStarted == 0 || !(m_elapsed > 0.0) ||
        m_elapsed < static_cast<double>(m_lengthMinutes * kTrackSecondsPerMinute + m_lengthSeconds))
        return false;
    m_advancing = 1;
    int32_t next = m_playingTrack;
    if (!(m_loop != 0 && PlayingTrackCanLoop())) {
        next = FindNextTrack(m_playingAlbum, m_playingTrack, TrackCount(m_playingAlbum), &Menu::SoundTrackIsJingle);
        if (next < 0) {
            // The ended track stays ended rather than ending again every update.
            m_playing = 0;
            return true;
        }
    }
    m_playingTrack = next;
    PlayTrackById(Menu::SoundTrackGetStreamId(m_playingAlbum, next));
    return true;
}

void DABSoundTrackBaseLayout::ForgetEndedJingle()
{
    if (m_secondActive == 0 || m_secondStreamId == kTrackNoStream || m_secondPlayer == nullptr ||
        m_secondPlayer->IsBusy() || m_secondPlayer->IsPlaying())
        return;
    m_secondStreamId = kTrackNoStream;
    m_secondActive = m_secondResumePending = 0;
    m_secondElapsed = 0.0;
}

void DABSoundTrackBaseLayout::ForegroundPlayback()
{
    if (m_playing != 0) {
        KeepTime();
        WriteElapsedText();
        SetSeekBar(m_elapsed);
        AlternateLayers();
        HandleEndOfTrack();
    }
    ForgetEndedJingle();
}

void DABSoundTrackBaseLayout::BackgroundPlayback()
{
    if (m_playing != 0) {
        HandleNoticeKey(Menu::SoundTrackGetTitleTextId(m_playingAlbum, m_playingTrack));
        KeepTime();
        if (HandleEndOfTrack()) {
            ShowNoticeAfterAdvance();
            m_advancing = 0;
        }
        AlternateLayers();
    } else if (m_trackStarted == 0) {
        HandleNoticeKey(kFirstTrackName);
    }
    if (m_entryPlaying != 0 && m_entryLayered != 0)
        AlternateEntryLayers();
}

}  // namespace Layout
