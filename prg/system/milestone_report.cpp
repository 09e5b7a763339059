#include "system/milestone_report.h"

#include <cstdarg>
#include <cstdio>

#include "host/os/debug_output.h"

namespace System {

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
}

}  // namespace System
