#include "qmsl/effects/parametric_equalizer.h"

#include <cstring>

#include "qmsl/effects/effect_registrations.h"

namespace qmsl {
namespace {

using host::audio::BufferFlags;
using host::audio::ProcessBuffer;

// Runs one section with the picked kernel, or the generic one for channel
// counts without their own; beyond 12 channels the audio passes unchanged.
void RunSection(BiquadSection& section, BiquadKernel kernel, ProcessBuffer& buffer,
                uint32_t channels)
{
    if (kernel != nullptr)
        kernel(section, buffer.data, buffer.validFrames);
    else if (channels <= kBiquadMaxChannels)
        BiquadKernelGeneric(section, buffer.data, buffer.validFrames, channels);
}

}  // namespace

QmslParametricEqualizerAPO::QmslParametricEqualizerAPO(uint32_t cpuFeatures)
    : CQmslParametersBase(kParametricEqualizerRegistration, m_blocks,
                          sizeof(BiquadCoefficients) * kEqualizerSections, false),
      m_cpuFeatures(cpuFeatures)
{
}

void QmslParametricEqualizerAPO::OnLock()
{
    m_kernel = PickBiquadKernel(m_format.channels);
}

void QmslParametricEqualizerAPO::ClearHistory()
{
    for (BiquadSection& section : m_sections)
        section.ClearHistory();
}

void QmslParametricEqualizerAPO::Process(ProcessBuffer& buffer, bool enabled)
{
    if (!enabled) {
        ClearHistory();
        return;
    }
    const auto* records = static_cast<const BiquadCoefficients*>(BeginProcess());
    for (uint32_t i = 0; i < kEqualizerSections; ++i)
        m_sections[i].coefficients = records[i];
    if (buffer.flags == BufferFlags::Valid && buffer.data != nullptr) {
        for (BiquadSection& section : m_sections)
            if (section.coefficients.enabled != 0)
                RunSection(section, m_kernel, buffer, m_format.channels);
    } else {
        ClearHistory();
    }
    EndProcess();
}

QmslBiquadFilterAPO::QmslBiquadFilterAPO(uint32_t cpuFeatures)
    : CQmslParametersBase(kBiquadFilterRegistration, m_blocks, sizeof(BiquadCoefficients), false),
      m_cpuFeatures(cpuFeatures)
{
}

void QmslBiquadFilterAPO::OnLock()
{
    m_kernel = PickBiquadKernel(m_format.channels);
}

void QmslBiquadFilterAPO::Process(ProcessBuffer& buffer, bool enabled)
{
    if (!enabled) {
        m_section.ClearHistory();
        return;
    }
    m_section.coefficients = *static_cast<const BiquadCoefficients*>(BeginProcess());
    if (buffer.flags == BufferFlags::Valid && buffer.data != nullptr &&
        m_section.coefficients.enabled != 0)
        RunSection(m_section, m_kernel, buffer, m_format.channels);
    else
        m_section.ClearHistory();
    EndProcess();
}

}  // namespace qmsl
