#include "rtm/rtm_event_player.h"

namespace Rtm {

void RtmEventPlayer::SetUpEvent(const RtmEventResources& resources)
{
    m_resources = resources;
    ++m_calls.setUp;
}

int32_t RtmEventPlayer::Update(float /*dt*/)
{
    ++m_calls.prepare;
    return m_readyAfterPrepares > 0 && m_calls.prepare >= m_readyAfterPrepares ? 1 : 0;
}

void RtmEventPlayer::PlayStep(float /*dt*/, bool /*flag*/)
{
    ++m_calls.play;
}

void RtmEventPlayer::DrawHook(void* /*frameRecord*/)
{
    ++m_calls.draw;
}

}  // namespace Rtm
