// Encounter tables of a test's own, shared by the encounter tests: groups
// of one ghost each (group i: item 2i+1, type kFixtureGhostType), a zone map
// at table index 1 that sends kFixtureZone to weight row 0 and
// kFixtureOtherZone to row 1, and rows the test fills.
//
// Header-only, for the game's test program.
#pragma once
#include <cstdint>

#include "game/ghost/ghost_encounter_tables.h"

namespace testsupport {

inline constexpr int32_t kFixtureGhostType = 40;
inline constexpr int32_t kFixtureGhostSet = 40;
inline constexpr int32_t kFixtureZone = 300101;
inline constexpr int32_t kFixtureOtherZone = 300102;  // same stage, row 1
inline constexpr int32_t kFixtureGroupCount = 12;

struct EncounterFixtureTables {
    Game::Ghost::EncounterItem items[2 * kFixtureGroupCount];
    Game::Ghost::EncounterGroup groups[kFixtureGroupCount];
    Game::Ghost::EncounterWeightRow rows[2];
    Game::Ghost::EncounterZonePair map[3];
    Game::Ghost::ZoneGhostRow noZoneGhost[1];
    Game::Ghost::GhostTables view;

    // Group g has type g (0-11), an absolute ghost at the origin, acts
    // 201/202 and load group 130 + g.
    EncounterFixtureTables()
    {
        for (int32_t g = 0; g < kFixtureGroupCount; ++g) {
            groups[g].first = 2 * g;
            groups[g].count = 1;
            groups[g].type = g;
            groups[g].timeLimit = 1.0f;
            Game::Ghost::EncounterItem& item = items[2 * g + 1];
            item.characterType = kFixtureGhostType;
            item.loadSet = 130 + g;
            item.position = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
            item.actA = 201;
            item.actB = 202;
        }
        map[0] = {kFixtureZone, 0};
        map[1] = {kFixtureOtherZone, 1};
        map[2] = {};
        view.items = items;
        view.itemCount = 2 * kFixtureGroupCount;
        view.groups = groups;
        view.groupCount = kFixtureGroupCount;
        view.zoneMaps[1] = map;
        view.weightRows = rows;
        view.weightRowCount = 2;
        view.zoneGhostRows = noZoneGhost;
    }
    // Row r chooses only `group`.
    void OnlyGroup(int32_t r, int32_t group)
    {
        rows[r] = Game::Ghost::EncounterWeightRow{};
        rows[r].choices[0] = {group, 1};
    }
};

}  // namespace testsupport
