#include "host/gpu/failure_injector.h"

namespace host::gpu {

void FailureInjector::Inject(Call call, Result code, uint32_t skip, uint32_t times)
{
    if (times == 0)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    m_rules.push_back({call, code, skip, times});
}

Result FailureInjector::Check(Call call)
{
    std::lock_guard<std::mutex> hold(m_lock);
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
        return code;
    }
    return kOk;
}

void FailureInjector::Clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_rules.clear();
}

uint64_t FailureInjector::FiredCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_fired;
}

FailureInjector& SystemFailures()
{
    static FailureInjector injector;
    return injector;
}

}  // namespace host::gpu
