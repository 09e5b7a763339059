#include "host/os/thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

namespace host::os {

struct NativeThread {
    pthread_t id{};
    uint64_t tid = 0;      // set by the creator once the thread has reported it
    std::mutex lock;       // guards joined and exitCode between joiners
    bool joined = false;
    uint32_t exitCode = 0;
};

namespace {

struct StartRecord {
    ThreadProcedure procedure;
    void* argument;
    int niceDelta;
    // Hand-off of the new thread's id back to its creator.
    std::mutex lock;
    std::condition_variable reported;
    uint64_t tid = 0;
};

void* Trampoline(void* raw)
{
    auto* record = static_cast<StartRecord*>(raw);
    const ThreadProcedure procedure = record->procedure;
    void* const argument = record->argument;
    const int niceDelta = record->niceDelta;
    {
        // The creator frees the record once it has read the id.
        std::lock_guard<std::mutex> guard(record->lock);
        record->tid = CurrentThreadId();
        record->reported.notify_one();
    }
    if (niceDelta != 0) {
        // Linux applies nice values per thread; raising priority needs rights
        // we usually lack, so a refusal is simply ignored.
        const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
        const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
        setpriority(PRIO_PROCESS, static_cast<id_t>(tid),
                    std::clamp(current + niceDelta, -20, 19));
    }
    const uint32_t code = procedure(argument);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(code));
}

}  // namespace

NativeThread* StartThread(ThreadProcedure procedure, void* argument, size_t stackSize,
                          int niceDelta)
{
    if (procedure == nullptr)
        return nullptr;
    auto* thread = new (std::nothrow) NativeThread;
    auto* start = new (std::nothrow) StartRecord;
    if (thread == nullptr || start == nullptr) {
        delete thread;
        delete start;
        return nullptr;
    }
    start->procedure = procedure;
    start->argument = argument;
    start->niceDelta = niceDelta;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, std::max(stackSize, kMinimumStackSize));
    const int result = pthread_create(&thread->id, &attributes, Trampoline, start);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        delete start;
        delete thread;
        return nullptr;
    }
    {
        std::unique_lock<std::mutex> guard(start->lock);
        start->reported.wait(guard, [start] { return start->tid != 0; });
        thread->tid = start->tid;
    }
    delete start;
    return thread;
}

uint64_t GetThreadId(const NativeThread* thread)
{
    return thread != nullptr ? thread->tid : 0;
}

bool JoinThread(NativeThread* thread, uint32_t* exitCode)
{
    if (thread == nullptr)
        return false;
    std::lock_guard<std::mutex> guard(thread->lock);
    if (!thread->joined) {
        void* result = nullptr;
        if (pthread_join(thread->id, &result) != 0)
            return false;
        thread->joined = true;
        thread->exitCode = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(result));
    }
    if (exitCode != nullptr)
        *exitCode = thread->exitCode;
    return true;
}

void ReleaseThread(NativeThread* thread)
{
    if (thread == nullptr)
        return;
    {
        std::lock_guard<std::mutex> guard(thread->lock);
        if (!thread->joined)
            pthread_detach(thread->id);
    }
    delete thread;
}

void SetCurrentThreadName(const char* name)
{
    if (name == nullptr)
        return;
    char shortName[kMaxThreadNameLength + 1] = {};
    std::strncpy(shortName, name, kMaxThreadNameLength);
    pthread_setname_np(pthread_self(), shortName);
}

void GetCurrentThreadName(char* buffer, size_t capacity)
{
    if (buffer == nullptr || capacity == 0)
        return;
    char name[32] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0)
        name[0] = '\0';
    std::strncpy(buffer, name, capacity - 1);
    buffer[capacity - 1] = '\0';
}

int CurrentThreadNice()
{
    const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
    return getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
}

uint64_t CurrentThreadId()
{
    return static_cast<uint64_t>(syscall(SYS_gettid));
}

uint32_t UsableProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return static_cast<uint32_t>(count);
    }
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
}

}  // namespace host::os
