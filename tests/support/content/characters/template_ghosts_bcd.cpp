// The --ghost-kinds variant's ghosts: the event that loads each kind of
// template_ghosts_bcd.h and puts them, in their combat act, in rows ahead
// of the player once play stands in the stage's zone.
#include "support/content/characters/template_ghosts_bcd.h"

#include <algorithm>
#include <iterator>

#include "support/content/world/template_stage_layout.h"
#include "support/content/story/template_story_records.h"
#include "support/game/event_script_assembler.h"

namespace testsupport::template_ghosts {
namespace {

using Asm = EventScriptAssembler;

using story_files::ghost_rows::kOpSpawnGhost;
using story_files::ghost_rows::kOpLoadCharacterToSlot;
using story_files::ghost_rows::kOpWaitCharacterLoad;
using story_files::ghost_rows::kCharacterBank;
using story_files::ghost_rows::kAnyFreeSlots;
constexpr const char kCombatAct[] = "ACT_MACRO_CMN_ENEMY_COMBAT";
// The put of an object row (a character of the loaded set, at a position
// record of the world) and the act asked of the selection it leaves.
constexpr uint16_t kOpPutObject = 57;
constexpr uint16_t kOpSelectedRequestAct = 72;
constexpr int32_t kPutKindCharacter = 1;
constexpr uint32_t kSpawnedGhostFirstId = 1025;
// The first wave's TALL_WOMAN is put by the object row rather than spawned:
// a spawned ghost's target set is the common row's fixed layout without a
// primary part, a put one keeps its own type's row, whose every layout
// aims at its head first. Where it stands: in the world (a put place is not
// in the player's frame), 235 ahead of the start along her view (which
// turns about a third of the way to -x for each unit to -z), between the
// first two rows, facing her.
constexpr int32_t kPutKindType = 68;
constexpr template_stage::Point kPutKindPlace{-106.8f, template_stage::kFloorTop, -452.6f};
// Script ticks (1/30 s of play) from entering the zone to the ghosts.
constexpr int32_t kSettleTicks = 60;
// Script ticks from the first wave to the second: the first has fought
// and met the Finder's photos by then.
constexpr int32_t kSecondWaveTicks = 1470;

// The second wave's acts, by type: each kind comes again at its place
// through another way in that its act macros offer, a warp in from ahead,
// from behind or by surprise, or a sneaking ghost's wander and watch
// (MUSUBIME, whose macros offer neither, stands and turns).
struct SecondWaveAct {
    int32_t type;
    const char* act;
};
constexpr SecondWaveAct kSecondWaveActs[] = {
    {30, "ACT_MACRO_CMN_SNEAK_WANDERING_WALK"},   {35, "ACT_MACRO_CMN_SNEAK_WANDERING_STAND"},
    {45, "ACT_MACRO_CMN_SNEAK_WANDERING_LOOK"},   {48, "ACT_MACRO_CMN_ENEMY_STAND_TURN"},
    {49, "ACT_MACRO_CMN_ENEMY_WARP_APPEAR"},      {60, "ACT_MACRO_CMN_ENEMY_WARP_BACK_APPEAR"},
    {62, "ACT_MACRO_CMN_ENEMY_WARP_SURPRISE_APPEAR"}, {68, "ACT_MACRO_CMN_ENEMY_WARP_APPEAR"},
    {69, "ACT_MACRO_CMN_ENEMY_WARP_BACK_APPEAR"}, {70, "ACT_MACRO_CMN_ENEMY_WARP_SURPRISE_APPEAR"},
    {42, "ACT_MACRO_CMN_SNEAK_WATCHMOVE_WALK"},   {65, "ACT_MACRO_CMN_ENEMY_WARP_APPEAR"},
};

const char* SecondWaveActOf(int32_t type)
{
    for (const SecondWaveAct& each : kSecondWaveActs) {
        if (each.type == type)
            return each.act;
    }
    return kCombatAct;
}

// Rows of five ahead of her, close enough for the Finder's frame to hold
// them: the ten kinds fill the first two, the encounter's two stand in the
// middle of a third behind them.
constexpr float kRowAhead[] = {200.0f, 270.0f, 340.0f};
constexpr float kColumnSpacing = 40.0f;
constexpr int32_t kPerRow = 5;
// Every one faces her: one facing away spends its time turning (their
// plain motions do not turn it) in place of fighting.
constexpr float kFacingHer = 3.1415927f;

}  // namespace

std::vector<int32_t> PlacedGhostTypes()
{
    std::vector<int32_t> types;
    for (const GhostKind& kind : kGhostKinds)
        types.push_back(kind.type);
    types.insert(types.end(), std::begin(kEncounterKindTypes), std::end(kEncounterKindTypes));
    return types;
}

std::vector<SpdPosition> GhostKindPositions(uint32_t firstId)
{
    const int32_t count = static_cast<int32_t>(PlacedGhostTypes().size());
    std::vector<SpdPosition> positions;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t row = i / kPerRow;
        const int32_t column = i % kPerRow;
        // A row short of five is centred as a full one is.
        const int32_t inRow = std::min(kPerRow, count - row * kPerRow);
        SpdPosition p;
        p.id = firstId + static_cast<uint32_t>(i);
        p.position[0] = (static_cast<float>(column) - static_cast<float>(inRow - 1) / 2.0f) * kColumnSpacing;
        p.position[2] = kRowAhead[row];
        p.rotation[1] = kFacingHer;
        positions.push_back(p);
    }
    SpdPosition put;
    put.id = firstId + static_cast<uint32_t>(count);
    put.position[0] = kPutKindPlace.x;
    put.position[1] = kPutKindPlace.y;
    put.position[2] = kPutKindPlace.z;
    positions.push_back(put);
    return positions;
}

std::vector<uint8_t> GhostKindsEvent(uint32_t firstId)
{
    const std::vector<int32_t> types = PlacedGhostTypes();
    Asm code;
    for (const int32_t type : types)
        code.Op(kOpLoadCharacterToSlot, {type, kCharacterBank, kAnyFreeSlots});
    code.Op(Asm::kWaitUntil);
    code.Test(story_files::kInZone, {template_stage::kZone});
    // Play goes on a moment first: the story does not run while the
    // opening cutscene plays, and a wait for a load then would hold the
    // cutscene still until it ends.
    code.Op(Asm::kWait, {kSettleTicks});
    for (size_t i = 0; i < types.size(); ++i) {
        code.Op(kOpWaitCharacterLoad, {types[i]});
        if (types[i] == kPutKindType) {
            code.Op(kOpPutObject, {kPutKindCharacter, types[i], static_cast<int32_t>(kSpawnedGhostFirstId),
                                   static_cast<int32_t>(firstId + types.size())});
            code.StringOp(kOpSelectedRequestAct, {}, kCombatAct);
            continue;
        }
        code.StringOp(kOpSpawnGhost, {types[i], static_cast<int32_t>(firstId + i)}, kCombatAct);
    }
    // The second wave, at the first's places (those of the first still
    // about keep theirs: the newcomers take the next free ids).
    code.Op(Asm::kWait, {kSecondWaveTicks});
    for (size_t i = 0; i < types.size(); ++i)
        code.StringOp(kOpSpawnGhost, {types[i], static_cast<int32_t>(firstId + i)}, SecondWaveActOf(types[i]));
    code.Op(Asm::kEnd);
    return code.Bytes();
}

}  // namespace testsupport::template_ghosts
