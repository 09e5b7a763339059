#include "game/ghost/ghost_trace.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "character/act/blackboard_keys.h"
#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "character/work/character_work_slot.h"
#include "character/work/ghost_trace_work.h"
#include "game/environment/zone/zone_manager.h"
#include "game/ghost/ghost_spawns.h"
#include "game/player/player_object.h"
#include "game/route_search/area_lookup.h"
#include "game/route_search/char_path.h"
#include "game/route_search/route_node.h"
#include "game/story/story_manager.h"
#include "item/put/put_item.h"
#include "item/put/spawned_objects.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"
#include "system/milestone_report.h"
#include "system/memory/game_arena_objects.h"

namespace Game::Ghost {
namespace {

// Beyond this angle at the player between the ways to the path's last node
// and to the route node after it, the player has passed that node.
constexpr float kTracePassedAngle = 1.7453293f;  // 100 degrees
// How far ahead of the player the ghost stands once the player is on the way.
constexpr float kTraceLookAhead = 300.0f;
// Shorter horizontal directions are not normalised.
constexpr float kTraceMinimumSquare = 1.1920929e-05f;

Story::StoryManager* PeekStory()
{
    return System::SingletonPtr<Story::StoryManager>::Holder().Peek();
}

int32_t CurrentStage()
{
    return ZoneManager::GetInstance()->GetCurrentZone();
}

bool CarriesBattleFlag(const Character::CharacterObject& c)
{
    return (c.flags & (kGhostFlagEnemy | Character::kCharacterFlagPhotoEventSubject)) != 0;
}

bool IsSenseComplete()
{
    const Player::PlayerObject* player = Player::GetPlayerObject();
    return player != nullptr && player->IsSenseComplete();
}

// The horizontal direction from `from` to `to`, of length 1 unless too short.
void FlatDirection(const Math::Vector4& from, const Math::Vector4& to, float* x, float* z)
{
    *x = to.x - from.x;
    *z = to.z - from.z;
    const float square = *x * *x + *z * *z;
    if (square >= kTraceMinimumSquare) {
        const float length = std::sqrt(square);
        *x /= length;
        *z /= length;
    }
}

// Writes the act into the requested-act entry only: the ghost's own
// behaviour takes it up from there.
void WriteRequestedAct(Character::CharacterObject* ghost, int32_t act)
{
    ghost->blackboard.GetInt(Act::Keys::RequestedAct) = act;
}

void ReleaseThroughSpawner(Character::CharacterObject* character)
{
    Item::PutObject object;
    object.character = character;
    Item::ReleaseSpawnedObject(object);
}

// The ghost's light, in place of any work it had; without the memory the
// ghost keeps what it has and goes without the light.
void InstallTraceWork(Character::CharacterObject* ghost)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    auto* work = System::NewInArena<Character::GhostTraceWork>(arena, &qmgl::kDefaultTag);
    if (work == nullptr)
        return;
    Character::ReplaceWork(ghost, work, arena, &Character::GhostTraceWork::kDescriptor);
}

}  // namespace

GhostTrace::GhostTrace()
{
    std::fill(std::begin(m_routes), std::end(m_routes), -1);
}

Character::CharacterKey GhostTrace::GetGhostKey() const
{
    Character::CharacterKey key;
    key.type = m_ghostType;
    key.category = m_ghostTag;
    key.id = m_ghostId;
    return key;
}

RouteSearch::CharPath* GhostTrace::FindStageRoute(int32_t stage) const
{
    // Script stages and zone stages both reach here unchecked: a stage
    // outside the table has no route instead of reading past it.
    if (stage < 0 || stage >= kStageCount)
        return nullptr;
    Story::StoryManager* story = PeekStory();
    return story != nullptr ? story->GetRouteGraph()->FindCharPath(m_routes[stage]) : nullptr;
}

void GhostTrace::SetRoute(int32_t stage, int32_t routeId)
{
    // Outside 0-29 nothing is stored: the table has no such word.
    if (stage < 0 || stage >= kStageCount)
        return;
    m_routes[stage] = routeId;
    if (stage == CurrentStage())
        m_currentRoute = FindStageRoute(stage);
}

int32_t GhostTrace::GetRoute(int32_t stage) const
{
    return stage >= 0 && stage < kStageCount ? m_routes[stage] : -1;
}

void GhostTrace::ClearRoutes()
{
    std::fill(std::begin(m_routes), std::end(m_routes), -1);
    m_currentRoute = nullptr;
}

void GhostTrace::ReadSave(const uint8_t* block)
{
    if (block == nullptr)
        return;
    for (int32_t i = 0; i < kStageCount; ++i) {
        const uint8_t* b = block + i * 4;
        m_routes[i] = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    }
    m_cachedStage = 0;
}

void GhostTrace::WriteSave(uint8_t* block) const
{
    if (block == nullptr)
        return;
    for (int32_t i = 0; i < kStageCount; ++i) {
        const uint32_t word = static_cast<uint32_t>(m_routes[i]);
        for (int32_t k = 0; k < 4; ++k)
            block[i * 4 + k] = static_cast<uint8_t>(word >> (8 * k));
    }
}

void GhostTrace::SetSuppressed(uint8_t flag)
{
    m_suppressed = flag;
    if (flag == 1)
        ReleaseHeldGhost();
}

void GhostTrace::ReleaseHeldGhost()
{
    if (!IsHoldingGhost())
        return;
    if (Character::CharacterObject* ghost = Character::CharacterManager::FindByKey(GetGhostKey()))
        ReleaseThroughSpawner(ghost);
    m_ghostType = 0;
    m_ghostTag = 0;
    m_ghostId = 0;
    m_state = kIdle;
}

void GhostTrace::ReleaseGhost()
{
    if (IsHoldingGhost()) {
        if (Character::CharacterObject* ghost = Character::CharacterManager::FindByKey(GetGhostKey())) {
            WriteRequestedAct(ghost, kReleaseAct);
            System::ReportMilestone("trace: ghost sent away");
        }
    }
    m_ghostType = 0;
    m_ghostTag = 0;
    m_ghostId = 0;
    m_state = kIdle;
}

void GhostTrace::OnRouteGraphCleared()
{
    // The route and node are the graph's: a query before the next Update
    // must not follow them, and that Update looks the route up again.
    m_currentRoute = nullptr;
    m_currentPoint = nullptr;
    m_cachedStage = -1;
}

void GhostTrace::Update()
{
    if (PeekStory() == nullptr)
        return;
    const int32_t stage = CurrentStage();
    if (stage != m_cachedStage) {
        m_currentRoute = FindStageRoute(stage);
        m_cachedStage = stage;
    }
    const bool battle = AnyCharacter(&CarriesBattleFlag);
    const bool allowed = m_forced != 0 || IsSenseComplete();
    if (m_suppressed != 0 || battle || !allowed)
        ReleaseGhost();
    if (m_currentRoute == nullptr) {
        m_state = kIdle;
        return;
    }
    if (m_suppressed != 0 || battle)
        return;
    if (m_state == kIdle) {
        if (!allowed || IsHoldingGhost())
            return;
        // A ghost sent away earlier may still be walking off: it goes now,
        // so the new one can take its key.
        if (Character::CharacterObject* stray = Character::CharacterManager::Find(kGhostType, kGhostId)) {
            stray->flags &= ~0x1u;
            ReleaseThroughSpawner(stray);
        }
        m_state = kSpawnRequested;
    }
    SpawnStep();
}

void GhostTrace::SpawnStep()
{
    if (m_state == kSpawnRequested) {
        m_state = kSpawning;
    } else if (m_state == kReturnToIdle) {
        m_state = kIdle;
        return;
    }
    if (m_state != kSpawning)
        return;
    Math::Vector4 position;
    if (GetTracePoint(&position))
        SpawnGhost(position);
    m_state = kIdle;
}

void GhostTrace::SpawnGhost(const Math::Vector4& position)
{
    const float yaw = m_currentRoute->GetHeadingAt(m_currentPoint);
    const Item::PutObject put = Item::PutItem::PutAtPosition(Item::kPutKindCharacter, kGhostType, kGhostId, position,
                                                             yaw, kSpawnParameter);
    Character::CharacterObject* ghost = put.character;
    if (ghost == nullptr)
        return;
    m_ghostType = ghost->GetKey().type;
    m_ghostTag = ghost->GetKey().category;
    m_ghostId = ghost->GetKey().id;
    // One update at once, so that the ghost stands in place this frame.
    Character::CharacterObject::Update(ghost, Character::CharacterUpdateContext{});
    InstallTraceWork(ghost);
    ghost->flags &= ~0x10u;
    if (m_spawnFlag != 0)
        ghost->flags &= ~0x1u;
    WriteRequestedAct(ghost, kSpawnAct);
    ghost->routeWaypoint = m_currentPoint;
    ghost->routeState = m_currentRoute;
    System::ReportMilestone("trace: ghost out on route %d", static_cast<int>(m_currentRoute->id));
}

bool GhostTrace::GetTracePoint(Math::Vector4* out)
{
    Story::StoryManager* story = PeekStory();
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (m_currentRoute == nullptr || story == nullptr || Player::GetPlayerObject() == nullptr || player == nullptr)
        return false;
    RouteSearch::AreaLookup* graph = story->GetRouteGraph();
    const Math::Vector4 at = player->GetWorldMatrix().r[3];
    RouteSearch::RouteNode* area = graph->FindArea(at, player->currentRoom, false);
    const RouteSearch::AreaLookup::NodeList& path = graph->FindRouteToPath(area, m_currentRoute);
    const RouteSearch::RouteNode* start = nullptr;
    float lookAhead = 0.0f;
    if (!path.empty()) {
        RouteSearch::RouteNode* a = path.back();
        if (!m_currentRoute->Contains(a))
            return false;
        RouteSearch::RouteNode* b = m_currentRoute->GetNextNode(a);
        float ax = 0.0f, az = 0.0f, bx = 0.0f, bz = 0.0f;
        FlatDirection(at, a->position, &ax, &az);
        FlatDirection(at, b->position, &bx, &bz);
        const float angle = std::acos(std::clamp(ax * bx + az * bz, -1.0f, 1.0f));
        start = angle > kTracePassedAngle ? b : a;
        lookAhead = kTraceLookAhead;
    }
    m_currentPoint = m_currentRoute->ChooseNode(at, start, lookAhead);
    if (m_currentPoint == nullptr)
        return false;
    if (out != nullptr)
        *out = m_currentPoint->position;
    return true;
}

}  // namespace Game::Ghost
