#include "host/os/debug_output.h"

#include <atomic>
#include <cstdio>

namespace host::os {
namespace {
// Written by tests before output starts, read by any logging thread.
std::atomic<DebugOutputHook> g_hook{nullptr};
std::atomic<MessageBoxHook> g_messageBoxHook{nullptr};
}  // namespace

void OutputDebugText(const char* text)
{
    if (text == nullptr)
        return;
    if (DebugOutputHook hook = g_hook.load(std::memory_order_acquire)) {
        hook(text);
        return;
    }
    std::fputs(text, stderr);
}

DebugOutputHook SetDebugOutputHook(DebugOutputHook hook)
{
    return g_hook.exchange(hook, std::memory_order_acq_rel);
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    return g_messageBoxHook.exchange(hook, std::memory_order_acq_rel);
}

void ShowMessageBox(const char* text, const char* caption)
{
    if (const MessageBoxHook hook = g_messageBoxHook.load(std::memory_order_acquire))
        hook(text, caption);
    std::fprintf(stderr, "[message box] %s: %s\n", caption ? caption : "", text ? text : "");
}

}  // namespace host::os
