#include "system/milestone_report.h"

#include <cstdarg>
#include <cstdio>

#include "host/os/debug_output.h"

namespace System {
namespace {

// Set before the game's threads start and cleared after they end, so the
// reporting threads read them without a lock.
MilestoneListener g_listener = nullptr;
void* g_listenerContext = nullptr;

}  // namespace

void ReportMilestone(const char* format, ...)
{
    char line[kMilestoneLineSize + 1];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, kMilestoneLineSize, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    const int end = length < kMilestoneLineSize ? length : kMilestoneLineSize - 1;
    line[end] = '\n';
    line[end + 1] = '\0';
    host::os::OutputDebugText(line);
    if (g_listener != nullptr) {
        line[end] = '\0';
        g_listener(g_listenerContext, line);
    }
}

void SetMilestoneListener(MilestoneListener listener, void* context)
{
    g_listener = listener;
    g_listenerContext = context;
}

}  // namespace System
