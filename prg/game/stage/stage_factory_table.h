// The stage factory table: every stage the game knows, sorted by stage id,
// each with the function that creates it. Every row starts with a generic
// factory that builds a plain stage of that row's id through the installed
// plain-stage builder; a stage class replaces its own row's factory during
// static initialisation (RegisterStageFactory). After start-up the table is
// only read.
//
// Thread rules: registrations run during static initialisation or, in tests,
// on the update thread; lookups and factories run on the update thread.
#pragma once
#include <cstdint>

#include "game/stage/stage_id.h"

namespace Stage {

class StageBase;
struct StageCreateParams;

// Creates a stage from the load set's parts, or null when the stage arena
// has no room for it.
using StageFactory = StageBase* (*)(StageCreateParams& params);

struct StageFactoryEntry {
    StageID id;
    uint32_t reserved;  // always 0
    StageFactory factory;
};
static_assert(sizeof(void*) != 8 || sizeof(StageFactoryEntry) == 16, "one table row is 16 bytes");

constexpr uint32_t kStageFactoryRowCount = 151;

// The 151 rows in ascending id order.
const StageFactoryEntry* GetStageFactoryTable();

// The row of the id, or null when the id is not in the table.
const StageFactoryEntry* FindStageFactoryEntry(StageID id);

// Stores the factory into the id's row; an id not in the table, or a null
// factory (rows never hold one), is ignored.
void RegisterStageFactory(StageID id, StageFactory factory);

// Puts every row's generic factory back, undoing every registration.
void RestoreGenericStageFactories();

// What every generic factory builds a plain stage with: the stage base's
// creator, installed by the stage code (and by tests). Without one the
// generic factories create nothing.
using PlainStageBuilder = StageBase* (*)(StageID id, StageCreateParams& params);
void SetPlainStageBuilder(PlainStageBuilder builder);

}  // namespace Stage
