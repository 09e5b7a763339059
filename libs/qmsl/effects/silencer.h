// QmslSilencerAPO: marks every block silent while the engine's silence word
// is set (the output device was lost) and the effect is enabled; the samples
// are left as they are.
//
// Thread rules: the engine writes the silence word on the device
// notification thread; Process reads it on the processing thread.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmsl/effects/effect_base.h"

namespace qmsl {

class QmslSilencerAPO final : public CQmslEffectBase {
public:
    // `silenceWord` may be null (never silent); it must outlive the effect.
    explicit QmslSilencerAPO(const std::atomic<int32_t>* silenceWord);

    void Process(host::audio::ProcessBuffer& buffer, bool enabled) override;

private:
    // Written on the notification thread, read here: an atomic word
    // instead of the plain one, so the hand-off is defined.
    const std::atomic<int32_t>* m_silenceWord;
};

}  // namespace qmsl
