// Scripted failures for tests: "let the next `skip` calls of this kind pass,
// then fail `times` of them with `code`". Every operation that can fail
// consults the injector of its device (or the process-wide one for calls
// made before a device exists) before it does anything.
//
// Thread rules: every member may be called from any thread (one lock).
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "host/gpu/call.h"
#include "host/gpu/result.h"

namespace host::gpu {

class FailureInjector {
public:
    static constexpr uint32_t kForever = 0xFFFFFFFFu;

    void Inject(Call call, Result code = kErrorOutOfMemory, uint32_t skip = 0, uint32_t times = 1);
    // kOk, or the code of a rule that fires on this call.
    Result Check(Call call);
    void Clear();
    // Failures injected so far that have fired.
    uint64_t FiredCount() const;

private:
    struct Rule {
        Call call;
        Result code;
        uint32_t skip;
        uint32_t times;
    };
    mutable std::mutex m_lock;
    std::vector<Rule> m_rules;
    uint64_t m_fired = 0;
};

// The injector for calls that have no device: CreateDevice, CreateFactory,
// adapter and output enumeration, composition timing, reflection.
FailureInjector& SystemFailures();

}  // namespace host::gpu
