// The player's turning direction: towards an enemy near the aim, else
// along the stick, else her stored facing, else the camera's forward.
#include <cmath>

#include "character/act/blackboard.h"
#include "character/act/blackboard_keys.h"
#include "character/guidance/camera_directions.h"
#include "character/character_manager.h"
#include "character/guidance/character_searches.h"
#include "game/player/player_guidance.h"
#include "character/camera/camera_services.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"

namespace Character {
namespace {

// A stick pushed less than this is at rest.
constexpr float kStickRest = 0.1f;
// A stick direction shorter than this (squared, horizontal) is no direction.
constexpr float kStickFloorSq = 0.01f;
// The lock: enemies within this ring around the player and this angle
// (40 degrees) off her aim.
constexpr float kLockRingMin = 5.0f;
constexpr float kLockRingMax = 2000.0f;
constexpr float kLockAngle = 0.6981317f;
constexpr float kFullTurn = 6.2831855f;

bool HorizontalUnit(const Math::Vector4& v, Math::Vector4* out)
{
    const float lengthSq = v.x * v.x + v.z * v.z;
    if (!(lengthSq > 0.0f))
        return false;
    const float length = std::sqrt(lengthSq);
    *out = Math::Vector4{v.x / length, 0.0f, v.z / length, v.w};
    return true;
}

bool StickDirection(const Game::Player::PlayerObject& p, float m, Math::Vector4* out)
{
    if (!(m > kStickRest))
        return false;
    Math::Vector4 stick{p.stickVector.x, p.stickVector.y, p.stickVector.z, 0.0f};
    if (const qmgl::CCamera* view = Character::GetActiveCameraView())
        stick = Math::Vector4Transform(stick, Math::MatrixInverse(nullptr, view->view));
    if (!(stick.x * stick.x + stick.z * stick.z > kStickFloorSq))
        return false;
    return HorizontalUnit(Math::Vector4{stick.x, 0.0f, stick.z, 0.0f}, out);
}

bool LockDirection(Game::Player::PlayerObject& p, const CharacterObject& c, Math::Vector4* out)
{
    CharacterConeQuery query;
    query.includeEnemies = 1;
    query.includeFlagged = 1;
    query.useRing = 1;
    query.ringCentre = c.GetWorldMatrix().r[3];
    query.ringMin = kLockRingMin;
    query.ringMax = kLockRingMax;
    const qmgl::CCamera* view = Character::GetActiveCameraView();
    query.origin = view != nullptr ? view->eye : Math::Vector4{};
    query.direction = p.GetAimDirection();
    CharacterConeResult result;
    result.bestAngle = kFullTurn;
    if (!FindNearestCharacterInCone(query, &result) || !(result.bestAngle <= kLockAngle))
        return false;
    const Math::Vector4& from = c.GetWorldMatrix().r[3];
    const Math::Vector4& to = result.character->GetWorldMatrix().r[3];
    Math::Vector4 d{to.x - from.x, 0.0f, to.z - from.z, to.w - from.w};
    if (!HorizontalUnit(d, &d))
        d = Math::Vector4{0.0f, 0.0f, 0.0f, to.w - from.w};
    *out = d;
    return true;
}

}  // namespace

void UpdatePlayerFacing()
{
    CharacterObject* c = Game::Player::GetPlayerCharacter();
    Game::Player::PlayerObject* p = Game::Player::GetPlayerObject();
    if (c == nullptr || p == nullptr)
        return;
    const Math::Vector4& s = p->stickVector;
    const float m = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    c->blackboard.GetFloat(Act::Keys::TargetDistance) = m;

    Math::Vector4 stick;
    const bool hasStick = StickDirection(*p, m, &stick);
    Math::Vector4 lock;
    const bool hasLock = LockDirection(*p, *c, &lock);

    p->inputFacing = 0;
    Math::Vector4 facing;
    bool fromInput = true;
    if (hasLock) {
        facing = lock;
        p->SetFacingSet(true);
    } else if (hasStick && !p->GetAction45Flag()) {
        facing = stick;
        p->SetFacingSet(true);
    } else if (!(p->actionTimer > 0) && !p->GetAction45Flag()) {
        facing = p->storedFacing;
        p->SetFacingSet(true);
        fromInput = false;
    } else {
        facing = GetCameraForward();
    }
    if (fromInput)
        p->inputFacing = 1;
    p->facingTarget = facing;
    c->blackboard.GetVector(Act::Keys::ActTarget) = facing;
}

}  // namespace Character
