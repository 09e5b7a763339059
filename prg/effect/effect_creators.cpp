// The standard creator of every kind: the kind's own control-object class.
#include "effect/control/default_attach_control_object.h"
#include "effect/control/default_control_object.h"
#include "effect/kinds/dust_effects.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "effect/kinds/finder_filter_control_objects.h"
#include "effect/kinds/flash_light_control_objects.h"
#include "effect/kinds/fragment_piece_effects.h"
#include "effect/kinds/follower_control_objects.h"
#include "effect/kinds/ghost_body_effects.h"
#include "effect/kinds/guest_thread_effects.h"
#include "effect/kinds/item_point_markers.h"
#include "effect/kinds/placed_effects.h"
#include "effect/kinds/player_damage_effects.h"
#include "effect/kinds/recall_and_mark_effects.h"
#include "effect/kinds/spirit_stone_effects.h"
#include "effect/control/tool_attach_effect_control_object.h"
#include "effect/control/tool_effect_control_object.h"
#include "effect/kinds/torch_control_objects.h"
#include "effect/kinds/toriko_effects.h"
#include "effect/kinds/warp_effects.h"
#include "effect/kinds/water_effects.h"
#include "effect/kinds/wetness_effects.h"

namespace Effect {

Creator GetDefaultCreator(int32_t kind)
{
    switch (kind) {
    case kDefaultControlObject: return &CreateDefaultControlObject;
    case kDefaultAttachControlObject: return &CreateDefaultAttachControlObject;
    case kDefaultFixedCameraControlObject: return &CreateDefaultFixedCameraControlObject;
    case kDefaultDistReduction: return &CreateDefaultDistReduction;
    case kToolEffectControlObject: return &CreateToolEffectControlObject;
    case kToolHeightmapEffectControlObject: return &CreateToolHeightmapEffectControlObject;
    case kToolAttachEffectControlObject: return &CreateToolAttachEffectControlObject;
    case kToolAttachGhostEffectControlObject: return &CreateToolAttachGhostEffectControlObject;
    case kToolAttachHeightmapEffectControlObject: return &CreateToolAttachHeightmapEffectControlObject;
    case kToolAttachCameraEffectControlObject: return &CreateToolAttachCameraEffectControlObject;
    case kStageAttachControlObject: return &CreateStageAttachControlObject;
    case kPlayerWetDrop: return &CreatePlayerWetDrop;
    case kPlayerWetFinder: return &CreatePlayerWetFinder;
    case kPlayerBlackWetFinder: return &CreatePlayerBlackWetFinder;
    case kPlayerBlackWetAura: return &CreatePlayerBlackWetAura;
    case kPlayerCommonDamage: return &CreatePlayerCommonDamage;
    case kPlayerFireDamage: return &CreatePlayerFireDamage;
    case kPlayerSpiritDamage: return &CreatePlayerSpiritDamage;
    case kRFootWaterSplash: return &CreateRFootWaterSplash;
    case kLFootWaterSplash: return &CreateLFootWaterSplash;
    case kWaterRipple: return &CreateWaterRipple;
    case kDownWaterSplash: return &CreateDownWaterSplash;
    case kRFootDust: return &CreateRFootDust;
    case kLFootDust: return &CreateLFootDust;
    case kDownDust: return &CreateDownDust;
    case kPlayerRainSplash: return &CreatePlayerRainSplash;
    case kDistParticleFog: return &CreateDistParticleFog;
    case kYomiAura: return &CreateYomiAura;
    case kGhostDamage: return &CreateGhostDamage;
    case kGhostDamage02: return &CreateGhostDamage02;
    case kCmnAilmentA00: return &CreateCmnAilmentA00;
    case kCmnAilmentA01: return &CreateCmnAilmentA01;
    case kCmnAilmentA02: return &CreateCmnAilmentA02;
    case kCmnAilmentA03: return &CreateCmnAilmentA03;
    case kGhostBlur: return &CreateGhostBlur;
    case kCmnGhostDead: return &CreateCmnGhostDead;
    case kKagomeWarp: return &CreateKagomeWarp;
    case kKagomeBubble: return &CreateKagomeBubble;
    case kHakomeKWarp: return &CreateHakomeKWarp;
    case kHakomeGWarp: return &CreateHakomeGWarp;
    case kTorikoCommon: return &CreateTorikoCommon;
    case kTorikoEnter: return &CreateTorikoEnter;
    case kTorikoDripping: return &CreateTorikoDripping;
    case kIsameAppear: return &CreateIsameAppear;
    case kIsameRippleR: return &CreateIsameRippleR;
    case kIsameRippleL: return &CreateIsameRippleL;
    case kIsameDrag: return &CreateIsameDrag;
    case kTobiKBranch: return &CreateTobiKBranch;
    case kTobiGBranch: return &CreateTobiGBranch;
    case kBossBubble: return &CreateBossBubble;
    case kBossTransform: return &CreateBossTransform;
    case kBossMist: return &CreateBossMist;
    case kBossBubble2: return &CreateBossBubble2;
    case kFlashLight: return &CreateFlashLight;
    case kRtmFlashLight: return &CreateRtmFlashLight;
    case kSKillerTorch: return &CreateSKillerTorch;
    case kHakamoriTorch: return &CreateHakamoriTorch;
    case kHakamoriTorchBurn: return &CreateHakamoriTorchBurn;
    case kHakamoriFireball: return &CreateHakamoriFireball;
    case kHakamoriFireballFire: return &CreateHakamoriFireballFire;
    case kMusubiSpirit: return &CreateMusubiSpirit;
    case kTadasumeSpirit: return &CreateTadasumeSpirit;
    case kKagomeHairBall: return &CreateKagomeHairBall;
    case kGhostAttract: return &CreateGhostAttract;
    case kCmnICamA: return &CreateCmnICamA;
    case kKubiKRope: return &CreateKubiKRope;
    case kHakomeKBubble: return &CreateHakomeKBubble;
    case kHakomeGBubble: return &CreateHakomeGBubble;
    case kKoroMikoFilter: return &CreateKoroMikoFilter;
    case kJishouKBloodFilter: return &CreateJishouKBloodFilter;
    case kJishouGBloodFilter: return &CreateJishouGBloodFilter;
    case kMagat00bubble_a00: return &CreateMagat00bubble_a00;
    case kMagat00bubble_a01: return &CreateMagat00bubble_a01;
    case kItemPoint: return &CreateItemPoint;
    case kItemPointStrong: return &CreateItemPointStrong;
    case kYobimodoshi: return &CreateYobimodoshi;
    case kKindanItem: return &CreateKindanItem;
    case kKindanChara: return &CreateKindanChara;
    case kReisekiB00: return &CreateReisekiB00;
    case kReisekiB01: return &CreateReisekiB01;
    case kReisekiB02: return &CreateReisekiB02;
    case kZavuroYukari: return &CreateZavuroYukari;
    case kZavuroYukariCon: return &CreateZavuroYukariCon;
    case kCmnGhostPieceA: return &CreateCmnGhostPieceA;
    case kCmnGhostPieceAFace: return &CreateCmnGhostPieceAFace;
    case kCmnGhostPieceNotice: return &CreateCmnGhostPieceNotice;
    case kCmnYomiPiece: return &CreateCmnYomiPiece;
    default: return nullptr;
    }
}

}  // namespace Effect
