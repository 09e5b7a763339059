// Rtm::RtmEffectTimeline: one effect track of a cutscene event, bound to
// its player and placed by the event origin. The effect keys and the
// effects they start come with the event effects; until then the timeline
// keeps what it is given and is always ready.
//
// Thread rules: update thread only.
#pragma once
#include "rtm/rtm_timeline_base.h"

namespace Math {
struct Matrix44;
}

namespace Rtm {

class RtmEventPlayer;
struct RtmBlock;

class RtmEffectTimeline final : public RtmTimelineBase {
public:
    RtmEffectTimeline(qmgl::IMemoryAllocator* allocator, RtmEventPlayer* player)
        : RtmTimelineBase(allocator), m_player(player)
    {
    }

    void Load(const RtmBlock& /*block*/) {}
    void SetOrigin(const Math::Matrix44* origin) { m_origin = origin; }
    RtmEventPlayer* GetPlayer() const { return m_player; }

    void Release() override {}
    void Update(float, float) override {}
    int32_t IsReady(float, float) override { return 1; }
    void OnStart(float, float) override {}

private:
    RtmEventPlayer* m_player;
    const Math::Matrix44* m_origin = nullptr;
};

}  // namespace Rtm
