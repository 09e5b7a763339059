#include "system/bank/bank_kinds.h"

#include "system/bank/bank_game_services.h"
#include "system/bank/character_bank_manager.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/load_set_slots.h"
#include "system/resource/file/file_data_resource.h"

namespace Game {
namespace {

constexpr uint64_t kMiB = 0x100000;

}  // namespace

const BankLayout BgBankManager::kLayout = {3 * kMiB, 0x600000, 1};
const BankLayout StageBankManager::kLayout = {3 * kMiB, 0x2800000, 3};
const BankLayout PlayerBankManager::kLayout = {16 * kMiB, 0x1C00000, 1};
const BankLayout MissionBankManager::kLayout = {2 * kMiB, 0x200000, 1};
const BankLayout RtmBankManager::kLayout = {1 * kMiB, 0, 1};
const BankLayout ZoneBankManager::kLayout = {17 * kMiB, 0, 1};
const BankLayout PhotoModeBankManager::kLayout = {0x380000, 0x700000, 15};
const BankLayout CommonBankManager::kLayout = {2 * kMiB, 0xA00000, 1};
// The common effect set lives in the graphics arena: its slot needs no bytes.
const BankLayout CommonEffectBankManager::kLayout = {0, 0xC00000, 1};

const int32_t kCommonSets[kCommonSetCount] = {476, 477, 636, 635, 674, 675, 676, 677, 678, 679,
                                              680, 681, 682, 687, 688, 690, 691, 692, 479};

void CommonBankManager::LoadCommonSets()
{
    try {
        const System::LoadsetList list(kCommonSets, kCommonSets + kCommonSetCount);
        const uint32_t number = LoadLoadsetListToSlot(list, 0, 1, 0);
        // A second call finds the list requested and gets 0: the first
        // load's number stays, so IsLoaded does not turn false.
        if (number != 0 || !IsLoadsetListRequested(list, 0))
            m_loadCommand = number;
    } catch (const std::bad_alloc&) {
        m_loadCommand = 0;
    }
}

void CommonBankManager::PublishCommonTables()
{
    const LoadSet* set = System::LoadSetManager::GetInstance()->FindLoadSet(kCommonDataSet, 0);
    if (set == nullptr)
        return;
    const auto* characters = set->FindInChain<const System::FileDataResource<void>>(System::kSlotFirstCommonData);
    if (characters != nullptr && characters->GetData() != nullptr)
        BindCommonCharacterTable(characters->GetData(), characters->GetDataSize());
    const auto* items = set->FindInChain<const System::FileDataResource<void>>(System::kSlotSecondCommonData);
    if (items != nullptr && items->GetData() != nullptr)
        BindCommonItemTable(items->GetData(), items->GetDataSize());
}

void CommonEffectBankManager::LoadCommonEffectSet()
{
    const uint32_t number = LoadLoadsetToSlot(kCommonEffectSet, 0, 1, 0);
    if (number != 0 || !IsLoadsetRequested(kCommonEffectSet, 0))
        m_loadCommand = number;
}

LoadSet* CommonEffectBankManager::FindCommonEffectLoadSet()
{
    return System::LoadSetManager::GetInstance()->FindLoadSet(kCommonEffectSet, 0);
}

namespace {

// The banks in update order.
BankManager* BankInUpdateOrder(int32_t i)
{
    switch (i) {
    case 0: return BgBankManager::GetInstance();
    case 1: return StageBankManager::GetInstance();
    case 2: return CharacterBankManager::GetInstance();
    case 3: return CommonBankManager::GetInstance();
    case 4: return CommonEffectBankManager::GetInstance();
    case 5: return PlayerBankManager::GetInstance();
    case 6: return MissionBankManager::GetInstance();
    case 7: return RtmBankManager::GetInstance();
    case 8: return ZoneBankManager::GetInstance();
    case 9: return PhotoModeBankManager::GetInstance();
    default: return nullptr;
    }
}
constexpr int32_t kBankCount = 10;

// The run banks, in set-up order.
constexpr int32_t kRunBankCount = 8;
BankManager* RunBank(int32_t i)
{
    switch (i) {
    case 0: return BgBankManager::GetInstance();
    case 1: return StageBankManager::GetInstance();
    case 2: return CharacterBankManager::GetInstance();
    case 3: return PlayerBankManager::GetInstance();
    case 4: return MissionBankManager::GetInstance();
    case 5: return RtmBankManager::GetInstance();
    case 6: return ZoneBankManager::GetInstance();
    case 7: return PhotoModeBankManager::GetInstance();
    default: return nullptr;
    }
}

}  // namespace

void UpdateAllBanks()
{
    for (int32_t i = 0; i < kBankCount; ++i)
        BankInUpdateOrder(i)->Update();
}

void ReleaseRunBanks()
{
    for (int32_t i = 0; i < kRunBankCount; ++i) {
        if (i == 2)
            CharacterBankManager::GetInstance()->ReleaseAll();  // its own form
        else
            RunBank(i)->ReleaseAll();
    }
}

bool IsAnyRunBankReleasing()
{
    for (int32_t i = 0; i < kRunBankCount; ++i) {
        if (RunBank(i)->GetState() == BankManager::kReleasingAll)
            return true;
    }
    return false;
}

bool AreCommonBanksLoaded()
{
    return CommonBankManager::GetInstance()->IsLoaded() &&
           CommonEffectBankManager::GetInstance()->IsLoaded();
}

bool AnyBankHasQueuedCommands()
{
    for (int32_t i = 0; i < kBankCount; ++i) {
        if (BankInUpdateOrder(i)->HasQueuedCommands())
            return true;
    }
    return false;
}

void ReleaseAllBanksNow()
{
    for (int32_t i = 0; i < kBankCount; ++i)
        BankInUpdateOrder(i)->ReleaseAllNow();
}

void InitializeRunBanks(void (*observe)(const char* bank))
{
    struct RunBank {
        const char* name;
        void (*initialize)();
    };
    static const RunBank kRunBanks[] = {
        {"background bank", [] { BgBankManager::GetInstance()->Initialize(); }},
        {"stage bank", [] { StageBankManager::GetInstance()->Initialize(); }},
        {"character bank", [] { CharacterBankManager::GetInstance()->Initialize(); }},
        {"player bank", [] { PlayerBankManager::GetInstance()->Initialize(); }},
        {"mission bank", [] { MissionBankManager::GetInstance()->Initialize(); }},
        {"cutscene bank", [] { RtmBankManager::GetInstance()->Initialize(); }},
        {"zone bank", [] { ZoneBankManager::GetInstance()->Initialize(); }},
        {"photo-mode bank", [] { PhotoModeBankManager::GetInstance()->Initialize(); }},
    };
    for (const RunBank& bank : kRunBanks) {
        if (observe != nullptr)
            observe(bank.name);
        bank.initialize();
    }
}

}  // namespace Game
