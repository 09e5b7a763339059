// Sound::SeResourceManager: the registry of loaded sound-effect banks by
// bank number, which sound-effect playback looks banks up in. Load sets
// register their banks once they are published and unregister them before
// they release them. This build holds the registry; playback comes with the
// sound layer.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Sound {

class SeBankResource;
class SoundSystem;

// Registry slots that loaded banks take; the ones below are the system's.
constexpr int32_t kFirstLoadedBankSlot = 7;
constexpr int32_t kBankSlotCount = 27;

class SeResourceManager {
public:
    // Built on first use; destroyed with the other singletons.
    static SeResourceManager* GetInstance();

    // Files the bank under its number in the first free slot from 7 on.
    // True when registered or already present; false when the slots are full.
    bool RegisterBank(int32_t number, SeBankResource* bank);
    // Removes the registration of that bank under that number, if any.
    void UnregisterBank(int32_t number, SeBankResource* bank);
    // The bank registered under the number, or null.
    SeBankResource* FindBank(int32_t number) const;
    int32_t GetRegisteredCount() const;

    // Registrations by (category, slot), as the mission sets make them:
    // false, changing nothing, when that pair is already taken or there is
    // no room. This build keeps the bank's file index as its id.
    bool RegisterBank(int32_t category, int32_t slot, int32_t fileIndex, SeBankResource* bank);
    // Removes the pair's registration (a negative slot: every slot of the
    // category); false when there is none.
    bool UnregisterBank(int32_t category, int32_t slot);
    SeBankResource* FindBank(int32_t category, int32_t slot) const;
    // The file index the pair was registered with, or -1.
    int32_t FindBankFileIndex(int32_t category, int32_t slot) const;
    // The sound system linked to it (LinkSoundSystem), or null.
    SoundSystem* GetSoundSystem() const { return m_soundSystem; }

private:
    friend void LinkSoundSystem(SeResourceManager* manager, SoundSystem* system);

    struct Slot {
        int32_t number = -1;
        SeBankResource* bank = nullptr;
    };
    Slot m_slots[kBankSlotCount];
    struct CategorySlot {
        int32_t category = -1;
        int32_t slot = -1;
        int32_t fileIndex = -1;
        SeBankResource* bank = nullptr;
    };
    static constexpr int32_t kCategorySlotCount = 16;
    CategorySlot m_categorySlots[kCategorySlotCount];
    SoundSystem* m_soundSystem = nullptr;
};

// Links the sound-effect resources and the sound system both ways.
void LinkSoundSystem(SeResourceManager* manager, SoundSystem* system);

// The content-file index of a sound-effect bank number: the English-voice
// bank's file when the voice language is English and a table lists the
// number, else the number itself. This build has no English-voice table.
int32_t GetSeBankFileIndex(int32_t number);

// The voice-bank substitution of the zone sets: with the voice-language
// option at 1 (not Japanese), a bank index that the substitution map lists
// becomes its alternative; any other index is answered unchanged.
struct VoiceBankSubstitution {
    int32_t fileIndex;
    int32_t alternative;
};
int32_t SubstituteVoiceBank(int32_t fileIndex);
// Installs the substitution map (static storage; null: none).
void SetVoiceBankSubstitutions(const VoiceBankSubstitution* map, int32_t count);

}  // namespace Sound
