#include "qmgl/core/debug_check.h"

#include <atomic>

#include "host/os/debug_output.h"

namespace qmgl {
namespace {
std::atomic<uint64_t> g_failures{0};  // any thread reports, tests read
}

void ReportDebugFailure(const char* what)
{
    g_failures.fetch_add(1, std::memory_order_relaxed);
#if defined(QM_CHECKED)
    host::os::OutputDebugText("[check] ");
    host::os::OutputDebugText(what);
    host::os::OutputDebugText("\n");
#else
    (void)what;
#endif
}

uint64_t GetDebugFailureCount()
{
    return g_failures.load(std::memory_order_relaxed);
}

}  // namespace qmgl
