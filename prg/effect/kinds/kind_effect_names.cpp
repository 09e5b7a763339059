#include "effect/kinds/kind_effect_names.h"

#include "effect/effect_kinds.h"
#include "effect/kinds/dust_effects.h"
#include "effect/kinds/finder_filter_control_objects.h"
#include "effect/kinds/flash_light_control_objects.h"
#include "effect/kinds/follower_control_objects.h"
#include "effect/kinds/fragment_piece_effects.h"
#include "effect/kinds/ghost_body_effects.h"
#include "effect/kinds/guest_thread_effects.h"
#include "effect/kinds/item_point_markers.h"
#include "effect/kinds/placed_effects.h"
#include "effect/kinds/player_damage_effects.h"
#include "effect/kinds/recall_and_mark_effects.h"
#include "effect/kinds/spirit_stone_effects.h"
#include "effect/kinds/torch_control_objects.h"
#include "effect/kinds/toriko_effects.h"
#include "effect/kinds/warp_effects.h"
#include "effect/kinds/water_effects.h"
#include "effect/kinds/wetness_effects.h"

namespace Effect {
namespace {

struct KindPackageRow {
    int32_t kind;
    KindPackage package;
};

// The kinds that read another package than the common one, or that are one
// character's or stage's own; every other kind that composes names reads
// the common package for any character. The script effects and the ghost
// pieces read the common package; a character type's kinds the slot of
// their type (Effect::GetCharacterEffectSlot), the stage's bubbles the
// stage's slot.
constexpr KindPackageRow kOwnPackages[] = {
    {kZavuroYukariCon, {KindPackage::kCommon, "ZAVURO"}},
    {kZavuroYukari, {KindPackage::kCommon, "ZAVURO"}},
    {kMagat00bubble_a00, {KindPackage::kStage, "MAGAT_00"}},
    {kMagat00bubble_a01, {KindPackage::kStage, "MAGAT_00"}},
    {kCmnGhostPieceAFace, {KindPackage::kCharacterType, nullptr}},
    {kHakamoriFireball, {KindPackage::kCommon, "HAKAMORI"}},
    {kMusubiSpirit, {KindPackage::kCommon, "MUSUBIME"}},
    {kTadasumeSpirit, {KindPackage::kCommon, "TADASUME"}},
    {kKagomeHairBall, {KindPackage::kCommon, "KAGOME"}},
    {kKagomeWarp, {KindPackage::kCharacterType, "KAGOME"}},
    {kKagomeBubble, {KindPackage::kCharacterType, "KAGOME"}},
    {kHakomeKWarp, {KindPackage::kCharacterType, "HAKOME_K"}},
    {kHakomeKBubble, {KindPackage::kCharacterType, "HAKOME_K"}},
    {kHakomeGWarp, {KindPackage::kCharacterType, "HAKOME_G"}},
    {kHakomeGBubble, {KindPackage::kCharacterType, "HAKOME_G"}},
    {kTorikoCommon, {KindPackage::kCharacterType, "TORIKO"}},
    {kTorikoEnter, {KindPackage::kCharacterType, "TORIKO"}},
    {kTorikoDripping, {KindPackage::kCharacterType, "TORIKO"}},
    {kSKillerTorch, {KindPackage::kCharacterType, "KILLER"}},
    {kHakamoriTorch, {KindPackage::kCharacterType, "HAKAMORI"}},
    {kHakamoriTorchBurn, {KindPackage::kCharacterType, "HAKAMORI"}},
    {kHakamoriFireballFire, {KindPackage::kCharacterType, "HAKAMORI"}},
    {kIsameAppear, {KindPackage::kCharacterType, "ISAME"}},
    {kIsameRippleR, {KindPackage::kCharacterType, "ISAME"}},
    {kIsameRippleL, {KindPackage::kCharacterType, "ISAME"}},
    {kIsameDrag, {KindPackage::kCharacterType, "ISAME"}},
    {kTobiKBranch, {KindPackage::kCharacterType, "TOBIORI_K"}},
    {kTobiGBranch, {KindPackage::kCharacterType, "TOBIORI_G"}},
    {kKoroMikoFilter, {KindPackage::kCommon, "KORO_MIKO"}},
    {kJishouKBloodFilter, {KindPackage::kCommon, "JISHOU_K"}},
    {kJishouGBloodFilter, {KindPackage::kCommon, "JISHOU_G"}},
    {kBossBubble, {KindPackage::kCharacterType, "OUSE2"}},
    {kBossTransform, {KindPackage::kCharacterType, "OUSE"}},
    {kBossMist, {KindPackage::kCharacterType, "OUSE"}},
    {kKubiKRope, {KindPackage::kCommon, "KUBITSURI_K"}},
    {kBossBubble2, {KindPackage::kCharacterType, "OUSE"}},
};

// The kinds below this one take their names from their records, as does
// the distance fog.
constexpr int32_t kFirstNamingKind = kPlayerWetDrop;

}  // namespace

KindPackage GetKindPackage(int32_t kind)
{
    if (kind < kFirstNamingKind || kind >= kKindCount || kind == kDistParticleFog)
        return {};
    for (const KindPackageRow& row : kOwnPackages)
        if (row.kind == kind)
            return row.package;
    return {KindPackage::kCommon, nullptr};
}

void ForEachKindEffectName(int32_t kind, int32_t type, const EffectNameSink& sink)
{
    if (GetKindPackage(kind).where == KindPackage::kRecords || sink.take == nullptr)
        return;
    // Each kind belongs to one family; the first that knows it gives its names.
    (void)(WetnessEffectNames(kind, type, sink) || WaterEffectNames(kind, sink) || DustEffectNames(kind, sink) ||
           PlayerDamageEffectNames(kind, sink) || FlashLightEffectNames(kind, sink) ||
           SpiritStoneEffectNames(kind, sink) || ItemPointEffectNames(kind, sink) ||
           RecallAndMarkEffectNames(kind, sink) || FragmentPieceEffectNames(kind, type, sink) ||
           FollowerEffectNames(kind, sink) || GhostBodyEffectNames(kind, sink) || WarpEffectNames(kind, sink) ||
           FinderFilterEffectNames(kind, sink) || TorchEffectNames(kind, sink) || TorikoEffectNames(kind, sink) ||
           PlacedEffectNames(kind, sink) || GuestThreadEffectNames(kind, sink));
}

}  // namespace Effect
