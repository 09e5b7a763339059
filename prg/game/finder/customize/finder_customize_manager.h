// Game::Player::FinderCustomizeManager: the player's Finder customisation:
// the loaded film, the lenses in the three slots and the selected slot, the
// burst selection, the ability and lens levels bought with points, which
// films, lenses and parts the player has and which parts are switched on
// (and which the story holds off for a while). Values come from
// FinderCustomizeData's tables at the current levels.
//
// Every index is checked: out of range, a getter gives its neutral value
// (0, -1, false, or 1.0 for the selected lens's powers without a lens) and a
// setter changes nothing. Saved fields live at byte 448 of the save game
// block (134 bytes; the suppression flags are not saved); ReadSave clamps
// what it reads into range.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Player {

class FinderCustomizeManager {
public:
    static constexpr int32_t kLensSlotCount = 3;
    // The ability whose value scales psycho gauge gains.
    static constexpr int32_t kAbilityPsychoGain = 3;
    // The burst-mode ability that unlocks the long burst from level 2.
    static constexpr int32_t kBurstAbilityInterval = 3;
    static constexpr uint32_t kSaveOffset = 448;
    static constexpr uint32_t kSaveSize = 134;

    FinderCustomizeManager();
    static FinderCustomizeManager* GetInstance();

    // Films.
    int32_t GetEquippedFilm() const { return m_film; }
    void SetEquippedFilm(int32_t film) { m_film = film; }
    float GetChargeTime() const;
    float GetChainChargeTime() const;
    float GetFilmPower() const;
    float GetBurstRate() const;
    float GetLongBurstRate() const;
    // Shots left (test > 0): a film's count; film 0: 1, or 0 for player kind 3.
    int32_t HasFilmLeft() const;
    void ConsumeFilm();
    bool SelectNextFilm(bool forward);
    bool IsFilmAvailable(int32_t film) const;
    void SetFilmAvailable(int32_t film, bool available);

    // Lens slots.
    int32_t GetSelectedLensSlot() const { return m_selectedSlot; }
    void SetSelectedLensSlot(int32_t slot);
    bool SelectNextLensSlot(bool forward);
    int32_t GetLensInSlot(int32_t slot) const;
    void SetLensInSlot(int32_t slot, int32_t lens);
    int32_t GetSelectedLens() const { return GetLensInSlot(m_selectedSlot); }
    bool IsLensEquipped(int32_t lens) const;
    uint32_t GetSelectedLensGaugeCost() const;
    float GetSelectedLensPower() const;
    float GetSelectedLensSecondaryPower() const;

    // The two lens modes of the two-lens missions (mission kind 1, the
    // burst Finder's) are its two bursts: the mode in use is the burst
    // selection, and mode n's slot is the burst variant n can start (0 for
    // the short one; 1 for the long one once the interval ability allows
    // it; else -1).
    int32_t GetAltLensMode() const { return m_burstSelection; }
    int32_t GetAltLensSlot(int32_t n) const { return GetBurstVariantState(n); }

    // Lenses.
    int32_t GetLensLevel(int32_t lens) const;
    void SetLensLevel(int32_t lens, int32_t level);
    int32_t GetLensGroup(int32_t lens) const;
    int32_t GetLensNameTextId(int32_t lens) const;
    uint32_t GetLensGaugeCost(int32_t lens) const;
    bool IsLensOwned(int32_t lens) const;
    void SetLensOwned(int32_t lens, bool owned);

    // Abilities.
    int32_t GetAbilityLevel(int32_t ability) const;
    void SetAbilityLevel(int32_t ability, int32_t level);
    int32_t GetBurstAbilityLevel(int32_t ability) const;
    void SetBurstAbilityLevel(int32_t ability, int32_t level);
    float GetAbilityValue(int32_t ability) const;
    float GetBurstAbilityValue(int32_t ability) const;

    // Upgrades: the cost of the next level (0 when invalid or at level 3);
    // buying spends the item state's points and raises the level.
    uint32_t GetAbilityUpgradeCost(int32_t ability) const;
    uint32_t GetBurstAbilityUpgradeCost(int32_t ability) const;
    uint32_t GetLensUpgradeCost(int32_t lens) const;
    bool UpgradeAbility(int32_t ability);
    bool UpgradeBurstAbility(int32_t ability);
    bool UpgradeLens(int32_t lens);
    bool IsFullyUpgraded() const;

    // Parts: active when owned, enabled and not suppressed.
    bool IsPartOwned(int32_t part) const;
    void SetPartOwned(int32_t part, bool owned);
    void SetPartEnabled(int32_t part, bool enabled);
    void SetPartSuppressed(int32_t part, bool suppressed);
    bool IsPartActive(int32_t part) const;
    void ClearPartSuppression();

    // Bursts: 0 short, 1 long.
    int32_t GetBurstSelection() const { return m_burstSelection; }
    void SetBurstSelection(int32_t selection);
    bool ToggleBurstSelection();
    // -1 when no burst of the selection can start.
    int32_t GetBurstVariant() const { return GetBurstVariantState(m_burstSelection); }
    int32_t GetBurstVariantState(int32_t variant) const;

    // Whether the player held film 1 (item slot 5) when the mission began
    // afresh: the story manager sets it at each fresh begin. Not saved.
    bool IsSecondFilmHeld() const { return m_secondFilmHeld; }
    void SetSecondFilmHeld(bool held) { m_secondFilmHeld = held; }

    // The saved fields at kSaveOffset of the game block.
    void WriteSave(uint8_t* gameData) const;
    void ReadSave(const uint8_t* gameData);
    // True when every saved lens, slot, burst choice, film and level is one
    // the tables have, so that ReadSave would clamp nothing.
    static bool IsSaveReadable(const uint8_t* gameData);

private:
    int32_t m_slots[kLensSlotCount];
    int32_t m_selectedSlot = 0;
    int32_t m_burstSelection = 0;
    int32_t m_film = 0;
    int32_t m_abilityLevels[4] = {};
    int32_t m_burstAbilityLevels[4] = {};
    bool m_filmAvailable[5] = {};
    bool m_lensOwned[12] = {};
    int32_t m_lensLevels[12] = {};
    bool m_partOwned[5] = {};
    bool m_partEnabled[5] = {};
    bool m_partSuppressed[5] = {};
    bool m_secondFilmHeld = false;
};

}  // namespace Game::Player
