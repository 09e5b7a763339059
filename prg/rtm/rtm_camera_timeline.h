// Rtm::RtmCameraTimeline: the camera track of a cutscene event. At each
// cut start it starts the cut's camera motion from the event's motion pack
// (a motion request placed by the event origin, holding the last view when
// it ends); while a cut runs it drives the clip range and the depth of
// field from the event's curves (clip and focal values x 100).
//
// Track: an offset table whose entry 0 holds 20-byte cut records {f32
// start, f32 length, i32 motion (negative: none), i16 near, far, aperture
// and focal curve (focal -1: follow the view's eye-target distance)};
// only whole records inside the entry are taken.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "qmgl/model/animation/camera_track.h"
#include "rtm/rtm_timeline_base.h"
#include "rtm/rtm_value_curve_set.h"

namespace Math {
struct Matrix44;
}

namespace Rtm {

class RtmMotionPackResource;
struct RtmBlock;

struct RtmCameraCut {
    float start = 0.0f;
    float end = 0.0f;
    int32_t motion = -1;
    int16_t nearCurve = -1;
    int16_t farCurve = -1;
    int16_t apertureCurve = -1;
    int16_t focalCurve = -1;
};

constexpr uint64_t kRtmCameraCutBytes = 20;
// What the cut's camera motion does when it ends: hold its last view.
constexpr int32_t kRtmCameraHoldLastView = 1;
// The camera mode that returns to the default camera.
constexpr int32_t kRtmCameraDefaultMode = 14;

class RtmCameraTimeline final : public RtmTimelineBase {
public:
    explicit RtmCameraTimeline(qmgl::IMemoryAllocator* allocator) : RtmTimelineBase(allocator) {}
    ~RtmCameraTimeline() override;

    // Holds the pack (counted) and replaces the cut records.
    void Setup(const RtmBlock& block, RtmMotionPackResource* pack);
    void Load(const RtmBlock& block, RtmMotionPackResource* pack) { Setup(block, pack); }
    void SetOrigin(const Math::Matrix44* origin) { m_origin = origin; }
    void SetCurveTable(const RtmCurveTable* curves) { m_curves = curves; }
    void SetDepthOfFieldOff(bool off) { m_depthOfFieldOff = off; }
    bool IsDepthOfFieldOff() const { return m_depthOfFieldOff; }
    // Posts the depth-of-field block (category 7, priority 1, value 0).
    bool ApplyDepthOfField();
    float FindCutFrame(float frame) const;
    bool IsCutRunning(float frame, float step) const;

    const std::vector<RtmCameraCut>& GetCuts() const { return m_cuts; }
    float GetNearClip() const { return m_near; }
    float GetFarClip() const { return m_far; }
    float GetAperture() const { return m_aperture; }
    float GetFocalDistance() const { return m_focal; }

    void Release() override;
    void Update(float frame, float step) override;
    int32_t IsReady(float, float) override { return 1; }
    void OnStart(float, float) override {}

private:
    float Curve(int16_t index, float t) const;

    const Math::Matrix44* m_origin = nullptr;
    float m_near = 0.0f;
    float m_far = 0.0f;
    float m_aperture = 0.0f;
    float m_focal = 0.0f;
    std::vector<RtmCameraCut> m_cuts;
    // The started motion as the camera reads it; null after its cut ended.
    qmgl::CG1ACameraAnimation m_motionView{nullptr};
    const qmgl::CG1AAnimation* m_motion = nullptr;
    const RtmCurveTable* m_curves = nullptr;
    RtmMotionPackResource* m_pack = nullptr;
    bool m_focalFromCurve = false;
    bool m_depthOfFieldOff = false;
};

}  // namespace Rtm
