// Rtm::RtmCameraTimeline: the camera track of a cutscene event, placed by
// the event origin and driven by the event's curves. The camera keys, the
// view it sets and its depth-of-field request come with the event camera;
// until then the timeline keeps what it is given and is always ready.
//
// Thread rules: update thread only.
#pragma once
#include "rtm/rtm_timeline_base.h"
#include "rtm/rtm_value_curve_set.h"

namespace Math {
struct Matrix44;
}

namespace Rtm {

class RtmMotionPackResource;
struct RtmBlock;

class RtmCameraTimeline final : public RtmTimelineBase {
public:
    using RtmTimelineBase::RtmTimelineBase;

    void Load(const RtmBlock& /*block*/, RtmMotionPackResource* /*pack*/) {}
    void SetOrigin(const Math::Matrix44* origin) { m_origin = origin; }
    void SetCurveTable(const RtmCurveTable* curves) { m_curves = curves; }
    void SetDepthOfFieldOff(bool off) { m_depthOfFieldOff = off; }
    bool IsDepthOfFieldOff() const { return m_depthOfFieldOff; }
    // Posts the camera's depth-of-field request: nothing to post yet.
    void PostDepthOfField() {}

    void Release() override {}
    void Update(float, float) override {}
    int32_t IsReady(float, float) override { return 1; }
    void OnStart(float, float) override {}

private:
    const Math::Matrix44* m_origin = nullptr;
    const RtmCurveTable* m_curves = nullptr;
    bool m_depthOfFieldOff = false;
};

}  // namespace Rtm
