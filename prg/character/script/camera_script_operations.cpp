#include "character/script/camera_script_operations.h"

#include <new>

#include "act/model_motion_lookup.h"
#include "game/camera/camera_manager.h"
#include "game/camera/camera_request.h"
#include "character/character_manager.h"
#include "character/script/script_services.h"
#include "qmgl/core/math/basis.h"
#include "qmgl/core/memory_allocator.h"
#include "qmx/xml/xml_element.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace Animation {
namespace {

constexpr float kScriptFramesToSeconds = 1.0f / 30.0f;
constexpr Math::Matrix44 kCameraScriptIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

template <class T>
ScriptOperateBase* CloneCameraOperation(const T& operation)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->Allocate(sizeof(T), &qmgl::kDefaultTag) : nullptr;
    if (memory == nullptr) {
        System::OnAllocationFailure();
        return nullptr;
    }
    return new (memory) T(operation);
}

Math::Vector4 AnchorOf(const Character::CharacterObject& character)
{
    const Math::Vector4& position = character.GetWorldMatrix().r[3];
    return Math::Vector4{position.x, position.y + kCameraAnchorHeight, position.z, position.w};
}

// The player's camera frame: turned by the player object's home position,
// at the player character's position. False without either.
bool PlayerFrame(Math::Matrix44* out, Math::Vector4* anchor)
{
    const PlayerScriptState* player = GetScriptServices().player;
    const Character::CharacterObject* playerCharacter = Character::GetPlayerCharacter();
    if (player == nullptr || playerCharacter == nullptr)
        return false;
    qmx::math::MakeBasisFromDirection(out, player->homePosition);
    out->r[3] = playerCharacter->GetWorldMatrix().r[3];
    out->r[3].w = 1.0f;
    if (anchor != nullptr)
        *anchor = AnchorOf(*playerCharacter);
    return true;
}

// The camera-dependent defaults, when a camera runs while a script is read.
struct CameraDefaults {
    bool running = false;
    Game::Camera::CameraOrbit orbit;
    CameraDefaults() { running = Game::Camera::CameraManager::GetCurrentOrbit(&orbit); }
};

void PostCutMove(Character::CharacterObject* character, int32_t fixType, int32_t baseKind,
                 int32_t inConnect, int32_t returnType, int32_t interpType, float interpFrame,
                 int32_t cutIndex, const Math::Vector4& value)
{
    Game::Camera::CameraCutPoint cut;
    cut.value = value;
    cut.duration = interpFrame * kScriptFramesToSeconds;
    cut.channel = cutIndex;
    cut.curve = interpType;
    PostCameraCutPoint(character, fixType, baseKind, inConnect, returnType, cutIndex, cut);
}

}  // namespace

void PostCameraCutPoint(Character::CharacterObject* character, int32_t fixType, int32_t baseKind,
                        int32_t connect, int32_t returnType, int32_t cutIndex,
                        const Game::Camera::CameraCutPoint& cutPoint)
{
    if (character == nullptr || cutIndex < 0 || cutIndex >= Game::Camera::kCameraCutPointCount)
        return;
    Game::Camera::CameraRequest request;
    request.InitCutMove(false);
    if (fixType == 0) {
        if (baseKind == 1)
            request.matrix = character->GetWorldMatrix();
        else if (baseKind == 2 && !PlayerFrame(&request.matrix, nullptr))
            request.matrix = kCameraScriptIdentity;
    } else if (fixType == 1) {
        request.attachCharacter = baseKind == 1 ? character : nullptr;
    } else {
        return;
    }
    request.blendFromPrevious = connect != 0;
    request.cutPoints[cutIndex] = cutPoint;
    request.cutPoints[cutIndex].channel = cutIndex;
    request.cutPointValid[cutIndex] = true;
    request.postEffectFlag = true;
    request.onFinish = returnType;
    request.collisionCheck = true;
    request.probeOrigin = AnchorOf(*character);
    Game::Camera::CameraManager::PostRequest(request);
}

using SR = ScriptResource;

// "CameraDefault".
SR::ScriptCameraDefaultOperate::ScriptCameraDefaultOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptInt(element, "Initialize", &initialize);
    ReadScriptInt(element, "InConnect", &inConnect);
    ReadScriptInt(element, "MustRequest", &mustRequest);
}
ScriptOperateBase* SR::ScriptCameraDefaultOperate::Clone() const
{
    return CloneCameraOperation(*this);
}
void SR::ScriptCameraDefaultOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (character == nullptr || !Fires(frame, delta))
        return;
    Game::Camera::CameraRequest request(Game::Camera::kCameraModeDefault);
    request.blendFromPrevious = inConnect != 0;
    request.restart = initialize != 0;
    Game::Camera::CameraManager::PostRequest(request);
}
void SR::ScriptCameraDefaultOperate::OnEnd(Character::CharacterObject* character)
{
    if (character == nullptr || mustRequest == 0 ||
        Game::Camera::CameraManager::GetCurrentMode() == Game::Camera::CameraManager::GetDefaultMode())
        return;
    Game::Camera::CameraRequest request(Game::Camera::kCameraModeDefault);
    request.blendFromPrevious = inConnect != 0;
    request.restart = initialize != 0;
    Game::Camera::CameraManager::PostRequest(request);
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
    const CameraDefaults camera;
    if (camera.running) {
        eyePosition = camera.orbit.eye;
        atPosition = camera.orbit.target;
        fov = camera.orbit.fov * kScriptRadiansToDegrees;
        zrot = camera.orbit.roll;
    }
    ReadScriptInt(element, "BaseCharacter", &baseCharacter);
    ReadScriptInt(element, "FixType", &fixType);
    ReadScriptInt(element, "InConnect", &inConnect);
    ReadScriptVector(element, "EyePosition", &eyePosition);
    ReadScriptVector(element, "AtPosition", &atPosition);
    ReadScriptFloat(element, "Fov", &fov);
    ReadScriptFloat(element, "Zrot", &zrot);
    ReadScriptInt(element, "IsCollision", &isCollision);
}
ScriptOperateBase* SR::ScriptCameraFixedOperate::Clone() const
{
    return CloneCameraOperation(*this);
}
void SR::ScriptCameraFixedOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (character == nullptr || !Fires(frame, delta))
        return;
    Game::Camera::CameraRequest request;
    int32_t id = Game::Camera::kAutomaticRequestId;
    request.InitFixed(id);
    if (fixType == 0) {
        request.probeOrigin = atPosition;
        if (baseCharacter == 1) {
            request.matrix = character->GetWorldMatrix();
            request.probeOrigin = AnchorOf(*character);
        } else if (baseCharacter == 2 && !PlayerFrame(&request.matrix, &request.probeOrigin)) {
            request.matrix = kCameraScriptIdentity;
            request.probeOrigin = atPosition;
        }
    } else {
        // Any other fix type follows the character.
        request.attachCharacter = baseCharacter == 1 ? character : nullptr;
        request.probeOrigin = AnchorOf(*character);
    }
    request.orbit.eye = eyePosition;
    request.orbit.target = atPosition;
    request.orbit.fov = fov * kScriptDegreesToRadians;
    request.orbit.roll = zrot * kScriptDegreesToRadians;
    request.blendFromPrevious = inConnect != 0;
    request.postEffectFlag = true;
    request.collisionCheck = isCollision != 0;
    Game::Camera::CameraManager::PostRequest(request);
}
void SR::ScriptCameraFixedOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "BaseCharacter", baseCharacter);
    WriteScriptInt(element, "FixType", fixType);
    WriteScriptInt(element, "InConnect", inConnect);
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
    ReadScriptInt(element, "BaseMatrix", &baseMatrix);
    ReadScriptInt(element, "InConnect", &inConnect);
    ReadScriptInt(element, "ReturnType", &returnType);
}
ScriptOperateBase* SR::ScriptCameraMotionOperate::Clone() const
{
    return CloneCameraOperation(*this);
}
void SR::ScriptCameraMotionOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (character == nullptr || character->motionTable == nullptr || !Fires(frame, delta))
        return;
    // A name the table does not hold still posts the request, without a motion.
    const qmgl::ICameraAnimation* motion =
        Act::FindCharacterCameraMotion(character, motionName.c_str(), motionName.size());
    Game::Camera::CameraRequest request;
    request.InitMotion(motion, Game::Camera::kDefaultCameraMotionFrames);
    request.matrix = baseMatrix != 0 ? character->GetWorldMatrix() : kCameraScriptIdentity;
    request.blendFromPrevious = inConnect != 0;
    request.onFinish = returnType;
    request.collisionCheck = true;
    request.probeOrigin = AnchorOf(*character);
    Game::Camera::CameraManager::PostRequest(request);
}
void SR::ScriptCameraMotionOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptString(element, "MotionName", motionName.c_str());
    WriteScriptInt(element, "BaseMatrix", baseMatrix);
    WriteScriptInt(element, "InConnect", inConnect);
    WriteScriptInt(element, "ReturnType", returnType);
}

// "CameraMoveEye".
SR::ScriptCameraMoveEyeOperate::ScriptCameraMoveEyeOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    const CameraDefaults camera;
    if (camera.running)
        eyePosition = camera.orbit.eye;
    ReadScriptInt(element, "BaseCharacter", &baseCharacter);
    ReadScriptInt(element, "FixType", &fixType);
    ReadScriptInt(element, "InConnect", &inConnect);
    ReadScriptInt(element, "ReturnType", &returnType);
    ReadScriptVector(element, "EyePosition", &eyePosition);
    ReadScriptInt(element, "InterpType", &interpType);
    ReadScriptFloat(element, "InterpFrame", &interpFrame);
}
ScriptOperateBase* SR::ScriptCameraMoveEyeOperate::Clone() const
{
    return CloneCameraOperation(*this);
}
void SR::ScriptCameraMoveEyeOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (character != nullptr && Fires(frame, delta))
        PostCutMove(character, fixType, baseCharacter, inConnect, returnType, interpType, interpFrame, 0,
                    eyePosition);
}
void SR::ScriptCameraMoveEyeOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "BaseCharacter", baseCharacter);
    WriteScriptInt(element, "FixType", fixType);
    WriteScriptInt(element, "InConnect", inConnect);
    WriteScriptInt(element, "ReturnType", returnType);
    WriteScriptVector(element, "EyePosition", eyePosition);
}

// "CameraMoveAt".
SR::ScriptCameraMoveAtOperate::ScriptCameraMoveAtOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    const CameraDefaults camera;
    if (camera.running)
        atPosition = camera.orbit.target;
    ReadScriptInt(element, "BaseCharacter", &baseCharacter);
    ReadScriptInt(element, "FixType", &fixType);
    ReadScriptInt(element, "InConnect", &inConnect);
    ReadScriptInt(element, "ReturnType", &returnType);
    ReadScriptVector(element, "AtPosition", &atPosition);
    ReadScriptInt(element, "InterpType", &interpType);
    ReadScriptFloat(element, "InterpFrame", &interpFrame);
}
ScriptOperateBase* SR::ScriptCameraMoveAtOperate::Clone() const
{
    return CloneCameraOperation(*this);
}
void SR::ScriptCameraMoveAtOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (character != nullptr && Fires(frame, delta))
        PostCutMove(character, fixType, baseCharacter, inConnect, returnType, interpType, interpFrame, 1,
                    atPosition);
}
void SR::ScriptCameraMoveAtOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "BaseCharacter", baseCharacter);
    WriteScriptInt(element, "FixType", fixType);
    WriteScriptInt(element, "InConnect", inConnect);
    WriteScriptInt(element, "ReturnType", returnType);
    WriteScriptVector(element, "AtPosition", atPosition);
}

// "CameraMoveFov".
SR::ScriptCameraMoveFovOperate::ScriptCameraMoveFovOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    const CameraDefaults camera;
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
    return CloneCameraOperation(*this);
}
void SR::ScriptCameraMoveFovOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (character == nullptr || !Fires(frame, delta))
        return;
    const float radians = fov * kScriptDegreesToRadians;
    PostCutMove(character, 0, 0, inConnect, returnType, interpType, interpFrame, 2,
                Math::Vector4{radians, radians, radians, radians});
}
void SR::ScriptCameraMoveFovOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "InConnect", inConnect);
    WriteScriptInt(element, "ReturnType", returnType);
    WriteScriptFloat(element, "Fov", fov);
}

// "CameraMoveZrot".
SR::ScriptCameraMoveZrotOperate::ScriptCameraMoveZrotOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    const CameraDefaults camera;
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
    return CloneCameraOperation(*this);
}
void SR::ScriptCameraMoveZrotOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (character == nullptr || !Fires(frame, delta))
        return;
    const float radians = zrot * kScriptDegreesToRadians;
    PostCutMove(character, 0, 0, inConnect, returnType, interpType, interpFrame, 3,
                Math::Vector4{radians, radians, radians, radians});
}
void SR::ScriptCameraMoveZrotOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "InConnect", inConnect);
    WriteScriptInt(element, "ReturnType", returnType);
    WriteScriptFloat(element, "Zrot", zrot);
}

}  // namespace Animation
