// Reports a misuse the engine survives but must not ignore (a pointer an
// allocator does not own, a handle of another object). Checked builds count
// and print it; release builds only count it.
#pragma once
#include <cstdint>

namespace qmgl {

void ReportDebugFailure(const char* what);

// Number of failures reported since the process started (tests read it).
uint64_t GetDebugFailureCount();

}  // namespace qmgl

#define QM_DEBUG_FAIL(what) ::qmgl::ReportDebugFailure(what)
