#include "system/bank/bank_save_records.h"

#include <algorithm>
#include <vector>

#include "system/bank/bank_content.h"
#include "system/bank/bank_game_services.h"
#include "system/bank/bank_kinds.h"
#include "system/bank/bank_set.h"
#include "system/stage_area_manager.h"

namespace Game {
namespace {

using EntryList = std::vector<BankEntry>;

// A record in use, checked against the bank: a saved first slot outside
// the bank or a group length outside 1 to (slot count - first slot) is
// refused, so a restore never queues a load into slots that do not exist.
bool ToEntry(const BankSlotRecord& record, int32_t bankSlots, BankEntry& out)
{
    if (record.firstSlot < 0 || record.firstSlot >= bankSlots || record.slotCount < 1 ||
        record.slotCount > bankSlots - record.firstSlot)
        return false;
    out.ids.clear();
    for (int32_t i = 0; i < BankSlotRecord::kIdCount && record.ids[i] != BankSlotRecord::kNoId; ++i)
        out.ids.push_back(record.ids[i]);
    out.firstSlot = static_cast<uint32_t>(record.firstSlot);
    out.slotCount = static_cast<uint32_t>(record.slotCount);
    return true;
}

void AppendEntries(const BankSlotRecord* records, int32_t count, int32_t bankSlots, EntryList& out)
{
    for (int32_t i = 0; i < count; ++i) {
        BankEntry entry;
        if (ToEntry(records[i], bankSlots, entry))
            out.push_back(std::move(entry));
    }
}

// Releases present entries that are not saved, loads every saved id; the
// last load number, else the last release number.
uint32_t Reconcile(BankManager& bank, const EntryList& present, const EntryList& saved)
{
    uint32_t released = 0;
    for (const BankEntry& entry : present) {
        if (std::find(saved.begin(), saved.end(), entry) != saved.end())
            continue;
        if (const uint32_t number = bank.ReleaseSlot(static_cast<int32_t>(entry.firstSlot)))
            released = number;
    }
    uint32_t loaded = 0;
    for (const BankEntry& entry : saved)
        for (const int32_t id : entry.ids)
            if (const uint32_t number = bank.LoadLoadsetToSlot(id, static_cast<int32_t>(entry.firstSlot),
                                                               static_cast<int32_t>(entry.slotCount), 0))
                loaded = number;
    return loaded != 0 ? loaded : released;
}

void WriteStageSlots(StageBankRecord& out)
{
    const BankManager* bank = StageBankManager::GetInstance();
    const int32_t slots = std::min(StageBankRecord::kSlotRecords, bank->GetSlotCount());
    for (int32_t i = 0; i < slots; ++i)
        if (!EventHoldsStageSlot(i))
            bank->WriteSlotRecord(i, out.slots[i]);
}

// Little-endian int32 words.
void PutWords(uint8_t* at, const int32_t* words, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t v = static_cast<uint32_t>(words[i]);
        for (int b = 0; b < 4; ++b)
            at[i * 4 + static_cast<size_t>(b)] = static_cast<uint8_t>(v >> (8 * b));
    }
}

void GetWords(const uint8_t* at, int32_t* words, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        uint32_t v = 0;
        for (int b = 0; b < 4; ++b)
            v |= static_cast<uint32_t>(at[i * 4 + static_cast<size_t>(b)]) << (8 * b);
        words[i] = static_cast<int32_t>(v);
    }
}

template <typename Record>
void PutRecord(uint8_t* at, const Record& record)
{
    static_assert(sizeof(Record) % 4 == 0, "records are int32 words");
    int32_t words[sizeof(Record) / 4];
    static_assert(sizeof(words) == sizeof(Record));
    std::copy_n(reinterpret_cast<const int32_t*>(&record), sizeof(Record) / 4, words);
    PutWords(at, words, sizeof(Record) / 4);
}

template <typename Record>
void GetRecord(const uint8_t* at, Record& record)
{
    GetWords(at, reinterpret_cast<int32_t*>(&record), sizeof(Record) / 4);
}

}  // namespace

void StageBankRecord::MakeNew()
{
    for (BankSlotRecord& slot : slots)
        slot.MakeNew();
    activeArea = -1;
    reservedStageSlots = 0;
    movieId = kNoBankEvent;
}

void CharacterBankRecord::MakeNew()
{
    for (BankSlotRecord& slot : slots)
        slot.MakeNew();
    for (CharacterSlotRecord& mark : marks)
        mark = CharacterSlotRecord{};
    bankSetId = -1;
}

void WriteStageRecord(StageBankRecord& out)
{
    out.MakeNew();
    WriteStageSlots(out);
    const StageAreaManager* areas = StageAreaManager::GetInstance();
    out.activeArea = areas->GetActiveAreaIndex();
    out.reservedStageSlots = areas->GetReservedStageSlots();
    out.movieId = CurrentBankEventId();
}

void WriteCharacterRecord(CharacterBankRecord& out)
{
    out.MakeNew();
    const CharacterBankManager* bank = CharacterBankManager::GetInstance();
    const int32_t slots = std::min(CharacterBankRecord::kSlotRecords, bank->GetSlotCount());
    for (int32_t i = 0; i < slots; ++i)
        bank->WriteSlotRecord(i, out.slots[i]);
    const int32_t marks = std::min(CharacterBankRecord::kSlotRecords, bank->GetRecordCount());
    for (int32_t i = 0; i < marks; ++i)
        out.marks[i] = CharacterSlotRecord{bank->GetGhostSet(i), bank->IsGhostSlot(i) ? 1 : 0,
                                           bank->IsEventSlot(i) ? 1 : 0};
    out.bankSetId = static_cast<int32_t>(GetCharacterBankSetId());
}

uint32_t RestoreBackgroundBank(const BankSlotRecord& record)
{
    BankManager& bank = *BgBankManager::GetInstance();
    BankSlotRecord present;
    bank.WriteSlotRecords(&present, 1);
    EntryList presentEntries;
    EntryList savedEntries;
    AppendEntries(&present, 1, bank.GetSlotCount(), presentEntries);
    AppendEntries(&record, 1, bank.GetSlotCount(), savedEntries);
    return Reconcile(bank, presentEntries, savedEntries);
}

uint32_t RestoreStageBank(const StageBankRecord& record)
{
    BankManager& bank = *StageBankManager::GetInstance();
    StageBankRecord present;
    present.MakeNew();
    WriteStageSlots(present);
    EntryList presentEntries;
    EntryList savedEntries;
    AppendEntries(present.slots, StageBankRecord::kSlotRecords, bank.GetSlotCount(), presentEntries);
    AppendEntries(record.slots, StageBankRecord::kSlotRecords, bank.GetSlotCount(), savedEntries);
    return Reconcile(bank, presentEntries, savedEntries);
}

void RestoreStageValues(const StageBankRecord& record)
{
    StageAreaManager::GetInstance()->SelectArea(record.activeArea);
    // A saved count outside 0-3 would let "3 - reserved" exceed 3.
    SetEventStageSlotCount(std::clamp(record.reservedStageSlots, 0, StageAreaManager::kMaxReservedStageSlots));
    if (record.movieId != kNoBankEvent)
        RequestBankEvent(record.movieId);
}

uint32_t RestoreCharacterBank(const CharacterBankRecord& record)
{
    CharacterBankManager& bank = *CharacterBankManager::GetInstance();
    CharacterBankContent present;
    BuildPresentCharacterContent(bank, present);
    CharacterBankContent saved;
    for (int32_t i = 0; i < CharacterBankRecord::kSlotRecords; ++i) {
        const CharacterSlotRecord& mark = record.marks[i];
        if (mark.ghostSet != 0 || mark.ghostSlot != 0 || mark.eventSlot != 0)
            continue;
        BankEntry entry;
        if (ToEntry(record.slots[i], bank.GetSlotCount(), entry))
            saved.entries.push_back(std::move(entry));
    }
    for (int32_t i = 0; i < CharacterBankContent::kSlotCount; ++i)
        saved.slots[i] = record.marks[i];
    const uint32_t released = ReleaseObsoleteEntries(bank, present, saved);
    const uint32_t loaded = ApplyBankContent(bank, saved);
    const int32_t marks = std::min(bank.GetSlotCount(), CharacterBankRecord::kSlotRecords);
    for (int32_t i = 0; i < marks; ++i) {
        bank.SetGhostSet(i, 0);
        bank.SetGhostSlot(i, false);
        bank.SetEventSlot(i, false);
    }
    RequestCharacterBankSet(static_cast<uint16_t>(record.bankSetId & 0xFFFF));
    return loaded != 0 ? loaded : released;
}

bool StoreBankRecords(uint8_t* block, size_t size, const BankSlotRecord& background, const StageBankRecord& stage,
                      const CharacterBankRecord& character)
{
    if (block == nullptr || size < kGameDataBankRecordsEnd)
        return false;
    PutRecord(block + kGameDataBackgroundRecordOffset, background);
    PutRecord(block + kGameDataStageRecordOffset, stage);
    PutRecord(block + kGameDataCharacterRecordOffset, character);
    return true;
}

bool LoadBankRecords(const uint8_t* block, size_t size, BankSlotRecord& background, StageBankRecord& stage,
                     CharacterBankRecord& character)
{
    if (block == nullptr || size < kGameDataBankRecordsEnd)
        return false;
    GetRecord(block + kGameDataBackgroundRecordOffset, background);
    GetRecord(block + kGameDataStageRecordOffset, stage);
    GetRecord(block + kGameDataCharacterRecordOffset, character);
    return true;
}

}  // namespace Game
