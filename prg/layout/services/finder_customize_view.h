// Layout::FinderCustomizeView: what the screens read of the player's Finder
// customisation (the film, the lenses in the slots, the lens modes of the
// two-lens missions, the ability and lens levels and their upgrade costs,
// which films, lenses and parts are had). The game installs a view of its
// customisation; this base class is the view with nothing customised, and
// the one GetFinderCustomizeView gives while none is installed: no film
// left, no lens in any slot (kNoLens), no part, every level and cost 0.
//
// Thread rules: installed during start-up (tests install their own); read
// on the update thread.
#pragma once
#include <cstdint>

namespace Layout {

class FinderCustomizeView {
public:
    static constexpr int32_t kLensSlotCount = 3;
    static constexpr int32_t kNoLens = -1;

    virtual ~FinderCustomizeView() = default;

    // Films.
    virtual int32_t GetEquippedFilm() const { return 0; }
    virtual int32_t HasFilmLeft() const { return 0; }
    virtual bool IsFilmAvailable(int32_t /*film*/) const { return false; }

    // Lens slots and the two-lens missions' modes.
    virtual int32_t GetSelectedLensSlot() const { return 0; }
    virtual int32_t GetLensInSlot(int32_t /*slot*/) const { return kNoLens; }
    virtual int32_t GetSelectedLens() const { return kNoLens; }
    virtual uint32_t GetSelectedLensGaugeCost() const { return 0; }
    virtual bool IsLensEquipped(int32_t /*lens*/) const { return false; }
    virtual int32_t GetAltLensMode() const { return 0; }
    virtual int32_t GetAltLensSlot(int32_t /*mode*/) const { return -1; }

    // Lenses.
    virtual int32_t GetLensLevel(int32_t /*lens*/) const { return 0; }
    virtual int32_t GetLensGroup(int32_t /*lens*/) const { return 0; }
    virtual uint32_t GetLensGaugeCost(int32_t /*lens*/) const { return 0; }
    virtual uint32_t GetLensUpgradeCost(int32_t /*lens*/) const { return 0; }
    virtual bool IsLensOwned(int32_t /*lens*/) const { return false; }

    // Abilities.
    virtual int32_t GetAbilityLevel(int32_t /*ability*/) const { return 0; }
    virtual int32_t GetBurstAbilityLevel(int32_t /*ability*/) const { return 0; }
    virtual uint32_t GetAbilityUpgradeCost(int32_t /*ability*/) const { return 0; }
    virtual uint32_t GetBurstAbilityUpgradeCost(int32_t /*ability*/) const { return 0; }

    // Parts.
    virtual bool IsPartOwned(int32_t /*part*/) const { return false; }
    virtual bool IsPartActive(int32_t /*part*/) const { return false; }
};

// Null puts the view with nothing customised back.
void SetFinderCustomizeView(const FinderCustomizeView* view);
// Never null.
const FinderCustomizeView* GetFinderCustomizeView();

}  // namespace Layout
