#include "rtm/script/rtm_script_cut_info.h"

#include "character/environment/area_states.h"
#include "qmgl/effect/effect_random.h"
#include "qmx/math/random.h"
#include "rtm/rtm_event_player.h"
#include "rtm/script/rtm_script_fade.h"
#include "system/milestone_report.h"

namespace Rtm {

RtmAppScriptResource::RtmScriptCutInfoOperate::RtmScriptCutInfoOperate(const qmx::xml::CElement& element)
    : RtmScriptOperateBase(element)
{
    if (const char* option = element.GetAttribute("Option"); option != nullptr)
        m_option = option;
}

void RtmAppScriptResource::RtmScriptCutInfoOperate::Execute(RtmEventPlayer* player, float time, float step)
{
    if (player == nullptr || !Fires(time, step))
        return;
    player->SetCurrentCut(this);
    player->SetCutLightArea(m_option.c_str());
    if (player->FindLightArea(m_option.c_str()) != nullptr)
        System::ReportMilestone("cutscene: cut %s begins at frame %.0f in light area %s", GetTarget(),
                                static_cast<double>(GetTargetFrame()), m_option.c_str());
    else
        System::ReportMilestone("cutscene: cut %s begins at frame %.0f", GetTarget(),
                                static_cast<double>(GetTargetFrame()));
    // The cut starts in its own light, without blending from the last one.
    if (Game::LightArea::LightAreaState* state = player->GetLightAreaState();
        state != nullptr && state->slots[1] != nullptr) {
        state->AssignSlot(0, state->slots[1]);
        state->blend = 0.0f;
    }
    player->Begin();
    const int32_t seed = static_cast<int32_t>(time);
    qmx::math::SetRandomSeed(seed);
    qmgl::SetEffectRandomSeed(static_cast<uint32_t>(seed));
    ResetRtmCommonFade();
}

void RtmAppScriptResource::RtmScriptCutInfoOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = WriteBaseXml(parent);
    element.SetAttribute("Option", m_option.c_str());
}

}  // namespace Rtm
