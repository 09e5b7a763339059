#include "qmsl/effects/silencer.h"

#include "qmsl/effects/effect_registrations.h"

namespace qmsl {

QmslSilencerAPO::QmslSilencerAPO(const std::atomic<int32_t>* silenceWord)
    : CQmslEffectBase(kSilencerRegistration), m_silenceWord(silenceWord)
{
}

void QmslSilencerAPO::Process(host::audio::ProcessBuffer& buffer, bool enabled)
{
    if (enabled && m_silenceWord != nullptr &&
        m_silenceWord->load(std::memory_order_relaxed) != 0)
        buffer.flags = host::audio::BufferFlags::Silent;
}

}  // namespace qmsl
