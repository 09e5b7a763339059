#include "game/touch/script/touchmode_script_camera.h"

#include "character/act/model_motion_lookup.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "qmx/xml/xml_element.h"

namespace Game::Touchmode {
namespace {

using Animation::ReadScriptInt;
using Animation::ReadScriptString;
using Animation::WriteScriptInt;
using Animation::WriteScriptString;

// CameraFixed's "Zrot" goes to the camera as read (radians), unlike its "Fov".
constexpr bool kTouchFixedRollInDegrees = false;

// The player, when it carries the camera motions the three view operations need.
Character::CharacterObject* TouchCameraPlayer(const ScriptOperateContext& context)
{
    Character::CharacterObject* player = context.GetPlayer();
    return player != nullptr && player->motionTable != nullptr ? player : nullptr;
}

// A move's cut point on the base `selector` chooses, once a player is there.
template <class Move>
void PostTouchCameraMove(ScriptOperateContext* context, int32_t selector, const Move& move)
{
    if (context->GetPlayer() == nullptr)
        return;
    Game::Camera::CameraCutPoint cut;
    move.FillCutPoint(&cut);
    ScriptOperateContext::PostCameraCutPoint(context, selector, move.inConnect, move.returnType, cut.channel, cut);
}

}  // namespace

using SR = ScriptResource;

// "CameraDefault".
SR::ScriptCameraDefaultOperate::ScriptCameraDefaultOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadDefault(element);
}
ScriptOperateBase* SR::ScriptCameraDefaultOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptCameraDefaultOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    if (Fires(*context, time, step) && TouchCameraPlayer(*context) != nullptr)
        context->cameraRequestId = PostDefault();
}
void SR::ScriptCameraDefaultOperate::WriteXml(qmx::xml::CElement parent) const
{
    WriteDefault(BeginXml(parent));
}

// "CameraFixed".
SR::ScriptCameraFixedOperate::ScriptCameraFixedOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadView(element, kTouchFixedRollInDegrees);
    ReadScriptInt(element, "BaseCoordinate", &baseCoordinate);
    ReadScriptInt(element, "InConnect", &inConnect);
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
    InitFixedRequest(&request, inConnect, kTouchFixedRollInDegrees);
    request.matrix = context->SelectBase(baseCoordinate);
    context->cameraRequestId = Game::Camera::CameraManager::PostRequest(request);
}
void SR::ScriptCameraFixedOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "BaseCoordinate", baseCoordinate);
    WriteScriptInt(element, "InConnect", inConnect);
    WriteScriptInt(element, "ReturnType", returnType);
    WriteView(element);
}

// "CameraMotion".
SR::ScriptCameraMotionOperate::ScriptCameraMotionOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptString(element, "MotionName", &motionName);
    ReadScriptInt(element, "BaseCoordinate", &baseCoordinate);
    ReadLink(element);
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
    InitMotionRequest(&request, motion, base);
    context->cameraRequestId = Game::Camera::CameraManager::PostRequest(request);
}
void SR::ScriptCameraMotionOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptString(element, "MotionName", motionName.c_str());
    WriteScriptInt(element, "BaseCoordinate", baseCoordinate);
    WriteLink(element);
}

// "CameraMoveEye" and "CameraMoveAt", on the base "BaseCharacter" selects.
SR::ScriptCameraMoveEyeOperate::ScriptCameraMoveEyeOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadEye(element);
}
ScriptOperateBase* SR::ScriptCameraMoveEyeOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptCameraMoveEyeOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    if (InWindow(time, step))
        PostTouchCameraMove(context, baseCharacter, *this);
}
void SR::ScriptCameraMoveEyeOperate::WriteXml(qmx::xml::CElement parent) const
{
    WriteEye(BeginXml(parent), nullptr);
}

SR::ScriptCameraMoveAtOperate::ScriptCameraMoveAtOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadAt(element);
}
ScriptOperateBase* SR::ScriptCameraMoveAtOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptCameraMoveAtOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    if (InWindow(time, step))
        PostTouchCameraMove(context, baseCharacter, *this);
}
void SR::ScriptCameraMoveAtOperate::WriteXml(qmx::xml::CElement parent) const
{
    WriteAt(BeginXml(parent), nullptr);
}

// "CameraMoveFov" and "CameraMoveZrot", on the world.
SR::ScriptCameraMoveFovOperate::ScriptCameraMoveFovOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadFov(element);
}
ScriptOperateBase* SR::ScriptCameraMoveFovOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptCameraMoveFovOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    if (InWindow(time, step))
        PostTouchCameraMove(context, kScriptBaseWorld, *this);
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
    return CloneOf(*this);
}
void SR::ScriptCameraMoveZrotOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    if (InWindow(time, step))
        PostTouchCameraMove(context, kScriptBaseWorld, *this);
}
void SR::ScriptCameraMoveZrotOperate::WriteXml(qmx::xml::CElement parent) const
{
    WriteZrot(BeginXml(parent));
}

}  // namespace Game::Touchmode
