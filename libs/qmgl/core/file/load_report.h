// The program's account of what it reads: one line for each file it loads
// (or streams) and for each load that failed, and one for each named thing a
// caller looked up and did not find. Lines go to the debugger output, so that
// a run on a content folder shows at once what the content lacks:
//   load: RES:/boot/local_light.xml (412 bytes)
//   load failed: RES:/layout/title.qslt (not found)
//   look-up failed: pane "N_ALL" in the layout under pane "RootPane"
//
// A failed load or look-up is told once per run (the same line again says
// nothing new: screens ask every frame, players retry every frame); a load
// that succeeds is told every time.
//
// Thread rules: any thread. Each call writes its line with one output call;
// nothing is formatted unless a line is written, and callers call only where
// a load ended or a look-up failed, so a look-up that succeeds costs nothing.
#pragma once
#include <cstdint>

namespace qmgl {

// Reasons of ReportLoadFailed, in the program's own words.
constexpr const char* kLoadFailedNotFound = "not found";
constexpr const char* kLoadFailedRead = "read failed";
constexpr const char* kLoadFailedShort = "shorter than asked";
constexpr const char* kLoadFailedNoFileSystem = "no file system";

// A file (or the range [offset, offset + bytes) of it) was read whole.
void ReportLoad(const char* path, uint64_t offset, uint64_t bytes);
// The reason of a failed open or read of `path`: kLoadFailedNotFound when
// the engine file system knows no such file, kLoadFailedNoFileSystem
// without one, else `otherwise`. Asks the file system: call it only once a
// load has failed.
const char* LoadFailureReason(const char* path, const char* otherwise);

// A file was opened to be read piece by piece (a stream); `bytes` is its
// size, 0 where unknown.
void ReportStreamOpened(const char* path, uint64_t bytes);
// A load of `path` failed for `reason` (one of the constants above, or the
// caller's own short words).
void ReportLoadFailed(const char* path, const char* reason);
// The same for the wide paths of movies (shown narrowed, '?' for what is not
// plain ASCII).
void ReportStreamOpened(const char16_t* path, uint64_t bytes);
void ReportLoadFailed(const char16_t* path, const char* reason);
// A named thing was not found: `kind` says what ("pane", "message", ...),
// `name` its name, `where` what it was looked up in (may be null).
void ReportLookUpFailed(const char* kind, const char* name, const char* where);
// The same with a numeric name (message numbers, load-set numbers).
void ReportLookUpFailed(const char* kind, int64_t number, const char* where);

}  // namespace qmgl
