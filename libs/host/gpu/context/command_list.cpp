#include "host/gpu/context/command_list.h"

#include <new>

namespace host::gpu {

CommandList::CommandList(DeviceCore& core, std::vector<RecordedCommand> commands, std::vector<Ref<Object>> holds)
    : DeviceChild(core, ObjectKind::CommandList), m_holds(std::move(holds)), m_commands(std::move(commands))
{
}

CommandList* CommandList::Create(DeviceCore& core, std::vector<RecordedCommand> commands,
                                 std::vector<Ref<Object>> holds)
{
    return new (std::nothrow) CommandList(core, std::move(commands), std::move(holds));
}

size_t CommandList::LoggedCount() const
{
    size_t count = 0;
    for (const RecordedCommand& command : m_commands)
        count += command.logged ? 1 : 0;
    return count;
}

}  // namespace host::gpu
