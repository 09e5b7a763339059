// Logs every positioned read of the host's files while it lives: offset,
// size and the name of the reading thread. Only one log may live at a time.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "host/os/file/file.h"
#include "host/os/thread.h"

namespace qmtest {

struct HostRead {
    uint64_t offset;
    uint64_t size;
    std::string thread;
};

class HostReadLog {
public:
    HostReadLog() { host::os::SetFileReadHook(&Hook); }
    ~HostReadLog()
    {
        host::os::SetFileReadHook(nullptr);
        Clear();
    }
    HostReadLog(const HostReadLog&) = delete;
    HostReadLog& operator=(const HostReadLog&) = delete;

    std::vector<HostRead> Reads()
    {
        std::lock_guard<std::mutex> guard(Mutex());
        return Log();
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> guard(Mutex());
        return Log().size();
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(Mutex());
        Log().clear();
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<HostRead>& Log()
    {
        static std::vector<HostRead> log;
        return log;
    }
    static void Hook(int64_t /*file*/, uint64_t offset, uint64_t size)
    {
        char name[64] = {};
        host::os::GetCurrentThreadName(name, sizeof(name));
        std::lock_guard<std::mutex> guard(Mutex());
        Log().push_back({offset, size, name});
    }
};

}  // namespace qmtest
