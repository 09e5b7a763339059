#include "character/script/camera_script_fields.h"

#include "character/script/script_operate_base.h"
#include "character/camera/camera_services.h"
#include "character/camera/camera_request.h"
#include "qmx/xml/xml_element.h"

namespace Animation {
namespace {

// The attribute of each cut channel's value.
constexpr const char* kScriptCamChannelAttribute[Game::Camera::kCameraCutPointCount] = {"EyePosition", "AtPosition",
                                                                                         "Fov", "Zrot"};

// The running camera's view, when one runs while a script is read.
struct ScriptCamRunningView {
    bool running = false;
    Game::Camera::CameraOrbit orbit;
    ScriptCamRunningView() { running = Character::GetCameraOrbit(&orbit); }

    Math::Vector4 Point(int32_t channel) const
    {
        return channel == Game::Camera::kCutChannelEye ? orbit.eye : orbit.target;
    }
    // In degrees, as the attributes take the angles.
    float Angle(int32_t channel) const
    {
        return (channel == Game::Camera::kCutChannelFov ? orbit.fov : orbit.roll) * kScriptRadiansToDegrees;
    }
};

}  // namespace

void ScriptCameraDefaultFields::ReadDefault(const qmx::xml::CElement& element)
{
    ReadScriptInt(element, "Initialize", &initialize);
    ReadScriptInt(element, "InConnect", &inConnect);
}

void ScriptCameraDefaultFields::WriteDefault(qmx::xml::CElement element) const
{
    WriteScriptInt(element, "Initialize", initialize);
    WriteScriptInt(element, "InConnect", inConnect);
}

int32_t ScriptCameraDefaultFields::PostDefault() const
{
    Game::Camera::CameraRequest request(Game::Camera::kCameraModeDefault);
    request.blendFromPrevious = inConnect != 0;
    request.restart = initialize != 0;
    return Character::PostCameraRequest(request);
}

void ScriptCameraViewFields::ReadView(const qmx::xml::CElement& element, bool rollInDegrees)
{
    const ScriptCamRunningView camera;
    if (camera.running) {
        eyePosition = camera.orbit.eye;
        atPosition = camera.orbit.target;
        fov = camera.Angle(Game::Camera::kCutChannelFov);
        zrot = rollInDegrees ? camera.Angle(Game::Camera::kCutChannelRoll) : camera.orbit.roll;
    }
    ReadScriptVector(element, "EyePosition", &eyePosition);
    ReadScriptVector(element, "AtPosition", &atPosition);
    ReadScriptFloat(element, "Fov", &fov);
    ReadScriptFloat(element, "Zrot", &zrot);
}

void ScriptCameraViewFields::WriteView(qmx::xml::CElement element) const
{
    WriteScriptVector(element, "EyePosition", eyePosition);
    WriteScriptVector(element, "AtPosition", atPosition);
    WriteScriptFloat(element, "Fov", fov);
    WriteScriptFloat(element, "Zrot", zrot);
}

void ScriptCameraViewFields::InitFixedRequest(Game::Camera::CameraRequest* request, int32_t inConnect,
                                              bool rollInDegrees) const
{
    int32_t id = Game::Camera::kAutomaticRequestId;
    request->InitFixed(id);
    request->orbit.eye = eyePosition;
    request->orbit.target = atPosition;
    request->orbit.fov = fov * kScriptDegreesToRadians;
    request->orbit.roll = rollInDegrees ? zrot * kScriptDegreesToRadians : zrot;
    request->blendFromPrevious = inConnect != 0;
    request->postEffectFlag = true;
}

void ScriptCameraLinkFields::ReadLink(const qmx::xml::CElement& element)
{
    ReadScriptInt(element, "InConnect", &inConnect);
    ReadScriptInt(element, "ReturnType", &returnType);
}

void ScriptCameraLinkFields::WriteLink(qmx::xml::CElement element) const
{
    WriteScriptInt(element, "InConnect", inConnect);
    WriteScriptInt(element, "ReturnType", returnType);
}

void ScriptCameraLinkFields::InitMotionRequest(Game::Camera::CameraRequest* request,
                                               const qmgl::ICameraAnimation* motion, const Math::Matrix44& base) const
{
    request->InitMotion(motion, Game::Camera::kDefaultCameraMotionFrames);
    request->matrix = base;
    request->blendFromPrevious = inConnect != 0;
    request->onFinish = returnType;
}

void ScriptCameraMoveFields::ReadMove(const qmx::xml::CElement& element)
{
    ReadLink(element);
    ReadScriptInt(element, "InterpType", &interpType);
    ReadScriptFloat(element, "InterpFrame", &interpFrame);
}

void ScriptCameraMoveFields::FillMove(Game::Camera::CameraCutPoint* cut, int32_t channel,
                                      const Math::Vector4& value) const
{
    cut->value = value;
    cut->duration = interpFrame * kScriptFramesToSeconds;
    cut->channel = channel;
    cut->curve = interpType;
}

void ScriptCameraMoveFields::ReadPoint(const qmx::xml::CElement& element, int32_t channel, int32_t* baseCharacter,
                                       Math::Vector4* position)
{
    const ScriptCamRunningView camera;
    if (camera.running)
        *position = camera.Point(channel);
    ReadScriptInt(element, "BaseCharacter", baseCharacter);
    ReadMove(element);
    ReadScriptVector(element, kScriptCamChannelAttribute[channel], position);
}

void ScriptCameraMoveFields::WritePoint(qmx::xml::CElement element, int32_t channel, int32_t baseCharacter,
                                        const int32_t* fixType, const Math::Vector4& position) const
{
    WriteScriptInt(element, "BaseCharacter", baseCharacter);
    if (fixType != nullptr)
        WriteScriptInt(element, "FixType", *fixType);
    WriteLink(element);
    WriteScriptVector(element, kScriptCamChannelAttribute[channel], position);
}

void ScriptCameraMoveFields::ReadAngle(const qmx::xml::CElement& element, int32_t channel, float* degrees)
{
    const ScriptCamRunningView camera;
    if (camera.running)
        *degrees = camera.Angle(channel);
    ReadMove(element);
    ReadScriptFloat(element, kScriptCamChannelAttribute[channel], degrees);
}

void ScriptCameraMoveFields::WriteAngle(qmx::xml::CElement element, int32_t channel, float degrees) const
{
    WriteLink(element);
    WriteScriptFloat(element, kScriptCamChannelAttribute[channel], degrees);
}

void ScriptCameraMoveFields::FillAngle(Game::Camera::CameraCutPoint* cut, int32_t channel, float degrees) const
{
    const float radians = degrees * kScriptDegreesToRadians;
    FillMove(cut, channel, Math::Vector4{radians, radians, radians, radians});
}

void ScriptCameraMoveEyeFields::ReadEye(const qmx::xml::CElement& element)
{
    ReadPoint(element, Game::Camera::kCutChannelEye, &baseCharacter, &eyePosition);
}
void ScriptCameraMoveEyeFields::WriteEye(qmx::xml::CElement element, const int32_t* fixType) const
{
    WritePoint(element, Game::Camera::kCutChannelEye, baseCharacter, fixType, eyePosition);
}
void ScriptCameraMoveEyeFields::FillCutPoint(Game::Camera::CameraCutPoint* cut) const
{
    FillMove(cut, Game::Camera::kCutChannelEye, eyePosition);
}

void ScriptCameraMoveAtFields::ReadAt(const qmx::xml::CElement& element)
{
    ReadPoint(element, Game::Camera::kCutChannelTarget, &baseCharacter, &atPosition);
}
void ScriptCameraMoveAtFields::WriteAt(qmx::xml::CElement element, const int32_t* fixType) const
{
    WritePoint(element, Game::Camera::kCutChannelTarget, baseCharacter, fixType, atPosition);
}
void ScriptCameraMoveAtFields::FillCutPoint(Game::Camera::CameraCutPoint* cut) const
{
    FillMove(cut, Game::Camera::kCutChannelTarget, atPosition);
}

void ScriptCameraMoveFovFields::ReadFov(const qmx::xml::CElement& element)
{
    ReadAngle(element, Game::Camera::kCutChannelFov, &fov);
}
void ScriptCameraMoveFovFields::WriteFov(qmx::xml::CElement element) const
{
    WriteAngle(element, Game::Camera::kCutChannelFov, fov);
}
void ScriptCameraMoveFovFields::FillCutPoint(Game::Camera::CameraCutPoint* cut) const
{
    FillAngle(cut, Game::Camera::kCutChannelFov, fov);
}

void ScriptCameraMoveZrotFields::ReadZrot(const qmx::xml::CElement& element)
{
    ReadAngle(element, Game::Camera::kCutChannelRoll, &zrot);
}
void ScriptCameraMoveZrotFields::WriteZrot(qmx::xml::CElement element) const
{
    WriteAngle(element, Game::Camera::kCutChannelRoll, zrot);
}
void ScriptCameraMoveZrotFields::FillCutPoint(Game::Camera::CameraCutPoint* cut) const
{
    FillAngle(cut, Game::Camera::kCutChannelRoll, zrot);
}

bool InitScriptCutMove(Game::Camera::CameraRequest* request, int32_t connect, int32_t returnType, int32_t index,
                       const Game::Camera::CameraCutPoint& cut)
{
    if (index < 0 || index >= Game::Camera::kCameraCutPointCount)
        return false;
    // Unforced, so that the moves of one frame add to one pending request.
    request->InitCutMove(false);
    request->blendFromPrevious = connect != 0;
    request->cutPoints[index] = cut;
    request->cutPoints[index].channel = index;
    request->cutPointValid[index] = true;
    request->postEffectFlag = true;  // depth of field off while it runs
    request->onFinish = returnType;
    return true;
}

}  // namespace Animation
