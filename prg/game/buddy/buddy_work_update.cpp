// The companion's own update around the default step: footwear, look-at
// and the auxiliary model. The wetness step is buddy_wetness.cpp.
#include <cmath>

#include "character/model/model_reference.h"
#include "character/model/character_wet_look.h"
#include "game/buddy/buddy_work.h"
#include "game/camera/camera_gaze.h"
#include "game/camera/camera_manager.h"
#include "game/player/player_object.h"
#include "game/route_search/route_node.h"
#include "game/touch/touchmode_manager.h"
#include "graphics/model/follow_model_joints.h"
#include "qmgl/model/camera.h"
#include "system/input/input_actions.h"
#include "system/milestone_report.h"

namespace Game::Buddy {
namespace {

// Within this distance of the player, a companion whose player is not
// under control turns to the player (or the player's camera).
constexpr float kPlayerLookDistance = 1000.0f;
// How far along the camera's direction the companion's gaze point lies.
constexpr float kCameraGazeDistance = 2000.0f;
// The head of a look-at target character.
constexpr int32_t kHeadJoint = -1;

float Distance3(const Math::Vector4& a, const Math::Vector4& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

void BuddyWork::Update(const Character::CharacterUpdateContext& context, Character::CharacterObject* c)
{
    if (c == nullptr)
        return;
    UpdateWetness(context.dt, c);
    CharacterWork::Update(context, c);
    UpdateFootwear(*c);
    UpdateLookAt(*c);
    UpdateAuxiliaryModel(*c, context.dt);
    ReportRoom(*c);
}

// Her first room is where she joined: only a room after it is a step.
void BuddyWork::ReportRoom(const Character::CharacterObject& c)
{
    if (c.currentRoom == nullptr || c.currentRoom->room < 0 || c.currentRoom->room == reportedRoom)
        return;
    if (reportedRoom >= 0)
        System::ReportMilestone("companion: follows into room %d", static_cast<int>(c.currentRoom->room));
    reportedRoom = c.currentRoom->room;
}

void BuddyWork::UpdateFootwear(Character::CharacterObject& c)
{
    Character::ChooseFootwearParts(c, c.moveState.QueryZone());
}

void BuddyWork::UpdateLookAt(Character::CharacterObject& c)
{
    Character::LookAtControl& look = c.lookAt;
    look.ClearTarget(0, false);
    const Touchmode::TouchmodeManager* touch = Touchmode::TouchmodeManager::GetInstance();
    if (touch != nullptr && touch->HasTouchCandidate() != 0 && !touch->IsActive()) {
        look.SetTargetPoint(touch->GetTouchCandidatePoint(), 0);
        return;
    }
    // The view may be missing (no camera runs yet): then no gaze point.
    const qmgl::CCamera* view = Camera::CameraManager::GetActiveView();
    const Player::PlayerObject* player = Player::GetPlayerObject();
    if (System::Input::IsScriptInputLocked() || System::Input::IsDirectionInputLocked() || player == nullptr ||
        !player->IsUnderControl()) {
        Character::CharacterObject* pc = Player::GetPlayerCharacter();
        if (pc == nullptr || Distance3(pc->GetWorldMatrix().r[3], c.GetWorldMatrix().r[3]) >= kPlayerLookDistance)
            return;
        if (player != nullptr && player->IsFinderRaised()) {
            if (view != nullptr)
                look.SetTargetPoint(view->eye, 0);
        } else if (c.animation.IsMotionKind0Or10()) {
            look.SetTargetCharacter(pc, kHeadJoint, 0);
        }
        return;
    }
    if (view != nullptr)
        look.SetTargetPoint(Camera::GazePointAlongView(*view, kCameraGazeDistance), 0);
}

void BuddyWork::UpdateAuxiliaryModel(Character::CharacterObject& c, float dt)
{
    Graphics::FollowModelJoints(auxModel, static_cast<qmgl::CModelObject*>(c.model),
                                static_cast<const Graphics::ModelOperationTable*>(c.modelOps), dt);
}

}  // namespace Game::Buddy
