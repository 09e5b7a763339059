// The bytes one pane of each kind takes from a layout's arena, for the
// package reader's pre-count: each kind's own block size (0 for a number
// that is no kind).
#pragma once
#include <cstdint>

namespace qmgl::scl {

uint64_t GetPaneKindAllocationSize(int32_t kind, const char* name, const char* userString);

}  // namespace qmgl::scl
