// The guide's direction: at an enemy, a flagged character, the player's own
// guide point or a ghost, straight when nothing stands between, else along
// the route graph to the first reachable area of another room group.
#include <cmath>

#include "character/character_manager.h"
#include "character/collision/collision_probe.h"
#include "game/player/player_guidance.h"
#include "character/camera/camera_services.h"
#include "character/services/stage_facts.h"
#include "game/player/player_object.h"
#include "game/route_search/area_lookup.h"
#include "game/story/story_manager.h"
#include "qmgl/collision/world/collision_world.h"
#include "system/game_stage_manager.h"

namespace Character {
namespace {

using Game::RouteSearch::AreaLookup;
using Game::RouteSearch::RouteNode;

// Kinds of target: a flagged character or a guide point, an enemy, a ghost.
enum GuideKind : int32_t { kGuideNone = 0, kGuideFlagged = 1, kGuideEnemy = 2, kGuideGhost = 3 };
// The player type that never guides towards characters, and the ghost type.
constexpr int32_t kGuideBlindType = 5;
constexpr int32_t kGuideGhostType = 73;
// The head the rays start from, above the player's position.
constexpr float kHeadHeight = 75.0f;
// The kinds the guide's view passes through, by kind of target: bodies
// that share no bit with the mask (the ground, the walls) block it, so that
// the ray leaves the player's own capsule and crosses areas and surfaces.
constexpr uint64_t kFlaggedMask = 0xFCFC;
constexpr uint64_t kEnemyMask = 0xF9FC;
constexpr uint64_t kOtherMask = 0xFFFC;
constexpr uint8_t kViewAdmitsOthers = 0;

struct GuideTarget {
    GuideKind kind = kGuideNone;
    Math::Vector4 point;
    RouteNode* room = nullptr;
};

GuideTarget FindTarget(CharacterObject* player, Game::Player::PlayerObject* playerObject)
{
    GuideTarget target;
    if (player->GetType() != kGuideBlindType) {
        CharacterIteration walk = CharacterManager::BeginIteration();
        while (CharacterObject* c = walk.Next()) {
            if (c->GetType() == kGuideGhostType)
                continue;
            const bool enemy = (c->flags & kCharacterFlagIsEnemy) != 0;
            if (enemy || (c->flags & kCharacterFlagPhotoEventSubject) != 0) {
                target = GuideTarget{enemy ? kGuideEnemy : kGuideFlagged, c->GetWorldMatrix().r[3], c->currentRoom};
                break;
            }
        }
    }
    // The guide point the event scripts give the player (opcodes 316, 317).
    if (target.kind == kGuideNone && playerObject != nullptr && playerObject->script.pointValid)
        target = GuideTarget{kGuideFlagged, playerObject->script.point, nullptr};
    if (target.kind != kGuideNone)
        return target;
    CharacterIteration walk = CharacterManager::BeginIteration();
    while (CharacterObject* c = walk.Next())
        if (c->GetType() == kGuideGhostType)
            return GuideTarget{kGuideGhost, c->GetWorldMatrix().r[3], c->currentRoom};
    Math::Vector4 point;
    if (Character::GetGhostGuidePoint(&point))
        target = GuideTarget{kGuideGhost, point, nullptr};
    return target;
}

uint64_t MaskOf(GuideKind kind)
{
    return kind == kGuideFlagged || kind == kGuideGhost ? kFlaggedMask : kind == kGuideEnemy ? kEnemyMask : kOtherMask;
}

// The ray from the head towards `to`, its direction and length measured
// from the position; true and the point where it stopped when blocked.
bool RayBlocked(qmgl::CCollisionWorld* world, const Math::Vector4& position, const Math::Vector4& to, uint64_t mask,
                Math::Vector4* blockedAt)
{
    Math::Vector4 d{to.x - position.x, to.y - position.y, to.z - position.z, 0.0f};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length > 0.0f) {
        d.x /= length;
        d.y /= length;
        d.z /= length;
    }
    const Math::Vector4 head{position.x, position.y + kHeadHeight, position.z, position.w};
    Collision::ProbeHit hit;
    Collision::CastProbe(&hit, world, head, d, length, mask, kViewAdmitsOthers, qmgl::S_RAY_OPTIONS{});
    if (hit.hitObject == nullptr)
        return false;
    *blockedAt = hit.hitPosition;
    return true;
}

// The route's answer for a blocked target: the first area of another room
// group that the head sees, stepping back along the route while blocked.
Math::Vector4 RoutedTarget(AreaLookup* graph, qmgl::CCollisionWorld* world, const Math::Vector4& position,
                           RouteNode* from, RouteNode* to, uint64_t mask, const Math::Vector4& blockedAt)
{
    const AreaLookup::NodeList& route = graph->FindRoute(from, to);
    if (route.empty())
        return blockedAt;
    const size_t last = route.size() - 1;
    size_t i = 0;
    while (i < last && route[i] == from)
        ++i;
    const int32_t group = Game::RouteSearch::RoomGroupOf(route[i]->room);
    while (i < last && Game::RouteSearch::RoomGroupOf(route[i]->room) == group)
        ++i;
    Math::Vector4 stop = blockedAt;
    while (RayBlocked(world, position, route[i]->position, mask, &stop) && i > 0) {
        --i;
        if (route[i] == from)
            return stop;
    }
    return route[i]->position;
}

}  // namespace

bool FindGuideDirection(GuideResult* result)
{
    CharacterObject* player = Game::Player::GetPlayerCharacter();
    if (player == nullptr || result == nullptr)
        return false;
    const GuideTarget target = FindTarget(player, Game::Player::GetPlayerObject());
    if (target.kind == kGuideNone)
        return false;
    const Math::Vector4& position = player->GetWorldMatrix().r[3];
    Math::Vector4 goal = target.point;

    Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    AreaLookup* graph = story != nullptr ? story->GetRouteGraph() : nullptr;
    Game::GameStage::GameStageManager* stages = Game::GameStage::GameStageManager::GetInstance();
    qmgl::CCollisionWorld* world = stages != nullptr ? *stages->GetCollisionWorld() : nullptr;
    if (graph != nullptr && world != nullptr && Character::GetActiveCameraView() != nullptr) {
        world->AddReference();
        const uint64_t mask = MaskOf(target.kind);
        Math::Vector4 blockedAt;
        const bool blocked = RayBlocked(world, position, goal, mask, &blockedAt);
        RouteNode* targetArea = graph->FindNearestArea(goal, target.room);
        RouteNode* playerArea = graph->FindNearestArea(position, player->currentRoom);
        if (blocked && targetArea != nullptr && playerArea != nullptr && targetArea != playerArea &&
            target.kind != kGuideEnemy)
            goal = RoutedTarget(graph, world, position, playerArea, targetArea, mask, blockedAt);
        world->ReleaseReference();
    }

    Math::Vector4 d{goal.x - position.x, goal.y - position.y, goal.z - position.z, goal.w - position.w};
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (distance > 0.0f) {
        d.x /= distance;
        d.y /= distance;
        d.z /= distance;
    }
    result->direction = d;
    result->distance = distance;
    return true;
}

}  // namespace Character
