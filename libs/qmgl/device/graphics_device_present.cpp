// The end of a frame: present with the sync interval, CPU frame timing, the
// GPU frame time read back from the oldest frame in flight, and the device's
// work counts.
#include "host/gpu/context/context.h"
#include "host/gpu/context/query.h"
#include "host/gpu/result.h"
#include "host/gpu/display/swap_chain.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {
namespace {

constexpr uint32_t kTimingQueriesPerFrame = 3;
constexpr uint32_t kBeginQuery = 0;
constexpr uint32_t kEndQuery = 1;
constexpr uint32_t kDisjointQuery = 2;

// Sleeps until the query has an answer. Only a success is an answer: an
// error (a query never issued, a lost device) does not count as finished.
bool WaitForQuery(host::gpu::Context& context, host::gpu::Query* query)
{
    return context.GetData(query, nullptr, 0, host::gpu::kGetDataWait) == host::gpu::kOk;
}

bool ReadQuery(host::gpu::Context& context, host::gpu::Query* query, void* data, uint32_t size)
{
    return context.GetData(query, data, size, host::gpu::kGetDataWait) == host::gpu::kOk;
}

}  // namespace

void CGraphicsDevice::SetTickSource(TickSource source, void* user, uint64_t tickRate)
{
    m_tickSource = tickRate != 0 ? source : nullptr;
    m_tickUser = user;
    m_tickRate = tickRate;
}

uint64_t CGraphicsDevice::Ticks() const
{
    return m_tickSource != nullptr ? m_tickSource(m_tickUser) : static_cast<uint64_t>(GetTimerTicks());
}

bool CGraphicsDevice::SetSyncInterval(int32_t interval)
{
    m_displayDesc.syncInterval = interval < 0 ? 0 : interval;
    return true;
}

uint64_t CGraphicsDevice::Present(const S_PRESENT_PARAM* param)
{
    const uint64_t start = Ticks();
    if (m_dispatcher != nullptr) {
        // The frame's last segment, then every command list in order.
        SubmitClosingDisplayList();
        int64_t waited = 0;
        ExecuteFrameCommandLists(GetFenceCount(), true, &waited);
        // A command list given up on at the wait limit (or a closing segment
        // that found no room in the ring) may still be replaying: until every
        // job handed off is replayed, the recording context, the list buffer
        // and the fence entries belong to the dispatcher, and the next list
        // below rewrites all three.
        WaitForDisplayLists();
        m_waitFinishTicks = waited;
        m_lastCommandLists = m_commandLists;
        m_commandLists = 0;
        m_displayListUsage = static_cast<uint64_t>(m_bufferEnd - m_buffer) * 4 * GetLastFrameWraps() +
                             static_cast<uint64_t>(m_write - m_buffer) * 4;
        if (m_displayListUsage > m_displayListUsagePeak)
            m_displayListUsagePeak = m_displayListUsage;
        // The command lists ran on the immediate context, which keeps nothing
        // bound after them, and the next list is made on a deferred context
        // that kept nothing either: the immediate context (whose shadow is
        // also the recorded one) and the recording context forget their
        // bindings alike, so both bind again what the next frame uses.
        if (m_lastCommandLists > 0) {
            ForgetRecordedBindings();
            m_dirty |= kDirtyRasterizer | kDirtyBlend | kDirtyDepthStencil;
            if (CGraphicsContext* recording = GetRecordingContext(); recording != nullptr && recording != this)
                recording->InvalidateBindings();
        }
        BeginDisplayList(0);
        // The next frame's first command list is made on a deferred context
        // that kept nothing of this one: its bindings and 2D batch start
        // over, as at the start of every later command list.
        if (uint32_t* start = ReserveCommand(1))
            *start = DL_LIST_START;
    }
    DrainPendingReleases();
    const S_PRESENT_PARAM& record = param != nullptr ? *param : m_params.defaultPresent;
    if (m_lock != nullptr)
        m_lock->Enter();
    if (m_hostContext != nullptr)
        m_hostContext->Flush();
    if (record.useAlternate && record.swapChain != nullptr) {
        record.swapChain->Present(0, 0);
    } else if (record.useAlternate && m_swapChain != nullptr) {
        // Shows nothing: only asks whether the output is visible.
        const int32_t result = m_swapChain->Present(0, host::gpu::kPresentTest);
        m_occluded.store(result == host::gpu::kStatusOccluded, std::memory_order_relaxed);
    } else if (m_swapChain != nullptr) {
        m_swapChain->Present(static_cast<uint32_t>(m_displayDesc.syncInterval), 0);
    }
    if (m_lock != nullptr)
        m_lock->Leave();

    const uint64_t end = Ticks();
    m_presentTicks = end - start;
    const uint64_t rate = m_tickSource != nullptr ? m_tickRate : static_cast<uint64_t>(GetTimerTickRate());
    // A clock that went back (or a first frame) gives 0, not a wrapped difference.
    const uint64_t idle = start >= m_lastPresentEnd ? start - m_lastPresentEnd : 0;
    m_cpuFrameTime = rate != 0 ? static_cast<float>(idle) * 1000.0f / static_cast<float>(rate) : 0.0f;
    m_frameCount.fetch_add(1, std::memory_order_relaxed);
    m_lastPresentEnd = Ticks();
    return m_lastPresentEnd;
}

bool CGraphicsDevice::ReadWorkCounters(host::gpu::WorkCounters* out) const
{
    host::gpu::Context* context = GetHostContext();
    if (context == nullptr)
        return false;
    context->ReadWorkCounters(out);
    return true;
}

void CGraphicsDevice::BeginGpuFrameTiming()
{
    if (m_gpuQueries == nullptr || m_hostContext == nullptr)
        return;
    host::gpu::Query** slot = m_gpuQueries + m_gpuQueryIndex * kTimingQueriesPerFrame;
    m_hostContext->Begin(slot[kDisjointQuery]);
    m_hostContext->End(slot[kBeginQuery]);
}

void CGraphicsDevice::ReadGpuTimings()
{
    if (m_gpuQueries == nullptr || m_hostContext == nullptr || m_gpuQueryFrames == 0)
        return;
    host::gpu::Context& context = *m_hostContext;
    host::gpu::Query** current = m_gpuQueries + m_gpuQueryIndex * kTimingQueriesPerFrame;
    context.End(current[kEndQuery]);
    context.End(current[kDisjointQuery]);

    m_gpuQueryIndex = (m_gpuQueryIndex + 1) % m_gpuQueryFrames;
    host::gpu::Query** oldest = m_gpuQueries + m_gpuQueryIndex * kTimingQueriesPerFrame;
    host::gpu::TimestampDisjointData disjoint;
    const bool valid = ReadQuery(context, oldest[kDisjointQuery], &disjoint, sizeof disjoint) &&
                       disjoint.disjoint == 0 && disjoint.frequency != 0;
    if (valid) {
        uint64_t begin = 0;
        uint64_t end = 0;
        if (ReadQuery(context, oldest[kBeginQuery], &begin, sizeof begin) &&
            ReadQuery(context, oldest[kEndQuery], &end, sizeof end) && end >= begin)
            m_gpuFrameTime = static_cast<float>(end - begin) * 1000.0f / static_cast<float>(disjoint.frequency);
    } else {
        // The frame's timing is not comparable: keep the previous time.
        WaitForQuery(context, oldest[kBeginQuery]);
        WaitForQuery(context, oldest[kEndQuery]);
    }
}

}  // namespace qmgl
