// The shared part of a device that its objects keep alive: call log, failure
// injection, live-object counts, device-wide statistics and the registry of
// CPU programs. Stand-in internals and tests use it; the engine does not.
//
// Thread rules: every member may be called from any thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "host/gpu/call_log.h"
#include "host/gpu/shader/cpu_program.h"
#include "host/gpu/device_child.h"
#include "host/gpu/failure_injector.h"
#include "host/gpu/object.h"
#include "host/gpu/video_memory.h"

namespace host::gpu {

// What the timestamp queries read, so that tests can script GPU time. Called
// by whichever thread executes the work.
class GpuClock {
public:
    virtual ~GpuClock() = default;
    virtual uint64_t Now() = 0;
    virtual uint64_t Frequency() = 0;
    // True: the interval that a disjoint query closes now is not comparable.
    virtual bool Disjoint() { return false; }
};

struct DeviceOptions {
    // False: contexts answer QueryAnnotations with kErrorNoInterface.
    bool annotations = true;
    // Largest sample count with one quality level on renderable formats.
    uint32_t maxSampleCount = 8;
    // Null: the host's monotonic counter. Owned by the test; outlives the device.
    GpuClock* clock = nullptr;
};

class DeviceCore final : public Object {
public:
    static DeviceCore* Create(const DeviceOptions& options);

    const DeviceOptions& Options() const { return m_options; }
    CallLog& Log() { return m_log; }
    FailureInjector& Failures() { return m_failures; }

    // Logs the call and answers an injected failure for it, if any.
    Result Enter(Call call, uint64_t object = 0, uint32_t a0 = 0, uint32_t a1 = 0);

    uint64_t NextObjectId();

    void OnCreated(ObjectKind kind);
    void OnDestroyed(ObjectKind kind);
    uint32_t LiveCount(ObjectKind kind) const;
    uint32_t LiveTotal() const;

    // Bytes held by live buffers and textures.
    void AddResourceBytes(int64_t delta);
    int64_t ResourceBytes() const;
    // Where buffers and textures keep their bytes.
    VideoMemory& Memory() { return m_memory; }

    // Unique state objects alive per kind, for the device limit.
    static constexpr uint32_t kMaxLiveStateObjects = 4096;

    void RegisterCpuProgram(uint64_t bytecodeHash, CpuProgram program, void* user);
    void UnregisterCpuProgram(uint64_t bytecodeHash);
    // False when no program is registered for the hash.
    bool FindCpuProgram(uint64_t bytecodeHash, CpuProgram* program, void** user) const;

private:
    explicit DeviceCore(const DeviceOptions& options) : m_options(options) {}

    DeviceOptions m_options;
    CallLog m_log;
    FailureInjector m_failures;
    // Counted by whichever thread creates or destroys an object; read by tests.
    std::atomic<uint32_t> m_live[kObjectKindCount] = {};
    std::atomic<int64_t> m_resourceBytes{0};
    VideoMemory m_memory;

    mutable std::mutex m_programLock;
    struct ProgramEntry {
        CpuProgram program;
        void* user;
    };
    std::unordered_map<uint64_t, ProgramEntry> m_programs;
};

}  // namespace host::gpu
