// A recorded sequence of context calls, made by a deferred context's
// FinishCommandList and executed in order by ExecuteCommandList. It holds
// references on everything its calls use.
//
// Thread rules: immutable once finished; may be executed from any thread
// that owns the executing context, any number of times.
#pragma once
#include <functional>
#include <vector>

#include "host/gpu/call_log.h"
#include "host/gpu/device_child.h"

namespace host::gpu {

class Context;

struct RecordedCommand {
    CallRecord record;
    // False for the stand-in's own bookkeeping commands (not logged on replay).
    bool logged = true;
    std::function<void(Context&)> run;
};

class CommandList final : public DeviceChild {
public:
    static CommandList* Create(DeviceCore& core, std::vector<RecordedCommand> commands);

    const std::vector<RecordedCommand>& Commands() const { return m_commands; }
    // The calls a test would see replayed, in order.
    size_t LoggedCount() const;

private:
    CommandList(DeviceCore& core, std::vector<RecordedCommand> commands);
    std::vector<RecordedCommand> m_commands;
};

}  // namespace host::gpu
