#include "rtm/rtm_camera_timeline.h"

#include <cmath>
#include <cstring>

#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_manager.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/camera.h"
#include "rtm/rtm_event_body.h"
#include "rtm/rtm_hold_resource.h"
#include "rtm/rtm_motion_pack_resource.h"
#include "system/milestone_report.h"

namespace Rtm {

namespace {

constexpr float kCurveUnits = 100.0f;  // clip and focal curves are in metres / 100
constexpr float kCameraFramesPerSecond = 30.0f;
constexpr int32_t kCategoryDepthOfField = 7;
constexpr int32_t kDepthOfFieldPriority = 1;

}  // namespace

RtmCameraTimeline::~RtmCameraTimeline()
{
    Release();
    HoldRtmResource(m_pack, static_cast<RtmMotionPackResource*>(nullptr));
}

void RtmCameraTimeline::Setup(const RtmBlock& block, RtmMotionPackResource* pack)
{
    HoldRtmResource(m_pack, pack);
    m_cuts.clear();
    RtmTable table;
    if (!table.Open(block) || table.Count() == 0)
        return;
    const RtmBlock records = table.Entry(0);
    qmgl::CByteArrayInputStream cursor;
    if (!cursor.Open(records.data, 0, records.size))
        return;
    const uint64_t count = records.size / kRtmCameraCutBytes;
    m_cuts.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        RtmCameraCut cut;
        cut.start = cursor.ReadF32();
        cut.end = cut.start + cursor.ReadF32();
        cut.motion = cursor.ReadI32();
        cut.nearCurve = cursor.ReadI16();
        cut.farCurve = cursor.ReadI16();
        cut.apertureCurve = cursor.ReadI16();
        cut.focalCurve = cursor.ReadI16();
        m_cuts.push_back(cut);
    }
}

float RtmCameraTimeline::Curve(int16_t index, float t) const
{
    if (m_curves == nullptr || index < 0 || static_cast<uint32_t>(index) >= m_curves->Count())
        return 0.0f;
    return m_curves->Evaluate(static_cast<uint32_t>(index), t);
}

void RtmCameraTimeline::Update(float frame, float step)
{
    float done = -1.0f;
    for (const RtmCameraCut& cut : m_cuts) {
        const float s = cut.start;
        bool started = false;
        if (IsInRtmWindow(s, frame, step) && s >= done) {
            const qmgl::CG1AAnimation* motion =
                m_pack != nullptr && cut.motion >= 0 ? m_pack->GetMotion(static_cast<uint32_t>(cut.motion)) : nullptr;
            if (motion != nullptr) {
                m_motion = motion;
                m_motionView = qmgl::CG1ACameraAnimation(motion);
                Game::Camera::CameraRequest request;
                request.InitMotion(&m_motionView, static_cast<int32_t>(kCameraFramesPerSecond));
                if (m_origin != nullptr)
                    request.matrix = *m_origin;
                request.onFinish = kRtmCameraHoldLastView;
                request.motionStart = (frame + step - s) / kCameraFramesPerSecond;
                Game::Camera::CameraManager::PostRequest(request);
                started = true;
            }
            done = s;
        } else if (IsInRtmWindow(cut.end, frame, step) && s >= done) {
            m_motion = nullptr;
        }
        const float last = frame + step;
        if ((IsInRtmWindow(s, frame, step) || (s - 0.1f <= last && last <= cut.end + 0.1f)) && s >= done) {
            const float t = frame - s;
            const bool clipped = cut.nearCurve >= 0 && cut.farCurve >= 0 && m_curves != nullptr &&
                                 static_cast<uint32_t>(cut.nearCurve) < m_curves->Count() &&
                                 static_cast<uint32_t>(cut.farCurve) < m_curves->Count();
            if (clipped) {
                m_near = Curve(cut.nearCurve, t) * kCurveUnits;
                m_far = Curve(cut.farCurve, t) * kCurveUnits;
                Game::Camera::CameraManager::SetClipRange(m_near, m_far);
            }
            if (started && clipped)
                System::ReportMilestone("cutscene: camera cut at frame %.0f plays motion %d, clip range %g to %g",
                                        static_cast<double>(s), static_cast<int>(cut.motion),
                                        static_cast<double>(m_near), static_cast<double>(m_far));
            else if (started)
                System::ReportMilestone("cutscene: camera cut at frame %.0f plays motion %d", static_cast<double>(s),
                                        static_cast<int>(cut.motion));
            m_aperture = Curve(cut.apertureCurve, t);
            m_focalFromCurve = cut.focalCurve != -1;
            if (m_focalFromCurve)
                m_focal = Curve(cut.focalCurve, t) * kCurveUnits;
            done = s;
        }
    }
}

bool RtmCameraTimeline::ApplyDepthOfField()
{
    if (!m_focalFromCurve)
        if (const qmgl::CCamera* view = Game::Camera::CameraManager::GetActiveView(); view != nullptr) {
            const float dx = view->eye.x - view->target.x;
            const float dy = view->eye.y - view->target.y;
            const float dz = view->eye.z - view->target.z;
            m_focal = std::sqrt(dx * dx + dy * dy + dz * dz);
        }
    namespace PostEffect = Graphics::PostEffect;
    float block[PostEffect::kParamBlockBytes / sizeof(float)] = {};
    block[0] = m_focal;
    block[1] = Game::Camera::CameraManager::IsViewerOn() || m_depthOfFieldOff ? 0.0f : m_aperture;
    block[2] = 1.0f;
    const int32_t one = 1;
    std::memcpy(&block[3], &one, sizeof one);
    return PostEffect::RequestParams(kCategoryDepthOfField, block, kDepthOfFieldPriority, 0.0f);
}

float RtmCameraTimeline::FindCutFrame(float frame) const
{
    float best = -1.0f;
    for (const RtmCameraCut& cut : m_cuts) {
        if (cut.start - 0.1f <= frame && frame <= cut.end + 0.1f)
            return frame;
        if (cut.start > frame && (best < 0.0f || cut.start < best))
            best = cut.start;
    }
    return best;
}

bool RtmCameraTimeline::IsCutRunning(float frame, float step) const
{
    bool running = false;
    for (const RtmCameraCut& cut : m_cuts) {
        if (cut.start >= -1.0f) {
            if (IsInRtmWindow(cut.start, frame, step)) {
                if (cut.motion >= 0)
                    running = true;
            } else if (IsInRtmWindow(cut.end, frame, step)) {
                running = false;
            }
        }
        const float last = frame + step;
        if (IsInRtmWindow(cut.start, frame, step) || (cut.start - 0.1f <= last && last <= cut.end + 0.1f))
            running = true;
    }
    return running;
}

void RtmCameraTimeline::Release()
{
    m_origin = nullptr;
    m_near = m_far = m_aperture = m_focal = 0.0f;
    m_cuts.clear();
    m_motion = nullptr;
    Game::Camera::CameraManager::ResetClipRange();
    Game::Camera::CameraManager::PostRequest(Game::Camera::CameraRequest(kRtmCameraDefaultMode));
    ClearPreparing();
}

}  // namespace Rtm
