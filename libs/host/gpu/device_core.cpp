#include "host/gpu/device_core.h"

namespace host::gpu {
namespace {

// Object ids are unique in the process, so logs of two devices never mix them.
std::atomic<uint64_t> g_nextObjectId{1};

}  // namespace

DeviceCore* DeviceCore::Create(const DeviceOptions& options)
{
    return new (std::nothrow) DeviceCore(options);
}

Result DeviceCore::Enter(Call call, uint64_t object, uint32_t a0, uint32_t a1)
{
    CallRecord record;
    record.call = call;
    record.object = object;
    record.args[0] = a0;
    record.args[1] = a1;
    record.result = m_failures.Check(call);
    m_log.Append(record);
    return record.result;
}

uint64_t DeviceCore::NextObjectId()
{
    return g_nextObjectId.fetch_add(1, std::memory_order_relaxed);
}

void DeviceCore::OnCreated(ObjectKind kind)
{
    m_live[static_cast<uint32_t>(kind)].fetch_add(1, std::memory_order_relaxed);
}

void DeviceCore::OnDestroyed(ObjectKind kind)
{
    m_live[static_cast<uint32_t>(kind)].fetch_sub(1, std::memory_order_relaxed);
}

uint32_t DeviceCore::LiveCount(ObjectKind kind) const
{
    return m_live[static_cast<uint32_t>(kind)].load(std::memory_order_relaxed);
}

uint32_t DeviceCore::LiveTotal() const
{
    uint32_t total = 0;
    for (const auto& count : m_live)
        total += count.load(std::memory_order_relaxed);
    return total;
}

void DeviceCore::AddResourceBytes(int64_t delta)
{
    m_resourceBytes.fetch_add(delta, std::memory_order_relaxed);
}

int64_t DeviceCore::ResourceBytes() const
{
    return m_resourceBytes.load(std::memory_order_relaxed);
}

void DeviceCore::RegisterCpuProgram(uint64_t bytecodeHash, CpuProgram program, void* user)
{
    std::lock_guard<std::mutex> hold(m_programLock);
    if (program == nullptr)
        m_programs.erase(bytecodeHash);
    else
        m_programs[bytecodeHash] = {program, user};
}

void DeviceCore::UnregisterCpuProgram(uint64_t bytecodeHash)
{
    RegisterCpuProgram(bytecodeHash, nullptr, nullptr);
}

bool DeviceCore::FindCpuProgram(uint64_t bytecodeHash, CpuProgram* program, void** user) const
{
    std::lock_guard<std::mutex> hold(m_programLock);
    const auto found = m_programs.find(bytecodeHash);
    if (found == m_programs.end())
        return false;
    *program = found->second.program;
    *user = found->second.user;
    return true;
}

}  // namespace host::gpu
