// Rtm::RtmAppScriptTimeline: runs one script of a cutscene event (the main
// script, the program script or the collision script) and holds a counted
// reference to it. Every update runs the script's global operations, then,
// while the player has a current cut, that cut's operations (at frames
// relative to the cut's start) and those of the cut named "global" (at
// event frames). IsReady asks the operations of the cut the step lands in
// whether the event may take it.
//
// The restart flag (set when the player replays its scripts) leaves out,
// for one update, the operations that answer IsSkippedOnCutRestart.
//
// Thread rules: update thread only.
#pragma once
#include "rtm/script/rtm_app_script_resource.h"
#include "rtm/rtm_timeline_base.h"

namespace Rtm {

class RtmEventPlayer;

class RtmAppScriptTimeline final : public RtmTimelineBase {
public:
    using CutInfo = RtmAppScriptResource::RtmScriptCutInfoOperate;

    RtmAppScriptTimeline(qmgl::IMemoryAllocator* allocator, RtmEventPlayer* player)
        : RtmTimelineBase(allocator), m_player(player)
    {
    }
    ~RtmAppScriptTimeline() override { SetScript(nullptr); }

    // Takes a counted reference to the script and drops the one it held.
    void SetScript(RtmAppScriptResource* script);
    RtmAppScriptResource* GetScript() const { return m_script; }
    void SetRestartFlag(bool flag) { m_restart = flag; }
    bool GetRestartFlag() const { return m_restart; }

    // The first cut-info (file order) whose frame is above `frame`.
    const CutInfo* FindNextCutInfo(float frame) const;
    // The last cut-info (file order) whose frame is at most `frame`.
    const CutInfo* FindCurrentCutInfo(float frame) const;

    // The script's dummy attachment; null without a script.
    qmgl::IModelAttachment* GetDummyAttachment() const
    {
        return m_script != nullptr ? m_script->GetDummyAttachment() : nullptr;
    }

    void Release() override;
    void Update(float time, float step) override;
    int32_t IsReady(float time, float step) override;
    void OnStart(float, float) override {}

private:
    // Runs a cut's operations; true when the restart pass was taken here.
    void RunCut(const RtmAppScriptResource::OperateList& list, float time, float step);
    int32_t AskCut(const RtmAppScriptResource::OperateList* list, float time, float step) const;

    RtmAppScriptResource* m_script = nullptr;
    RtmEventPlayer* m_player;
    bool m_restart = false;
};

}  // namespace Rtm
