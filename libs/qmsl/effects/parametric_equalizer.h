// QmslParametricEqualizerAPO: four biquad sections in series over the
// voice's channels; QmslBiquadFilterAPO: one section. Both take their
// coefficient records as consumer parameter blocks and pick the kernel for
// their channel count when they are locked.
//
// Thread rules: Process on the processing thread; parameters arrive through
// the block exchange from the engine's threads.
#pragma once
#include <cstdint>

#include "qmsl/effects/biquad.h"
#include "qmsl/effects/effect_base.h"

namespace qmsl {

constexpr uint32_t kEqualizerSections = 4;

class QmslParametricEqualizerAPO final : public CQmslParametersBase {
public:
    explicit QmslParametricEqualizerAPO(uint32_t cpuFeatures);

    void Process(host::audio::ProcessBuffer& buffer, bool enabled) override;

    const BiquadSection& Section(uint32_t index) const { return m_sections[index]; }

private:
    void OnLock() override;
    void ClearHistory();

    BiquadCoefficients m_blocks[3][kEqualizerSections] = {};
    uint32_t m_cpuFeatures;  // kept; the kernels do not depend on it
    BiquadSection m_sections[kEqualizerSections];
    BiquadKernel m_kernel = nullptr;
};

class QmslBiquadFilterAPO final : public CQmslParametersBase {
public:
    explicit QmslBiquadFilterAPO(uint32_t cpuFeatures);

    void Process(host::audio::ProcessBuffer& buffer, bool enabled) override;

    const BiquadSection& Section() const { return m_section; }

private:
    void OnLock() override;

    BiquadCoefficients m_blocks[3] = {};
    uint32_t m_cpuFeatures;
    BiquadSection m_section;
    BiquadKernel m_kernel = nullptr;
};

}  // namespace qmsl
