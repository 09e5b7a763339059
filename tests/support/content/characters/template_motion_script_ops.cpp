#include "support/content/characters/template_motion_script_ops.h"

#include "support/content/world/template_stage_layout.h"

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

// The finish the moves and the camera motion ask for: the default camera,
// blended from theirs.
constexpr char kFinishDefaultBlend[] = "3";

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

std::string DamageCameraOperations(const char* cameraMotion)
{
    const std::string link = std::string(" InConnect=\"1\" ReturnType=\"") + kFinishDefaultBlend + "\"";
    const std::string move = link + " InterpType=\"0\" InterpFrame=\"8\"";
    std::string text;
    // Frames of the script's 1/30 s clock; the views in her own frame
    // (BaseCharacter 1): ahead of her (+z) at head height, looking at her
    // chest.
    text += "<CameraFixed TargetFrame=\"1\" FixType=\"0\" BaseCharacter=\"1\" InConnect=\"1\" IsCollision=\"1\""
            " EyePosition=\"0 150 220 1\" AtPosition=\"0 110 0 1\" Fov=\"50\" Zrot=\"0\"/>";
    text += "<CameraMoveEye TargetFrame=\"6\" FixType=\"0\" BaseCharacter=\"1\" EyePosition=\"60 160 200 1\"" + move +
            "/>";
    text += "<CameraMoveAt TargetFrame=\"6\" FixType=\"0\" BaseCharacter=\"1\" AtPosition=\"0 120 0 1\"" + move + "/>";
    text += "<CameraMoveFov TargetFrame=\"6\" Fov=\"45\"" + move + "/>";
    text += "<CameraMoveZrot TargetFrame=\"6\" Zrot=\"4\"" + move + "/>";
    text += std::string("<CameraMotion TargetFrame=\"16\" MotionName=\"") + cameraMotion + "\" BaseMatrix=\"1\"" + link +
            "/>";
    text += "<CameraDefault TargetFrame=\"24\" Initialize=\"0\" InConnect=\"1\" MustRequest=\"1\"/>";
    return text;
}

}  // namespace testsupport::template_motion_scripts
