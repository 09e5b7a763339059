// The standard creator of every kind. Kinds whose classes are not built yet
// get a placeholder: a plain effect at the identity that stores its kind
// (it never reads its attach record, whose meaning belongs to the kind).
#include <utility>

#include "effect/default_attach_control_object.h"
#include "effect/default_control_object.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "effect/finder_filter_control_objects.h"
#include "effect/flash_light_control_objects.h"
#include "effect/follower_control_objects.h"
#include "effect/tool_attach_effect_control_object.h"
#include "effect/tool_effect_control_object.h"
#include "effect/torch_control_objects.h"
#include "qmgl/core/math/math_constants.h"

namespace Effect {
namespace {

class PlaceholderControlObject final : public DefaultControlObject {
public:
    using DefaultControlObject::DefaultControlObject;
    bool Initialize(EffectDataResource* data, const void* /*attach*/) override
    {
        return StartAt(data, Math::IdentityMatrix());
    }
};

template <int32_t Kind>
ControlObject* CreatePlaceholder(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<PlaceholderControlObject>(Kind, effectIndex, handle);
}

// Flash lights of cutscenes belong to the flash light kind and always use
// their own effect of the package. They stay placeholders until the
// cutscene's flash-light object carries what Effect::RtmFlashLight reads.
ControlObject* CreateRtmFlashLightPlaceholder(int32_t, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<PlaceholderControlObject>(kFlashLight, kRtmFlashLight, handle);
}

template <int32_t... Kinds>
struct PlaceholderTable {
    static constexpr Creator kCreators[sizeof...(Kinds)] = {&CreatePlaceholder<Kinds>...};
};

template <int32_t... I>
constexpr auto MakePlaceholders(std::integer_sequence<int32_t, I...>)
{
    return PlaceholderTable<I...>{};
}

}  // namespace

Creator GetDefaultCreator(int32_t kind)
{
    static constexpr auto placeholders = MakePlaceholders(std::make_integer_sequence<int32_t, kKindCount>{});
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
    case kFlashLight: return &CreateFlashLight;
    case kRtmFlashLight: return &CreateRtmFlashLightPlaceholder;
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
    default: break;
    }
    if (kind < 0 || kind >= kKindCount)
        return nullptr;
    return placeholders.kCreators[kind];
}

}  // namespace Effect
