// The operations a person's motion scripts hold beyond their sounds: what
// the slide of a door does to her face, her head and her player flags while
// the touch plays it.
#pragma once
#include <string>

namespace testsupport::template_motion_scripts {

// The operations of the door slide of the model `modelName` (its folder
// name), as "Animation" children: her face plays her talking mouth as a
// named face motion and asks for an expression that resets when the slide
// ends; her head stops following what it looks at until then; the player's
// avoid and camera flags are held off; a step sounds at the doorway.
std::string DoorSlideOperations(const char* modelName);

}  // namespace testsupport::template_motion_scripts
