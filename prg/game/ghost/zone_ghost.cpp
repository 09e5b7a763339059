#include "game/ghost/zone_ghost.h"

#include "character/character_manager.h"
#include "game/direction/photo_event_data_manager.h"
#include "game/ghost/ghost_bank.h"
#include "game/ghost/ghost_encounter_tables.h"
#include "game/ghost/ghost_spawns.h"
#include "item/put/put_item.h"
#include "system/milestone_report.h"

namespace Game::Ghost {
namespace {

// The target-set layout of a photo-event ghost.
constexpr int32_t kPhotoEventLayout = 1;

int32_t FindRow(const ZoneGhostRow* rows, int32_t zone)
{
    for (int32_t i = 0; rows != nullptr && rows[i].zone != -1; ++i)
        if (rows[i].zone == zone)
            return i;
    return -1;
}

}  // namespace

const ZoneGhostRow* ZoneGhost::Row() const
{
    const ZoneGhostRow* rows = GetGhostTables().zoneGhostRows;
    return row >= 0 && rows != nullptr ? &rows[row] : nullptr;
}

void ZoneGhost::Update()
{
    GetPlayerZone(&zone);
    if (const ZoneGhostRow* current = Row()) {
        // The ghost stays while the zone has a row of the same ghost and act.
        bool same = false;
        for (const ZoneGhostRow* r = GetGhostTables().zoneGhostRows; r->zone != -1 && !same; ++r)
            same = r->zone == zone && r->characterType == current->characterType && r->act == current->act;
        if (!same)
            Reset();
    }
    if (state != 1 && state != 2 && GetGhostBank().CountFreeSlots() != 0 && row < 0) {
        const int32_t found = FindRow(GetGhostTables().zoneGhostRows, zone);
        if (found >= 0) {
            row = found;
            state = 1;
        }
    }
    const ZoneGhostRow* current = Row();
    if (state == 1 && current != nullptr)
        Load(*current);
    if (state == 2 && GetGhostBank().IsCommandDone(static_cast<uint32_t>(loadCommand)))
        state = 3;
    if (state == 3 && spawned == 0 && current != nullptr && current->characterType != 0)
        Spawn(*current);
}

void ZoneGhost::Load(const ZoneGhostRow& r)
{
    GhostBank& bank = GetGhostBank();
    if (r.loadSet == loadSet) {
        if (loadCommand != 0)
            state = bank.IsCommandDone(static_cast<uint32_t>(loadCommand)) ? 3 : 2;
        return;
    }
    if (bank.IsZoneGhostLoadDone()) {
        // The bank's release resets this part; the row found stays.
        const int32_t kept = row;
        bank.ReleaseZoneGhostLoad();
        row = kept;
    }
    loadSet = r.loadSet;
    if (loadSet == kNoGhostLoadSet) {
        loadCommand = 0;
        state = 0;
    } else {
        loadCommand = static_cast<int32_t>(bank.RequestZoneGhostLoad(loadSet));
        state = 2;
    }
}

void ZoneGhost::Spawn(const ZoneGhostRow& r)
{
    Character::CharacterObject* ghost = Item::PutItem::PutAtPosition(Item::kPutKindCharacter, r.characterType,
                                                                     kZoneGhostId, r.position, r.yaw, kZoneGhostSpawn)
                                            .character;
    if (ghost != nullptr) {
        System::ReportMilestone("zone ghost: type %d appears in zone %d", static_cast<int>(r.characterType),
                                static_cast<int>(r.zone));
        Character::CharacterObject::RequestAct(ghost, r.act);
        if (const Direction::PhotoEventRecord* event =
                Direction::PhotoEventDataManager::GetInstance()->FindEntryByAct(r.act)) {
            ghost->flags |= Character::kCharacterFlagPhotoEventSubject;
            ghost->photoEventId = event->eventId;
            ghost->targetSet.Setup(kPhotoEventLayout);
        }
    }
    spawned = 1;
}

void ZoneGhost::Reset()
{
    ReleaseSpawnedGhosts(kZoneGhostSpawn);
    row = -1;
    spawned = 0;
    if (state != 3) {
        loadCommand = 0;
        loadSet = kNoGhostLoadSet;
        state = 0;
    }
}

void ZoneGhost::Release()
{
    if (row >= 0)
        Reset();
    row = -1;
}

}  // namespace Game::Ghost
