// Large address ranges whose pages cost nothing until they are touched. The
// game lays its named arenas over a few such ranges at start-up; a range of
// several GiB reserved here uses physical memory only for the pages that are
// written, so small test runs can use the full layout.
//
// Any thread may reserve and release; a range is released exactly once, with
// the size it was reserved with.
#pragma once
#include <cstdint>

namespace host::os {

// Reserves `size` bytes of readable, writable, zero-filled memory whose
// pages are backed on first touch and not counted against the commit limit.
// Null when the range cannot be had (or `size` is 0).
void* ReserveMemory(uint64_t size);

// Gives the whole range back. Null is ignored.
void ReleaseMemory(void* base, uint64_t size);

}  // namespace host::os
