#include "sound/se/se_resource_manager.h"

#include "system/singleton_ptr.h"
#include "sound/game_sound_services.h"
#include "sound/language_tables.h"
#include "sound/se/se_bank_load_set.h"
#include "sound/se/se_bank_resource.h"
#include "sound/sound_aliases.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/resource/resource_loader.h"

namespace Sound {
namespace {

struct ResidentBank {
    int32_t row;
    int32_t slot;
    int32_t bank;
    const char* path;
};

// Banks 0 and 3 stay audible while game sounds are suspended.
constexpr ResidentBank kResidentBanks[kResidentBankCount] = {
    {0, 0, 0, "RES:/sound/se/system.sed"},
    {1, 0, 1, "RES:/sound/se/game.sed"},
    {2, 0, 2, "RES:/sound/se/foot.sed"},
    {3, 0, 3, "RES:/sound/se/sys.sed"},
    {4, 0, 200, "RES:/sound/se/wp_camera0.sed"},
};

struct LoadSetBank {
    int32_t loadSetIndex;
    int32_t bank;
};

// Load-set index -> bank number, in search order (first-language indices).
constexpr LoadSetBank kLoadSetBanks[kLoadSetBankCount] = {
    {3081, 0}, {3050, 1}, {3049, 2}, {3080, 3}, {3073, 120}, {3076, 130}, {3077, 131},
    {3075, 135}, {3052, 140}, {3055, 141}, {3057, 142}, {3059, 143}, {3053, 144}, {3051, 145},
    {3062, 150}, {3066, 155}, {3064, 156}, {3068, 160}, {3070, 165}, {3074, 170}, {3071, 175},
    {3072, 180}, {3078, 185}, {3079, 190}, {3063, 195}, {3069, 197}, {3082, 200}, {3043, 300},
    {3040, 400}, {3042, 420}, {3041, 440}, {2913, 460}, {2914, 470}, {2916, 480}, {2917, 490},
    {2919, 500}, {2920, 510}, {2928, 520}, {2929, 530}, {2931, 540}, {2932, 550}, {2934, 560},
    {2935, 570}, {2937, 580}, {2938, 590}, {2940, 600}, {2941, 610}, {2943, 620}, {2944, 630},
    {2946, 640}, {2947, 650}, {2949, 660}, {2950, 670}, {2952, 680}, {2953, 690}, {2955, 700},
    {2956, 710}, {2958, 720}, {2959, 730}, {2961, 740}, {2962, 750}, {2964, 760}, {2965, 770},
    {2967, 780}, {2968, 790}, {2970, 800}, {2971, 810}, {2973, 820}, {2974, 830}, {2976, 840},
    {2977, 850}, {2979, 860}, {2980, 870}, {2982, 880}, {2983, 890}, {2985, 900}, {2986, 910},
    {2988, 920}, {2989, 930}, {2991, 940}, {2992, 950}, {2994, 960}, {2995, 970}, {2997, 980},
    {2998, 990}, {3000, 1000}, {3001, 1010}, {3003, 1020}, {3004, 1030}, {3006, 1040},
    {3007, 1050}, {3015, 1055}, {3009, 1060}, {3011, 1070}, {3013, 1080}, {3016, 1090},
    {3018, 1100}, {2923, 1110}, {2922, 1115}, {2926, 1120}, {2925, 1125}, {3020, 1200},
    {3022, 1210}, {3024, 1220}, {3026, 1230}, {3028, 1240}, {3030, 1250}, {3032, 1260},
    {3034, 1270}, {3036, 1280}, {3038, 1290}, {3044, 1400}, {3045, 1410}, {3046, 1420},
    {3047, 1430}, {3048, 1440},
};

struct ZoneBank {
    int32_t key;
    int32_t bank;
};

// Zone key -> bank, searched in order up to key 0.
constexpr ZoneBank kZoneBanks[] = {
    {11, 120}, {5, 140}, {1, 155}, {2, 156}, {3, 130}, {4, 131}, {5, 140}, {6, 140},
    {7, 144}, {8, 141}, {9, 142}, {10, 143}, {11, 120}, {12, 190}, {13, 195}, {14, 150},
    {15, 160}, {16, 145}, {17, 170}, {18, 185}, {19, 185}, {20, 0}, {21, 0}, {22, 175},
    {23, 165}, {24, 0}, {25, 135}, {27, 197}, {0, 0},
};

SeZoneSource g_zoneSource = nullptr;

bool Matches(const SeResourceManager::BankEntry& entry, int32_t row, int32_t slot)
{
    return entry.row == row && (slot < 0 || entry.slot == slot);
}

}  // namespace

int32_t GetLoadSetBankIndexAt(int32_t i)
{
    return i >= 0 && i < kLoadSetBankCount ? kLoadSetBanks[i].loadSetIndex : 0xFFFF;
}

int32_t GetLoadSetBankAt(int32_t i)
{
    return i >= 0 && i < kLoadSetBankCount ? kLoadSetBanks[i].bank : -1;
}

int32_t GetLoadSetBank(int32_t loadSetIndex)
{
    for (const LoadSetBank& entry : kLoadSetBanks) {
        if (entry.loadSetIndex == loadSetIndex)
            return entry.bank;
    }
    return -1;
}

int32_t GetZoneBank(int32_t key)
{
    for (const ZoneBank& entry : kZoneBanks) {
        if (entry.key == 0)
            break;
        if (entry.key == key)
            return entry.bank;
    }
    return -1;
}

void SetSeZoneSource(SeZoneSource source)
{
    g_zoneSource = source;
}

SeResourceManager* SeResourceManager::GetInstance()
{
    return System::SingletonPtr<SeResourceManager>::GetInstance();
}

SeResourceManager::SeResourceManager()
{
    for (BankEntry& entry : m_entries)
        m_freeEntries.PushBack(&entry);
}

SeResourceManager::~SeResourceManager()
{
    ReleaseResidentBanks();
}

void SeResourceManager::Detach()
{
    if (m_seManager != nullptr) {
        UnregisterAll();
        m_seManager = nullptr;
        return;
    }
    // Never attached (no output device): the registry still let go of its
    // banks here, while the setup queue and the arenas are alive.
    for (BankEntry* e = m_usedEntries.Head(); e != nullptr; e = m_usedEntries.Head())
        Free(e);
    ReleaseResidentBanks();
}

void SeResourceManager::ReleaseResidentBanks()
{
    for (Resident& resident : m_resident) {
        if (resident.bank != nullptr)
            resident.bank->ReleaseReference();
        resident = Resident{};
    }
}

SeResourceManager::BankEntry* SeResourceManager::FindUsed(int32_t row, int32_t slot) const
{
    for (BankEntry* e = m_usedEntries.Head(); e != nullptr; e = m_usedEntries.Next(e)) {
        if (Matches(*e, row, slot))
            return e;
    }
    return nullptr;
}

SeResourceManager::BankEntry* SeResourceManager::Take(int32_t row, int32_t slot, int32_t bank,
                                                      SeBankResource* resource)
{
    BankEntry* entry = m_freeEntries.PopFront();
    if (entry == nullptr)
        return nullptr;
    entry->row = row;
    entry->slot = slot;
    entry->bank = bank;
    entry->owner = resource;
    entry->loadSetIndex = -1;
    m_usedEntries.PushBack(entry);
    if (m_seManager != nullptr)
        m_seManager->RegisterBank(row, slot, resource);
    return entry;
}

void SeResourceManager::Free(BankEntry* entry)
{
    m_usedEntries.Remove(entry);
    entry->row = -1;
    entry->slot = 255;
    entry->bank = -1;
    entry->owner = nullptr;
    entry->loadSetIndex = -1;
    m_freeEntries.PushBack(entry);
}

void SeResourceManager::LoadResidentBanks()
{
    System::ResourceLoader* loader = System::ResourceLoader::Get(0);
    for (int32_t n = 0; n < kResidentBankCount; ++n) {
        Resident& resident = m_resident[n];
        if (resident.state != 0 || loader == nullptr)
            continue;
        // Resource memory comes from (and goes back to) the file-handle arena.
        auto* bank = System::NewResource<SeBankResource>(kResidentBanks[n].path,
                                                         System::get_resident_se_allocator());
        if (bank == nullptr)
            continue;
        loader->Queue(bank);
        if (resident.bank != nullptr)
            resident.bank->ReleaseReference();
        resident.bank = bank;
        resident.state = 1;
    }
}

bool SeResourceManager::ResidentBanksSettled() const
{
    for (const Resident& resident : m_resident) {
        if (resident.state == 1)
            return false;
    }
    return true;
}

bool SeResourceManager::IsZoneBankCurrent() const
{
    const SeZonePair zone = g_zoneSource != nullptr ? g_zoneSource() : SeZonePair{};
    return !zone.busy && zone.area == m_zoneArea && zone.variant == m_zoneVariant;
}

void SeResourceManager::Update()
{
    // Unattached (no output device) the registry still follows the banks,
    // so that start-up sees the resident banks settle and the game runs silent.
    for (int32_t n = 0; n < kResidentBankCount; ++n) {
        Resident& resident = m_resident[n];
        if (resident.state != 1 || resident.bank == nullptr || !resident.bank->IsSetUp())
            continue;
        resident.state = 2;
        RegisterBankAt(kResidentBanks[n].row, kResidentBanks[n].slot, kResidentBanks[n].bank, resident.bank);
    }
    UpdateZone();
}

void SeResourceManager::UpdateZone()
{
    const SeZonePair zone = g_zoneSource != nullptr ? g_zoneSource() : SeZonePair{};
    if (zone.area == m_zoneArea && zone.variant == m_zoneVariant)
        return;
    UnregisterAt(kZoneBankRow, 0);
    m_zoneArea = 0;
    m_zoneVariant = 0;
    if (zone.area == 0)
        return;
    const int32_t index = System::LoadSetIdHelper::GetInstance()->FindZoneLoadSet(zone.area, zone.variant);
    System::LoadSetManager* sets = System::SingletonPtr<System::LoadSetManager>::Holder().Peek();
    LoadSet* set = index >= 0 && sets != nullptr ? sets->FindLoadSet(static_cast<uint32_t>(index), 0)
                                                          : nullptr;
    // A set not yet live (or on its way out) is tried again next update.
    if (set == nullptr || set->MayGo())
        return;
    const int32_t key = zone.variant == 1 ? 2 : zone.variant == 2 ? 4 : zone.area;
    const int32_t bank = GetZoneBank(key);
    if (bank < 0)
        return;
    SeBankResource* resource = FindSeBankInChain(*set);
    UnregisterAt(kZoneBankRow, 0);
    Take(kZoneBankRow, 0, bank, resource);
    m_zoneArea = zone.area;
    m_zoneVariant = zone.variant;
}

bool SeResourceManager::RegisterBankAt(int32_t row, int32_t slot, int32_t bank, SeBankResource* resource)
{
    if (FindUsed(row, slot) != nullptr)
        UnregisterAt(row, slot);
    return Take(row, slot, bank, resource) != nullptr;
}

bool SeResourceManager::RegisterBankAtIfFree(int32_t row, int32_t slot, int32_t bank, SeBankResource* resource)
{
    if (FindUsed(row, slot) != nullptr)
        return false;
    return RegisterBankAt(row, slot, bank, resource);
}

bool SeResourceManager::RegisterLoadSetBankAt(int32_t row, int32_t slot, int32_t loadSetIndex,
                                              SeBankResource* resource)
{
    if (FindUsed(row, slot) != nullptr)
        return false;
    if (!RegisterBankAt(row, slot, GetLoadSetBank(loadSetIndex), resource))
        return false;
    FindUsed(row, slot)->loadSetIndex = loadSetIndex;
    return true;
}

bool SeResourceManager::RegisterLoadSetBank(int32_t loadSetIndex, SeBankResource* resource)
{
    for (int32_t row = kFirstLoadedBankSlot; row < kBankSlotCount; ++row) {
        if (FindUsed(row, -1) != nullptr)
            continue;
        BankEntry* entry = Take(row, 0, GetLoadSetBank(loadSetIndex), resource);
        if (entry == nullptr)
            return false;
        entry->loadSetIndex = loadSetIndex;
        return true;
    }
    return false;
}

bool SeResourceManager::UnregisterLoadSetBank(int32_t loadSetIndex, SeBankResource* owner)
{
    const int32_t bank = GetLoadSetBank(loadSetIndex);
    int32_t found = -1, row = -1, slot = -1;
    if (!FindOwnerBank(owner, &found, &row, &slot) || found != bank) {
        if (!FindBank(bank, &row, &slot))
            return false;
    }
    return UnregisterAt(row, slot);
}

bool SeResourceManager::UnregisterAt(int32_t row, int32_t slot)
{
    BankEntry* entry = FindUsed(row, slot);
    if (entry == nullptr)
        return false;
    if (m_seManager != nullptr)
        m_seManager->UnregisterBank(row, slot);
    Free(entry);
    return true;
}

bool SeResourceManager::ReleaseSet(int32_t set, int32_t sub)
{
    if (!UnregisterAt(set, sub))
        return false;
    if (set == kZoneBankRow && sub == 0) {
        m_zoneArea = 0;
        m_zoneVariant = 0;
    }
    return true;
}

bool SeResourceManager::UnregisterBank(int32_t row, int32_t slot)
{
    bool any = false;
    while (UnregisterAt(row, slot))
        any = true;
    return any;
}

bool SeResourceManager::UnregisterAll()
{
    if (m_seManager == nullptr)
        return false;
    for (BankEntry* e = m_usedEntries.Head(); e != nullptr; e = m_usedEntries.Head()) {
        m_seManager->UnregisterBank(e->row, e->slot);
        Free(e);
    }
    ReleaseResidentBanks();
    return true;
}

bool SeResourceManager::ResolveSeId(int32_t id, int32_t* row, int32_t* slot, int32_t* index)
{
    if (static_cast<uint32_t>(id) > static_cast<uint32_t>(kSeMaxId))
        return false;
    if (!FindBank(id >> 7, row, slot))
        return false;
    *index = id & 0x7F;
    return *row != -1 && *row < kSeRows && *slot <= 9;
}

bool SeResourceManager::FindBank(int32_t bank, int32_t* row, int32_t* slot)
{
    if (bank == -1)
        return false;
    for (const BankEntry* e = m_usedEntries.Head(); e != nullptr; e = m_usedEntries.Next(e)) {
        if (e->bank == bank) {
            *row = e->row;
            *slot = e->slot;
            return true;
        }
    }
    return false;
}

bool SeResourceManager::FindOwnerBank(const void* owner, int32_t* bank, int32_t* row, int32_t* slot)
{
    if (owner == nullptr)
        return false;
    for (const BankEntry* e = m_usedEntries.Head(); e != nullptr; e = m_usedEntries.Next(e)) {
        if (e->owner == owner) {
            *bank = e->bank;
            *row = e->row;
            *slot = e->slot;
            return true;
        }
    }
    return false;
}

SeBankResource* SeResourceManager::FindBank(int32_t loadSetIndex) const
{
    for (const BankEntry* e = m_usedEntries.Head(); e != nullptr; e = m_usedEntries.Next(e)) {
        if (e->loadSetIndex == loadSetIndex)
            return e->owner;
    }
    return nullptr;
}

SeBankResource* SeResourceManager::FindBank(int32_t row, int32_t slot) const
{
    const BankEntry* entry = FindUsed(row, slot);
    return entry != nullptr ? entry->owner : nullptr;
}

int32_t SeResourceManager::FindBankFileIndex(int32_t row, int32_t slot) const
{
    const BankEntry* entry = FindUsed(row, slot);
    return entry != nullptr ? entry->loadSetIndex : -1;
}

int32_t SubstituteVoiceBank(int32_t fileIndex)
{
    return RemapSeBankFile(fileIndex);
}

int32_t GetSeBankFileIndex(int32_t number)
{
    return RemapSeBankFile(number);
}

}  // namespace Sound
