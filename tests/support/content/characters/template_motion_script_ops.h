// The operations a person's motion scripts hold beyond their sounds: what
// the slide of a door does to her face, her head and her player flags while
// the touch plays it, and how a hit's damage motion frames her.
#pragma once
#include <string>

namespace testsupport::template_motion_scripts {

// The operations of the door slide of the model `modelName` (its folder
// name), as "Animation" children: her face plays her talking mouth as a
// named face motion and asks for an expression that resets when the slide
// ends; her head stops following what it looks at until then; the player's
// avoid and camera flags are held off; a step sounds at the doorway.
std::string DoorSlideOperations(const char* modelName);

// The camera work of a person's light damage motion (a second long), as
// "Animation" children: a fixed view of her from ahead as the hit lands,
// the eye, target, field of view and roll moving from it, then her camera
// motion `cameraMotion` from where she stands, and the default camera back
// before the motion ends (and, should it not be yet, as the motion ends).
std::string DamageCameraOperations(const char* cameraMotion);

}  // namespace testsupport::template_motion_scripts
