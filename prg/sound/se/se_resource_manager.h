// Sound::SeResourceManager: the registry of sound-effect banks. It decides
// which bank is registered at which (row, bank slot) of the effect layer's
// voice pool, resolves SE ids for the layer (bank = id >> 7), loads the five
// resident banks, follows the current zone with a zone bank at row 5, and
// registers the banks that mission (row 6) and character load sets (rows
// 7-26) bring with them.
//
// Rows: 0-4 resident banks, 5 the zone bank, 6 the mission bank, 7-26 banks
// of character load sets. A bank entry is free or used; a used entry is
// loaded into the layer at its position while the manager is attached.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "sound/se/se_list.h"
#include "sound/se/se_manager.h"

namespace Sound {

class SeBankResource;
class SoundSystem;

// Registry rows that character load sets take.
constexpr int32_t kFirstLoadedBankSlot = 7;
constexpr int32_t kBankSlotCount = 27;
constexpr int32_t kZoneBankRow = 5;
constexpr int32_t kMissionBankRow = 6;
constexpr int32_t kBankEntryCount = 32;
constexpr int32_t kResidentBankCount = 5;
// Load-set bank table size.
constexpr int32_t kLoadSetBankCount = 116;

// The zone the game stands in, as the zone streaming reports it.
struct SeZonePair {
    int32_t area = 0;
    int32_t variant = 0;
    bool busy = false;  // a zone change is in progress
};
using SeZoneSource = SeZonePair (*)();

class SeResourceManager final : public SeManager::ResourceManagerBase {
public:
    struct BankEntry {
        SeList<BankEntry>* listOwner = nullptr;
        BankEntry* next = nullptr;
        BankEntry* prev = nullptr;
        int32_t row = -1;
        int32_t slot = 255;
        int32_t bank = -1;
        SeBankResource* owner = nullptr;
        int32_t loadSetIndex = -1;  // the index it was registered for; -1 otherwise
    };

    // Built on first use; destroyed with the other singletons.
    static SeResourceManager* GetInstance();
    SeResourceManager();
    ~SeResourceManager();

    void SetSeManager(SeManager* manager) { m_seManager = manager; }
    SeManager* GetSeManager() const { return m_seManager; }
    // Unregisters everything from the layer and detaches from it; never
    // attached, it still lets go of every registration and resident bank.
    void Detach();

    void LoadResidentBanks();
    bool ResidentBanksSettled() const;
    bool IsZoneBankCurrent() const;
    void Update();

    bool RegisterLoadSetBank(int32_t loadSetIndex, SeBankResource* resource);
    bool RegisterLoadSetBankAt(int32_t row, int32_t slot, int32_t loadSetIndex, SeBankResource* resource);
    bool RegisterBankAt(int32_t row, int32_t slot, int32_t bank, SeBankResource* resource);
    bool RegisterBankAtIfFree(int32_t row, int32_t slot, int32_t bank, SeBankResource* resource);
    bool UnregisterLoadSetBank(int32_t loadSetIndex, SeBankResource* owner);
    bool UnregisterAt(int32_t row, int32_t slot);
    // Lets go of the sound-effect set at (set, sub) when one is there; true
    // when it was. The zone's set (row 5) is taken again by the next update
    // that finds a zone to follow, the same zone included.
    bool ReleaseSet(int32_t set, int32_t sub);

    bool UnregisterAll() override;
    bool ResolveSeId(int32_t id, int32_t* row, int32_t* slot, int32_t* index) override;
    bool FindBank(int32_t bank, int32_t* row, int32_t* slot) override;
    bool FindOwnerBank(const void* owner, int32_t* bank, int32_t* row, int32_t* slot) override;

    // The resource registered for a load-set index, or null.
    SeBankResource* FindBank(int32_t loadSetIndex) const;
    // The resource registered at (row, slot), or null.
    SeBankResource* FindBank(int32_t row, int32_t slot) const;
    // The load-set index registered at (row, slot), or -1.
    int32_t FindBankFileIndex(int32_t row, int32_t slot) const;
    int32_t GetRegisteredCount() const { return static_cast<int32_t>(m_usedEntries.Count()); }
    int32_t GetResidentState(int32_t n) const { return m_resident[n].state; }
    SeBankResource* GetResidentBank(int32_t n) const { return m_resident[n].bank; }
    SeZonePair GetZoneKey() const { return SeZonePair{m_zoneArea, m_zoneVariant, false}; }

    // The names load sets were written against.
    bool RegisterBank(int32_t loadSetIndex, SeBankResource* bank) { return RegisterLoadSetBank(loadSetIndex, bank); }
    void UnregisterBank(int32_t loadSetIndex, SeBankResource* bank) { UnregisterLoadSetBank(loadSetIndex, bank); }
    bool RegisterBank(int32_t row, int32_t slot, int32_t loadSetIndex, SeBankResource* bank)
    {
        return RegisterLoadSetBankAt(row, slot, loadSetIndex, bank);
    }
    // A negative slot: every slot of the row.
    bool UnregisterBank(int32_t row, int32_t slot);

    // The sound system linked to it (LinkSoundSystem), or null.
    SoundSystem* GetSoundSystem() const { return m_soundSystem; }

private:
    friend void LinkSoundSystem(SeResourceManager* manager, SoundSystem* system);

    struct Resident {
        SeBankResource* bank = nullptr;
        int32_t state = 0;  // 0 not requested, 1 loading, 2 registered
    };

    BankEntry* FindUsed(int32_t row, int32_t slot) const;
    BankEntry* Take(int32_t row, int32_t slot, int32_t bank, SeBankResource* resource);
    void Free(BankEntry* entry);
    void UpdateZone();
    void ReleaseResidentBanks();

    SeManager* m_seManager = nullptr;
    BankEntry m_entries[kBankEntryCount];
    SeList<BankEntry> m_freeEntries;
    SeList<BankEntry> m_usedEntries;
    Resident m_resident[kResidentBankCount];
    int32_t m_zoneArea = 0;
    int32_t m_zoneVariant = 0;
    SoundSystem* m_soundSystem = nullptr;
};

// Links the sound-effect resources, the effect layer and the sound system
// both ways (null: unlinks and detaches).
void LinkSoundSystem(SeResourceManager* manager, SoundSystem* system);

// Where the zone part of SeResourceManager::Update reads the current zone
// (null: none, the zone bank stays empty).
void SetSeZoneSource(SeZoneSource source);

// The load-set bank table: the load-set index at position i (0xFFFF past
// the end), the bank at position i (-1 past the end), the bank of an index.
int32_t GetLoadSetBankIndexAt(int32_t i);
int32_t GetLoadSetBankAt(int32_t i);
int32_t GetLoadSetBank(int32_t loadSetIndex);
// The zone bank of a lookup key, or -1.
int32_t GetZoneBank(int32_t key);

// The content-file index of a sound-effect bank number: the English-voice
// bank's file when the voice language is the second one and the bank
// language table lists the number (Sound::RemapSeBankFile), else the
// number itself.
int32_t GetSeBankFileIndex(int32_t number);

// The voice-bank substitution of the zone sets: the same second-language
// bank table as GetSeBankFileIndex (Sound::RemapSeBankFile), so with the
// voice language at the second one a listed bank index becomes the next
// file-table entry; any other index is answered unchanged.
int32_t SubstituteVoiceBank(int32_t fileIndex);

}  // namespace Sound
