// The CPU feature word the engine hands to its effects, read through the
// utility library's processor record: bit 0 MMX, 1 3DNow!, 2 SSE, 3 SSE2,
// 4 SSE3. Tests may script the processor.
#pragma once
#include <cstdint>

#include "qmx/system/cpu_information.h"

namespace qmsl {

uint32_t ReadCpuFeatures();
// Null restores the real processor.
void SetCpuidSourceForTests(qmx::system::CpuidFunction source);

}  // namespace qmsl
