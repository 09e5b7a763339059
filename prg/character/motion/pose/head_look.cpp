#include "character/motion/pose/head_look.h"

#include <cmath>

#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "character/camera/camera_services.h"
#include "character/services/party_members.h"
#include "character/services/player_facts.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"
#include "qmgl/model/pose/pose_buffer.h"

namespace Character {
namespace {

// Skeleton-wide ids of the head chain.
constexpr int32_t kHeadJoint = 17;
constexpr int32_t kHeadParentJoint = 15;
constexpr int32_t kNeckJoint = 18;
constexpr int32_t kChestJoint = 19;
constexpr int32_t kChainJoints[] = {0, 1, 2, 9, 10, 13, 15};
// The head stays within this cone (radians, 55 degrees) of its animated
// direction.
constexpr float kHeadConeAngle = 0.95993108f;
// Each frame keeps this much of the last frame's head, closing 7.5 % of
// the remaining turn.
constexpr float kHeadSmoothing = 0.925f;
// The camera-view look point lies this far ahead of the eye.
constexpr float kCameraLookDistance = 1000.0f;
constexpr uint8_t kOverrideOrientation = 7;
// The motion attribute that hands the head to the neck's orientation.
constexpr int32_t kHeadFromNeckAttribute = 100;

Math::Vector4 HeadLookUnit(const Math::Vector4& v)
{
    Math::Vector4 out;
    Math::Vector3NormalizeSafe(&out, Math::WithW(v, 0.0f));
    return out;
}

bool IsZeroQuaternion(const Math::Quaternion& q)
{
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 0.0f;
}

bool HeadLookAllowed(const CharacterObject& character, const PlayerFacts* player)
{
    return player != nullptr && player->lookState && !player->finderRaised && character.figureFlag == 0;
}

// The camera-view look point, when the view is active and followed.
bool CameraLookPoint(const HeadLook& headLook, const CharacterObject& character,
                     const PlayerFacts& player, Math::Vector4* out)
{
    const qmgl::CCamera* view = Character::GetActiveCameraView();
    if (view == nullptr)
        return false;
    const bool follow = headLook.followCamera != 0 ||
                        (player.cameraFollow && !character.animation.IsMotionKind8To9Or14());
    if (!follow)
        return false;
    const Math::Vector4 direction = HeadLookUnit(view->target - view->eye);
    *out = Math::WithW(Math::WithW(view->eye, 0.0f) + kCameraLookDistance * direction, 1.0f);
    return true;
}

// The first look point that applies; a target's joint is stored as the point.
bool FindLookPoint(HeadLook& headLook, const CharacterObject& character, const PlayerFacts& player,
                   Math::Vector4* out)
{
    if (headLook.usePoint != 0) {
        *out = headLook.point;
        return true;
    }
    if (headLook.target.character != nullptr) {
        Math::Matrix44 joint;
        if (ReadJointMatrix(ModelOf(*headLook.target.character), headLook.targetJoint, &joint)) {
            headLook.point = joint.r[3];
            *out = headLook.point;
            return true;
        }
    }
    return CameraLookPoint(headLook, character, player, out);
}

bool HasLookPointSource(const HeadLook& headLook, const CharacterObject& character,
                        const PlayerFacts& player)
{
    Math::Vector4 unused;
    return headLook.usePoint != 0 || headLook.target.character != nullptr ||
           CameraLookPoint(headLook, character, player, &unused);
}

// The fixed turn of joint 19 per player type: (a, b, c) about x, y and z.
bool ChestAngles(int32_t type, Math::Vector4* angles)
{
    switch (type) {
    case 4:
        *angles = Math::Vector4{0.0f, 1.1f, 0.0f, 0.0f};
        return true;
    case 1:
        *angles = Math::Vector4{0.0f, 0.9f, 0.0f, 0.0f};
        return true;
    case 3:
        *angles = Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
        return true;
    default:
        return false;
    }
}

Math::Matrix44 ChestRotation(const Math::Vector4& angles)
{
    const float sa = std::sin(angles.x), ca = std::cos(angles.x);
    const float sb = std::sin(angles.y), cb = std::cos(angles.y);
    const float sc = std::sin(angles.z), cc = std::cos(angles.z);
    Math::Matrix44 m;
    m.r[0] = Math::Vector4{cc * cb + sc * sa * sb, sc * ca, cb * sa * sc - cc * sb, 0.0f};
    m.r[1] = Math::Vector4{sb * sa * cc - cb * sc, cc * ca, sb * sc + cb * sa * cc, 0.0f};
    m.r[2] = Math::Vector4{ca * sb, -sa, ca * cb, 0.0f};
    m.r[3] = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    return m;
}

}  // namespace

HeadLook::~HeadLook()
{
    if (target.character != nullptr)
        CharacterHandle::Unlink(&target);
    target.character = nullptr;
}

void HeadLook::SetTarget(HeadLook& headLook, CharacterObject* character, int32_t joint)
{
    if (headLook.target.character != nullptr)
        CharacterHandle::Unlink(&headLook.target);
    headLook.target.character = character;
    if (character != nullptr)
        CharacterHandle::Link(&headLook.target);
    headLook.targetJoint = joint;
}

void HeadLook::Clear(HeadLook& headLook)
{
    SetTarget(headLook, nullptr, -1);
    headLook.usePoint = 0;
    headLook.followCamera = 0;
}

bool JointOverrideList::Add(uint16_t joint, uint8_t mode, const Math::Vector4& value)
{
    if (count >= kCapacity)
        return false;
    records[count++] = JointOverride{joint, mode, value};
    return true;
}

void HandPoseToModel(CharacterObject& character, const Graphics::ModelReference& model,
                     const JointOverrideList& overrides)
{
    if (model.model == nullptr || model.operations == nullptr || model.operations->applyPose == nullptr)
        return;
    qmgl::S_JOINT_EDIT edits[JointOverrideList::kCapacity] = {};
    const int32_t count = overrides.count < JointOverrideList::kCapacity ? overrides.count : JointOverrideList::kCapacity;
    for (int32_t i = 0; i < count; ++i) {
        edits[i].jointId = overrides.records[i].joint;
        edits[i].operation = overrides.records[i].mode;
        edits[i].operand = &overrides.records[i].value;
    }
    Graphics::ModelPoseRecord record;
    if (character.jointBuffer.GetModel() == model.model) {
        record.joints = character.jointBuffer.GetRecords();
        record.jointCount = character.jointBuffer.GetJointCount();
    }
    record.edits = edits;
    record.editCount = count;
    model.operations->applyPose(model.model, &record);
}

Math::Matrix44 BasisFromDirection(const Math::Vector4& d)
{
    const Math::Vector4 direction = Math::WithW(d, 0.0f);
    const Math::Vector4 up = d.z == 0.0f ? Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f} : Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    Math::Vector4 side;
    Math::Vector3NormalizeSafe(&side, Math::Vector3Cross(direction, up));
    Math::Vector4 upright;
    Math::Vector3NormalizeSafe(&upright, Math::Vector3Cross(side, direction));
    Math::Matrix44 m;
    m.r[0] = direction;
    m.r[1] = upright;
    m.r[2] = side;
    m.r[3] = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    return m;
}

Math::Matrix44 ComposeJointChain(const CharacterObject& character, int32_t joint)
{
    const Math::Matrix44 start = Math::MatrixMultiply(character.motion.GetRootMatrix(), character.GetWorldMatrix());
    const Graphics::ModelReference model = ModelOf(character);
    if (FindModelJoint(model, joint) < 0)
        return start;
    Math::Matrix44 chain = start;
    for (int32_t id : kChainJoints) {
        Math::Matrix44 m;
        if (!ReadJointMatrix(model, id, &m))
            return start;
        chain = id == 0 || id == 1 ? chain : Math::MatrixMultiply(m, chain);
    }
    Math::Matrix44 head;
    if (joint != kHeadParentJoint && ReadJointMatrix(model, kHeadJoint, &head))
        chain = Math::MatrixMultiply(head, chain);
    return chain;
}

void HeadLook::Update(HeadLook& headLook, CharacterObject& character)
{
    PlayerFacts facts;
    const PlayerFacts* player = GetPlayerFacts(&character, &facts) ? &facts : nullptr;
    if (!HeadLookAllowed(character, player))
        return;
    const Graphics::ModelReference model = ModelOf(character);
    Math::Matrix44 animated;
    if (!ReadJointMatrix(model, kHeadJoint, &animated))
        return;
    const Math::Matrix44 head = ComposeJointChain(character, kHeadJoint);
    const Math::Matrix44 parent = ComposeJointChain(character, kHeadParentJoint);
    Math::Quaternion rest;
    Math::QuaternionFromMatrix(&rest, animated);

    Math::Quaternion target = rest;
    Math::Vector4 point;
    if (FindLookPoint(headLook, character, *player, &point)) {
        Math::Vector4 determinant;
        const Math::Matrix44 intoParent = Math::MatrixInverse(&determinant, parent);
        Math::Vector4 local;
        Math::Vector3RotateByMatrix(&local, intoParent, Math::WithW(point, 0.0f) - Math::WithW(head.r[3], 0.0f));
        const Math::Vector4 direction = HeadLookUnit(local);
        Math::QuaternionFromMatrix(&target, BasisFromDirection(direction));

        const float cone = 1.0f - std::cos(kHeadConeAngle);
        const float deviation = 1.0f - Math::Vector3Dot(direction, HeadLookUnit(animated.r[0]));
        if (deviation > cone) {
            Math::Quaternion limited;
            Math::QuaternionSlerp(&limited, target, rest, 1.0f - cone / deviation);
            target = limited;
        } else if (!(deviation < cone)) {
            target = rest;  // on the cone's edge, or a degenerate direction
        }
    }

    // A zero stored orientation (the first frame) counts as the animated
    // head, so the first written matrix is a rotation, not a shrunken one.
    const Math::Quaternion previous = IsZeroQuaternion(headLook.orientation) ? rest : headLook.orientation;
    Math::QuaternionSlerp(&headLook.orientation, target, previous, kHeadSmoothing);
    Math::Matrix44 written;
    Math::MatrixFromQuaternion(&written, headLook.orientation);
    written.r[3] = animated.r[3];
    WriteJointMatrix(model, kHeadJoint, written);
}

void UpdateJointOverrides(HeadLook& headLook, CharacterObject& character, JointOverrideList& overrides)
{
    PlayerFacts facts;
    const PlayerFacts* player = GetPlayerFacts(&character, &facts) ? &facts : nullptr;
    const Graphics::ModelReference model = ModelOf(character);
    const bool applies = (player != nullptr && !player->lookState) ||
                         (player == nullptr && &character == Character::GetCompanionCharacter());
    if (applies && model.model != nullptr &&
        CharacterObject::HasMotionAttribute(&character, kHeadFromNeckAttribute)) {
        HandPoseToModel(character, model, overrides);
        Math::Matrix44 neck;
        if (ReadJointMatrix(model, kNeckJoint, &neck)) {
            Math::Quaternion q;
            Math::QuaternionFromMatrix(&q, neck);
            overrides.Add(kHeadJoint, kOverrideOrientation, Math::Vector4{q.x, -q.y, q.z, q.w});
        }
    }

    if (!HeadLookAllowed(character, player))
        return;
    const bool moving = character.animation.IsMotionKind1() || character.animation.IsMotionKind0Or10() ||
                        character.animation.IsMotionKind2();
    Math::Vector4 angles;
    if (!(HasLookPointSource(headLook, character, *player) || moving) || !ChestAngles(character.GetType(), &angles))
        return;
    Math::Quaternion q;
    Math::QuaternionFromMatrix(&q, ChestRotation(angles));
    HandPoseToModel(character, model, overrides);
    overrides.Add(kChestJoint, kOverrideOrientation, q);
}

}  // namespace Character
