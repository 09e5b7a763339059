// The bytes one pane of each kind takes from a layout's arena, for the
// package reader's pre-count. Kinds whose classes do not exist yet answer
// the size of the smallest pane: the factory refuses them anyway, and their
// own sizes replace these when they arrive.
#pragma once
#include <cstdint>

namespace qmgl::scl {

uint64_t GetPaneKindAllocationSize(int32_t kind, const char* name, const char* userString);

}  // namespace qmgl::scl
