// What the effects laid over a body (ghost trails, ailments, Toriko parts,
// warps, splashes) share: finding the target of an 8-byte key with its
// opacity and visibility, reading a joint (turned half about Y for the
// mirrored side of the body), the surface basis of a ground normal, named
// handles, and the parts themselves (a handle, the attachment it follows
// and its fade).
//
// Thread rules: the effect manager's scheduler thread; handle creation and
// stepping take the effect mutex inside the handle helpers.
#pragma once
#include <cstdint>
#include <span>

#include "effect/control/default_attach_control_object.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/control/fade_controller.h"

namespace Character {
class CharacterObject;
}

namespace Effect {

class EffectDataResource;

// The category whose targets fade with the character's own opacity.
constexpr int16_t kBodyCharacterCategory = 1;

// The 8-byte key at the start of an attach record (zero for null).
AttachTargetKey ReadTargetKey(const void* attach);

struct BodyTarget {
    bool found = false;
    // Category 5: the event object's opacity; category 1: the character's;
    // any other category 0.
    float opacity = 0.0f;
    // IsTargetAvailable of the key.
    bool visible = false;
};
// Category 5 through the running cutscene, any other through the character
// manager.
BodyTarget FindBodyTarget(const AttachTargetKey& key);
// The character of a key (cutscene objects are not characters: null).
const Character::CharacterObject* FindBodyCharacter(const AttachTargetKey& key);

// The half turn about Y built from the single-precision sine and cosine of
// pi: rows (cos, 0, -sin, 0), (0, 1, 0, 0), (sin, 0, cos, 0), (0, 0, 0, 1).
const Math::Matrix44& HalfTurnY();
// The joint's world matrix, pre-multiplied by the half turn when mirrored.
// False, `out` untouched, when the target or the joint is not there (a
// model without that joint answers nothing, and the part stays put).
bool ReadBodyJoint(const AttachTargetKey& key, int32_t joint, bool mirrored, Math::Matrix44* out);
bool ReadCharacterJoint(const Character::CharacterObject& character, int32_t joint, Math::Matrix44* out);

// A basis whose Y row is the normal ((0, 1, 0) for a normal of length 0),
// with the position as its fourth row (w 1).
Math::Matrix44 SurfaceMatrix(const Math::Vector4& normal, const Math::Vector4& position);

// B(n) (a basis whose Y row is the normal, upright for a zero normal),
// then the half turn about Y when asked, then the world matrix; the
// translation row is replaced by `position` (w 1).
Math::Matrix44 GroundMatrix(const Math::Vector4& normal, bool halfTurn, const Math::Matrix44& world,
                            const Math::Vector4& position);


struct BodyPart {
    qmgl::CEffectHandle* handle = nullptr;
    Attachment attachment;
    FadeController fade;
};
using BodyParts = std::span<BodyPart>;

// Unbinds and releases every handle.
void ReleaseParts(BodyParts parts);
bool AnyPartRunning(BodyParts parts);
bool AnyPartHasHandle(BodyParts parts);
void BindParts(BodyParts parts);
void StopParts(BodyParts parts);
void MuteParts(BodyParts parts);
void ShowParts(BodyParts parts, bool shown);
void UpdateParts(BodyParts parts, float dt);
void PushParts(Graphics::RenderFrame* frame, EffectQueue queue, BodyParts parts);
// Identity into every instance, rewound and started.
void StartParts(BodyParts parts);
// Nothing without a handle; else the fade takes the target's visibility,
// the instances are shown at value >= threshold while visible, and unless
// stopped the fade steps with the opacity.
void FadePart(BodyPart& part, bool visible, float opacity, bool stopped);
// Whether the manager hides the effects laid over bodies this frame.
bool BodyEffectsHidden();

}  // namespace Effect
