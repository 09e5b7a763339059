#include "rtm/script/rtm_script_operations.h"

#include <cstring>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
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

// The groups asked in turn; between them they claim every compiled type.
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
    return nullptr;
}

}  // namespace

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

}  // namespace Rtm
