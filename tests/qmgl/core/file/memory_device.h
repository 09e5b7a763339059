// An in-memory device for OpenDevice: named byte arrays that the drive
// threads read and write through the device functions. Every read and write
// is logged as (name, offset, size), which shows the drive thread's
// schedule; a gate can hold the first read of one name until the test
// opens it, so that the test can queue further requests deterministically.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "qmgl/core/file/file_types.h"
#include "qmgl/core/native_event.h"

namespace qmtest {

struct DeviceCall {
    std::string name;
    uint64_t offset;
    uint64_t size;
    bool write;
    bool operator==(const DeviceCall& other) const
    {
        return name == other.name && offset == other.offset && size == other.size &&
               write == other.write;
    }
};

class MemoryDevice {
public:
    // A device record for `selector` with this object as the user value.
    qmgl::S_FILE_DEVICE Record(int32_t selector) const
    {
        qmgl::S_FILE_DEVICE device;
        device.selector = selector;
        device.open = &Open;
        device.close = &Close;
        device.read = &Read;
        device.write = &Write;
        device.seek = &Seek;
        device.getSize = &GetSize;
        device.getTimes = &GetTimes;
        device.flush = &Flush;
        return device;
    }
    int64_t User() { return reinterpret_cast<intptr_t>(this); }

    void AddFile(const std::string& name, uint64_t size)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // One look-up per file: files are megabytes, and a look-up per byte
        // took most of a test's time in the unoptimised test build.
        std::vector<uint8_t>& file = m_files[name];
        file.resize(size);
        for (uint64_t i = 0; i < size; ++i)
            file[i] = static_cast<uint8_t>(i * 13);
    }
    std::vector<uint8_t> Contents(const std::string& name)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_files[name];
    }

    // Holds the first read of `name` until OpenGate; `entered` is signalled
    // when that read has begun.
    void HoldFirstReadOf(const std::string& name)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_heldName = name;
    }
    void WaitUntilHeld() { m_entered.Wait(qmgl::kInfiniteWait); }
    void OpenGate() { m_gate.Set(); }

    // The next read or write of `name` answers `result` (after moving
    // `partial` bytes).
    void FailNext(const std::string& name, int32_t result, uint64_t partial = 0)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_failName = name;
        m_failResult = result;
        m_failPartial = partial;
    }

    std::vector<DeviceCall> Log()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_log;
    }
    int Flushes()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_flushes;
    }
    int OpenSessions()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_sessions;
    }

private:
    struct Session {
        MemoryDevice* device;
        std::string name;
        uint64_t position;
    };

    static MemoryDevice* Of(int64_t user) { return reinterpret_cast<MemoryDevice*>(static_cast<intptr_t>(user)); }

    // Whether this call fails: the result, and the bytes it still moves.
    bool TakeFailure(const std::string& name, int32_t* result, uint64_t* partial)
    {
        if (m_failName.empty() || m_failName != name)
            return false;
        *result = m_failResult;
        *partial = m_failPartial;
        m_failName.clear();
        return true;
    }

    static int32_t Open(const char* path, uint32_t /*mode*/, void** handle, int64_t user)
    {
        MemoryDevice* self = Of(user);
        std::lock_guard<std::mutex> guard(self->m_lock);
        if (self->m_files.count(path) == 0)
            return -26;
        *handle = new Session{self, path, 0};
        ++self->m_sessions;
        return 0;
    }
    static void Close(void* handle, int64_t /*user*/)
    {
        auto* session = static_cast<Session*>(handle);
        {
            std::lock_guard<std::mutex> guard(session->device->m_lock);
            --session->device->m_sessions;
        }
        delete session;
    }
    static int32_t Read(void* handle, void* buffer, uint64_t count, uint64_t* done, int64_t /*user*/)
    {
        auto* session = static_cast<Session*>(handle);
        MemoryDevice* self = session->device;
        bool hold = false;
        {
            std::lock_guard<std::mutex> guard(self->m_lock);
            hold = !self->m_heldName.empty() && self->m_heldName == session->name;
            if (hold)
                self->m_heldName.clear();
        }
        if (hold) {
            self->m_entered.Set();
            self->m_gate.Wait(qmgl::kInfiniteWait);
        }
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_log.push_back({session->name, session->position, count, false});
        const std::vector<uint8_t>& file = self->m_files[session->name];
        int32_t result = 0;
        uint64_t limit = count;
        if (self->TakeFailure(session->name, &result, &limit) && limit > count)
            limit = count;
        const uint64_t available = session->position < file.size() ? file.size() - session->position : 0;
        const uint64_t n = limit < available ? limit : available;
        std::memcpy(buffer, file.data() + session->position, n);
        session->position += n;
        *done = n;
        return result;
    }
    static int32_t Write(void* handle, const void* data, uint64_t count, uint64_t* done, int64_t /*user*/)
    {
        auto* session = static_cast<Session*>(handle);
        MemoryDevice* self = session->device;
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_log.push_back({session->name, session->position, count, true});
        int32_t result = 0;
        uint64_t n = count;
        if (self->TakeFailure(session->name, &result, &n) && n > count)
            n = count;
        std::vector<uint8_t>& file = self->m_files[session->name];
        if (file.size() < session->position + n)
            file.resize(session->position + n);
        std::memcpy(file.data() + session->position, data, n);
        session->position += n;
        *done = n;
        return result;
    }
    static int32_t Seek(void* handle, int64_t position, int32_t /*origin*/, uint64_t* reached, int64_t /*user*/)
    {
        auto* session = static_cast<Session*>(handle);
        session->position = static_cast<uint64_t>(position);
        *reached = session->position;
        return 0;
    }
    static int32_t GetSize(void* handle, uint64_t* size, int64_t /*user*/)
    {
        auto* session = static_cast<Session*>(handle);
        std::lock_guard<std::mutex> guard(session->device->m_lock);
        *size = session->device->m_files[session->name].size();
        return 0;
    }
    static int32_t GetTimes(void* /*handle*/, qmgl::S_FILE_DATE_TIME* creation,
                            qmgl::S_FILE_DATE_TIME* lastWrite, qmgl::S_FILE_DATE_TIME* lastAccess,
                            int64_t /*user*/)
    {
        const qmgl::S_FILE_DATE_TIME stamp{2026, 3, 4, 5, 6, 7, 0};
        for (qmgl::S_FILE_DATE_TIME* out : {creation, lastWrite, lastAccess}) {
            if (out != nullptr)
                *out = stamp;
        }
        return 0;
    }
    static int32_t Flush(void* handle, int64_t /*user*/)
    {
        auto* session = static_cast<Session*>(handle);
        std::lock_guard<std::mutex> guard(session->device->m_lock);
        ++session->device->m_flushes;
        return 0;
    }

    std::mutex m_lock;
    std::map<std::string, std::vector<uint8_t>> m_files;
    std::vector<DeviceCall> m_log;
    std::string m_heldName;
    qmgl::NativeEvent m_entered{true, false};
    qmgl::NativeEvent m_gate{true, false};
    std::string m_failName;
    int32_t m_failResult = 0;
    uint64_t m_failPartial = 0;
    int m_flushes = 0;
    int m_sessions = 0;
};

}  // namespace qmtest
