// Game::Ghost::GhostTrace: the ghost manager's third part. While the
// player's sense action is complete, or while a script forces it, one ghost
// of type 73 (id 1015, spawn parameter 0) walks ahead of the player along a
// route of the story's route graph, carrying a light (Character::
// GhostTraceWork). The trace picks the route of the zone manager's current
// stage, finds the route node to spawn at, puts the ghost, and sends it away
// again when a battle starts (a character with flag 0x10 or 0x4000000), the
// scripts suppress it or the sense action ends.
//
// Its 30 route ids, one per stage 0-29 (-1 none), are the ghost manager's
// block of the save data: little-endian words, 120 bytes.
//
// The trace points into the story graph (the current route and node).
// Before that graph frees its nodes, OnRouteGraphCleared must run, so that
// no query follows a freed node and the next Update looks the route up
// again.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "game/ghost/ghost_spawns.h"
#include "qmgl/core/math/math_types.h"

namespace Character {
struct CharacterKey;
}

namespace Game::RouteSearch {
class CharPath;
class RouteNode;
}  // namespace Game::RouteSearch

namespace Game::Ghost {

class GhostTrace {
public:
    // The trace ghost's key and spawn parameter.
    static constexpr int32_t kGhostType = 73;
    static constexpr int16_t kGhostTag = 1;
    static constexpr uint16_t kGhostId = 1015;
    static constexpr int32_t kSpawnParameter = kTraceSpawn;
    // Stages with a route id of their own.
    static constexpr int32_t kStageCount = 30;
    // Bytes of the save block.
    static constexpr int32_t kSaveBytes = kStageCount * 4;
    // Acts the ghost's behaviour runs: walk the route, leave.
    static constexpr int32_t kSpawnAct = 289;
    static constexpr int32_t kReleaseAct = 160;

    enum State : int32_t { kIdle = 0, kSpawnRequested = 1, kSpawning = 2, kReturnToIdle = 3 };

    GhostTrace();

    // Once per ghost-manager update.
    void Update();
    // The route point ahead of the player where the ghost would stand;
    // false without a current route, a player or a story manager, or when
    // the way from the player's area does not reach the route.
    bool GetTracePoint(Math::Vector4* out);

    // Stages outside 0-29 are ignored. For the zone manager's current
    // stage the current route follows at once.
    void SetRoute(int32_t stage, int32_t routeId);
    // -1 outside 0-29.
    int32_t GetRoute(int32_t stage) const;
    // Every route id -1 and no current route.
    void ClearRoutes();
    // `block` holds the 30 words (kSaveBytes). Reading sets the cached
    // stage to 0, so the current route stays until the zone manager reports
    // another stage.
    void ReadSave(const uint8_t* block);
    void WriteSave(uint8_t* block) const;

    void SetForced(uint8_t flag) { m_forced = flag; }
    uint8_t IsForced() const { return m_forced; }
    // When set, a spawned ghost also loses flag 0x1.
    void SetSpawnFlag(uint8_t flag) { m_spawnFlag = flag; }
    uint8_t GetSpawnFlag() const { return m_spawnFlag; }
    // Stores the flag; 1 also removes a held ghost outright
    // (ReleaseHeldGhost).
    void SetSuppressed(uint8_t flag);
    uint8_t IsSuppressed() const { return m_suppressed; }

    // Tells a held ghost that still exists to leave (act 160); the trace
    // forgets it either way: key and state 0.
    void ReleaseGhost();
    // Removes a held ghost through the item spawner; key and state 0, the
    // suppressed flag as it was.
    void ReleaseHeldGhost();
    // The story graph is about to free its nodes: current route and point
    // forgotten, cached stage -1.
    void OnRouteGraphCleared();

    int32_t GetState() const { return m_state; }
    // The tag is non-zero while a ghost is held.
    bool IsHoldingGhost() const { return m_ghostTag != 0; }
    Character::CharacterKey GetGhostKey() const;
    int32_t GetCachedStage() const { return m_cachedStage; }
    const RouteSearch::CharPath* GetCurrentRoute() const { return m_currentRoute; }
    const RouteSearch::RouteNode* GetCurrentPoint() const { return m_currentPoint; }

private:
    // The route of that stage in the story graph; null outside 0-29, for
    // -1 and without a story manager.
    RouteSearch::CharPath* FindStageRoute(int32_t stage) const;
    void SpawnStep();
    void SpawnGhost(const Math::Vector4& position);

    int32_t m_state = kIdle;
    // The held ghost's key; all 0 while none is held.
    int32_t m_ghostType = 0;
    int16_t m_ghostTag = 0;
    uint16_t m_ghostId = 0;
    int32_t m_cachedStage = 0;
    int32_t m_routes[kStageCount];
    RouteSearch::CharPath* m_currentRoute = nullptr;
    uint8_t m_forced = 0;
    RouteSearch::RouteNode* m_currentPoint = nullptr;
    uint8_t m_spawnFlag = 0;
    uint8_t m_suppressed = 0;
};

}  // namespace Game::Ghost
