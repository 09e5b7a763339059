// CostumeData: what the four playable characters wear, and the substitution
// map through which a character's base load sets are swapped for those of
// its chosen costume before any bank request is made.
//
// This holds the costume selection and the map; accessories, unlock states
// and the save block come with the rest of the costume code.
//
// Thread rules: update thread only; no lock.
#pragma once
#include <cstdint>
#include <map>

#include "system/arenas.h"
#include "system/byte_allocator.h"
#include "system/loadset_list.h"

class CostumeData {
public:
    // Playable characters 0 to 3.
    static constexpr int32_t kPlayableCount = 4;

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

    // Replaces `id` by its mapped value when that differs; true then.
    bool FindEntry(int32_t& id) const;
    // FindEntry on every element; true when any changed.
    bool RemapIdList(System::LoadsetList& list) const;

    // Selections back to costume 0 and every costume's pairs entered, the
    // first pair of a key winning (so the map starts as the identity on
    // every base id). When the game arena runs out the map keeps what fitted.
    void BuildSubstitutionMap();
    void ClearSubstitutions() { m_map.clear(); }

private:
    using SubstitutionMap = std::map<int32_t, int32_t, std::less<int32_t>,
                                     System::arena_allocator<std::pair<const int32_t, int32_t>,
                                                             System::get_game_allocator>>;

    int32_t m_costume[kPlayableCount] = {};
    SubstitutionMap m_map;
};

// Start-up and shutdown of the costume data: the table is built with its
// substitution map, and released again (a later GetInstance builds afresh).
void InitializeCostumeData();
void ReleaseCostumeData();
// True between InitializeCostumeData and ReleaseCostumeData.
bool IsCostumeDataReady();
