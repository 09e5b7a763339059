#include "rtm/rtm_event_origin.h"

#include <cstddef>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_rotate_xyz.h"

namespace Rtm {

Math::Matrix44 BuildEventBaseOrigin(const RtmEventHeader& header)
{
    Math::Matrix44 origin;
    const Math::Vector4 angles{header.pitch * kRtmDegreesToRadians, header.yaw * kRtmDegreesToRadians,
                               header.roll * kRtmDegreesToRadians, 0.0f};
    Math::RotateMatrixXYZ(&origin, Math::IdentityMatrix(), angles);
    origin.r[3] = Math::Vector4{header.position[0], header.position[1], header.position[2], 1.0f};
    return origin;
}

Math::Matrix44 EvaluateEventOrigin(const Math::Matrix44& base, const std::vector<RtmOriginTrack>& tracks,
                                   const RtmCurveTable* curves, float frame, float step)
{
    const float f = frame + step;
    float best = -1.0f;
    float values[6] = {};
    for (const RtmOriginTrack& track : tracks) {
        for (const RtmOriginKey& key : track) {
            const float start = key.start;
            const float end = key.end;
            const bool covers = start - 0.1f <= f && f <= end + 0.1f;
            const bool endsInWindow = frame + 0.1f <= end && end < f + 0.1f;
            if (!(covers || endsInWindow) || start < best)
                continue;
            const float t = (f < end ? f : end) - start;
            for (size_t i = 0; i < 6; ++i)
                values[i] = curves != nullptr ? curves->Evaluate(key.curves[i], t) : 0.0f;
            best = start;
        }
    }
    // Offsets x, y, z; angles yaw, pitch, roll in degrees.
    const Math::Vector4 angles{values[4] * kRtmDegreesToRadians, values[3] * kRtmDegreesToRadians,
                               values[5] * kRtmDegreesToRadians, 0.0f};
    Math::Matrix44 origin;
    Math::RotateMatrixXYZ(&origin, base, angles);
    origin.r[3].x += values[0];
    origin.r[3].y += values[1];
    origin.r[3].z += values[2];
    return origin;
}

}  // namespace Rtm
