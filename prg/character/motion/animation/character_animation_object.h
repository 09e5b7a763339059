// Character::CharacterAnimationObject: a character's main animation
// object. Beyond the animation object it takes motions by motion key (and
// re-resolves a keyed loop at its loop point, so that a changed state picks
// its variant), starts at a fraction of the motion's length, hands root
// settings (axis scale, turn target) to the character motion object, and
// has its own frame step, which keeps the clock in step with an overlay and
// ends act links with their motions.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "character/motion/animation/animation_object.h"
#include "qmgl/core/math/math_types.h"

namespace Character {

class CharacterMotionObject;

class CharacterAnimationObject : public Animation::AnimationObject {
public:
    // The blend of a keyed loop that changes motion at its loop point.
    static constexpr float kKeyedSwitchBlend = 12.0f / 30.0f;
    // Overlay steps closer than this to the plain step are not corrected.
    static constexpr float kOverlayStepTolerance = 3.3333333e-4f;
    // Parameter-row flags.
    static constexpr uint32_t kGraspMotionFlag = 0x8;
    static constexpr uint32_t kJoint2Flag = 0x80000;

    // The base, then the root settings, key and start fraction reset.
    void ClearPendingSource() override;
    // The base; a started motion's root kind 3 becomes 4 when its joint-2
    // flag differs from the playing clip's.
    bool Update(CharacterObject* character, Animation::MotionObject* motionObject,
                Animation::MotionStep* out) override;
    // Hands the clip with its root start, joint-2 flag and smooth rotation
    // to a character motion object, and the root settings.
    bool StartMotion(bool started, Animation::MotionObject* source, Animation::MotionObject* target,
                     int32_t rootMotionKind) override;

    void PlayNamedMotion(CharacterObject* character, int32_t key, int32_t rootMotionKind, float startPos,
                         float speed, float blendTime);
    void QueueNamedMotion(CharacterObject* character, int32_t key, int32_t rootMotionKind, float startPos,
                          float speed, float blendTime);
    void PlayNamedMotionAt(CharacterObject* character, int32_t key, float startFraction, int32_t rootMotionKind,
                           float speed, float blendTime);
    // The follow-up of the current motion when its id is above 0.
    void PlayNextMotion(int32_t rootMotionKind, float startPos, float speed, float blendTime);
    int32_t GetMotionKey() const { return m_motionKey; }
    float GetStartFraction() const { return m_startFraction; }

    void SetRootAxisScale(const Math::Vector4& scale, bool keep);
    void SetUniformRootAxisScale(float scale, bool keep);
    void ResetRootAxisScale();
    void SetTurnTarget(float value, bool keep);
    void ClearTurnTarget();
    const Math::Vector4& GetRootAxisScale() const { return m_rootAxisScale; }
    bool IsTurnTargetSet() const { return m_turnTargetSet; }
    bool IsKeepingRootSettings() const { return m_keepRootSettings; }

    // The frame step of a character (one sub-step; the rest of a step cut
    // short by a motion change runs as a further call).
    void UpdateForCharacter(float dt, CharacterObject* character, CharacterMotionObject* motionObject,
                            Animation::MotionStep* out);

    // The events of the running motion in this sub-step (position before
    // it, `advance` its advance): the start's row flags, motion sounds,
    // effects, and the attack window on the player and the companion (not
    // while the character is frozen). An event at t fires when
    // position < t <= position + advance.
    void UpdateMotionEvents(bool started, float advance, CharacterObject* character);

    // While the current motion comes from a source character: the landing
    // effect that the source's type and motion time.
    void CheckPairedLandingEffect(bool started, float advance, CharacterObject* character);

    // The player's overlay family for this sub-step (state values of the
    // player object, its ground and its main motion choose it; see
    // overlayState). Nothing for characters other than the player.
    void UpdateOverlay(CharacterObject* character, int32_t previousId);

    // The overlay family chosen last: 0 none, 1/2 side positive/negative,
    // 3 level, 4-6 conditions A-C, 7/8 marked slope up/down, 9/10 slope
    // up/down.
    int32_t overlayState = 0;
    bool clothHeld = false;
    bool figureFlag = false;
    int32_t interactionWindowState = 0;
    bool companionArmed = false;
    bool lookAtHeld = false;

private:
    void KeyedRequest(CharacterObject* character, int32_t key, int32_t rootMotionKind, float startPos, float speed,
                      bool waitForEnd, float blendTime);
    // The fixed events of the character's type for the current motion.
    void RunScriptedEvents(CharacterObject* character, float advance, bool started);
    // The cloth and look-at holds of types 1, 3 and 18 (part of the above).
    void RunHoldEvents(CharacterObject* character, float advance, bool started);
    // The attack window step of UpdateMotionEvents: p the position before
    // the sub-step, a its advance.
    void RunAttackWindow(CharacterObject* character, const Animation::MotionParam& row, float p, float a);
    void EndActLink(CharacterObject* character);

    int32_t m_motionKey = -1;
    float m_startFraction = -1.0f;
    Math::Vector4 m_rootAxisScale{1.0f, 1.0f, 1.0f, 0.0f};
    float m_turnTarget = 0.0f;
    bool m_turnTargetSet = false;
    bool m_keepRootSettings = false;
};

}  // namespace Character
