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

// The size of the pages AdviseLargePages asks for.
constexpr uint64_t kLargePageSize = uint64_t{2} << 20;

// A hint for memory that is walked from end to end (an allocator's range):
// asks the kernel to back the whole large pages inside [base, base + size)
// with large pages, which spares the walk most of its address-translation
// misses. Nothing outside the range is touched or advised; a range holding
// no whole large page, null, or a kernel without the feature is left as it is.
void AdviseLargePages(void* base, uint64_t size);

}  // namespace host::os
