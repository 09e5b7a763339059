// Pieces shared by the context's source files; not for use outside them.
#pragma once
#include <cstring>
#include <utility>

#include "host/gpu/context/byte_block.h"
#include "host/gpu/context/context.h"

namespace host::gpu {

// What a deferred context's write-discard map handed out for one subresource.
struct Context::DeferredMapping {
    Ref<Resource> resource;
    uint32_t subresource = 0;
    Ref<ByteBlock> block;
    bool open = false;
};

template <class Fn>
void Context::Run(const CallRecord& record, Effect effect, Fn&& fn)
{
    m_log.Append(record);
    if (!m_deferred) {
        fn(*this);
        return;
    }
    if (effect == Effect::Binding)
        m_pendingHazardChecks = true;
    // Built where it stays: a command assembled on the stack and moved in
    // is read back right after its narrow stores, which stalls every call.
    RecordedCommand& command = m_recording.emplace_back();
    command.record = record;
    command.setsState = effect != Effect::Work;
    command.run = std::forward<Fn>(fn);
}

}  // namespace host::gpu
