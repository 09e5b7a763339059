// The bank records of the save data: what the background, stage and
// character banks had been asked to hold (their requested slots), written
// into the game-data block and restored from it when a game is loaded. A
// restore compares the saved entries with what the bank holds now, queues
// releases for what is no longer wanted and loads for what is, and returns
// a command number to wait for.
//
// Game-data block (it starts at byte 128 of the save image), little-endian
// int32 fields:
//   8736  background record: one slot record (56 bytes)
//   8792  stage record (180 bytes): slot records of stage slots 0-2,
//         active area index (-1 none), reserved stage slots, movie id
//         (0xFFFF none)
//   8972  character record (1,092 bytes): slot records of character slots
//         0-15, 16 slot marks {ghost set, ghost slot, event slot}, bank set
//         id (-1 none)
// A saved record counts only when its first slot lies in the bank and its
// slot count is 1 to (slot count - first slot); anything else is read as
// "not used".
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "system/bank/bank_manager.h"
#include "system/bank/character_bank_manager.h"

namespace Game {

struct StageBankRecord {
    static constexpr int32_t kSlotRecords = 3;
    BankSlotRecord slots[kSlotRecords];
    int32_t activeArea;
    int32_t reservedStageSlots;
    int32_t movieId;

    void MakeNew();
};
static_assert(sizeof(StageBankRecord) == 180, "a stage record is 180 bytes");

struct CharacterBankRecord {
    static constexpr int32_t kSlotRecords = 16;
    BankSlotRecord slots[kSlotRecords];
    CharacterSlotRecord marks[kSlotRecords];
    int32_t bankSetId;

    void MakeNew();
};
static_assert(sizeof(CharacterBankRecord) == 1092, "a character record is 1,092 bytes");

// Where the records lie in the game-data block.
constexpr size_t kGameDataBackgroundRecordOffset = 8736;
constexpr size_t kGameDataStageRecordOffset = 8792;
constexpr size_t kGameDataCharacterRecordOffset = 8972;
constexpr size_t kGameDataBankRecordsEnd = kGameDataCharacterRecordOffset + sizeof(CharacterBankRecord);

// The stage bank's requested slots, without those the event manager holds;
// the stage-area and event values.
void WriteStageRecord(StageBankRecord& out);
void WriteCharacterRecord(CharacterBankRecord& out);

uint32_t RestoreBackgroundBank(const BankSlotRecord& record);
uint32_t RestoreStageBank(const StageBankRecord& record);
// The active area, the event's reserved stage slots and the pending movie.
void RestoreStageValues(const StageBankRecord& record);
uint32_t RestoreCharacterBank(const CharacterBankRecord& record);

// Byte forms in a game-data block of `size` bytes; false (nothing written
// or read) when the block is too small to hold the records.
bool StoreBankRecords(uint8_t* block, size_t size, const BankSlotRecord& background, const StageBankRecord& stage,
                      const CharacterBankRecord& character);
bool LoadBankRecords(const uint8_t* block, size_t size, BankSlotRecord& background, StageBankRecord& stage,
                     CharacterBankRecord& character);

}  // namespace Game
