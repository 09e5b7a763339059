// Character::HeadLook: the player's head turning towards what the player
// is meant to look at (a point, a character's joint or along the camera
// view), held within 55 degrees of the animated head and eased in by 7.5 %
// of the remaining turn per frame. Beside it the joint overrides that hand
// two joint orientations of the player and the companion to the pose.
//
// Thread rules: update thread, after the motions have posed the model and
// before it is drawn.
#pragma once
#include <cstdint>

#include "character/character_handle.h"
#include "qmgl/core/math/math_types.h"

namespace Graphics {
struct ModelReference;
}

namespace Character {

class CharacterObject;

struct HeadLook {
    HeadLook() = default;
    HeadLook(const HeadLook&) = delete;
    HeadLook& operator=(const HeadLook&) = delete;
    ~HeadLook();

    CharacterHandle target;        // character to look at
    int32_t targetJoint = -1;      // its joint id to look at
    // Head orientation of the frame before; zero until the first frame.
    Math::Quaternion orientation{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 point{0.0f, 0.0f, 0.0f, 0.0f};  // refreshed from the target
    uint8_t usePoint = 0;          // look at point rather than the target
    uint8_t followCamera = 0;      // look along the camera view without a target

    // Per frame, for the player's character only.
    static void Update(HeadLook& headLook, CharacterObject& character);
    static void SetTarget(HeadLook& headLook, CharacterObject* character, int32_t joint);
    static void Clear(HeadLook& headLook);
};

// One entry of the pose's joint override list: mode 1 carries a position,
// mode 7 an orientation quaternion.
struct JointOverride {
    uint16_t joint = 0;
    uint8_t mode = 0;
    Math::Vector4 value{0.0f, 0.0f, 0.0f, 0.0f};
};

struct JointOverrideList {
    static constexpr int32_t kCapacity = 8;
    JointOverride records[kCapacity];
    int32_t count = 0;
    // False when the list is full.
    bool Add(uint16_t joint, uint8_t mode, const Math::Vector4& value);
};

// Hands the character's pose to `model` (model operation 14): its joint
// buffer's records when the buffer is bound to that model, with `overrides`
// as the records' edits.
void HandPoseToModel(CharacterObject& character, const Graphics::ModelReference& model,
                     const JointOverrideList& overrides);

// Per frame, for the player and the companion: the head (joint 17) from the
// neck (joint 18) while the motion asks for it, and the player's fixed
// per-type turn of joint 19 while the head looks at something.
void UpdateJointOverrides(HeadLook& headLook, CharacterObject& character, JointOverrideList& overrides);

// The head chain of `joint` (17 or 15) in world space: J15 x J13 x J10 x
// J9 x J2 x R x W (J17 in front unless `joint` is 15), or R x W when any of
// those joints is missing. R is the motion's root matrix, W the world.
Math::Matrix44 ComposeJointChain(const CharacterObject& character, int32_t joint);
// Row 0 = d; rows 1 and 2 from cross products with +Y (+Z when d.z is 0);
// translation (0, 0, 0, 1).
Math::Matrix44 BasisFromDirection(const Math::Vector4& d);

}  // namespace Character
