// GPU fences: event queries placed in the command stream, and the tokens
// callers test, kick and wait on.
#include <thread>

#include "host/gpu/context/context.h"
#include "host/gpu/context/query.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/device/display_list/display_list_dispatcher.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {

uint64_t CGraphicsDevice::IssueFence()
{
    if (m_dispatcher == nullptr || m_dispatcher->fenceSets == nullptr)
        return 0;
    S_DL_DISPATCHER& dispatcher = *m_dispatcher;
    S_DL_FENCE_SET& set = dispatcher.fenceSets[dispatcher.frameSlot];
    const uint32_t n = set.used;
    if (n >= dispatcher.fencesPerFrame)
        return 0;
    host::gpu::Query* query = set.queries[n];
    uint32_t position = 0;
    if (dispatcher.immediateMode) {
        uint32_t* command = ReserveCommand(3);
        if (command == nullptr)
            return 0;
        command[0] = DL_END_FENCE;
        StorePointer(command + 1, query);
        set.tokens[n] = PlaceListMarker();
    } else {
        SubmitDisplayList(true);
        position = m_fenceCount;
        if (!AppendFence(kFenceQuery, reinterpret_cast<uintptr_t>(query)))
            return 0;
    }
    set.used = n + 1;
    return MakeFenceToken(dispatcher.frameSlot, n, position, dispatcher.frameSerial);
}

FenceState CGraphicsDevice::QueryFence(uint64_t token)
{
    if (token == 0 || m_dispatcher == nullptr || m_dispatcher->fenceSets == nullptr)
        return FenceState::Done;
    const S_DL_DISPATCHER& dispatcher = *m_dispatcher;
    // A token of a frame gone by: its command lists were all executed.
    if (FenceTokenSerial(token) != dispatcher.frameSerial || FenceTokenSlot(token) != dispatcher.frameSlot)
        return FenceState::Done;
    const uint32_t n = FenceTokenQuery(token);
    const S_DL_FENCE_SET& set = dispatcher.fenceSets[dispatcher.frameSlot];
    if (n >= set.used)
        return FenceState::Done;
    host::gpu::Query* query = set.queries[n];
    if (dispatcher.immediateMode) {
        if (!IsListMarkerPassed(set.tokens[n]))
            return FenceState::Pending;
    } else {
        const uint32_t position = FenceTokenPosition(token);
        if (position < m_fenceCount && position >= m_fencesExecuted && m_fences[position].kind == kFenceQuery &&
            m_fences[position].value.load(std::memory_order_relaxed) == reinterpret_cast<uintptr_t>(query))
            return FenceState::Pending;
    }
    uint32_t value = 0;
    if (m_lock != nullptr)
        m_lock->Enter();
    const int32_t result = m_hostContext->GetData(query, &value, sizeof(value), host::gpu::kGetDataDoNotFlush);
    if (m_lock != nullptr)
        m_lock->Leave();
    if (result == host::gpu::kFalse || (result == host::gpu::kOk && value == 0))
        return FenceState::Pending;
    if (result == host::gpu::kOk)
        return FenceState::Done;
    // An error says nothing about the GPU having got there.
    ++m_dispatcher->fenceErrors;
    ReportError(result);
    return FenceState::Failed;
}

bool CGraphicsDevice::IsFenceDone(uint64_t token)
{
    return QueryFence(token) == FenceState::Done;
}

bool CGraphicsDevice::KickFenceEx(uint64_t token, bool flush)
{
    if (IsFenceDone(token))
        return true;
    if (m_dispatcher == nullptr || FenceTokenSerial(token) != m_dispatcher->frameSerial)
        return false;
    if (m_dispatcher->immediateMode) {
        const uint32_t n = FenceTokenQuery(token);
        if (n < m_dispatcher->fencesPerFrame)
            KickListMarker(m_dispatcher->fenceSets[m_dispatcher->frameSlot].tokens[n]);
        return false;
    }
    const uint32_t position = FenceTokenPosition(token);
    if (position < m_fenceCount && position >= m_fencesExecuted) {
        ExecuteFrameCommandLists(position + 1, false, nullptr);
        if (flush) {
            if (m_lock != nullptr)
                m_lock->Enter();
            m_hostContext->Flush();
            if (m_lock != nullptr)
                m_lock->Leave();
        }
    }
    return false;
}

bool CGraphicsDevice::WaitFence(uint64_t token)
{
    if (KickFence(token))
        return true;
    FenceState state = FenceState::Pending;
    // Once the fence's work is executed the query answers; a wait longer than
    // the dispatcher limit means it never will.
    auto settledFence = [&] {
        state = QueryFence(token);
        return state != FenceState::Pending;
    };
    const bool settled = WaitOnDispatcher(&CallThrough<decltype(settledFence)>, &settledFence, nullptr);
    return settled && state == FenceState::Done;
}

uint64_t CGraphicsDevice::ReadBackAfterFence(COutputStream* stream, uint32_t colorIndex, uint32_t bytesPerRow)
{
    WaitFence(IssueFence());
    return ReadTargetPixels(stream, colorIndex, bytesPerRow);
}

bool CGraphicsDevice::KickListMarker(uint32_t token)
{
    if (IsListMarkerPassed(token))
        return true;
    if (!IsListMarkerSubmitted(token))
        SubmitDisplayList(false);
    return false;
}

bool CGraphicsDevice::WaitListMarker(uint32_t token)
{
    if (KickListMarker(token))
        return true;
    auto passed = [&] { return IsListMarkerPassed(token); };
    return WaitOnDispatcher(&CallThrough<decltype(passed)>, &passed, nullptr);
}

}  // namespace qmgl
