#include "rtm/rtm_stage_motion_timeline.h"

#include <cstring>

#include "game/stage/model/stage_model_entry.h"
#include "game/stage/stage_object.h"
#include "game/stage/stage_registry.h"
#include "rtm/rtm_event_clock.h"
#include "rtm/rtm_motion_pack_resource.h"

namespace Rtm {

namespace {

// Curve values within this of 0 leave the object visible.
constexpr float kVisibleCurveLimit = 0.0011920929f;

}  // namespace

RtmStageMotionTimeline::~RtmStageMotionTimeline()
{
    ShowObject();
    DropPack();
}

void RtmStageMotionTimeline::DropPack()
{
    if (m_pack != nullptr)
        qmgl::CSafeResource::Release(m_pack);
    m_pack = nullptr;
}

void RtmStageMotionTimeline::Load(const RtmEventBody& body, uint32_t track, RtmMotionPackResource* pack)
{
    if (pack != nullptr)
        qmgl::CSafeResource::AddRef(pack);
    DropPack();
    m_pack = pack;
    body.ReadStageMotionTrack(track, &m_track);
}

Stage::StageObject* RtmStageMotionTimeline::FindStageObject(Stage::StageBase** stage) const
{
    uint32_t key[8];
    std::memcpy(key, m_track.objectKey.data(), sizeof key);
    return Stage::FindStageObjectByKey(key, stage);
}

void RtmStageMotionTimeline::ShowObject()
{
    if (Stage::StageObject* object = FindStageObject(); object != nullptr)
        Stage::StageObjectModel::SetVisible(object->entry, true);
}

void RtmStageMotionTimeline::Release()
{
    ShowObject();
    m_track.keys.clear();
}

void RtmStageMotionTimeline::Update(float frame, float step)
{
    const float f = frame + step;
    bool hide = false;
    for (const RtmStageMotionKey& key : m_track.keys) {
        const bool inPack = m_pack != nullptr && key.motion >= 0 &&
                            static_cast<uint32_t>(key.motion) < m_pack->GetMotionCount();
        if (inPack && frame + 0.1f <= key.start && key.start < f + 0.1f && key.start >= -1.0f) {
            Stage::StageBase* stage = nullptr;
            Stage::StageObject* object = FindStageObject(&stage);
            const qmgl::CG1AAnimation* motion = m_pack->GetMotion(static_cast<uint32_t>(key.motion));
            if (object != nullptr && object->motion != nullptr && motion != nullptr) {
                object->motion->SetMotion(motion, 0.0f, 0.0f, 1.0f);
                const float t = (f - key.start) / kRtmFramesPerSecond;
                object->motion->Update(t, t);
                if (stage != nullptr)
                    stage->Update(0.0f);
            }
        }
        if (key.start - 0.1f <= f && f <= key.end - 0.4f) {
            const float t = frame - key.start;
            for (size_t i = 0; i < 3; ++i) {
                m_values[i] = m_curves != nullptr ? m_curves->Evaluate(key.curves[i], t) : 0.0f;
                if (!(m_values[i] >= -kVisibleCurveLimit && m_values[i] <= kVisibleCurveLimit))
                    hide = true;
            }
        }
    }
    if (Stage::StageObject* object = FindStageObject(); object != nullptr)
        Stage::StageObjectModel::SetVisible(object->entry, !hide);
}

}  // namespace Rtm
