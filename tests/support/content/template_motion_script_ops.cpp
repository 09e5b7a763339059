#include "support/content/template_motion_script_ops.h"

#include "support/content/template_stage_layout.h"

namespace testsupport::template_motion_scripts {
namespace {

// The face motion: the person's own talking mouth (only DIZ's package holds
// one; another person's request finds nothing and plays nothing).
constexpr char kFaceMotionSuffix[] = ".face0200";
// An expression by index (its motion "0010"), reset to neutral at the end.
constexpr char kFacialType[] = "1";
// The step she takes into the slide sounds at the doorway: the one sound of
// the foot bank, placed in the world.
constexpr char kStepSound[] = "FileId=\"2\" SeId=\"0\"";

}  // namespace

std::string DoorSlideOperations(const char* modelName)
{
    std::string text;
    text += "<FacialMotion TargetFrame=\"1\" MotionName=\"" + std::string(modelName) + kFaceMotionSuffix +
            "\" FadeinFrame=\"6\" Loop=\"0\"/>";
    text += std::string("<FacialType TargetFrame=\"20\" FacialType=\"") + kFacialType +
            "\" FadeinFrame=\"6\" ResetOnEnd=\"1\"/>";
    text += "<HeadControl TargetFrame=\"1\" IsActive=\"0\" Loop=\"0\"/>";
    text += "<PlayerAvoidFlag TargetFrame=\"1\" IsActive=\"0\"/>";
    text += "<PlayerCameraFlag TargetFrame=\"1\" IsActive=\"0\"/>";
    const template_stage::Point& door = template_stage::kDoor;
    text += std::string("<SeRequest3D TargetFrame=\"10\" ") + kStepSound + " Position=\"" + std::to_string(door.x) +
            " " + std::to_string(door.y) + " " + std::to_string(door.z) + " 1\"/>";
    return text;
}

}  // namespace testsupport::template_motion_scripts
