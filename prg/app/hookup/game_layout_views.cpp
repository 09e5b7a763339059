// The player object and the Finder customisation as the screens read them.
// Both views are stateless: each answer asks the current player object or
// the customisation again, as the screens did when they asked them directly.
#include "app/hookup/game_layout_hookup.h"

#include "game/finder/customize/finder_customize_manager.h"
#include "game/player/player_object.h"
#include "layout/services/finder_customize_view.h"
#include "layout/services/hud_player.h"

namespace Game {
namespace {

using Player::FinderCustomizeManager;
using Player::PlayerObject;

static_assert(Layout::HudPlayer::kGaugeScale == PlayerObject::kGaugeScale);
static_assert(Layout::FinderCustomizeView::kLensSlotCount == FinderCustomizeManager::kLensSlotCount);

// Only ever handed out while a player object exists.
class GamePlayerForLayout final : public Layout::HudPlayer {
public:
    Character::CharacterObject* GetCharacter() const override { return Player::GetPlayerCharacter(); }
    int32_t GetCharacterKind() const override { return P()->GetCharacterKind(); }
    bool GetControlMode() const override { return P()->GetControlMode(); }
    bool IsFinderRaised() const override { return P()->IsFinderRaised(); }
    float GetFinderRollAngle() const override { return P()->GetFinderRollAngle(); }
    float GetWetness() const override { return P()->GetWetness(); }
    int32_t GetWetLevel() const override { return P()->GetWetLevel(); }
    bool IsDiscovered() const override { return P()->IsDiscovered(); }
    int32_t GetHudGauge1() const override { return P()->GetHudGauge1(); }
    int32_t GetHudGauge2() const override { return P()->GetHudGauge2(); }
    int32_t GetPsychoGauge() const override { return P()->GetPsychoGauge(); }
    int32_t GetMaxPsychoGauge() const override { return P()->GetMaxPsychoGauge(); }
    bool IsPsychoGaugeCharging() const override { return P()->IsPsychoGaugeCharging(); }
    bool IsSpecialChainActive() const override { return P()->IsSpecialChainActive(); }
    float GetSpecialChainTime() const override { return P()->GetSpecialChainTime(); }

private:
    static const PlayerObject* P() { return Player::GetPlayerObject(); }
};

const GamePlayerForLayout g_playerForLayout;

const Layout::HudPlayer* CurrentPlayerForLayout()
{
    return Player::GetPlayerObject() != nullptr ? &g_playerForLayout : nullptr;
}

class GameFinderCustomizeForLayout final : public Layout::FinderCustomizeView {
public:
    int32_t GetEquippedFilm() const override { return C()->GetEquippedFilm(); }
    int32_t HasFilmLeft() const override { return C()->HasFilmLeft(); }
    bool IsFilmAvailable(int32_t film) const override { return C()->IsFilmAvailable(film); }
    int32_t GetSelectedLensSlot() const override { return C()->GetSelectedLensSlot(); }
    int32_t GetLensInSlot(int32_t slot) const override { return C()->GetLensInSlot(slot); }
    int32_t GetSelectedLens() const override { return C()->GetSelectedLens(); }
    uint32_t GetSelectedLensGaugeCost() const override { return C()->GetSelectedLensGaugeCost(); }
    bool IsLensEquipped(int32_t lens) const override { return C()->IsLensEquipped(lens); }
    int32_t GetAltLensMode() const override { return C()->GetAltLensMode(); }
    int32_t GetAltLensSlot(int32_t mode) const override { return C()->GetAltLensSlot(mode); }
    int32_t GetLensLevel(int32_t lens) const override { return C()->GetLensLevel(lens); }
    int32_t GetLensGroup(int32_t lens) const override { return C()->GetLensGroup(lens); }
    uint32_t GetLensGaugeCost(int32_t lens) const override { return C()->GetLensGaugeCost(lens); }
    uint32_t GetLensUpgradeCost(int32_t lens) const override { return C()->GetLensUpgradeCost(lens); }
    bool IsLensOwned(int32_t lens) const override { return C()->IsLensOwned(lens); }
    int32_t GetAbilityLevel(int32_t ability) const override { return C()->GetAbilityLevel(ability); }
    int32_t GetBurstAbilityLevel(int32_t ability) const override { return C()->GetBurstAbilityLevel(ability); }
    uint32_t GetAbilityUpgradeCost(int32_t ability) const override { return C()->GetAbilityUpgradeCost(ability); }
    uint32_t GetBurstAbilityUpgradeCost(int32_t ability) const override
    {
        return C()->GetBurstAbilityUpgradeCost(ability);
    }
    bool IsPartOwned(int32_t part) const override { return C()->IsPartOwned(part); }
    bool IsPartActive(int32_t part) const override { return C()->IsPartActive(part); }

private:
    static const FinderCustomizeManager* C() { return FinderCustomizeManager::GetInstance(); }
};

const GameFinderCustomizeForLayout g_finderCustomizeForLayout;

}  // namespace

void InstallGameLayoutViews()
{
    Layout::SetHudPlayerSource(&CurrentPlayerForLayout);
    Layout::SetFinderCustomizeView(&g_finderCustomizeForLayout);
}

void RemoveGameLayoutViews()
{
    Layout::SetHudPlayerSource(nullptr);
    Layout::SetFinderCustomizeView(nullptr);
}

}  // namespace Game
