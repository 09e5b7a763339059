#include "rtm/script/rtm_script_operations.h"

#include <array>
#include <cstring>
#include <utility>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "rtm/script/rtm_script_compiled.h"
#include "rtm/script/rtm_script_operate_groups.h"

namespace Rtm {

const RtmScriptKindInfo kRtmScriptKinds[kRtmScriptTypeCount + 1] = {
    {"LocalLight", true, false, false, false},
    {"FlashLight", true, false, false, false},
    {"TransLightArea", false, true, false, false},
    {"NoiseFilter", false, true, false, false},
    {"VignettingFilter", false, true, false, false},
    {"WetRate", true, false, false, false},
    {"GhostFilter", true, false, false, false},
    {"ClothControlParam", true, false, false, false},
    {"ClothHold", true, false, false, false},
    {"ClothIdle", true, true, true, true},
    {"AddClothCollision", true, false, false, false},
    {"CopyClothCollision", true, false, false, false},
    {"DepthMapRange", false, true, false, false},
    {"Transparency", true, false, false, false},
    {"ParticleRain", false, true, false, false},
    {"LocalTimer", true, false, false, false},
    {"TimeScale", false, true, false, false},
    {"PartsVisible", false, false, true, false},
    {"ConstantFade", true, true, true, true},
    {"PasteMovie", true, true, true, true},
    {"PlayMovie", true, true, true, true},
    {"PreloadMovie", true, true, true, true},
    {"StopMovie", true, true, true, true},
    {"WaterShader", false, true, false, false},
    {"SubTitle", true, true, true, true},
    {"StageEffect", true, true, true, true},
    {"FeedbackBlur", true, true, true, true},
    {"Darkness", true, false, false, false},
    {"TitleLogo", true, true, true, true},
    {"Vibrate", true, true, true, true},
    {"StaffRoll", true, true, true, true},
    {"CutInfo", false, true, true, false},
};

int32_t FindRtmScriptKind(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int32_t i = 0; i <= kRtmScriptTypeCount; ++i)
        if (std::strcmp(kRtmScriptKinds[i].name, name) == 0)
            return i;
    return -1;
}

namespace {

// The further fields of a compiled record, in record order.
void ReadExtra(int32_t type, qmgl::CByteArrayInputStream* c, RtmScriptExtraFields* x)
{
    switch (type) {
    case 15:  // LocalTimer: Parts, Enable, Play, Reset, Speed
        ReadCompiledString(c, &x->parts);
        for (int k = 0; k < 3; ++k)
            x->values[k] = c->ReadI32();
        x->reals[0] = c->ReadF32();
        break;
    case 16:  // TimeScale: FadeinFrame, timescale
        x->reals[0] = c->ReadF32();
        x->reals[1] = c->ReadF32();
        break;
    case 17:  // PartsVisible: Parts, Visible
        ReadCompiledString(c, &x->parts);
        x->values[0] = c->ReadI32();
        break;
    case 18:  // ConstantFade: enable, isWhite, FadeinFrame
        x->values[0] = c->ReadI32();
        x->values[1] = c->ReadI32();
        x->reals[0] = c->ReadF32();
        break;
    case 24:  // SubTitle: message id, voice language
    case 25:  // StageEffect: its two words; the byte flag stays clear
        x->values[0] = c->ReadI32();
        x->values[1] = c->ReadI32();
        x->byteFlag = 0;
        break;
    case 26:  // FeedbackBlur: preset id; enable set
        x->values[0] = c->ReadI32();
        x->values[1] = 1;
        break;
    case 29:  // Vibrate: type
    case 30:  // StaffRoll: frame length
        x->values[0] = c->ReadI32();
        break;
    default:
        break;
    }
}

template <int32_t kType>
RtmScriptOperateBase* MakeKindOperate(const qmx::xml::CElement* element, qmgl::CByteArrayInputStream* cursor)
{
    return MakeRtmScriptOperate<RtmScriptKindOperate<kType>>(element, cursor);
}

template <int32_t kType>
const RtmScriptExtraFields* ExtraOf(const RtmScriptOperateBase* operation)
{
    const auto* typed = dynamic_cast<const RtmScriptKindOperate<kType>*>(operation);
    return typed != nullptr ? &typed->GetExtra() : nullptr;
}

struct KindMakers {
    RtmScriptOperateBase* (*make)(const qmx::xml::CElement*, qmgl::CByteArrayInputStream*);
    const RtmScriptExtraFields* (*extra)(const RtmScriptOperateBase*);
};

template <int32_t... kTypes>
constexpr auto MakeKindTable(std::integer_sequence<int32_t, kTypes...>)
{
    return std::array<KindMakers, sizeof...(kTypes)>{
        KindMakers{&MakeKindOperate<kTypes>, &ExtraOf<kTypes>}...};
}

const auto kKindMakers = MakeKindTable(std::make_integer_sequence<int32_t, kRtmScriptTypeCount>{});

// The groups asked in turn; a type no group claims keeps its stand-in kind.
constexpr RtmScriptGroupCreate kGroupCreators[] = {
    &CreateRtmScriptClothOperate,  &CreateRtmScriptLightOperate, &CreateRtmScriptStageOperate,
    &CreateRtmScriptFilterOperate, &CreateRtmScriptMovieOperate, &CreateRtmScriptPresentationOperate,
};

RtmScriptOperateBase* MakeOperate(int32_t type, const qmx::xml::CElement* element,
                                  qmgl::CByteArrayInputStream* cursor)
{
    if (type < 0 || type >= kRtmScriptTypeCount)
        return nullptr;
    RtmScriptOperateBase* operation = nullptr;
    for (RtmScriptGroupCreate create : kGroupCreators)
        if (create(type, element, cursor, &operation))
            return operation;
    return kKindMakers[static_cast<size_t>(type)].make(element, cursor);
}

}  // namespace

template <int32_t kType>
RtmScriptKindOperate<kType>::RtmScriptKindOperate(qmgl::CByteArrayInputStream* cursor)
    : RtmScriptKindBase<kType>(cursor)
{
    ReadExtra(kType, cursor, &m_extra);
}

RtmScriptOperateBase* CreateRtmScriptOperate(int32_t type, const qmx::xml::CElement& element)
{
    return MakeOperate(type, &element, nullptr);
}

RtmScriptOperateBase* ReadRtmScriptOperate(int32_t type, qmgl::CByteArrayInputStream* cursor)
{
    RtmScriptOperateBase* operation = MakeOperate(type, nullptr, cursor);
    if (operation != nullptr && cursor->HasFailed()) {
        DestroyRtmScriptOperate(operation);
        return nullptr;
    }
    return operation;
}

const RtmScriptExtraFields* GetRtmScriptExtra(const RtmScriptOperateBase* operation)
{
    for (const KindMakers& makers : kKindMakers)
        if (const RtmScriptExtraFields* extra = makers.extra(operation); extra != nullptr)
            return extra;
    return nullptr;
}

}  // namespace Rtm
