// The --ghost-kinds variant's ghosts: the event that loads each kind of
// template_ghosts_bcd.h and puts them, standing, in two rows ahead of the
// player once play stands in the stage's zone.
#include "support/content/characters/template_ghosts_bcd.h"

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
constexpr const char kStandAct[] = "ACT_MACRO_CMN_ENEMY_COMBAT";
// Script ticks (1/30 s of play) from entering the zone to the ghosts.
constexpr int32_t kSettleTicks = 60;

// Two rows of five ahead of her, close enough for the Finder's frame to
// hold them.
constexpr float kRowAhead[2] = {200.0f, 270.0f};
constexpr float kColumnSpacing = 40.0f;
constexpr int32_t kPerRow = 5;

}  // namespace

std::vector<SpdPosition> GhostKindPositions(uint32_t firstId)
{
    std::vector<SpdPosition> positions;
    for (size_t i = 0; i < std::size(kGhostKinds); ++i) {
        const int32_t row = static_cast<int32_t>(i) / kPerRow;
        const int32_t column = static_cast<int32_t>(i) % kPerRow;
        SpdPosition p;
        p.id = firstId + static_cast<uint32_t>(i);
        p.position[0] = (static_cast<float>(column) - 2.0f) * kColumnSpacing;
        p.position[2] = kRowAhead[row];
        positions.push_back(p);
    }
    return positions;
}

std::vector<uint8_t> GhostKindsEvent(uint32_t firstId)
{
    Asm code;
    for (const GhostKind& kind : kGhostKinds)
        code.Op(kOpLoadCharacterToSlot, {kind.type, kCharacterBank, kAnyFreeSlots});
    code.Op(Asm::kWaitUntil);
    code.Test(story_files::kInZone, {template_stage::kZone});
    // Play goes on a moment first: the story does not run while the
    // opening cutscene plays, and a wait for a load then would hold the
    // cutscene still until it ends.
    code.Op(Asm::kWait, {kSettleTicks});
    for (size_t i = 0; i < std::size(kGhostKinds); ++i) {
        code.Op(kOpWaitCharacterLoad, {kGhostKinds[i].type});
        code.StringOp(kOpSpawnGhost, {kGhostKinds[i].type, static_cast<int32_t>(firstId + i)}, kStandAct);
    }
    code.Op(Asm::kEnd);
    return code.Bytes();
}

}  // namespace testsupport::template_ghosts
