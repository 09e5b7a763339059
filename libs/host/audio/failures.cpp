#include "host/audio/failures.h"

namespace host::audio {

void AudioFailures::Inject(AudioCall call, Result code, uint32_t skip, uint32_t times)
{
    if (times == 0)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    m_rules.push_back({call, code, skip, times});
}

void AudioFailures::FailNth(uint32_t index, Result code)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_nthArmed = true;
    m_nthLeft = index;
    m_nthCode = code;
}

Result AudioFailures::Check(AudioCall call)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_nthArmed) {
        if (m_nthLeft == 0) {
            m_nthArmed = false;
            ++m_fired;
            m_lastFired = call;
            return m_nthCode;
        }
        --m_nthLeft;
    }
    for (size_t i = 0; i < m_rules.size(); ++i) {
        Rule& rule = m_rules[i];
        if (rule.call != call)
            continue;
        // The first rule for a call owns it: rules for one call queue up.
        if (rule.skip > 0) {
            --rule.skip;
            return kOk;
        }
        const Result code = rule.code;
        if (rule.times != kForever && --rule.times == 0)
            m_rules.erase(m_rules.begin() + static_cast<std::ptrdiff_t>(i));
        ++m_fired;
        m_lastFired = call;
        return code;
    }
    return kOk;
}

void AudioFailures::Clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_rules.clear();
    m_nthArmed = false;
}

uint64_t AudioFailures::FiredCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_fired;
}

AudioCall AudioFailures::LastFired() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_lastFired;
}

AudioFailures& Failures()
{
    static AudioFailures failures;
    return failures;
}

}  // namespace host::audio
