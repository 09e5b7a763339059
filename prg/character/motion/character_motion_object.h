// Character::CharacterMotionObject: a character's main motion player. On
// top of the motion object it lays an overlay motion over the whole body
// (at the main motion's phase, crossfading from the previous overlay),
// extracts root motion (joint 1's movement as a per-update displacement, a
// yaw change and a root matrix the character moves and turns by), stretches
// a turn motion's yaw to a wanted angle, and carries the joint-2 flags that
// choose the crossfade mask.
//
// Joint samples come through a sampler function (the engine's motion
// sampler by default) so that the root pass can run on any motion source.
//
// Thread rules: update thread only. Times in seconds, angles in radians.
#pragma once
#include <cstdint>

#include "character/motion/motion_objects.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CJointBuffer;
class CModelObject;
}  // namespace qmgl

namespace Character {

// One joint's local transform at a time.
struct JointSample {
    Math::Vector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
    Math::Quaternion rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 translation{0.0f, 0.0f, 0.0f, 0.0f};
};

// Samples `motion` for `jointId` at `time`; `skeleton` is the model's
// skeleton context. False when the motion has no track for the joint.
using JointSampler = bool (*)(const Animation::Motion* motion, const void* skeleton, float time, int32_t jointId,
                              int32_t jointMapIndex, int32_t trackSet, JointSample* out);

class CharacterMotionObject : public Animation::MotionObject {
public:
    // The joint root motion follows.
    static constexpr int32_t kRootJointId = 1;
    // Overlay weights below this become 0.
    static constexpr float kOverlayWeightFloor = 0.001f;
    // The cap of turn scaling.
    static constexpr float kMaxTurnScale = 4.0f;

    explicit CharacterMotionObject(qmgl::CJointBuffer* jointBuffer);
    qmgl::CJointBuffer* GetJointBuffer() const { return m_jointBuffer; }
    // The hold byte: while set the motion never counts as at its end.
    void SetHold(bool hold) { SetLoop(hold); }

    // Requests as the motion object's, keeping the joint-2 flag, root start
    // time and smooth root rotation on success.
    bool PlayMotion(const Animation::Motion* motion, bool joint2Flag, float blend, float rootStart, float start,
                    float speed, bool smoothRootRotation);
    bool PlayMotionByName(const char* name, size_t length, bool joint2Flag, float blend, float rootStart,
                          float start, float speed, bool smoothRootRotation);
    bool Play(int32_t index, bool joint2Flag, float blend, float rootStart, float start, float speed,
              bool smoothRootRotation);

    // The base step; a taken request moves the joint-2 flags along.
    bool ApplyPending() override;
    // The base update, then the overlay fade runs down by `blendStep`.
    bool Update(float blendStep, float playStep) override;

    void RequestOverlay(const Animation::Motion* motion, float fadeDuration, bool synced);
    // Makes a requested overlay current; the old one fades out (at once for
    // a fade of 0).
    bool ApplyPendingOverlay();
    void ApproachOverlayWeight(float target, float rate);
    // Requests the overlay motion of `overlay` (found by its clip name in
    // this object's package; nothing when absent) unless it already plays,
    // with a fade that follows the main layer: at least 2/3 s while the main
    // layer still blends, 0.4 s when the family changed over a current
    // overlay, cut to the rest of a main motion that does not loop (0 when
    // not cut and the phase is kept), 0 for a loop that chained this frame.
    // Then the weight approaches `weight` by a tenth. `currentRow` is the
    // main motion's row (null: it does not loop); the last float is unused.
    void SetOverlayMotion(const Animation::MotionRecord& overlay, const Animation::MotionParam* currentRow,
                          bool keepPhase, bool chained, bool stateChanged, float endTime, float position,
                          float weight, float unused = 0.0f);
    bool IsOverlayFading() const { return m_fadeProgress > 0.0f; }

    void SetRootAxisScale(const Math::Vector4& scale) { m_rootAxisScale = scale; }
    void SetTurnTarget(float angle)
    {
        m_turnTarget = angle;
        m_turnScaling = true;
    }
    void ClearTurnTarget()
    {
        m_turnTarget = 0.0f;
        m_turnScaling = false;
    }
    void SetRootAccumulationFrozen(bool frozen) { m_accumulationFrozen = frozen; }
    // The joint sampler (null: the engine's motion sampler).
    void SetJointSampler(JointSampler sampler);

    // The joint's local transform in the current motion at `time`, the
    // one sampler for every caller that needs one. False when idle, without
    // `out` or without a track for the joint.
    bool SampleJoint(JointSample* out, const void* skeleton, float time, int32_t jointId, int32_t jointMapIndex,
                     int32_t trackSet) const;

    // The joint buffer takes the model's first skeleton and its bind pose.
    // Nothing without a joint buffer.
    void BindSkeleton(qmgl::CModelObject* model);
    // Writes the main motion (crossfading from the blend source), the
    // previous and current overlays and the root overrides (joint 1 at the
    // origin, unrotated; joint 2's translation scaled) into the joint
    // buffer, from the bind pose up. Nothing when idle, without a bound
    // skeleton, or when the model's skeleton no longer matches the buffer.
    void ApplyToPose();

    // The root-motion pass over the model's skeleton context (`skeleton`;
    // null: none). Nothing when idle.
    void ComputeRootMotion(const void* skeleton);

    // Overlay state.
    const Animation::Motion* GetOverlay() const { return m_overlay; }
    const Animation::Motion* GetPreviousOverlay() const { return m_previousOverlay; }
    float GetOverlayWeight() const { return m_overlayWeight; }
    void SetOverlayWeight(float weight) { m_overlayWeight = weight; }
    float GetPreviousOverlayWeight() const { return m_previousOverlayWeight; }
    float GetFadeProgress() const { return m_fadeProgress; }
    float GetFadeRemaining() const { return m_fadeRemaining; }
    float GetOverlayTime() const { return m_overlayTime; }
    bool GetJoint2Flag() const { return m_joint2Current != 0; }
    bool GetPreviousJoint2Flag() const { return m_joint2Previous != 0; }
    float GetRootStartTime() const { return m_rootStart; }
    float GetPreviousTime() const { return m_previousTime; }
    const Math::Vector4& GetRootAxisScale() const { return m_rootAxisScale; }
    bool IsTurnScaling() const { return m_turnScaling; }
    float GetTurnTarget() const { return m_turnTarget; }
    bool IsSmoothRootRotation() const { return m_smoothRootRotation != 0; }

    // Root motion results.
    const Math::Matrix44& GetRootMatrix() const { return m_rootMatrix; }
    const Math::Vector4& GetAccumulatedRootTranslation() const { return m_accumulated; }
    const Math::Vector4& GetWholeDelta() const { return m_wholeDelta; }
    float GetRootDeltaYaw() const { return m_rootDeltaYaw; }
    float GetWholeYaw() const { return m_wholeYaw; }

    // The root's displacement over the last update (the root delta); the
    // move state's mode 6 moves by its length.
    Math::Vector4 rootDisplacement{0.0f, 0.0f, 0.0f, 0.0f};
    // Multiplies joint 2's translation in the pose: the character's motion
    // scale, which its spawn sets ((1, s, 1) for a type shorter by s).
    Math::Vector4 joint2TranslationScale{1.0f, 1.0f, 1.0f, 0.0f};

private:
    void KeepRequest(bool joint2Flag, float rootStart, bool smoothRootRotation);

    qmgl::CJointBuffer* m_jointBuffer;
    JointSampler m_sampler;
    const Animation::Motion* m_overlay = nullptr;
    const Animation::Motion* m_requestedOverlay = nullptr;
    const Animation::Motion* m_previousOverlay = nullptr;
    float m_overlayWeight = 0.0f;
    float m_overlayTime = 0.0f;
    float m_previousOverlayWeight = 0.0f;
    float m_previousOverlayTime = 0.0f;
    float m_fadeRemaining = 0.0f;
    float m_requestedFade = 0.0f;
    float m_fadeProgress = 0.0f;
    uint8_t m_overlayRequest = 0;
    uint8_t m_joint2Requested = 0;
    uint8_t m_joint2Current = 0;
    uint8_t m_joint2Previous = 0;
    uint8_t m_previousOverlaySynced = 0;
    uint8_t m_overlaySynced = 0;
    uint8_t m_requestedSynced = 0;
    float m_rootStart = 0.0f;
    float m_previousTime = 0.0f;
    Math::Vector4 m_accumulated{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Matrix44 m_rootMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    Math::Quaternion m_startRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Quaternion m_lastRootRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 m_wholeDelta{0.0f, 0.0f, 0.0f, 0.0f};
    float m_rootDeltaYaw = 1.0f;
    float m_wholeYaw = 1.0f;
    Math::Vector4 m_rootAxisScale{1.0f, 1.0f, 1.0f, 0.0f};
    float m_turnTarget = 0.0f;
    bool m_turnScaling = false;
    bool m_accumulationFrozen = false;
    uint8_t m_smoothRootRotation = 0;
};

}  // namespace Character
