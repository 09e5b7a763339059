#include "game/touch/script/touchmode_script_camera.h"

#include "act/model_motion_lookup.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "game/camera/camera_request.h"
#include "qmx/xml/xml_element.h"

namespace Game::Touchmode {
namespace {

using Animation::ReadScriptFloat;
using Animation::ReadScriptInt;
using Animation::ReadScriptString;
using Animation::ReadScriptVector;
using Animation::WriteScriptFloat;
using Animation::WriteScriptInt;
using Animation::WriteScriptString;
using Animation::WriteScriptVector;

// The running camera's view, when one runs while the script is read.
struct TouchCameraDefaults {
    bool running = false;
    Game::Camera::CameraOrbit orbit;
    TouchCameraDefaults() { running = Game::Camera::CameraManager::GetCurrentOrbit(&orbit); }
};

// The player, when it carries the camera motions the three view operations need.
Character::CharacterObject* TouchCameraPlayer(const ScriptOperateContext& context)
{
    Character::CharacterObject* player = context.GetPlayer();
    return player != nullptr && player->motionTable != nullptr ? player : nullptr;
}

void PostTouchCameraMove(ScriptOperateContext* context, int32_t selector, int32_t inConnect, int32_t returnType,
              int32_t interpType, float interpFrame, int32_t index, const Math::Vector4& value)
{
    Game::Camera::CameraCutPoint cut;
    cut.value = value;
    cut.duration = interpFrame * kScriptFrameSeconds;
    cut.curve = interpType;
    ScriptOperateContext::PostCameraCutPoint(context, selector, inConnect, returnType, index, cut);
}

Math::Vector4 TouchFourLanes(float value)
{
    return Math::Vector4{value, value, value, value};
}

}  // namespace

using SR = ScriptResource;

// "CameraDefault".
SR::ScriptCameraDefaultOperate::ScriptCameraDefaultOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptInt(element, "Initialize", &initialize);
    ReadScriptInt(element, "InConnect", &inConnect);
}
ScriptOperateBase* SR::ScriptCameraDefaultOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptCameraDefaultOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    if (!Fires(*context, time, step) || TouchCameraPlayer(*context) == nullptr)
        return;
    Game::Camera::CameraRequest request(Game::Camera::kCameraModeDefault);
    request.blendFromPrevious = inConnect != 0;
    request.restart = initialize != 0;
    context->cameraRequestId = Game::Camera::CameraManager::PostRequest(request);
}
void SR::ScriptCameraDefaultOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "Initialize", initialize);
    WriteScriptInt(element, "InConnect", inConnect);
}

// "CameraFixed".
SR::ScriptCameraFixedOperate::ScriptCameraFixedOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    const TouchCameraDefaults camera;
    if (camera.running) {
        eyePosition = camera.orbit.eye;
        atPosition = camera.orbit.target;
        fov = camera.orbit.fov * kScriptRadiansToDegrees;
        zrot = camera.orbit.roll;
    }
    ReadScriptInt(element, "BaseCoordinate", &baseCoordinate);
    ReadScriptInt(element, "InConnect", &inConnect);
    ReadScriptVector(element, "EyePosition", &eyePosition);
    ReadScriptVector(element, "AtPosition", &atPosition);
    ReadScriptFloat(element, "Fov", &fov);
    ReadScriptFloat(element, "Zrot", &zrot);
}
ScriptOperateBase* SR::ScriptCameraFixedOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptCameraFixedOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    if (!Fires(*context, time, step) || TouchCameraPlayer(*context) == nullptr)
        return;
    Game::Camera::CameraRequest request;
    int32_t id = Game::Camera::kAutomaticRequestId;
    request.InitFixed(id);
    request.matrix = context->SelectBase(baseCoordinate);
    request.orbit.eye = eyePosition;
    request.orbit.target = atPosition;
    request.orbit.fov = fov * kScriptDegreesToRadians;
    request.orbit.roll = zrot;
    request.blendFromPrevious = inConnect != 0;
    request.postEffectFlag = true;  // depth of field off
    context->cameraRequestId = Game::Camera::CameraManager::PostRequest(request);
}
void SR::ScriptCameraFixedOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "BaseCoordinate", baseCoordinate);
    WriteScriptInt(element, "InConnect", inConnect);
    WriteScriptInt(element, "ReturnType", returnType);
    WriteScriptVector(element, "EyePosition", eyePosition);
    WriteScriptVector(element, "AtPosition", atPosition);
    WriteScriptFloat(element, "Fov", fov);
    WriteScriptFloat(element, "Zrot", zrot);
}

// "CameraMotion".
SR::ScriptCameraMotionOperate::ScriptCameraMotionOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptString(element, "MotionName", &motionName);
    ReadScriptInt(element, "BaseCoordinate", &baseCoordinate);
    ReadScriptInt(element, "InConnect", &inConnect);
    ReadScriptInt(element, "ReturnType", &returnType);
}
ScriptOperateBase* SR::ScriptCameraMotionOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptCameraMotionOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    if (!Fires(*context, time, step) || context->GetPlayer() == nullptr)
        return;
    const Math::Matrix44 base = context->SelectBase(baseCoordinate);
    const Character::CharacterObject* player = TouchCameraPlayer(*context);
    if (player == nullptr)
        return;
    // A name the motions do not hold still posts the request, without a motion.
    const qmgl::ICameraAnimation* motion =
        Act::FindCharacterCameraMotion(player, motionName.c_str(), motionName.size());
    Game::Camera::CameraRequest request;
    request.InitMotion(motion, Game::Camera::kDefaultCameraMotionFrames);
    request.matrix = base;
    request.blendFromPrevious = inConnect != 0;
    request.onFinish = returnType;
    context->cameraRequestId = Game::Camera::CameraManager::PostRequest(request);
}
void SR::ScriptCameraMotionOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptString(element, "MotionName", motionName.c_str());
    WriteScriptInt(element, "BaseCoordinate", baseCoordinate);
    WriteScriptInt(element, "InConnect", inConnect);
    WriteScriptInt(element, "ReturnType", returnType);
}

// "CameraMoveEye" and "CameraMoveAt": InterpType and InterpFrame are not
// written back.
SR::ScriptCameraMoveEyeOperate::ScriptCameraMoveEyeOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    const TouchCameraDefaults camera;
    if (camera.running)
        eyePosition = camera.orbit.eye;
    ReadScriptInt(element, "BaseCharacter", &baseCharacter);
    ReadScriptInt(element, "InConnect", &inConnect);
    ReadScriptInt(element, "ReturnType", &returnType);
    ReadScriptVector(element, "EyePosition", &eyePosition);
    ReadScriptInt(element, "InterpType", &interpType);
    ReadScriptFloat(element, "InterpFrame", &interpFrame);
}
ScriptOperateBase* SR::ScriptCameraMoveEyeOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptCameraMoveEyeOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    if (InWindow(time, step) && context->GetPlayer() != nullptr)
        PostTouchCameraMove(context, baseCharacter, inConnect, returnType, interpType, interpFrame,
                 Game::Camera::kCutChannelEye, eyePosition);
}
void SR::ScriptCameraMoveEyeOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "BaseCharacter", baseCharacter);
    WriteScriptInt(element, "InConnect", inConnect);
    WriteScriptInt(element, "ReturnType", returnType);
    WriteScriptVector(element, "EyePosition", eyePosition);
}

SR::ScriptCameraMoveAtOperate::ScriptCameraMoveAtOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    const TouchCameraDefaults camera;
    if (camera.running)
        atPosition = camera.orbit.target;
    ReadScriptInt(element, "BaseCharacter", &baseCharacter);
    ReadScriptInt(element, "InConnect", &inConnect);
    ReadScriptInt(element, "ReturnType", &returnType);
    ReadScriptVector(element, "AtPosition", &atPosition);
    ReadScriptInt(element, "InterpType", &interpType);
    ReadScriptFloat(element, "InterpFrame", &interpFrame);
}
ScriptOperateBase* SR::ScriptCameraMoveAtOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptCameraMoveAtOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    if (InWindow(time, step) && context->GetPlayer() != nullptr)
        PostTouchCameraMove(context, baseCharacter, inConnect, returnType, interpType, interpFrame,
                 Game::Camera::kCutChannelTarget, atPosition);
}
void SR::ScriptCameraMoveAtOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "BaseCharacter", baseCharacter);
    WriteScriptInt(element, "InConnect", inConnect);
    WriteScriptInt(element, "ReturnType", returnType);
    WriteScriptVector(element, "AtPosition", atPosition);
}

// "CameraMoveFov" and "CameraMoveZrot": the angle in all four lanes, on the
// world base.
SR::ScriptCameraMoveFovOperate::ScriptCameraMoveFovOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    const TouchCameraDefaults camera;
    if (camera.running)
        fov = camera.orbit.fov * kScriptRadiansToDegrees;
    ReadScriptInt(element, "InConnect", &inConnect);
    ReadScriptInt(element, "ReturnType", &returnType);
    ReadScriptFloat(element, "Fov", &fov);
    ReadScriptInt(element, "InterpType", &interpType);
    ReadScriptFloat(element, "InterpFrame", &interpFrame);
}
ScriptOperateBase* SR::ScriptCameraMoveFovOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptCameraMoveFovOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    if (InWindow(time, step) && context->GetPlayer() != nullptr)
        PostTouchCameraMove(context, kScriptBaseWorld, inConnect, returnType, interpType, interpFrame,
                 Game::Camera::kCutChannelFov, TouchFourLanes(fov * kScriptDegreesToRadians));
}
void SR::ScriptCameraMoveFovOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "InConnect", inConnect);
    WriteScriptInt(element, "ReturnType", returnType);
    WriteScriptFloat(element, "Fov", fov);
}

SR::ScriptCameraMoveZrotOperate::ScriptCameraMoveZrotOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    const TouchCameraDefaults camera;
    if (camera.running)
        zrot = camera.orbit.roll;
    ReadScriptInt(element, "InConnect", &inConnect);
    ReadScriptInt(element, "ReturnType", &returnType);
    ReadScriptFloat(element, "Zrot", &zrot);
    ReadScriptInt(element, "InterpType", &interpType);
    ReadScriptFloat(element, "InterpFrame", &interpFrame);
}
ScriptOperateBase* SR::ScriptCameraMoveZrotOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptCameraMoveZrotOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    if (InWindow(time, step) && context->GetPlayer() != nullptr)
        PostTouchCameraMove(context, kScriptBaseWorld, inConnect, returnType, interpType, interpFrame,
                 Game::Camera::kCutChannelRoll, TouchFourLanes(zrot * kScriptDegreesToRadians));
}
void SR::ScriptCameraMoveZrotOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "InConnect", inConnect);
    WriteScriptInt(element, "ReturnType", returnType);
    WriteScriptFloat(element, "Zrot", zrot);
}

}  // namespace Game::Touchmode
