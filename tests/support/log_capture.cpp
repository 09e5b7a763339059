#include "support/log_capture.h"

#include <mutex>

#include "host/os/debug_output.h"

namespace testsupport {
namespace {

std::mutex g_logMutex;
std::string g_logText;  // under g_logMutex
host::os::DebugOutputHook g_previousHook = nullptr;

void CaptureLogText(const char* text)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logText += text;
}

}  // namespace

LogCapture::LogCapture()
{
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_logText.clear();
    }
    g_previousHook = host::os::SetDebugOutputHook(&CaptureLogText);
}

LogCapture::~LogCapture()
{
    host::os::SetDebugOutputHook(g_previousHook);
}

std::vector<std::string> LogCapture::Lines() const
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end = g_logText.find('\n'); end != std::string::npos; end = g_logText.find('\n', at)) {
        lines.push_back(g_logText.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::vector<std::string> LogCapture::LinesStartingWith(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& line : Lines()) {
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    }
    return found;
}

}  // namespace testsupport
