#include "qmgl/core/file/load_report.h"

#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_set>

#include "host/os/debug_output.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/core/file/file_types.h"

namespace qmgl {
namespace {

// One line: a content path is at most a few hundred characters; a longer
// one is cut, the line still ends.
constexpr size_t kReportLineSize = 640;

const char* Shown(const char* text)
{
    return text != nullptr ? text : "(none)";
}

// Wide paths shown narrowed, cut to the buffer.
constexpr size_t kShownPathSize = 512;
constexpr char16_t kLastPlainCharacter = 0x7e;

void Narrow(const char16_t* path, char (&shown)[kShownPathSize])
{
    size_t at = 0;
    for (; path != nullptr && path[at] != 0 && at + 1 < kShownPathSize; ++at)
        shown[at] = path[at] <= kLastPlainCharacter ? static_cast<char>(path[at]) : '?';
    shown[at] = 0;
}

// A screen asks for its panes every frame, a player retries its file: a
// miss is told once. The set holds the lines already written; past its
// bound every miss is written.
constexpr size_t kRememberedMisses = 4096;

bool FirstTimeMissed(const char* line)
{
    static std::mutex lock;
    // Never destroyed: a thread may still report while the program exits.
    static auto* seen = new std::unordered_set<std::string>();
    const std::lock_guard<std::mutex> locked(lock);
    if (seen->size() >= kRememberedMisses)
        return true;
    return seen->insert(line).second;
}

void Write(char (&line)[kReportLineSize], int written)
{
    if (written < 0)
        return;
    if (static_cast<size_t>(written) >= kReportLineSize)
        line[kReportLineSize - 2] = '\n';
    host::os::OutputDebugText(line);
}

}  // namespace

const char* LoadFailureReason(const char* path, const char* otherwise)
{
    CEngineContext* context = GetEngineContext();
    CFileSystem* fileSystem = context != nullptr ? context->GetFileSystem() : nullptr;
    if (fileSystem == nullptr)
        return kLoadFailedNoFileSystem;
    S_FILE_INFO info;
    return path == nullptr || fileSystem->GetFileInfo(path, &info) != 0 ? kLoadFailedNotFound : otherwise;
}

void ReportLoad(const char* path, uint64_t offset, uint64_t bytes)
{
    char line[kReportLineSize];
    const int written =
        offset == 0 ? std::snprintf(line, sizeof(line), "load: %s (%" PRIu64 " bytes)\n", Shown(path), bytes)
                    : std::snprintf(line, sizeof(line), "load: %s (%" PRIu64 " bytes at %" PRIu64 ")\n",
                                    Shown(path), bytes, offset);
    Write(line, written);
}

void ReportStreamOpened(const char* path, uint64_t bytes)
{
    char line[kReportLineSize];
    Write(line, std::snprintf(line, sizeof(line), "load: %s (%" PRIu64 " bytes, streamed)\n", Shown(path), bytes));
}

void ReportLoadFailed(const char* path, const char* reason)
{
    char line[kReportLineSize];
    const int written = std::snprintf(line, sizeof(line), "load failed: %s (%s)\n", Shown(path), Shown(reason));
    // A player that retries a missing file every frame fails the same way.
    if (written >= 0 && FirstTimeMissed(line))
        Write(line, written);
}

void ReportStreamOpened(const char16_t* path, uint64_t bytes)
{
    char shown[kShownPathSize];
    Narrow(path, shown);
    ReportStreamOpened(shown, bytes);
}

void ReportLoadFailed(const char16_t* path, const char* reason)
{
    char shown[kShownPathSize];
    Narrow(path, shown);
    ReportLoadFailed(shown, reason);
}

void ReportLookUpFailed(const char* kind, const char* name, const char* where)
{
    char line[kReportLineSize];
    const int written = where != nullptr
                            ? std::snprintf(line, sizeof(line), "look-up failed: %s \"%s\" in %s\n", Shown(kind),
                                            Shown(name), where)
                            : std::snprintf(line, sizeof(line), "look-up failed: %s \"%s\"\n", Shown(kind), Shown(name));
    if (written >= 0 && FirstTimeMissed(line))
        Write(line, written);
}

void ReportLookUpFailed(const char* kind, int64_t number, const char* where)
{
    char name[24];
    std::snprintf(name, sizeof(name), "%" PRId64, number);
    ReportLookUpFailed(kind, name, where);
}

}  // namespace qmgl
