// Rtm::RtmStageMotionTimeline: one stage-motion track of a cutscene event.
// It plays motions of the event's motion pack on one stage object (found by
// its 32-byte key in the registered stages) and hides that object while
// any of a key's three curves is away from 0.
//
// A key whose motion index is negative or not in the pack starts no
// motion; its curves still drive the visibility.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "rtm/rtm_event_body.h"
#include "rtm/rtm_timeline_base.h"
#include "rtm/rtm_value_curve_set.h"

namespace Stage {
class StageObject;
class StageBase;
}  // namespace Stage

namespace Rtm {

class RtmMotionPackResource;

class RtmStageMotionTimeline final : public RtmTimelineBase {
public:
    using RtmTimelineBase::RtmTimelineBase;
    ~RtmStageMotionTimeline() override;

    // Takes a counted reference to the pack and the keys of track i of the
    // body's stage motions.
    void Load(const RtmEventBody& body, uint32_t track, RtmMotionPackResource* pack);
    void SetCurveTable(const RtmCurveTable* curves) { m_curves = curves; }
    // The stage object the track animates, or null.
    Stage::StageObject* FindStageObject(Stage::StageBase** stage = nullptr) const;

    void Release() override;
    void Update(float frame, float step) override;
    int32_t IsReady(float, float) override { return 1; }
    void OnStart(float, float) override {}

    const float* GetCurveValues() const { return m_values; }
    const std::vector<RtmStageMotionKey>& GetKeys() const { return m_track.keys; }

private:
    void ShowObject();
    void DropPack();

    RtmStageMotionTrack m_track;
    const RtmCurveTable* m_curves = nullptr;
    float m_values[3] = {};
    RtmMotionPackResource* m_pack = nullptr;
};

}  // namespace Rtm
