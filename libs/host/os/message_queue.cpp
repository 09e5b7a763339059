#include "host/os/message_queue.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>

#include "host/os/window.h"

namespace host::os {
namespace {

// Set by the signal handler, taken by the next look at the queue. A lock-free
// atomic is one of the few things a handler may touch.
std::atomic<int32_t> g_quitSignalled{0};
static_assert(std::atomic<int32_t>::is_always_lock_free, "used from a signal handler");
// The pipe that wakes a waiting pump: posts and the signal handler write a
// byte, WaitForMessage polls the read end. -1 until made.
std::atomic<int> g_wakeRead{-1};
std::atomic<int> g_wakeWrite{-1};

struct Queue {
    std::mutex lock;
    std::deque<WindowMessageRecord> messages;
    bool quitPending = false;
    int32_t quitCode = 0;
};

Queue& TheQueue()
{
    static Queue queue;
    return queue;
}

void MakeWakePipe()
{
    static std::once_flag once;
    std::call_once(once, [] {
        int ends[2] = {-1, -1};
        if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        g_wakeRead.store(ends[0], std::memory_order_release);
        g_wakeWrite.store(ends[1], std::memory_order_release);
    });
}

// Safe in a signal handler: one write, errno kept. A full pipe already wakes.
void Wake()
{
    const int descriptor = g_wakeWrite.load(std::memory_order_acquire);
    if (descriptor < 0)
        return;
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(descriptor, &byte, 1);
    errno = saved;
}

void DrainWakePipe()
{
    const int descriptor = g_wakeRead.load(std::memory_order_acquire);
    if (descriptor < 0)
        return;
    char bytes[64];
    while (read(descriptor, bytes, sizeof(bytes)) > 0) {
    }
}

void OnQuitSignal(int)
{
    g_quitSignalled.store(1, std::memory_order_relaxed);
    Wake();
}

struct SavedHandlers {
    std::mutex lock;
    bool installed = false;
    struct sigaction interrupt {};
    struct sigaction terminate {};
};

SavedHandlers& Saved()
{
    static SavedHandlers saved;
    return saved;
}

// Turns a signal seen since the last look into the quit message. Queue lock held.
void TakeQuitSignal(Queue& queue)
{
    if (g_quitSignalled.exchange(0, std::memory_order_relaxed) != 0 && !queue.quitPending) {
        queue.quitPending = true;
        queue.quitCode = 0;
    }
}

}  // namespace

bool PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (window != nullptr && !IsLiveWindow(window))
        return false;
    MakeWakePipe();
    Queue& queue = TheQueue();
    {
        std::lock_guard<std::mutex> hold(queue.lock);
        queue.messages.push_back({window, message, wParam, lParam});
    }
    Wake();
    return true;
}

void PostQuitMessage(int32_t exitCode)
{
    MakeWakePipe();
    Queue& queue = TheQueue();
    {
        std::lock_guard<std::mutex> hold(queue.lock);
        queue.quitPending = true;
        queue.quitCode = exitCode;
    }
    Wake();
}

bool PeekWindowMessage(WindowMessageRecord* message)
{
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> hold(queue.lock);
    TakeQuitSignal(queue);
    if (!queue.messages.empty()) {
        *message = queue.messages.front();
        queue.messages.pop_front();
        return true;
    }
    if (queue.quitPending) {
        queue.quitPending = false;
        *message = {nullptr, kMessageQuit, static_cast<uintptr_t>(static_cast<uint32_t>(queue.quitCode)), 0};
        return true;
    }
    return false;
}

bool WaitForMessage(uint32_t milliseconds)
{
    MakeWakePipe();
    Queue& queue = TheQueue();
    {
        std::lock_guard<std::mutex> hold(queue.lock);
        if (!queue.messages.empty() || queue.quitPending ||
            g_quitSignalled.load(std::memory_order_relaxed) != 0) {
            // The caller takes what is queued; its wake bytes are spent.
            DrainWakePipe();
            return true;
        }
    }
    const int descriptor = g_wakeRead.load(std::memory_order_acquire);
    if (descriptor < 0)
        return false;
    // A byte written after the look above is still in the pipe: no lost wake.
    pollfd entry{descriptor, POLLIN, 0};
    const int timeout = milliseconds > INT32_MAX ? INT32_MAX : static_cast<int>(milliseconds);
    const int ready = poll(&entry, 1, timeout);
    DrainWakePipe();
    return ready > 0;
}

intptr_t DispatchWindowMessage(const WindowMessageRecord& message)
{
    if (message.window == nullptr)
        return 0;
    return SendWindowMessage(message.window, message.message, message.wParam, message.lParam);
}

void ResetMessageQueue()
{
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> hold(queue.lock);
    queue.messages.clear();
    queue.quitPending = false;
    queue.quitCode = 0;
    g_quitSignalled.store(0, std::memory_order_relaxed);
    DrainWakePipe();
}

bool InstallQuitSignalHandlers()
{
    MakeWakePipe();
    if (g_wakeWrite.load(std::memory_order_acquire) < 0)
        return false;
    SavedHandlers& saved = Saved();
    std::lock_guard<std::mutex> hold(saved.lock);
    if (saved.installed)
        return true;
    struct sigaction action {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGINT, &action, &saved.interrupt) != 0)
        return false;
    if (sigaction(SIGTERM, &action, &saved.terminate) != 0) {
        sigaction(SIGINT, &saved.interrupt, nullptr);
        return false;
    }
    saved.installed = true;
    return true;
}

void RemoveQuitSignalHandlers()
{
    SavedHandlers& saved = Saved();
    std::lock_guard<std::mutex> hold(saved.lock);
    if (!saved.installed)
        return;
    sigaction(SIGINT, &saved.interrupt, nullptr);
    sigaction(SIGTERM, &saved.terminate, nullptr);
    saved.installed = false;
}

}  // namespace host::os
