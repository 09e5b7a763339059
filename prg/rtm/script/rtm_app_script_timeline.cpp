#include "rtm/script/rtm_app_script_timeline.h"

#include "rtm/rtm_event_player.h"
#include "rtm/rtm_hold_resource.h"
#include "rtm/script/rtm_script_cut_info.h"

namespace Rtm {

namespace {

constexpr const char kGlobalCut[] = "global";

}  // namespace

void RtmAppScriptTimeline::SetScript(RtmAppScriptResource* script)
{
    HoldRtmResource(m_script, script);
}

void RtmAppScriptTimeline::Release()
{
    SetScript(nullptr);
    ClearPreparing();
}

const RtmAppScriptTimeline::CutInfo* RtmAppScriptTimeline::FindNextCutInfo(float frame) const
{
    if (m_script == nullptr)
        return nullptr;
    for (const CutInfo* info : m_script->GetCutInfos())
        if (info->GetTargetFrame() > frame)
            return info;
    return nullptr;
}

const RtmAppScriptTimeline::CutInfo* RtmAppScriptTimeline::FindCurrentCutInfo(float frame) const
{
    if (m_script == nullptr)
        return nullptr;
    const CutInfo* found = nullptr;
    for (const CutInfo* info : m_script->GetCutInfos())
        if (info->GetTargetFrame() <= frame)
            found = info;
    return found;
}

void RtmAppScriptTimeline::RunCut(const RtmAppScriptResource::OperateList& list, float time, float step)
{
    const bool restart = m_restart;
    m_restart = false;
    for (RtmScriptOperateBase* operation : list)
        if (!restart || !operation->IsSkippedOnCutRestart())
            operation->Execute(m_player, time, step);
}

void RtmAppScriptTimeline::Update(float time, float step)
{
    if (m_script == nullptr)
        return;
    for (RtmScriptOperateBase* operation : m_script->GetGlobalOperations())
        operation->Execute(m_player, time, step);
    const CutInfo* current = m_player != nullptr ? m_player->GetCurrentCut() : nullptr;
    if (current == nullptr)
        return;
    if (const RtmAppScriptResource::OperateList* cut = m_script->FindCut(current->GetTarget()); cut != nullptr)
        RunCut(*cut, time - current->GetTargetFrame(), step);
    if (const RtmAppScriptResource::OperateList* global = m_script->FindCut(kGlobalCut); global != nullptr) {
        // The restart flag is still set here only when the current cut was not found.
        RunCut(*global, time, step);
    }
}

int32_t RtmAppScriptTimeline::AskCut(const RtmAppScriptResource::OperateList* list, float time, float step) const
{
    if (list == nullptr)
        return 1;
    for (RtmScriptOperateBase* operation : *list)
        if (!operation->IsFinished(m_player, time, step))
            return 0;
    return 1;
}

int32_t RtmAppScriptTimeline::IsReady(float time, float step)
{
    if (m_script == nullptr)
        return 0;
    if (const CutInfo* info = FindCurrentCutInfo(time + step); info != nullptr) {
        if (m_player == nullptr)
            return 1;
        return AskCut(m_script->FindCut(info->GetTarget()), time - info->GetTargetFrame(), step);
    }
    return AskCut(m_script->FindCut(kGlobalCut), time, step);
}

}  // namespace Rtm
