// qmgl::ICameraAnimation: an animation that carries camera tracks, as the
// game's camera motion player sees it: a type byte (1 = camera animation),
// a time-unit byte (low four bits 1 = times normalised to the motion's
// frame count), its length, and the evaluation of one camera track.
// qmgl::CG1ACameraAnimation answers it for a loaded G1A file.
//
// Thread rules: read-only; any thread that holds the animation.
#pragma once
#include <cstdint>

namespace qmgl {

class CG1AAnimation;

// The type byte of a camera animation.
constexpr uint8_t kCameraAnimationType = 1;
// The low nibble of the time-unit byte that marks normalised times.
constexpr uint8_t kCameraTimeUnitNormalised = 1;

// One evaluated camera sample.
struct S_CAMERA_TRACK_SAMPLE {
    float eye[3] = {0.0f, 0.0f, 0.0f};
    float target[3] = {0.0f, 0.0f, 0.0f};
    float roll = 0.0f;
    float fieldOfView = 0.0f;
};

class ICameraAnimation {
public:
    virtual ~ICameraAnimation() = default;
    virtual uint8_t GetTypeByte() const = 0;
    virtual uint8_t GetTimeUnit() const = 0;
    virtual float GetLength() const = 0;
    // Writes the track at `time` (clamped by the caller); a missing track
    // leaves `out` as it was.
    virtual void EvaluateTrack(uint32_t track, float time, S_CAMERA_TRACK_SAMPLE* out) const = 0;
};

// Evaluates camera track `track` of the animation at `time`; false (out
// untouched) for a null animation or one that is not a camera animation.
bool EvaluateCameraTrack(const ICameraAnimation* animation, uint32_t track, float time, S_CAMERA_TRACK_SAMPLE* out);

// A G1A file seen as a camera animation: the type byte is the file's kind
// byte; G1A files carry no time unit, so their times are never normalised.
// Track t is entry t of group 0. Holds no reference: the owner keeps the
// animation alive.
class CG1ACameraAnimation final : public ICameraAnimation {
public:
    explicit CG1ACameraAnimation(const CG1AAnimation* animation) : m_animation(animation) {}
    uint8_t GetTypeByte() const override;
    uint8_t GetTimeUnit() const override { return 0; }
    float GetLength() const override;
    void EvaluateTrack(uint32_t track, float time, S_CAMERA_TRACK_SAMPLE* out) const override;

private:
    const CG1AAnimation* m_animation;
};

}  // namespace qmgl
