// The touch-mode manager's start tests of one entry (CanStartEntry), the
// ghost entries that follow their ghost, and the nearest touchable
// character.
#include <cmath>

#include "character/character_manager.h"
#include "character/motion/animation/animation_pack_data.h"
#include "character/model/model_joints.h"
#include "game/camera/camera_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "game/player/player_object.h"
#include "game/stage/stage_object.h"
#include "game/stage/stage_registry.h"
#include "game/story/area/area_cylinder.h"
#include "game/touch/touch_kinds.h"
#include "game/touch/touchmode_manager.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"

namespace Game::Touchmode {
namespace {

// The wide area an entry is approached through: its area scaled by this.
constexpr float kApproachScale = 20.0f;
// The player faces a target within 60 degrees: cosine above this.
constexpr float kFacingCosine = 0.5f;
// A door faced from its own side: cosine of player and door facing of at
// least this refuses the start.
constexpr float kDoorSideCosine = -0.5f;
// Door kinds whose facing is not turned by half a turn.
constexpr int32_t kUnturnedDoorKindA = 27;
constexpr int32_t kUnturnedDoorKindB = 28;
constexpr uint32_t kTouchableFlag = 0x80000;
constexpr uint32_t kTouchableOffFlag = 0x100000;
// The player type that never binds a touchable character.
constexpr int32_t kNoTouchablePlayerType = 5;
// The ghost's motion record flag of a raised-hand pose.
constexpr uint32_t kRaisedHandMotionFlag = 0x2;

// Ghost hand joints.
constexpr int32_t kHandJointA = 8;
constexpr int32_t kHandJointB = 7;
constexpr int32_t kHeadJoint = 12;
constexpr int32_t kLowHandJoint = 13;
constexpr int32_t kPlayerFacingJoint = 1;

struct GhostPose {
    float below;  // the hand's height above the feet below which it applies
    int32_t kind;
    const char* cameraA;
    const char* cameraB;
};
constexpr GhostPose kGhostPoses[] = {
    {50.0f, 27, "H_VOZ_A.PICKUP_GROUND_cam", "H_VUD_A_00400_cam_01"},
    {100.0f, 28, "H_VOZ_A_00440_cam_01", "H_VUD_A_00440_cam_01"},
    {150.0f, 29, "H_VOZ_A_00430_cam_01", "H_VUD_A_00430_cam_01"},
};
constexpr GhostPose kRaisedGhostPose = {0.0f, 30, "H_VOZ_A_00420_cam_01", "H_VUD_A_00420_cam_01"};

Story::AreaCylinder CylinderOf(const TouchArea& area, float scale)
{
    Story::AreaCylinder cylinder;
    cylinder.base = Math::Vector4{area.x, area.y, area.z, 1.0f};
    cylinder.radius = area.diameter * 0.5f * scale;
    cylinder.height = area.height * scale;
    cylinder.yaw = area.facingYaw;
    cylinder.sectorAngle = area.openingAngle;
    return cylinder;
}

bool IsOnScreen(const qmgl::CCamera& view, const Math::Vector4& point)
{
    const Math::Vector4 clip = Math::Vector4Transform({point.x, point.y, point.z, 1.0f}, view.viewProjection);
    if (!(clip.w > 0.0f))
        return false;
    const float x = clip.x / clip.w;
    const float y = clip.y / clip.w;
    return x > -1.0f && x < 1.0f && y > -1.0f && y < 1.0f;
}

Math::Vector4 Flat(const Math::Vector4& v)
{
    Math::Vector4 out;
    Math::Vector3NormalizeSafe(&out, Math::Vector4{v.x, 0.0f, v.z, 0.0f});
    return out;
}

Math::Vector4 JointPosition(const Character::CharacterObject& character, int32_t joint)
{
    Math::Matrix44 m;
    if (Character::ReadJointMatrix(Character::ModelOf(character), joint, &m))
        return m.r[3];
    return character.GetWorldMatrix().r[3];
}

// The forward row of the player model's joint 1 (the character's own
// without that joint).
Math::Vector4 PlayerFacing(const Character::CharacterObject& player)
{
    Math::Matrix44 m;
    if (Character::ReadJointMatrix(Character::ModelOf(player), kPlayerFacingJoint, &m))
        return m.r[2];
    return player.GetWorldMatrix().r[2];
}

}  // namespace

TouchmodeManager::SearchFrame TouchmodeManager::TakeSearchFrame(bool motion2, bool blocked)
{
    return SearchFrame{Camera::CameraManager::GetActiveView(), Player::GetPlayerCharacter(),
                       ZoneManager::GetInstance()->GetCurrentZone(), motion2, blocked};
}

bool TouchmodeManager::CanStartEntryIn(const SearchFrame& frame, int32_t i)
{
    const qmgl::CCamera* view = frame.view;
    const bool motion2 = frame.motion2;
    const bool blocked = frame.blocked;
    if (view == nullptr || frame.player == nullptr)
        return false;
    const std::size_t row = static_cast<std::size_t>(i);
    const TouchEntryDef& definition = m_tables.entryDefs[row];
    if (definition.zone != 0 && definition.zone != frame.zone)
        return false;
    TouchEntryState& state = m_entries[row];
    if ((definition.flags & kTouchFlagBlockedBySearch) != 0 && blocked)
        return false;
    if ((definition.flags & kTouchFlagGhost) != 0) {
        const Character::CharacterObject* ghost = m_touchable.character;
        if (ghost == nullptr || ghost->GetType() != static_cast<int32_t>(GhostTypeOfFlags(definition.flags)))
            return false;
        FollowGhost(i, *ghost);
    }
    const int32_t kind = definition.kind;
    if (motion2 && !AllowedInMotion2(kind))
        return false;
    if (blocked && !AllowedWhileBlocked(kind))
        return false;

    const Character::CharacterObject& player = *frame.player;
    const Math::Vector4 position = player.GetWorldMatrix().r[3];
    const TouchArea& area = m_tables.areas[row];
    const float* t = m_tables.targetDefs[row].target;
    const Math::Vector4 target{t[0], t[1], t[2], 1.0f};
    if (state.state == kEntryEnabled) {
        if (!NeedsApproach(kind)) {
            state.state = kEntryApproached;
        } else {
            const Story::AreaCylinder wide = CylinderOf(area, kApproachScale);
            if ((wide.Contains(position) || wide.Contains(view->eye)) && IsOnScreen(*view, target))
                state.state = kEntryApproached;
        }
    }
    if (state.state != kEntryApproached || !CylinderOf(area, 1.0f).Contains(position))
        return false;

    const bool visible = kind == kDoorKind || IsOnScreen(*view, target) ||
                         (SeenByAreaTop(kind) && IsOnScreen(*view, {area.x, area.y + area.height, area.z, 1.0f}));
    if (!visible) {
        const Math::Vector4 facing = Flat(PlayerFacing(player));
        const Math::Vector4 toTarget = Flat(Math::Vector4{target.x - position.x, 0.0f, target.z - position.z, 0.0f});
        if (!(Math::Vector3Dot(facing, toTarget) > kFacingCosine))
            return false;
    }

    m_targetPoint = Math::Vector4{target.x, target.y, target.z, 0.0f};
    m_targetObject = nullptr;
    m_targetStageId = 0;
    m_candidate = i;
    m_touchKind = GetTouchKindClass(kind);

    if (kind == kDoorKind && definition.keyRef != nullptr) {
        Stage::StageBase* stage = nullptr;
        const Stage::StageObject* door = Stage::FindStageObjectInAnyStage(*definition.keyRef, &stage);
        if (door != nullptr) {
            m_targetObject = const_cast<Stage::StageObject*>(door);
            m_targetStageId = stage != nullptr ? stage->GetId() : 0;
            const bool unturned = definition.doorKind == kUnturnedDoorKindA || definition.doorKind == kUnturnedDoorKindB;
            const float angle = m_tables.poseDefs[row].touchRotation[1] + (unturned ? 0.0f : Math::kPi);
            const Math::Vector4 doorFacing =
                Math::MatrixMultiply(Math::MatrixRotationY(angle), door->GetWorldMatrix()).r[2];
            // The candidate stays recorded: the player sees the door, but from its own side.
            if (Math::Vector3Dot(player.GetWorldMatrix().r[2], doorFacing) >= kDoorSideCosine)
                return false;
        }
    }
    return true;
}

void TouchmodeManager::FollowGhost(int32_t i, const Character::CharacterObject& ghost)
{
    const Math::Vector4 feet = ghost.GetWorldMatrix().r[3];
    const Animation::MotionRecord* record = ghost.animation.GetCurrentRecord();
    const bool raised =
        record != nullptr && record->row != nullptr && (record->row->GetFlags() & kRaisedHandMotionFlag) != 0;
    Math::Vector4 hand;
    Math::Vector4 centre;
    GhostPose pose = kRaisedGhostPose;
    if (raised) {
        const Math::Vector4 a = JointPosition(ghost, kHandJointA);
        const Math::Vector4 b = JointPosition(ghost, kHandJointB);
        const Math::Vector4 head = JointPosition(ghost, kHeadJoint);
        hand = Math::Vector4{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f, 1.0f};
        if (hand.y > head.y)
            hand = head;
        centre = Math::Vector4{hand.x, hand.y - 100.0f, hand.z, 1.0f};
    } else {
        hand = JointPosition(ghost, kLowHandJoint);
        centre = Math::Vector4{feet.x, feet.y - 30.0f, feet.z, 1.0f};
        const float h = hand.y - feet.y;
        for (const GhostPose& candidate : kGhostPoses) {
            if (h < candidate.below) {
                pose = candidate;
                break;
            }
        }
    }
    const std::size_t row = static_cast<std::size_t>(i);
    m_tables.entryDefs[row].kind = pose.kind;
    TouchArea& area = m_tables.areas[row];
    area.x = centre.x;
    area.y = centre.y;
    area.z = centre.z;
    float* target = m_tables.targetDefs[row].target;
    target[0] = hand.x;
    target[1] = hand.y;
    target[2] = hand.z;
    m_tables.cameraDefs[row].motionA = pose.cameraA;
    m_tables.cameraDefs[row].motionB = pose.cameraB;
    if (m_entries[row].state == kEntryDisabled)
        m_entries[row].state = kEntryEnabled;
}

void TouchmodeManager::ReleaseTouchable()
{
    if (m_touchable.character != nullptr)
        Character::CharacterHandle::Unlink(&m_touchable);
    m_touchable = {};
}

void TouchmodeManager::UpdateTouchableCharacter()
{
    const Character::CharacterObject* player = Player::GetPlayerCharacter();
    if (player == nullptr || player->GetType() == kNoTouchablePlayerType || player->animation.IsMotionKind15())
        return;
    const Math::Vector4 at = player->GetWorldMatrix().r[3];
    Character::CharacterObject* nearest = nullptr;
    float nearestSquared = 0.0f;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if ((c->flags & kTouchableFlag) == 0 || (c->flags & kTouchableOffFlag) != 0)
            continue;
        const Math::Vector4 p = c->GetWorldMatrix().r[3];
        const float dx = p.x - at.x, dy = p.y - at.y, dz = p.z - at.z;
        const float squared = dx * dx + dy * dy + dz * dz;
        if (nearest == nullptr || squared < nearestSquared) {
            nearest = c;
            nearestSquared = squared;
        }
    }
    if (nearest == nullptr)
        return;
    m_touchable.character = nearest;
    Character::CharacterHandle::Link(&m_touchable);
}

}  // namespace Game::Touchmode
