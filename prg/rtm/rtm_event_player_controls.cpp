// The event player's development controls: seeks, cut skips and restarts,
// script replays and loading an event straight from file paths. They only
// leave state behind (seekFrame, seekPending, holdState, State); the next
// Advance carries the jump out.
#include <algorithm>
#include <cmath>

#include "effect/data/effect_data_resource.h"
#include "game/environment/light/light_area_data.h"
#include "movie/movie_manager.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/core/file/file_types.h"
#include "rtm/object/rtm_character_work.h"
#include "rtm/object/rtm_object_timeline.h"
#include "rtm/rtm_event_player.h"
#include "rtm/rtm_hold_resource.h"
#include "rtm/rtm_resources.h"
#include "rtm/rtm_timeline_base.h"
#include "rtm/script/rtm_app_script_timeline.h"
#include "rtm/script/rtm_script_cut_info.h"
#include "rtm/script/rtm_script_fade.h"
#include "system/input/vibrate_manager.h"
#include "system/loadset/load_set_file_create.h"
#include "system/memory/arenas.h"
#include "system/resource/file/file_data_resource.h"

namespace Rtm {

namespace {

// The earliest frame a seek lands on.
constexpr float kRtmSeekFloor = -1.0f;
// A cut restarted within this many frames of its start restarts the cut
// before it.
constexpr float kRtmRestartPreviousWindow = 30.0f;
// Where a rewound event stands before its first step.
constexpr float kRtmRewoundFrame = -0.5f;
// Where the script replay starts.
constexpr float kRtmReplayStart = -1.0f;

// Makes the resource of one event file and queues its job on the first
// loader, as a load set does with its files; `slot` then holds it.
template <class T, class... Extra>
void LoadEventFile(T*& slot, const char* path, qmgl::IMemoryAllocator* allocator, bool ownAllocator,
                   Extra... extra)
{
    System::LoadSetFile file;
    System::CreateLoadSetFile<T>(&file, path != nullptr ? path : "", allocator, ownAllocator, extra...);
    T* resource = static_cast<T*>(file.resource);
    HoldRtmResource(slot, resource);
    if (resource != nullptr)
        qmgl::CSafeResource::Release(resource);
}

bool IsGiven(const char* path)
{
    return path != nullptr && path[0] != '\0';
}

bool FileExists(const char* path)
{
    qmgl::CEngineContext* context = qmgl::GetEngineContext();
    qmgl::CFileSystem* fileSystem = context != nullptr ? context->GetFileSystem() : nullptr;
    qmgl::S_FILE_INFO info;
    return IsGiven(path) && fileSystem != nullptr && fileSystem->GetFileInfo(path, &info) == 0;
}

}  // namespace

void RtmEventPlayer::ResetTimelines()
{
    for (RtmTimelineBase* timeline : m_timelines)
        timeline->Reset();
}

void RtmEventPlayer::RewindTo(float frame)
{
    Begin();
    if (m_state == kFinished)
        m_state = kPlaying;
    ResetRtmCommonFade();
    ResetTimelines();
    seekFrame = frame;
    m_frame = kRtmRewoundFrame;
    seekPending = 1;
    m_bgmDone = 0;
}

void RtmEventPlayer::SeekFrame(float frame)
{
    // A non-finite target is ignored: it would leave the frame NaN for good.
    if (!std::isfinite(frame) || m_waiting != 0 || m_state == kIdle || seekPending != 0)
        return;
    if (m_state == kEndWithMusic || m_state == kFinished)
        m_state = kPlaying;
    StopBgm();
    frame = std::max(frame, kRtmSeekFloor);
    m_holdState = 1;
    if (m_frame <= frame) {
        ResetRtmCommonFade();
        seekFrame = frame;
        seekPending = 1;
        if (MovieManager* movies = MovieManager::GetInstance(); movies != nullptr)
            movies->RequestStop();
        ResetTimelines();
        return;
    }
    RewindTo(frame);
}

void RtmEventPlayer::SkipCut()
{
    const RtmAppScriptTimeline::CutInfo* next =
        m_mainTimeline != nullptr ? m_mainTimeline->FindNextCutInfo(m_frame) : nullptr;
    SeekFrame(next != nullptr ? next->GetTargetFrame() : m_endFrame);
}

void RtmEventPlayer::ReplayScriptTimelines()
{
    Begin();
    const float step = m_frame - kRtmReplayStart;
    for (RtmAppScriptTimeline* timeline : {m_mainTimeline, m_programTimeline, m_collisionTimeline}) {
        if (timeline == nullptr)
            continue;
        timeline->SetRestartFlag(true);
        timeline->Update(kRtmReplayStart, step);
    }
    for (auto& [key, timeline] : m_idMap)
        if (RtmCharacterWork* character = timeline->GetCharacterWork(); character != nullptr)
            character->ApplyWetParts(timeline->GetObject());
}

void RtmEventPlayer::RestartCut()
{
    // While waiting the seek is refused, so the frame is left alone too.
    if (m_currentCut == nullptr || m_waiting != 0)
        return;
    if (System::Vibrate::VibrateManager* vibrate = System::Vibrate::VibrateManager::GetInstance(); vibrate != nullptr)
        vibrate->StopAll();
    const float start = m_currentCut->GetTargetFrame();
    if (m_frame - start <= kRtmRestartPreviousWindow) {
        // Standing just before the cut, the replay makes the cut before it
        // current.
        m_frame = start - 1.0f;
        ReplayScriptTimelines();
    }
    if (m_currentCut != nullptr)
        SeekFrame(m_currentCut->GetTargetFrame());
}

void RtmEventPlayer::RestartAt(float frame)
{
    if (m_waiting != 0)
        return;
    RewindTo(frame);
}

void RtmEventPlayer::ReplayScripts()
{
    if (m_waiting != 0)
        return;
    ReplayScriptTimelines();
}

void RtmEventPlayer::LoadFiles(const char* bodyPath, const char* motionPackPath, const char* lightAreaPath,
                               const char* mainScriptPath, const char* programScriptPath,
                               const char* collisionScriptPath, const char* loadListPath, const char* effectPath,
                               int32_t bgmId)
{
    if (m_state != kIdle)
        End();
    if (System::ResourceLoader::Get(0) != nullptr) {
        // The body reads into a buffer of the player's own allocator.
        LoadEventFile(m_body, bodyPath, m_allocator, true);
        LoadEventFile(m_mainScript, mainScriptPath, m_allocator, false, kRtmScriptText);
        LoadEventFile(m_programScript, programScriptPath, m_allocator, false, kRtmScriptCompiled);
        if (IsGiven(collisionScriptPath))
            LoadEventFile(m_collisionScript, collisionScriptPath, m_allocator, false, kRtmScriptText);
        if (IsGiven(loadListPath))
            LoadEventFile(m_loadList, loadListPath, m_allocator, false);
        LoadEventFile(m_lightAreaData, lightAreaPath, m_allocator, false);
        LoadEventFile(m_motionPack, motionPackPath, m_allocator, false);
        if (FileExists(effectPath))
            LoadEventFile(m_effectData, effectPath, System::get_graphics_allocator(), false);
        m_effectDataRegistered = 0;
        m_ownFileJobs = 1;
    }
    m_bgmId = bgmId;
    m_state = kAssigned;
}

}  // namespace Rtm
