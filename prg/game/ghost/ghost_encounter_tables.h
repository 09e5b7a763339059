// The static tables the ghost manager draws its ghosts from: the encounter
// items (one record per ghost to spawn), the encounter groups over them,
// the zone maps (zone id -> weight row) of the character bank's set
// numbers 1-9, the weight rows (ten weighted group choices each) and the
// zone ghost rows.
//
// The shipped tables are built once, at first use, from their shape; tests
// install their own through UseGhostTables. Every lookup checks its index:
// an index outside a table answers none, as -1 does.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Ghost {

// One ghost of an encounter group. A group's header record has character
// type 0 and load set 0xFFFF and is never spawned.
struct EncounterItem {
    int32_t characterType = 0;
    int32_t loadSet = 0xFFFF;
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    float yaw = 0.0f;
    int32_t actA = 0;       // act of a normal or scripted spawn
    int32_t actB = 0;       // act of a variant spawn
    int32_t placement = 0;  // 1: position and yaw relative to the player
};

struct EncounterGroup {
    int64_t first = 0;  // the group's header record; its items follow
    int64_t count = 0;
    int32_t type = 0;   // 0-11, gives the group flags
    int32_t flag = 0;   // not read by the encounter logic
    float absenceGrace = 0.0f;  // seconds the group stays while nobody is engaged
    float timeLimit = 0.0f;     // engagement time after the player left the spawn row
};

// Zone map entry; a zone id of -1 ends the map.
struct EncounterZonePair {
    int32_t zone = -1;
    int32_t weightRow = -1;
};

// Ten (group, weight) choices; group -1 is the choice of no encounter.
constexpr int32_t kWeightChoices = 10;
struct EncounterChoice {
    int32_t group = -1;
    int32_t weight = 0;
};
struct EncounterWeightRow {
    EncounterChoice choices[kWeightChoices];
};

// Zone ghost row; a zone of -1 ends the table.
struct ZoneGhostRow {
    int32_t zone = -1;
    int32_t characterType = 0;  // 0: no ghost
    int32_t loadSet = 0xFFFF;
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    float yaw = 0.0f;
    int32_t act = 0;  // requested on the ghost; also its photo event's key
};

// Zone maps exist for the table indices 1-9; 0 has none.
constexpr int32_t kZoneMapCount = 10;

struct GhostTables {
    const EncounterItem* items = nullptr;
    int32_t itemCount = 0;
    const EncounterGroup* groups = nullptr;
    int32_t groupCount = 0;
    // Indexed by table index; each ends with zone -1 (null: none).
    const EncounterZonePair* zoneMaps[kZoneMapCount] = {};
    const EncounterWeightRow* weightRows = nullptr;
    int32_t weightRowCount = 0;
    // Ends with zone -1.
    const ZoneGhostRow* zoneGhostRows = nullptr;
};

// The tables in use: the installed ones, else the shipped ones.
const GhostTables& GetGhostTables();
// Null puts the shipped tables back. The tables must outlive their use.
void UseGhostTables(const GhostTables* tables);

// The group, or null for an index outside the table (-1 among them).
const EncounterGroup* GetEncounterGroup(int32_t index);
// Item i of a group: record first + 1 + i for i below its count, else null.
const EncounterItem* GetEncounterItem(const EncounterGroup& group, int64_t i);
const EncounterWeightRow* GetEncounterWeightRow(int32_t index);
// The pair list of a table index; null for 0 and outside 1-9.
const EncounterZonePair* GetEncounterZoneMap(int32_t tableIndex);
// The first pair's weight row for the zone; -1 without a map or a pair.
int32_t FindEncounterWeightRow(int32_t tableIndex, int32_t zone);

// The shipped tables, built at first use.
const GhostTables& GetShippedGhostTables();

}  // namespace Game::Ghost
