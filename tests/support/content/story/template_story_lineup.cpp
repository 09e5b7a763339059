#include "support/content/story/template_story_lineup.h"

#include <cstddef>
#include <iterator>

#include "support/content/characters/template_ghost_lineup.h"
#include "support/content/story/template_story_records.h"
#include "support/game/event_script_assembler.h"

namespace testsupport::story_files {
// Named: the content's sources share one unity unit.
namespace lineup_event {

namespace gl = template_ghost_lineup;
using Asm = EventScriptAssembler;

using ghost_rows::kOpSpawnGhost;
using ghost_rows::kOpLoadCharacterToSlot;
constexpr uint16_t kOpReleaseBankSlot = 263;
using ghost_rows::kOpWaitCharacterLoad;
using ghost_rows::kCharacterBank;
using ghost_rows::kAnyFreeSlots;
// The condition that a character (type, id) is down or gone.
constexpr int32_t kCharacterDownOrGone = 28;
constexpr uint16_t kOpClearSelection = 52;
constexpr uint16_t kOpSelect = 54;
constexpr uint16_t kOpPlaceRelativeToPlayer = 60;
constexpr uint16_t kOpSelectedRequestAct = 72;
// The selection's candidate of a character type, in the characters' category.
constexpr int32_t kTypeCandidate = 1;
constexpr int32_t kCharacterCategory = 1;
// Script ticks (1/30 s) each wave fights before the story stands it back in
// its rows: long enough for the trees to turn, close in, strike and warp.
constexpr int32_t kFightTicks = 600;
constexpr char kStandAct[] = "ACT_MACRO_CMN_ENEMY_STAND";
// The stand is asked for this many times, this many script ticks apart.
constexpr int32_t kStandRounds = 2;
constexpr int32_t kStandRoundTicks = 60;
// Script ticks (1/30 s) the fallen ghosts take to fade and go before their
// sets are let go.
constexpr int32_t kFadeTicks = 300;
// Two rows ahead of her (x to her right, z ahead), all of them within the
// Finder's frame as she raises it, facing her.
constexpr size_t kFrontRow = 6;
constexpr float kFrontDistance = 200.0f;
constexpr float kBackDistance = 250.0f;
constexpr float kSpacing = 28.0f;
constexpr float kFacingHer = 3.1415927f;

void LoadWave(Asm& code, int32_t wave)
{
    for (const gl::LineupGhost& g : gl::kLineupGhosts)
        if (g.wave == wave)
            code.Op(kOpLoadCharacterToSlot, {g.type, kCharacterBank, kAnyFreeSlots});
}

// Each ghost of the wave at the next position from the first.
void PutWave(Asm& code, int32_t wave, uint32_t firstPosition)
{
    uint32_t position = firstPosition;
    for (const gl::LineupGhost& g : gl::kLineupGhosts) {
        if (g.wave != wave)
            continue;
        code.Op(kOpWaitCharacterLoad, {g.type});
        code.StringOp(kOpSpawnGhost, {g.type, static_cast<int32_t>(position++)}, g.act);
    }
}

// After its fight, each fighter of the wave back at its place in the rows,
// standing for the Finder's frame (ISAME_LOW stood all along).
void StandWave(Asm& code, int32_t wave, uint32_t firstPosition)
{
    code.Op(Asm::kWait, {kFightTicks});
    // Twice: a fighter caught in a warp or a strike when first asked can
    // carry itself out of its place before its act gives way to the stand.
    for (int32_t round = 0; round < kStandRounds; ++round) {
        if (round > 0)
            code.Op(Asm::kWait, {kStandRoundTicks});
        uint32_t position = firstPosition;
        for (const gl::LineupGhost& g : gl::kLineupGhosts) {
            if (g.wave != wave)
                continue;
            const int32_t record = static_cast<int32_t>(position++);
            if (!g.fights)
                continue;
            code.Op(kOpClearSelection);
            code.Op(kOpSelect);
            code.CandidateWords(kTypeCandidate, {kCharacterCategory, g.type});
            code.Op(kOpPlaceRelativeToPlayer, {record});
            code.StringOp(kOpSelectedRequestAct, {}, kStandAct);
        }
        code.Op(kOpClearSelection);
    }
}

// The second wave stands where the first wave's first ghosts stood, once
// those have fallen and their sets have made room for its sets.
std::vector<uint8_t> Event(uint32_t firstPosition)
{
    Asm code;
    PutWave(code, 1, firstPosition);
    StandWave(code, 1, firstPosition);
    for (int32_t type : gl::kFirstWaveMakingRoom) {
        code.Op(Asm::kWaitUntil);
        code.Test(kCharacterDownOrGone, {type, gl::kLineupGhostId});
    }
    code.Op(Asm::kWait, {kFadeTicks});
    for (int32_t slot : gl::kFirstWaveSlots)
        code.Op(kOpReleaseBankSlot, {kCharacterBank, slot});
    LoadWave(code, 2);
    PutWave(code, 2, firstPosition);
    StandWave(code, 2, firstPosition);
    code.Op(Asm::kEnd);
    return code.Bytes();
}

// One record for each ghost of the first wave, the largest.
std::vector<SpdPosition> Positions(uint32_t firstPosition)
{
    std::vector<SpdPosition> records;
    size_t count = 0;
    for (const gl::LineupGhost& g : gl::kLineupGhosts)
        count += g.wave == 1 ? 1 : 0;
    for (size_t i = 0; i < count; ++i) {
        const bool front = i < kFrontRow;
        const size_t inRow = front ? kFrontRow : count - kFrontRow;
        const size_t place = front ? i : i - kFrontRow;
        SpdPosition record;
        record.id = firstPosition + static_cast<uint32_t>(i);
        record.position[0] = (static_cast<float>(place) - 0.5f * static_cast<float>(inRow - 1)) * kSpacing;
        record.position[2] = front ? kFrontDistance : kBackDistance;
        record.rotation[1] = kFacingHer;
        records.push_back(record);
    }
    return records;
}

void Loads(EventScriptAssembler& code) { LoadWave(code, 1); }

}  // namespace lineup_event

void AddLineupLoads(EventScriptAssembler& code) { lineup_event::Loads(code); }

std::vector<uint8_t> LineupEvent(uint32_t firstPosition) { return lineup_event::Event(firstPosition); }

std::vector<SpdPosition> LineupPositions(uint32_t firstPosition) { return lineup_event::Positions(firstPosition); }

}  // namespace testsupport::story_files
