// Game::Player::FinderCustomizeData: the Finder's constant tables (films per
// difficulty, standard and burst-mode abilities, lenses and their groups and
// name texts). It holds no state; every answer for an index out of range is
// the neutral value named below.
//
// Indices: film 0..4, ability 0..3, ability level 0..3, lens 0..11, lens
// level 0..3, part 0..4. Film values read the story difficulty on each call
// (difficulty 3 reads column 0; its power adds 40).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Player {

class FinderCustomizeData {
public:
    static constexpr int32_t kFilmCount = 5;
    static constexpr int32_t kAbilityCount = 4;
    static constexpr int32_t kLevelCount = 4;  // levels 0..3
    static constexpr int32_t kLensCount = 12;
    static constexpr int32_t kPartCount = 5;
    static constexpr int32_t kMaxLevel = 3;

    static FinderCustomizeData* GetInstance();

    bool IsValidAbility(int32_t ability, int32_t level) const;
    bool IsValidBurstAbility(int32_t ability, int32_t level) const { return IsValidAbility(ability, level); }
    bool IsValidFilm(int32_t film) const { return static_cast<uint32_t>(film) < kFilmCount; }
    bool IsValidPart(int32_t part) const { return static_cast<uint32_t>(part) < kPartCount; }
    bool IsValidLens(int32_t lens, int32_t level) const;

    // 0.0 / 0 when invalid.
    float GetAbilityValue(int32_t ability, int32_t level) const;
    float GetBurstAbilityValue(int32_t ability, int32_t level) const;
    uint32_t GetAbilityCost(int32_t ability, int32_t level) const;
    uint32_t GetBurstAbilityCost(int32_t ability, int32_t level) const;

    // Out of range: power 0, charge 3.0, chain charge 0.3, burst rates 1.0.
    float GetFilmPower(int32_t film) const;
    float GetFilmChargeTime(int32_t film) const;
    float GetFilmChainChargeTime(int32_t film) const;
    float GetFilmBurstRate(int32_t film) const;
    float GetFilmLongBurstRate(int32_t film) const;

    // -1 / 0 for a lens out of range.
    int32_t GetLensGroup(int32_t lens) const;
    int32_t GetLensNameTextId(int32_t lens) const;
    uint32_t GetLensGaugeCost(int32_t lens, int32_t level) const;
    uint32_t GetLensLevelCost(int32_t lens, int32_t level) const;
    float GetLensPower(int32_t lens, int32_t level) const;
    float GetLensSecondaryPower(int32_t lens, int32_t level) const;
};

}  // namespace Game::Player
