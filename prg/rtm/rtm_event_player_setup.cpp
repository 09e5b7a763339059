// Building the event from its body: origin, origin tracks, stages and one
// timeline per track and script, in the order every step walks them.
#include <new>
#include <utility>

#include "character/environment/area_states.h"
#include "game/environment/light/light_area_data.h"
#include "game/environment/light/light_area_manager.h"
#include "game/environment/light/light_area_object.h"
#include "qmgl/core/memory_allocator.h"
#include "rtm/script/rtm_app_script_timeline.h"
#include "rtm/rtm_camera_timeline.h"
#include "rtm/rtm_effect_timeline.h"
#include "rtm/rtm_event_origin.h"
#include "rtm/rtm_event_player.h"
#include "rtm/object/rtm_object_timeline.h"
#include "rtm/rtm_stage_motion_timeline.h"
#include "rtm/rtm_stage_timeline.h"
#include "system/resource/file/file_data_resource.h"

namespace Rtm {

namespace {

// What the player allocates its parts under.
constexpr qmgl::S_ALLOCATION_TAG kEventPlayerTag{48, 0};

}  // namespace

template <class T, class... Args>
T* RtmEventPlayer::NewTimeline(Args&&... args)
{
    void* memory = m_allocator->AllocateAligned(sizeof(T), alignof(T), &kEventPlayerTag);
    if (memory == nullptr)
        return nullptr;
    T* timeline = ::new (memory) T(m_allocator, std::forward<Args>(args)...);
    m_timelines.push_back(timeline);
    return timeline;
}

void RtmEventPlayer::Setup()
{
    RtmEventBody body;
    if (m_body == nullptr || !body.Open(m_body->GetData(), m_body->GetDataSize()))
        return;
    DestroyTimelines();
    m_nameMap.clear();
    m_idMap.clear();

    const RtmEventHeader& header = body.Header();
    m_origin = BuildEventBaseOrigin(header);
    m_baseOrigin = m_origin;
    m_endFrame = header.endFrame;
    m_pendingStageIds.clear();
    for (int32_t id : header.stageIds)
        if (id != -1)
            m_pendingStageIds.push_back(id);
    body.ReadOriginTracks(&m_originTracks);

    m_stageTimeline = NewTimeline<RtmStageTimeline>();
    if (m_stageTimeline != nullptr)
        m_stageTimeline->Load(body);
    SetupStages();

    // A script that is missing gets no timeline: one without a script
    // would answer not ready for ever.
    m_mainTimeline = m_mainScript != nullptr ? NewTimeline<RtmAppScriptTimeline>(this) : nullptr;
    if (m_mainTimeline != nullptr)
        m_mainTimeline->SetScript(m_mainScript);
    m_programTimeline = m_programScript != nullptr ? NewTimeline<RtmAppScriptTimeline>(this) : nullptr;
    if (m_programTimeline != nullptr)
        m_programTimeline->SetScript(m_programScript);
    m_collisionTimeline = m_collisionScript != nullptr ? NewTimeline<RtmAppScriptTimeline>(this) : nullptr;
    if (m_collisionTimeline != nullptr)
        m_collisionTimeline->SetScript(m_collisionScript);

    m_cameraTimeline = NewTimeline<RtmCameraTimeline>();
    if (m_cameraTimeline != nullptr) {
        m_cameraTimeline->Load(body.Entry(RtmBodyEntry::kCamera), m_motionPack);
        m_cameraTimeline->SetOrigin(&m_origin);
    }
    SetupObjects(body);
    for (uint32_t i = 0; i < body.Effects().Count(); ++i) {
        if (RtmEffectTimeline* effect = NewTimeline<RtmEffectTimeline>(this); effect != nullptr) {
            effect->Load(body.Effects().Entry(i));
            effect->SetOrigin(&m_origin);
        }
    }

    if (m_curves == nullptr) {
        void* memory = m_allocator->AllocateAligned(sizeof(RtmCurveTable), alignof(RtmCurveTable), &kEventPlayerTag);
        m_curves = memory != nullptr ? ::new (memory) RtmCurveTable(m_allocator) : nullptr;
    }
    if (m_curves != nullptr) {
        const RtmBlock curves = body.Entry(RtmBodyEntry::kCurves);
        m_curves->Release();
        if (curves.size != 0)
            m_curves->Load(curves.data, curves.size);
    }
    if (m_cameraTimeline != nullptr)
        m_cameraTimeline->SetCurveTable(m_curves);

    for (uint32_t i = 0; i < body.StageMotions().Count(); ++i) {
        if (RtmStageMotionTimeline* motion = NewTimeline<RtmStageMotionTimeline>(); motion != nullptr) {
            motion->Load(body, i, m_motionPack);
            motion->SetCurveTable(m_curves);
        }
    }
    SetupLightArea();
    UpdateOrigin(0.0f, 2.0f);
    m_state = kPlaying;
}

void RtmEventPlayer::SetupStages()
{
    // The stage track manages the stages when it has keys.
    if (m_stageTimeline != nullptr && m_stageTimeline->HasKeys()) {
        m_pendingStageIds.clear();
        return;
    }
    RtmStages::RequestStagesWithBackground(&m_pendingStageIds);
}

void RtmEventPlayer::SetupObjects(const RtmEventBody& body)
{
    const RtmTable& objects = body.Objects();
    for (uint32_t i = 0; i < objects.Count(); ++i) {
        RtmObjectTimeline* timeline = NewTimeline<RtmObjectTimeline>();
        if (timeline == nullptr)
            continue;
        timeline->Setup(objects.Entry(i), m_motionPack);
        if (timeline->GetObject() == nullptr)
            continue;
        timeline->GetObject()->SetOrigin(&m_origin);
        // The later object of a name or id wins the map; both still run.
        m_nameMap[timeline->GetName()] = timeline;
        m_idMap[timeline->GetKey()] = timeline;
    }
}

void RtmEventPlayer::SetupLightArea()
{
    DestroyLightAreaState();
    void* memory = m_allocator->AllocateAligned(sizeof(Game::LightArea::LightAreaState),
                                                alignof(Game::LightArea::LightAreaState), &kEventPlayerTag);
    if (memory != nullptr)
        m_lightAreaState = ::new (memory) Game::LightArea::LightAreaState();
    if (m_lightAreaData == nullptr)
        return;
    if (m_lightAreaState != nullptr && !m_lightAreaData->areas.empty())
        m_lightAreaState->AssignSlot(0, m_lightAreaData->areas.front());
    Game::LightArea::AddLightAreas(m_lightAreaData);
}

}  // namespace Rtm
