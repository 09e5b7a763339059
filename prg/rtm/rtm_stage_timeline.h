// Rtm::RtmStageTimeline: the stage track of a cutscene event. Its keys say
// which stages (up to eight ids, plus the first background stage of the
// first id's group) the event wants from their start frame on. Before the
// key's window runs, IsReady asks the stage bank (or the background bank)
// for every wanted load set and is ready once a bank takes each; OnStart
// requests the wanted stages into the banks; Update disables every other
// registered stage and registers and enables the wanted ones.
//
// A stage that no bank accepts keeps the timeline not ready, which holds
// the event until a bank takes it.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "rtm/rtm_event_body.h"
#include "rtm/rtm_timeline_base.h"

namespace Rtm {

class RtmStageTimeline final : public RtmTimelineBase {
public:
    using RtmTimelineBase::RtmTimelineBase;

    // Replaces the keys with those of the stage track (body entry 14).
    void Load(const RtmEventBody& body);
    // Takes over the list (the event player's header stages).
    void SetStageIds(std::vector<int32_t>&& ids) { m_stageIds = std::move(ids); }
    const std::vector<int32_t>& GetStageIds() const { return m_stageIds; }
    bool HasKeys() const { return !m_keys.empty(); }

    void Release() override;
    void Update(float frame, float step) override;
    int32_t IsReady(float frame, float step) override;
    void OnStart(float frame, float step) override;

private:
    std::vector<RtmStageKey> m_keys;
    std::vector<int32_t> m_stageIds;
};

// The stage services the cutscene code uses, under its own names.
namespace RtmStages {
// Asks the stage bank, then the background bank, for the stage's load set;
// false when neither takes it.
bool LoadStageSet(int32_t stageId);
// The first background stage of the stage's group, or -1.
int32_t FirstGroupBackgroundStage(int32_t stageId);
// Requests the ids into the stage bank (kind 1) and the first id's group
// background stages into the background bank (kind 0); the first of those
// is appended to the ids.
void RequestStagesWithBackground(std::vector<int32_t>* ids);
// Registers (as background or stage) and enables each id's stage that is
// not enabled yet.
void EnableStages(const std::vector<int32_t>& ids);
}  // namespace RtmStages

}  // namespace Rtm
