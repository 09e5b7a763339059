#include "act/route_walks.h"

#include <algorithm>
#include <vector>

#include "character/act/blackboard.h"
#include "character/act/blackboard_keys.h"
#include "character/character_manager.h"
#include "character/navigation/ground_height.h"
#include "character/model/model_joints.h"
#include "character/navigation/geometry_helpers.h"
#include "game/route_search/area_lookup.h"
#include "game/story/story_manager.h"
#include "qmx/math/random.h"

namespace Character {
namespace {

using Game::RouteSearch::AreaLookup;
using Game::RouteSearch::RouteNode;

// A waypoint within this (squared, horizontal) counts as reached.
constexpr float kReachedSq = 14400.0f;
// Linked nodes at this many degrees or more from the facing are behind.
constexpr float kAheadDegrees = 90.0f;
// The joint whose z axis is the character's facing for the roam.
constexpr int32_t kFacingJoint = 1;

float HorizontalDistSq(const Math::Vector4& a, const Math::Vector4& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

Math::Vector4 Raised(const Math::Vector4& p, float offset)
{
    return offset == 0.0f ? p : Math::Vector4{p.x, p.y + offset, p.z, 0.0f};
}

AreaLookup* RouteGraph()
{
    Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    return story != nullptr ? story->GetRouteGraph() : nullptr;
}

RouteNode* NearestNode(AreaLookup* graph, const Math::Vector4& point)
{
    return graph != nullptr ? graph->FindNearestArea(point, nullptr) : nullptr;
}

RouteNode* Waypoint(const CharacterObject* c) { return static_cast<RouteNode*>(c->routeWaypoint); }

void Stop(CharacterObject* c, bool clearWaypoint)
{
    if (clearWaypoint)
        c->routeWaypoint = nullptr;
    c->moveState.ClearMoveRequest();
}

// The first node of the route from `from` to `to` that is not `from`;
// null when the route has fewer than two nodes.
RouteNode* NextOnRoute(AreaLookup* graph, RouteNode* from, RouteNode* to)
{
    const AreaLookup::NodeList& route = graph->FindRoute(from, to);
    if (route.size() < 2)
        return nullptr;
    for (RouteNode* node : route)
        if (node != from)
            return node;
    return nullptr;
}

// The leash part of the home walk, at waypoint W (steps 3 and 4).
bool WalkFromWaypoint(CharacterObject* c, AreaLookup* graph, RouteNode* w, const Math::Vector4& home,
                      float leashSq, float offset)
{
    MoveState& move = c->moveState;
    const Math::Vector4& at = c->GetWorldMatrix().r[3];
    if (HorizontalDistSq(w->position, home) > leashSq) {
        RouteNode* nearHome = NearestNode(graph, home);
        if (nearHome == w) {
            move.SetTargetPoint(home);
        } else {
            w = graph != nullptr ? NextOnRoute(graph, w, nearHome) : nullptr;
            if (w == nullptr) {
                Stop(c, true);
                return false;
            }
            move.SetTargetPoint(Raised(w->position, offset));
        }
        c->routeWaypoint = w;
        return true;
    }
    // Inside the leash: roam on to a linked node ahead.
    Math::Matrix44 facing = c->GetWorldMatrix();
    ReadJointMatrix(ModelOf(*c), kFacingJoint, &facing);
    const Math::Vector4 reference{facing.r[2].x, 0.0f, facing.r[2].z, facing.r[2].w};
    std::vector<RouteNode*> ahead;
    for (const Game::RouteSearch::RouteLink& link : w->links) {
        RouteNode* node = link.target;
        if (node == nullptr || node == w)
            continue;
        const Math::Vector4 d{node->position.x - at.x, 0.0f, node->position.z - at.z, 0.0f};
        if (AngleBetween(d, reference) < kAheadDegrees)
            ahead.push_back(node);
    }
    if (ahead.empty()) {
        Stop(c, true);
        return false;
    }
    const int32_t count = static_cast<int32_t>(ahead.size());
    const int32_t pick = std::min(static_cast<int32_t>(qmx::math::RandomFloat() * static_cast<float>(count)), count - 1);
    RouteNode* next = ahead[static_cast<size_t>(pick)];
    c->routeWaypoint = HorizontalDistSq(next->position, home) <= leashSq ? next : nullptr;
    move.SetTargetPoint(Raised(next->position, offset));
    return true;
}

// The last step of the move-target walk, at waypoint W.
bool WalkTowardsMoveTarget(CharacterObject* c, AreaLookup* graph, RouteNode* w, const Math::Vector4& target)
{
    RouteNode* nearTarget = NearestNode(graph, target);
    if (nearTarget == w) {
        c->moveState.SetTargetPoint(target);
    } else {
        w = graph != nullptr ? NextOnRoute(graph, w, nearTarget) : nullptr;
        if (w == nullptr) {
            Stop(c, false);
            return false;
        }
        c->moveState.SetTargetPoint(w->position);
    }
    c->routeWaypoint = w;
    return true;
}

}  // namespace

bool NavigateToTarget(CharacterObject* character, bool restart, float heightOffset)
{
    if (character == nullptr)
        return false;
    const Math::Vector4 home = character->blackboard.FindVector(Act::Keys::HomePosition);
    const float leash = character->blackboard.GetFloat(Act::Keys::HomeLeashRadius);
    const float leashSq = leash * leash;
    const Math::Vector4& at = character->GetWorldMatrix().r[3];
    AreaLookup* graph = RouteGraph();
    MoveState& move = character->moveState;
    RouteNode* w = nullptr;
    if (restart) {
        w = NearestNode(graph, at);
        character->routeWaypoint = w;
        move.SetTargetPoint(Raised(home, heightOffset));
        if (w == nullptr)
            return HorizontalDistSq(home, at) > kReachedSq;
        if (HorizontalDistSq(w->position, at) > kReachedSq) {
            move.SetTargetPoint(Raised(w->position, heightOffset));
            return true;
        }
    } else {
        w = Waypoint(character);
        if (w == nullptr) {
            const float d = HorizontalDistSq(at, home);
            if (d <= leashSq && d > kReachedSq)
                return true;
            Stop(character, false);
            return false;
        }
        if (HorizontalDistSq(move.targetPoint, at) > kReachedSq)
            return IsValidHeight(at.y);
    }
    return WalkFromWaypoint(character, graph, w, home, leashSq, heightOffset);
}

bool NavigateToMoveTarget(CharacterObject* character, bool restart)
{
    if (character == nullptr)
        return false;
    const Math::Vector4 target = character->blackboard.FindVector(Act::Keys::MoveTargetPosition);
    const Math::Vector4& at = character->GetWorldMatrix().r[3];
    MoveState& move = character->moveState;
    if (HorizontalDistSq(target, at) <= kReachedSq) {
        Stop(character, true);
        return false;
    }
    AreaLookup* graph = RouteGraph();
    if (!restart && (graph == nullptr || Waypoint(character) == nullptr))
        restart = true;
    RouteNode* w = nullptr;
    if (restart) {
        w = NearestNode(graph, at);
        character->routeWaypoint = w;
        move.SetTargetPoint(target);
        if (w == nullptr)
            return true;
        if (HorizontalDistSq(w->position, at) > kReachedSq) {
            move.SetTargetPoint(w->position);
            return true;
        }
    } else {
        w = Waypoint(character);
        if (HorizontalDistSq(move.targetPoint, at) > kReachedSq)
            return IsValidHeight(at.y);
    }
    return WalkTowardsMoveTarget(character, graph, w, target);
}

}  // namespace Character
