// The joint masks of motion blending: 500 bytes indexed by the
// skeleton-wide joint id, each telling the pose blend what to do with that
// joint: kJointKeep leaves it, kJointReplace takes the motion's scale,
// rotation and translation, kJointBlend moves towards the motion by the
// weight. Any other byte keeps the joint.
//
// Thread rules: the tables are constant, except the joint-2 crossfade mask
// (rewritten by its one user on the update thread before each use) and the
// blend-mode-3 mask (filled when the first blend layer is built, during
// single-threaded character creation).
#pragma once
#include <cstdint>

namespace Character {

constexpr uint8_t kJointKeep = 1;
constexpr uint8_t kJointReplace = 2;
constexpr uint8_t kJointBlend = 3;

enum class JointMask : int32_t {
    kCrossfade,        // every crossfade between two motions
    kJoint2Crossfade,  // crossfades where the joint-2 flag changed
    kOverlay,          // overlay motions: every joint blends
    kBlendMode0,
    kBlendMode1,
    kBlendMode3,
    kBlendMode4,
};

// The mask's 500 bytes; the mode-3 mask is empty (all 0) until built.
const uint8_t* GetJointMask(JointMask mask);
// The mask of a blend layer's mode (0, 1, 3 or 4), null for any other mode.
const uint8_t* GetBlendModeMask(int32_t mode);
// Rewrites joint 2 of the joint-2 crossfade mask (keep when `keepJoint2`,
// else replace) and answers the mask.
const uint8_t* PrepareJoint2CrossfadeMask(bool keepJoint2);
// Fills the mode-3 mask the first time only; answers whether it filled it.
bool BuildBlendMode3Mask();
bool IsBlendMode3MaskBuilt();

}  // namespace Character
