#include "rtm/rtm_event_player.h"

#include <cstring>

#include "effect/data/effect_data_resource.h"
#include "effect/effect_manager.h"
#include "character/environment/area_states.h"
#include "game/environment/light/light_area_data.h"
#include "game/environment/light/light_area_manager.h"
#include "game/environment/weather_state.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_manager.h"
#include "movie/movie_manager.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/memory_allocator.h"
#include "rtm/script/rtm_app_script_timeline.h"
#include "rtm/rtm_camera_timeline.h"
#include "rtm/rtm_event_clock.h"
#include "rtm/object/rtm_character_work.h"
#include "rtm/object/rtm_flashlight_work.h"
#include "rtm/rtm_hold_resource.h"
#include "rtm/object/rtm_object_timeline.h"
#include "rtm/rtm_resources.h"
#include "rtm/script/rtm_script_cut_info.h"
#include "rtm/rtm_stage_timeline.h"
#include "rtm/rtm_timeline_base.h"
#include "sound/bgm/bgm_control.h"
#include "sound/game_sound_manager.h"
#include "system/input/vibrate_manager.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/resource/file/file_data_resource.h"
#include "system/resource/file/file_load_job.h"

namespace Rtm {

namespace {

// Takes a reference on `resource` and drops the one `slot` held.
template <class T>
bool IsSetUpOrAbsent(const T* resource)
{
    return resource == nullptr || resource->IsSetUp();
}

Sound::BgmControl& EventBgm()
{
    return Sound::GameSoundManager::GetBgmControl();
}

void PostMovieStop()
{
    if (MovieManager* movies = MovieManager::GetInstance(); movies != nullptr)
        movies->RequestStop();
}

}  // namespace

RtmEventPlayer::RtmEventPlayer(qmgl::IMemoryAllocator* allocator)
    : m_origin(Math::IdentityMatrix()), m_baseOrigin(Math::IdentityMatrix()), m_allocator(allocator)
{
    std::memcpy(noiseParams, kRtmNoiseDefaults, sizeof noiseParams);
}

RtmEventPlayer::~RtmEventPlayer()
{
    Unload();
    DestroyLightAreaState();
    ReleaseResources();
    HoldRtmResource(m_lightAreaData, static_cast<Game::LightArea::LightAreaDataResource*>(nullptr));
    if (m_curves != nullptr) {
        m_curves->~RtmValueCurveSet();
        m_allocator->Free(m_curves);
        m_curves = nullptr;
    }
}

void RtmEventPlayer::SetResources(RtmEventBodyResource* body, RtmAppScriptResource* mainScript,
                                  RtmAppScriptResource* programScript,
                                  Game::LightArea::LightAreaDataResource* lightAreaData,
                                  RtmAppScriptResource* collisionScript, RtmLoadListResource* loadList,
                                  Effect::EffectDataResource* effectData, RtmMotionPackResource* motionPack,
                                  int32_t bgmId)
{
    // Files LoadFiles queued would otherwise be read into the resources let
    // go here, and a later End would cancel the handed resources' jobs.
    CancelOwnFileJobs();
    HoldRtmResource(m_body, body);
    HoldRtmResource(m_mainScript, mainScript);
    HoldRtmResource(m_programScript, programScript);
    HoldRtmResource(m_lightAreaData, lightAreaData);
    HoldRtmResource(m_collisionScript, collisionScript);
    HoldRtmResource(m_loadList, loadList);
    HoldRtmResource(m_effectData, effectData);
    HoldRtmResource(m_motionPack, motionPack);
    m_effectDataRegistered = 0;
    m_bgmId = bgmId;
    m_state = kAssigned;
}

bool RtmEventPlayer::ResourcesReady()
{
    if (m_state != kAssigned || m_body == nullptr)
        return true;
    const bool required = m_body->IsSetUp() && m_mainScript != nullptr && m_mainScript->IsSetUp() &&
                          m_motionPack != nullptr && m_motionPack->IsSetUp() && m_programScript != nullptr &&
                          m_programScript->IsSetUp() && m_lightAreaData != nullptr && m_lightAreaData->IsSetUp();
    if (!required || !IsSetUpOrAbsent(m_collisionScript) || !IsSetUpOrAbsent(m_loadList) ||
        !IsSetUpOrAbsent(m_effectData))
        return false;
    // Once per SetResources: a Setup that builds nothing is retried every
    // step, and a registration each time would outlive the one release.
    if (m_effectData != nullptr && m_effectDataRegistered == 0) {
        Effect::Manager::GetInstance()->RegisterEffectData(kRtmEffectDataSlot, m_effectData, kRtmEffectDataSet);
        m_effectDataRegistered = 1;
    }
    Setup();
    return true;
}

void RtmEventPlayer::ReleaseEffectData()
{
    // Only what this player registered: End and Unload both let go, and a
    // second release must not take another owner's registration.
    if (m_effectDataRegistered == 0)
        return;
    Effect::Manager::GetInstance()->ReleaseEffectData(kRtmEffectDataSlot, kRtmEffectDataSet);
    m_effectDataRegistered = 0;
}

void RtmEventPlayer::StepLoadList()
{
    if (m_loadList == nullptr)
        return;
    while (m_loadListCursor < m_loadList->GetOperateCount()) {
        if (!m_loadList->ExecuteOperate(m_loadListCursor, this))
            return;
        ++m_loadListCursor;
    }
}

bool RtmEventPlayer::UpdateLoading()
{
    if (!ResourcesReady())
        return false;
    StepLoadList();
    return true;
}

bool RtmEventPlayer::Update(float dt)
{
    if (m_state == kEndWithMusic)
        return true;
    if (!ResourcesReady())
        return false;
    StepLoadList();
    bool ready = true;
    const float step = dt * 30.0f;
    for (RtmTimelineBase* timeline : m_timelines)
        ready = timeline->Prepare(m_frame, step) && ready;
    for (int32_t id : m_pendingStageIds)
        ready = RtmStages::LoadStageSet(id) && ready;
    return ready;
}

void RtmEventPlayer::QueueDraw(void* frameRecord)
{
    if (m_state != kAssigned && m_state != kPlaying)
        return;
    for (RtmTimelineBase* timeline : m_timelines)
        timeline->QueueDraw(frameRecord);
}

void RtmEventPlayer::ApplyPostEffects()
{
    namespace PostEffect = Graphics::PostEffect;
    float block[PostEffect::kParamBlockBytes / sizeof(float)] = {};
    block[0] = vignetting;
    PostEffect::RequestParams(PostEffect::kCategoryVignetting, block, kRtmPostEffectPriority, 0.0f);
    std::memcpy(block, noiseParams, sizeof noiseParams);
    PostEffect::RequestParams(PostEffect::kCategoryNoise, block, kRtmPostEffectPriority, 1.0f);
    if (feedbackBlurChanged != 0) {
        PostEffect::Request(PostEffect::kCategoryFeedbackBlur, feedbackBlurPreset, kRtmPostEffectPriority, 0.0f);
        feedbackBlurChanged = 0;
    }
    if (m_cameraTimeline != nullptr)
        m_cameraTimeline->ApplyDepthOfField();
}

float RtmEventPlayer::GetCutFrame() const
{
    return m_currentCut != nullptr ? m_frame - m_currentCut->GetTargetFrame() : 0.0f;
}

void RtmEventPlayer::PlayBgm()
{
    if (m_bgmId == -1)
        return;
    m_bgmStartFrame = m_frame;
    Sound::BgmPlayParam param;
    param.gain = kRtmBgmGain;
    param.startMs = static_cast<uint32_t>(RtmBgmStartMs(m_frame));
    EventBgm().Play(m_bgmId, param);
}

void RtmEventPlayer::StopBgm()
{
    EventBgm().Stop(kRtmBgmStopFadeMs);
}

void RtmEventPlayer::Begin()
{
    std::memcpy(noiseParams, kRtmNoiseDefaults, sizeof noiseParams);
    vignetting = kRtmDefaultVignetting;
    timeScale = 1.0f;
    movieWait = 0;
    if (feedbackBlurChanged == 0) {
        feedbackBlurChanged = 1;
        feedbackBlurPreset = -1;
    }
    if (Game::Environment::WeatherState* weather = Game::Environment::GetWeatherState(); weather != nullptr)
        weather->SetRainEnabled(false);
    m_depthMapMax = kRtmDefaultDepthMapMax;
    m_depthMapMin = kRtmDefaultDepthMapMin;
    for (auto& [name, timeline] : m_nameMap) {
        RtmObject* object = timeline->GetObject();
        if (object == nullptr)
            continue;
        // The collision script adds its shapes again at frame 0 of its list.
        if (m_collisionScript != nullptr && object->HasModel())
            RemoveRtmClothShapesOf(object, m_collisionScript->GetDummyAttachment());
        if (RtmCharacterWork* character = object->GetWorkAs<RtmCharacterWork>(kRtmCharacterWorkKind)) {
            character->ReloadLocalLight();
            character->ghostParamLevel = 1.0f;
            character->ghostDistortScale = 0.0f;
            character->ghostFilterOff = 1;
            character->MarkGhostParamDirty();
            character->ResetClothControls(object);
            character->SetWet(false);
        } else if (RtmFlashLightWork* flashlight = object->GetWorkAs<RtmFlashLightWork>(kRtmFlashLightWorkKind)) {
            flashlight->Reset();
        }
        object->SetTransparency(1.0f);
        object->SetDarkness(0.0f);
    }
}

void RtmEventPlayer::SubmitGhostParamsA()
{
    for (auto& [key, timeline] : m_idMap)
        if (RtmCharacterWork* character = timeline->GetCharacterWork(); character != nullptr)
            character->SubmitGhostParamsA(timeline->GetObject());
}

void RtmEventPlayer::SubmitGhostParamsB()
{
    for (auto& [key, timeline] : m_idMap)
        if (RtmCharacterWork* character = timeline->GetCharacterWork(); character != nullptr)
            character->SubmitGhostParamsB(timeline->GetObject());
}

void RtmEventPlayer::DestroyTimelines()
{
    // A timeline going looks through the list for the others: it holds no
    // pointer to one already gone.
    for (RtmTimelineBase*& slot : m_timelines) {
        RtmTimelineBase* timeline = slot;
        slot = nullptr;
        if (timeline == nullptr)
            continue;
        timeline->~RtmTimelineBase();
        m_allocator->Free(timeline);
    }
    m_timelines.clear();
}

void RtmEventPlayer::DestroyLightAreaState()
{
    if (m_lightAreaState == nullptr)
        return;
    m_lightAreaState->Release();
    m_lightAreaState->~LightAreaState();
    m_allocator->Free(m_lightAreaState);
    m_lightAreaState = nullptr;
}

namespace {

template <class T>
void CancelOwnJobs(System::ResourceLoader* loader, T* resource)
{
    if (resource != nullptr)
        loader->CancelJobs(resource);
}

}  // namespace

void RtmEventPlayer::CancelOwnFileJobs()
{
    // The files LoadFiles queued are not wanted any more: their jobs go
    // with the references.
    if (System::ResourceLoader* loader = System::ResourceLoader::Get(0); loader != nullptr && m_ownFileJobs != 0) {
        CancelOwnJobs(loader, m_body);
        CancelOwnJobs(loader, m_mainScript);
        CancelOwnJobs(loader, m_collisionScript);
        CancelOwnJobs(loader, m_programScript);
        CancelOwnJobs(loader, m_loadList);
        CancelOwnJobs(loader, m_effectData);
        CancelOwnJobs(loader, m_motionPack);
        CancelOwnJobs(loader, m_lightAreaData);
    }
    m_ownFileJobs = 0;
}

void RtmEventPlayer::ReleaseResources()
{
    CancelOwnFileJobs();
    HoldRtmResource(m_body, static_cast<RtmEventBodyResource*>(nullptr));
    HoldRtmResource(m_mainScript, static_cast<RtmAppScriptResource*>(nullptr));
    HoldRtmResource(m_collisionScript, static_cast<RtmAppScriptResource*>(nullptr));
    HoldRtmResource(m_programScript, static_cast<RtmAppScriptResource*>(nullptr));
    HoldRtmResource(m_loadList, static_cast<RtmLoadListResource*>(nullptr));
    HoldRtmResource(m_effectData, static_cast<Effect::EffectDataResource*>(nullptr));
    HoldRtmResource(m_motionPack, static_cast<RtmMotionPackResource*>(nullptr));
}

void RtmEventPlayer::Unload()
{
    DestroyTimelines();
    // The table object stays for the next event; its curves go.
    if (m_curves != nullptr)
        m_curves->Release();
    Graphics::PostEffect::ResetNoiseState();
    Graphics::PostEffect::LoadDefaultDepthOfField();
    ReleaseResources();
    ReleaseEffectData();
    m_frame = -0.5f;
    m_endFrame = 0.0f;
    m_state = kIdle;
    DestroyLightAreaState();
    m_currentCut = nullptr;
    m_bgmId = -1;
    m_bgmStartFrame = 0.0f;
    m_holdState = 1;
    m_loadListCursor = 0;
    m_bgmDone = 0;
    timeScale = 1.0f;
    feedbackBlurChanged = 0;
    movieWait = 0;
    feedbackBlurPreset = -1;
    movieBase = 0.0f;
    if (m_lightAreaData != nullptr) {
        Game::LightArea::RemoveLightAreas(m_lightAreaData);
        HoldRtmResource(m_lightAreaData, static_cast<Game::LightArea::LightAreaDataResource*>(nullptr));
    }
    ClearCurrent();
    m_stageTimeline = nullptr;
    m_mainTimeline = nullptr;
    m_collisionTimeline = nullptr;
    m_programTimeline = nullptr;
    m_cameraTimeline = nullptr;
    m_nameMap.clear();
    m_idMap.clear();
    m_pendingStageIds.clear();
    PostMovieStop();
    StopBgm();
    Begin();
}

void RtmEventPlayer::End()
{
    namespace PostEffect = Graphics::PostEffect;
    PostEffect::ResetNoiseState();
    PostEffect::LoadDefaultDepthOfField();
    ReleaseEffectData();
    // Every category but 2, which the event never posts to.
    for (int32_t category = 0; category < PostEffect::kCategoryCount; ++category)
        if (category != 2)
            PostEffect::Cancel(category, kRtmPostEffectPriority);
    if (System::Vibrate::VibrateManager* vibrate = System::Vibrate::VibrateManager::GetInstance(); vibrate != nullptr)
        vibrate->StopAll();
    ClearCurrent();
    PostMovieStop();
    StopBgm();
    Unload();
}

}  // namespace Rtm
