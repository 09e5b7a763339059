#include "character/script/camera_script_operations.h"

#include "character/act/model_motion_lookup.h"
#include "character/camera/camera_services.h"
#include "character/camera/camera_request.h"
#include "character/character_manager.h"
#include "character/script/script_services.h"
#include "qmgl/core/math/basis.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmx/xml/xml_element.h"
#include "system/memory/arenas.h"

namespace Animation {
namespace {

constexpr Math::Matrix44 kCameraScriptIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
// CameraFixed's "Zrot" is degrees here, like its "Fov".
constexpr bool kAnimationFixedRollInDegrees = true;

Math::Vector4 AnchorOf(const Character::CharacterObject& character)
{
    const Math::Vector4& position = character.GetWorldMatrix().r[3];
    return Math::Vector4{position.x, position.y + kCameraAnchorHeight, position.z, position.w};
}

// The player's camera frame: turned by the player object's home position,
// at the player character's position. False without either. The home
// position is a place, so only its direction counts: at its own length the
// frame's axes would stretch the camera's offsets by its distance from the
// origin. A home at the origin has no direction and turns nothing (+z).
bool PlayerFrame(Math::Matrix44* out, Math::Vector4* anchor)
{
    const PlayerScriptState* player = GetScriptServices().player;
    const Character::CharacterObject* playerCharacter = Character::GetPlayerCharacter();
    if (player == nullptr || playerCharacter == nullptr)
        return false;
    const Math::Vector4& home = player->homePosition;
    Math::Vector4 direction{home.x, home.y, home.z, 0.0f};
    if (Math::Vector3Dot(direction, direction) < Math::kNormalizeEpsilon)
        direction = Math::UnitZ();
    Math::Vector3NormalizeSafe(&direction, direction);
    qmx::math::MakeBasisFromDirection(out, direction);
    out->r[3] = playerCharacter->GetWorldMatrix().r[3];
    out->r[3].w = 1.0f;
    if (anchor != nullptr)
        *anchor = AnchorOf(*playerCharacter);
    return true;
}

// A move's cut point, posted on the base its kinds choose.
template <class Move>
void PostCutMove(Character::CharacterObject* character, int32_t fixType, int32_t baseKind, const Move& move)
{
    Game::Camera::CameraCutPoint cut;
    move.FillCutPoint(&cut);
    PostCameraCutPoint(character, fixType, baseKind, move.inConnect, move.returnType, cut.channel, cut);
}

}  // namespace

void PostCameraCutPoint(Character::CharacterObject* character, int32_t fixType, int32_t baseKind,
                        int32_t connect, int32_t returnType, int32_t cutIndex,
                        const Game::Camera::CameraCutPoint& cutPoint)
{
    if (character == nullptr || (fixType != 0 && fixType != 1))
        return;
    Game::Camera::CameraRequest request;
    if (!InitScriptCutMove(&request, connect, returnType, cutIndex, cutPoint))
        return;
    if (fixType == 1)
        request.attachCharacter = baseKind == 1 ? character : nullptr;
    else if (baseKind == 1)
        request.matrix = character->GetWorldMatrix();
    else if (baseKind == 2 && !PlayerFrame(&request.matrix, nullptr))
        request.matrix = kCameraScriptIdentity;
    request.collisionCheck = true;
    request.probeOrigin = AnchorOf(*character);
    Character::PostCameraRequest(request);
}

using SR = ScriptResource;

// "CameraDefault".
SR::ScriptCameraDefaultOperate::ScriptCameraDefaultOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadDefault(element);
    ReadScriptInt(element, "MustRequest", &mustRequest);
}
ScriptOperateBase* SR::ScriptCameraDefaultOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptCameraDefaultOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (character != nullptr && Fires(frame, delta))
        PostDefault();
}
void SR::ScriptCameraDefaultOperate::OnEnd(Character::CharacterObject* character)
{
    if (character != nullptr && mustRequest != 0 &&
        Character::GetCameraMode() != Character::GetDefaultCameraMode())
        PostDefault();
}
void SR::ScriptCameraDefaultOperate::WriteXml(qmx::xml::CElement parent) const
{
    WriteDefault(BeginXml(parent));
}

// "CameraFixed".
SR::ScriptCameraFixedOperate::ScriptCameraFixedOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadView(element, kAnimationFixedRollInDegrees);
    ReadScriptInt(element, "BaseCharacter", &baseCharacter);
    ReadScriptInt(element, "FixType", &fixType);
    ReadScriptInt(element, "InConnect", &inConnect);
    ReadScriptInt(element, "IsCollision", &isCollision);
}
ScriptOperateBase* SR::ScriptCameraFixedOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptCameraFixedOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (character == nullptr || !Fires(frame, delta))
        return;
    Game::Camera::CameraRequest request;
    InitFixedRequest(&request, inConnect, kAnimationFixedRollInDegrees);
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
    request.collisionCheck = isCollision != 0;
    Character::PostCameraRequest(request);
}
void SR::ScriptCameraFixedOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "BaseCharacter", baseCharacter);
    WriteScriptInt(element, "FixType", fixType);
    WriteScriptInt(element, "InConnect", inConnect);
    WriteView(element);
}

// "CameraMotion".
SR::ScriptCameraMotionOperate::ScriptCameraMotionOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptString(element, "MotionName", &motionName);
    ReadScriptInt(element, "BaseMatrix", &baseMatrix);
    ReadLink(element);
}
ScriptOperateBase* SR::ScriptCameraMotionOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptCameraMotionOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (character == nullptr || character->motionTable == nullptr || !Fires(frame, delta))
        return;
    // A name the table does not hold still posts the request, without a motion.
    const qmgl::ICameraAnimation* motion =
        Act::FindCharacterCameraMotion(character, motionName.c_str(), motionName.size());
    Game::Camera::CameraRequest request;
    InitMotionRequest(&request, motion, baseMatrix != 0 ? character->GetWorldMatrix() : kCameraScriptIdentity);
    request.collisionCheck = true;
    request.probeOrigin = AnchorOf(*character);
    Character::PostCameraRequest(request);
}
void SR::ScriptCameraMotionOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptString(element, "MotionName", motionName.c_str());
    WriteScriptInt(element, "BaseMatrix", baseMatrix);
    WriteLink(element);
}

// "CameraMoveEye" and "CameraMoveAt": on the base of their fix type and
// base kind.
SR::ScriptCameraMoveEyeOperate::ScriptCameraMoveEyeOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadEye(element);
    ReadScriptInt(element, "FixType", &fixType);
}
ScriptOperateBase* SR::ScriptCameraMoveEyeOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptCameraMoveEyeOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (Fires(frame, delta))
        PostCutMove(character, fixType, baseCharacter, *this);
}
void SR::ScriptCameraMoveEyeOperate::WriteXml(qmx::xml::CElement parent) const
{
    WriteEye(BeginXml(parent), &fixType);
}

SR::ScriptCameraMoveAtOperate::ScriptCameraMoveAtOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadAt(element);
    ReadScriptInt(element, "FixType", &fixType);
}
ScriptOperateBase* SR::ScriptCameraMoveAtOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptCameraMoveAtOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (Fires(frame, delta))
        PostCutMove(character, fixType, baseCharacter, *this);
}
void SR::ScriptCameraMoveAtOperate::WriteXml(qmx::xml::CElement parent) const
{
    WriteAt(BeginXml(parent), &fixType);
}

// "CameraMoveFov" and "CameraMoveZrot": on the world.
SR::ScriptCameraMoveFovOperate::ScriptCameraMoveFovOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadFov(element);
}
ScriptOperateBase* SR::ScriptCameraMoveFovOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptCameraMoveFovOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (Fires(frame, delta))
        PostCutMove(character, 0, 0, *this);
}
void SR::ScriptCameraMoveFovOperate::WriteXml(qmx::xml::CElement parent) const
{
    WriteFov(BeginXml(parent));
}

SR::ScriptCameraMoveZrotOperate::ScriptCameraMoveZrotOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadZrot(element);
}
ScriptOperateBase* SR::ScriptCameraMoveZrotOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptCameraMoveZrotOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (Fires(frame, delta))
        PostCutMove(character, 0, 0, *this);
}
void SR::ScriptCameraMoveZrotOperate::WriteXml(qmx::xml::CElement parent) const
{
    WriteZrot(BeginXml(parent));
}

}  // namespace Animation
