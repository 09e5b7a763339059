// A rig for the ghost manager's parts, shared by their tests: the bank
// rig's load sets (so that the item spawner really puts ghosts), the put
// scene, a player character with its player object standing in a zone of
// the rig's own, a recording ghost bank, installed tables and an idle
// behaviour on every put character (so that act requests land on its
// blackboard).
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <new>
#include <set>
#include <vector>

#include "character/act/act_behavior.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "game/ghost/ghost_bank.h"
#include "game/ghost/ghost_encounter_tables.h"
#include "game/environment/zone/zone_manager.h"
#include "game/ghost/ghost_manager.h"
#include "game/ghost/ghost_trace.h"
#include "game/player/player_object.h"
#include "game/route_search/area_lookup.h"
#include "game/route_search/char_path.h"
#include "game/route_search/route_node.h"
#include "game/story/story_manager.h"
#include "prg/game/player/player_rig.h"
#include "qmgl/core/memory_allocator.h"
#include "support/game/act_request_behavior.h"
#include "support/loadset/bank_rig.h"
#include "support/item/put_scene_scope.h"
#include "system/memory/arenas.h"

namespace testsupport {

// Answers the ghost code's bank questions from settable values and records
// what it asks for. Command numbers count up from 1; a command is done once
// the test says so (or at once with doneAtOnce).
class RecordingGhostBank final : public Game::Ghost::GhostBank {
public:
    int32_t CountFreeSlots() const override { return freeSlots; }
    uint32_t RequestZoneGhostLoad(int32_t loadSet) override
    {
        zoneRequests.push_back(loadSet);
        return Issue();
    }
    uint32_t RequestEncounterLoad(int32_t loadSet) override
    {
        encounterRequests.push_back(loadSet);
        return Issue();
    }
    bool IsZoneGhostLoadDone() const override { return zoneLoadDone; }
    bool IsCommandDone(uint32_t command) const override { return command != 0 && done.count(command) != 0; }
    // As the character bank does: the manager hears of it first.
    void ReleaseZoneGhostLoad() override
    {
        ++zoneReleases;
        Game::Ghost::GhostManager::GetInstance()->ResetZoneGhost();
    }
    void ReleaseEncounterLoads() override
    {
        ++encounterReleases;
        Game::Ghost::GhostManager* ghosts = Game::Ghost::GhostManager::GetInstance();
        ghosts->RemoveAllGhosts();
        ghosts->CancelEncounter(0);
    }
    int32_t CountGroupSlots(int32_t loadSet) const override
    {
        const auto it = groupSlots.find(loadSet);
        return it != groupSlots.end() ? it->second : 1;
    }
    bool IsBankSetSettled() const override { return settled; }

    void FinishAll()
    {
        for (uint32_t c = 1; c < nextCommand; ++c)
            done.insert(c);
    }

    int32_t freeSlots = 4;
    bool zoneLoadDone = false;
    bool settled = true;
    bool doneAtOnce = false;
    std::map<int32_t, int32_t> groupSlots;  // slots per load group, 1 when absent
    std::set<uint32_t> done;
    std::vector<int32_t> zoneRequests;
    std::vector<int32_t> encounterRequests;
    int32_t zoneReleases = 0;
    int32_t encounterReleases = 0;
    uint32_t nextCommand = 1;

private:
    uint32_t Issue()
    {
        const uint32_t command = nextCommand++;
        if (doneAtOnce)
            done.insert(command);
        return command;
    }
};

class GhostRig : public BankRig {
protected:
    static constexpr int32_t kGhostRigUnreadSlot = 7;

    void SetUp() override
    {
        BankRig::SetUp();
        // The ghosts' sets publish their stand-in product where no typed
        // look-up reads: the effect manager, which lives on between tests,
        // looks each new character's effect data up in its set.
        g_publishedSlot = kGhostRigUnreadSlot;
        ResetPlayerSurroundings();
        m_previousDispatcher = Character::GetCreateBehaviorDispatcher();
        Character::SetCreateBehaviorDispatcher(&InstallGhostRigBehavior);
        Game::Ghost::UseGhostBank(&bank);
        m_scene = new PutSceneScope;
        Drop<Game::Ghost::GhostManager>();
    }
    void TearDown() override
    {
        if (m_routeBuilt) {
            Game::Story::StoryManager::GetInstance()->GetRouteGraph()->Clear();
            Game::ZoneManager::GetInstance()->SetCurrentZone(0);
        }
        Drop<Game::Ghost::GhostManager>();
        Game::Player::ClearPlayerCharacter();
        Character::SetPlayerCharacter(nullptr);
        delete m_scene;
        Game::Ghost::UseGhostBank(nullptr);
        Game::Ghost::UseGhostTables(nullptr);
        Character::SetCreateBehaviorDispatcher(m_previousDispatcher);
        ResetPlayerSurroundings();
        g_publishedSlot = System::kSlotEffectData;
        BankRig::TearDown();
    }

    // Ghosts of `type` can be put with the spawn parameter once this ran;
    // each type takes load set `set` (below 64).
    void ReadyGhostType(int32_t type, int32_t set, uint32_t spawnParameter)
    {
        m_tables.character[set].characterId = type;
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        ASSERT_NE(Load(set, spawnParameter), nullptr);
        g_readyIndices.insert(set);
        m_manager->Update();
    }

    // The player (kind 0) at the position facing +Z, standing in `zone`.
    Game::Player::PlayerObject* MakePlayer(const Math::Vector4& position, int32_t zone)
    {
        Character::CharacterObject* c =
            Character::CharacterManager::CreateCharacter(Game::Player::GetPlayableCharacterType(0), 1, 0);
        if (c == nullptr)
            return nullptr;
        Character::CharacterObject::SetPosition(c, position);
        Character::SetPlayerCharacter(c);
        Game::Player::PlayerObject* player = Game::Player::CreatePlayerObject(0, c);
        EnterZone(zone);
        return player;
    }
    // Moves the player into another zone (-1: into no area).
    void EnterZone(int32_t zone)
    {
        m_room.room = zone;
        if (Character::CharacterObject* c = Game::Player::GetPlayerCharacter())
            c->currentRoom = zone == -1 ? nullptr : &m_room;
    }

    // A route of the story graph along +x through the nodes at `xs`, each
    // node's area a 300-wide box around it in room stage * 100000 + 1001,
    // and the zone manager's current stage set to `stage`.
    void BuildStraightRoute(int32_t stage, int32_t routeId, std::initializer_list<float> xs)
    {
        m_routeBuilt = true;
        Game::RouteSearch::AreaLookup* graph = Game::Story::StoryManager::GetInstance()->GetRouteGraph();
        graph->Clear();
        Game::RouteSearch::CharPath* route = graph->AddCharPath(routeId);
        ASSERT_NE(route, nullptr);
        Game::RouteSearch::RouteNode* previous = nullptr;
        for (float x : xs) {
            Game::RouteSearch::RouteNode* node =
                graph->AddNode(Math::Vector4{x, 0.0f, 0.0f, 1.0f}, 0, stage * 100000 + 1001, -1, 0, -1);
            ASSERT_NE(node, nullptr);
            Game::Story::AreaBox box;
            box.InitBoxValues(x - 150.0f, -50.0f, -50.0f, 300.0f, 100.0f, 100.0f, 0.0f, 0.0f, 0.0f, false);
            node->AddArea(box);
            if (previous != nullptr)
                graph->AddLinkPair(previous, node, -1);
            route->nodes.push_back(node);
            previous = node;
        }
        Game::ZoneManager::GetInstance()->SetCurrentZone(stage);
    }

    Game::Ghost::GhostManager& Ghosts() { return *Game::Ghost::GhostManager::GetInstance(); }

    // The trace's stage, route and load set for PutTraceGhost.
    static constexpr int32_t kTraceRigStage = 3;
    static constexpr int32_t kTraceRigRoute = 7;
    static constexpr int32_t kTraceRigSet = 50;
    // The trace holding its ghost: route kTraceRigRoute of kTraceRigStage
    // along +x through x = 0, 200, 400, 800, the trace forced, one manager
    // update. The player must already stand in node 0's area (about the
    // origin). Answers the put ghost, null when none was put.
    Character::CharacterObject* PutTraceGhost()
    {
        ReadyGhostType(Game::Ghost::GhostTrace::kGhostType, kTraceRigSet, Game::Ghost::kTraceSpawn);
        BuildStraightRoute(kTraceRigStage, kTraceRigRoute, {0.0f, 200.0f, 400.0f, 800.0f});
        Ghosts().SetTraceRoute(kTraceRigStage, kTraceRigRoute);
        Ghosts().SetTraceForced(1);
        Ghosts().Update(0.25f);
        if (Ghosts().GetTrace() == nullptr || !Ghosts().GetTrace()->IsHoldingGhost())
            return nullptr;
        return Character::CharacterManager::FindByKey(Ghosts().GetTrace()->GetGhostKey());
    }

    // Every character of the spawn parameter.
    static std::vector<Character::CharacterObject*> GhostsOf(int32_t spawnParameter)
    {
        std::vector<Character::CharacterObject*> out;
        Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
        for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next())
            if (c->GetResourceInstance() == spawnParameter)
                out.push_back(c);
        return out;
    }
    static int32_t RequestedAct(const Character::CharacterObject* c) { return RequestedActOf(c); }

    RecordingGhostBank bank;

private:
    PutSceneScope* m_scene = nullptr;
    bool m_routeBuilt = false;
    Character::CreateBehaviorFunction m_previousDispatcher = nullptr;
    Game::RouteSearch::RouteNode m_room;
};

}  // namespace testsupport
