// CostumeData: what the four playable characters wear, and the substitution
// map through which a character's base load sets are swapped for those of
// its chosen costume before any bank request is made.
//
// Each character also wears one option of each of four accessory types
// (options the characters share, each naming an item attached to the
// character). Costumes and options carry state words: bit 2 unlocked, bit 1
// new (unlocked and not yet seen). The selections and state words form the
// 496-byte block the save data stores at byte 2392 of its game block.
//
// Every index is checked, as unsigned: a stored negative selection reads as
// out of range rather than indexing before a table.
//
// Thread rules: update thread only; no lock.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "system/memory/arenas.h"
#include "system/memory/byte_allocator.h"
#include "system/loadset/loadset_list.h"

// An item attached to a character: its item type, attach code and part name.
struct CostumePart {
    int32_t itemId;
    int32_t attachCode;
    char name[16];
};

class CostumeData {
public:
    // Playable characters 0 to 3.
    static constexpr int32_t kPlayableCount = 4;
    static constexpr int32_t kAccessoryTypeCount = 4;
    static constexpr int32_t kCostumeSlots = 10;    // state words per character
    static constexpr int32_t kAccessorySlots = 16;  // state words per accessory type
    // The save block and where it sits in the game block of the save data.
    static constexpr uint32_t kBlockSize = 496;
    static constexpr uint32_t kSaveOffset = 2392;
    // State word bits.
    static constexpr uint32_t kStateNew = 0x2;
    static constexpr uint32_t kStateUnlocked = 0x4;
    // Load set of an out-of-range costume or option; item of no part.
    static constexpr int32_t kNoLoadSet = 0xFFFF;
    static constexpr int32_t kNoItem = 75;

    struct Block {
        int32_t selection[kPlayableCount][1 + kAccessoryTypeCount];  // costume, then one option a type
        uint32_t costumeStates[kPlayableCount][kCostumeSlots];
        uint32_t accessoryStates[kAccessoryTypeCount][kAccessorySlots];
    };
    static_assert(sizeof(Block) == kBlockSize, "the stored block is 496 bytes");

    // Built on first use (new-game selections, empty map).
    static CostumeData* GetInstance();

    CostumeData() = default;
    ~CostumeData() = default;
    CostumeData(const CostumeData&) = delete;
    CostumeData& operator=(const CostumeData&) = delete;

    // Selected costume of a playable character; 0 above 3.
    int32_t GetCharacterCostume(int32_t character) const;
    // Ignored unless the character is 0 to 3 and the costume exists; applies
    // the costume's pairs to the map keys that exist.
    void SetCharacterCostume(int32_t character, int32_t costume);

    bool IsCostumeUnlocked(int32_t character, int32_t costume) const;
    bool IsCostumeNew(int32_t character, int32_t costume) const;
    bool TestCostumeBits(int32_t character, int32_t costume, uint32_t mask) const;
    // Marks the costume new unless it was unlocked, then sets or clears the
    // unlocked bit; returns the word (0 out of range).
    uint32_t SetCostumeUnlocked(int32_t character, int32_t costume, bool unlocked);
    void ClearCostumeNew(int32_t character, int32_t costume);
    // Set: OR, returns the new word; clear: AND NOT, returns the old word.
    uint32_t SetCostumeStateBits(int32_t character, int32_t costume, uint32_t mask, bool set);
    int32_t GetCostumeLoadSet(int32_t character, int32_t costume) const;

    // Accessory types other than 1..3 read type 0; 0 above character 3.
    int32_t GetAccessorySelection(int32_t character, int32_t type) const;
    void SetAccessorySelection(int32_t character, int32_t type, int32_t option);
    bool IsAccessoryUnlocked(int32_t type, int32_t option) const;
    bool IsAccessoryNew(int32_t type, int32_t option) const;
    bool TestAccessoryBits(int32_t type, int32_t option, uint32_t mask) const;
    uint32_t SetAccessoryUnlocked(int32_t type, int32_t option, bool unlocked);
    void ClearAccessoryNew(int32_t type, int32_t option);
    uint32_t SetAccessoryStateBits(int32_t type, int32_t option, uint32_t mask, bool set);
    int32_t GetAccessoryLoadSet(int32_t type, int32_t option) const;
    // The empty part (item 75) out of range.
    const CostumePart& GetAccessoryPart(int32_t type, int32_t option) const;

    // Character types: 17 and 19 fold to 1, 18 and 21 to 3.
    static bool HasCostume(int32_t type);
    // The parts of the worn accessories of the folded type's character.
    void CollectCostumeParts(int32_t type, std::vector<CostumePart>& out) const;
    // The parts every playable character carries (the type is not folded).
    static void CollectFixedParts(int32_t type, std::vector<CostumePart>& out);
    // The item load sets of every playable character's worn accessories.
    void AddCostumeLoadSets(System::LoadsetList& list) const;
    // Player kind 3's variant: whether its mission begins at start point
    // 32, told before the player bank is loaded. Not saved.
    void ChooseVariantForKind3(bool startPoint32) { m_kind3Variant = startPoint32; }
    bool IsKind3VariantChosen() const { return m_kind3Variant; }

    // New-game values: selections 0, costume 0 unlocked (and costume 9 of
    // character 0), option 0 of each accessory type unlocked.
    static void Reset(Block* block);
    void Reset() { Reset(&m_block); }
    // The block to and from byte 2392 of the game block (which must hold at
    // least 2888 bytes). Reading re-applies each stored costume in range.
    void WriteSave(uint8_t* gameData) const;
    void ReadSave(const uint8_t* gameData);
    // True when every saved selection names a costume or an option its
    // table has.
    static bool IsSaveReadable(const uint8_t* gameData);
    const Block& GetBlock() const { return m_block; }

    // Replaces `id` by its mapped value when that differs; true then.
    bool FindEntry(int32_t& id) const;
    // FindEntry on every element; true when any changed.
    bool RemapIdList(System::LoadsetList& list) const;

    // The block back to the new-game values and every costume's pairs
    // entered, the first pair of a key winning (so the map starts as the
    // identity on every base id). When the game arena runs out the map keeps what fitted.
    void BuildSubstitutionMap();
    void ClearSubstitutions() { m_map.clear(); }

private:
    using SubstitutionMap = std::map<int32_t, int32_t, std::less<int32_t>,
                                     System::arena_allocator<std::pair<const int32_t, int32_t>,
                                                             System::get_game_allocator>>;

    void ApplyCostume(int32_t character, int32_t costume);

    Block m_block = MakeNewGameBlock();
    SubstitutionMap m_map;
    bool m_kind3Variant = false;

    static Block MakeNewGameBlock();
};

// Start-up and shutdown of the costume data: the table is built with its
// substitution map, and released again (a later GetInstance builds afresh).
void InitializeCostumeData();
void ReleaseCostumeData();
// True between InitializeCostumeData and ReleaseCostumeData.
bool IsCostumeDataReady();
// The load set of a character type: the worn costume's set where the
// costume table swaps the type's own (before start-up nothing is swapped);
// -1 without the load-set id table.
int32_t FindWornCharacterLoadSet(int32_t characterType);
