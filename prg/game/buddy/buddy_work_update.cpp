// The companion's own update around the default step: footwear, look-at
// and the auxiliary model. The wetness step is buddy_wetness.cpp.
#include <cmath>
#include <cstring>

#include "character/motion/model_reference.h"
#include "game/buddy/buddy_work.h"
#include "game/camera/camera_manager.h"
#include "game/player/player_object.h"
#include "game/touch/touchmode_manager.h"
#include "graphics/model/follow_model_joints.h"
#include "qmgl/model/camera.h"
#include "system/input/input_actions.h"

namespace Game::Buddy {
namespace {

struct FootwearRow {
    const char* indoor;
    const char* outdoor;
};
// The first row whose two parts both exist is the companion's footwear.
constexpr FootwearRow kFootwear[] = {
    {"H_VOZ_A_P_socks_dry", "H_VOZ_A_P_boots_dry"}, {"H_VOZ_A_P_socks_wet", "H_VOZ_A_P_boots_wet"},
    {"H_DIZ_A_P_socks_dry", "H_DIZ_A_P_shoes_dry"}, {"H_DIZ_A_P_socks_wet", "H_DIZ_A_P_shoes_wet"},
    {"H_VUD_A_P_sox", "H_VUD_A_P_shoes"},           {"H_DUD_A_P_sox", "H_DUD_A_P_boots"},
    {"H_ZID_A_P_foot", "H_ZID_A_P_shoes"},          {"H_DAV_A_P_foot", "H_DAV_A_P_shoes"},
    {"H_RUV_A_P_foot", "H_RUV_A_P_shoes"},
};

// Within this distance of the player, a companion whose player is not
// under control turns to the player (or the player's camera).
constexpr float kPlayerLookDistance = 1000.0f;
// How far along the camera's direction the companion's gaze point lies.
constexpr float kCameraGazeDistance = 2000.0f;
// Below this squared length a direction is used as it is.
constexpr float kMinSquaredLength = 1.1920929e-05f;
// The head of a look-at target character.
constexpr int32_t kHeadJoint = -1;

int64_t PartIndex(const Character::CharacterObject& c, const char* name)
{
    return c.FindPartIndex(name, std::strlen(name));
}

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
}

void BuddyWork::UpdateFootwear(Character::CharacterObject& c)
{
    const bool indoor = c.moveState.QueryZone();
    for (const FootwearRow& row : kFootwear) {
        const int64_t show = PartIndex(c, indoor ? row.indoor : row.outdoor);
        const int64_t hide = PartIndex(c, indoor ? row.outdoor : row.indoor);
        if (show < 0 || hide < 0)
            continue;
        c.partVisible[static_cast<size_t>(show)] = 1;
        c.partVisible[static_cast<size_t>(hide)] = 0;
        return;
    }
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
    if (view == nullptr)
        return;
    const Math::Vector4& e = view->eye;
    const Math::Vector4& t = view->target;
    Math::Vector4 d{t.x - e.x, t.y - e.y, t.z - e.z, t.w - e.w};
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    if (squared >= kMinSquaredLength) {
        const float length = std::sqrt(squared);
        d.x /= length;
        d.y /= length;
        d.z /= length;
    }
    look.SetTargetPoint(Math::Vector4{e.x + kCameraGazeDistance * d.x, e.y + kCameraGazeDistance * d.y,
                                      e.z + kCameraGazeDistance * d.z, e.w + kCameraGazeDistance * d.w},
                        0);
}

void BuddyWork::UpdateAuxiliaryModel(Character::CharacterObject& c, float dt)
{
    Graphics::FollowModelJoints(auxModel, static_cast<qmgl::CModelObject*>(c.model),
                                static_cast<const Graphics::ModelOperationTable*>(c.modelOps), dt);
}

}  // namespace Game::Buddy
