#include "qmgl/device/display_list/display_list_context.h"

#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/native_semaphore.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/display_list/display_list_dispatcher.h"
#include "qmgl/device/display_list/display_list_opcodes.h"

namespace qmgl {
namespace {

// Words kept free behind every command: a wrap command with its sentinel
// and the list start that follows a fenced submission.
constexpr uint32_t kTailWords = 3;
// Token fields: sentinel word index in bits 0-27, generation in bits 28-31.
constexpr uint32_t kTokenIndexMask = 0x0FFFFFFFu;
constexpr uint32_t kTokenGenerationShift = 28;
// The smallest list that can hold a command behind the reserved tail.
constexpr int32_t kMinListBytes = 64;

uint32_t LoadWord(const uint32_t* word)
{
    return std::atomic_ref<const uint32_t>(*word).load(std::memory_order_acquire);
}

void StoreWord(uint32_t* word, uint32_t value)
{
    std::atomic_ref<uint32_t>(*word).store(value, std::memory_order_release);
}

}  // namespace

CDisplayListContext::~CDisplayListContext()
{
    ReleaseDisplayListStorage();
}

bool CDisplayListContext::CreateDisplayListStorage(IMemoryAllocator* allocator, const S_CONTEXT_DESC& desc)
{
    ReleaseDisplayListStorage();
    if (allocator == nullptr || desc.displayListSize < kMinListBytes || desc.displayListSize % 4 != 0 ||
        static_cast<uint64_t>(desc.displayListSize) / 4 > kTokenIndexMask || desc.wrapThreshold < 0 ||
        desc.wrapThreshold >= desc.displayListSize || desc.drawCountdownReload <= 0 || desc.jobRingEntries <= 0 ||
        desc.fenceListCapacity <= 0 || desc.dispatcherWaitLimitMs <= 0)
        return false;
    m_dispatcherWaitLimitMs = static_cast<uint32_t>(desc.dispatcherWaitLimitMs);
    m_buffer = static_cast<uint32_t*>(allocator->AllocateAligned(static_cast<uint64_t>(desc.displayListSize), 16,
                                                                 &kDeviceTag));
    m_ring = static_cast<S_DL_JOB*>(allocator->AllocateAlignedCleared(
        sizeof(S_DL_JOB) * static_cast<uint64_t>(desc.jobRingEntries), 16, &kDeviceTag));
    void* fences = allocator->AllocateAligned(sizeof(S_DL_FENCE_ENTRY) * static_cast<uint64_t>(desc.fenceListCapacity),
                                              16, &kDeviceTag);
    m_listAllocator = allocator;
    if (fences != nullptr) {
        m_fences = static_cast<S_DL_FENCE_ENTRY*>(fences);
        for (int32_t n = 0; n < desc.fenceListCapacity; ++n)
            new (&m_fences[n]) S_DL_FENCE_ENTRY{0, {0}};
        m_fenceCapacity = static_cast<uint32_t>(desc.fenceListCapacity);
    }
    if (m_buffer == nullptr || m_ring == nullptr || m_fences == nullptr) {
        ReleaseDisplayListStorage();
        return false;
    }
    m_bufferEnd = m_buffer + desc.displayListSize / 4;
    m_segmentStart = m_write = m_listStart = m_buffer;
    m_ringEntries = static_cast<uint32_t>(desc.jobRingEntries);
    m_wrapBytes = static_cast<uint32_t>(desc.wrapThreshold);
    m_countdownReload = desc.drawCountdownReload;
    m_jobsQueued.store(0, std::memory_order_relaxed);
    m_jobsTaken.store(0, std::memory_order_relaxed);
    m_jobsReplayed.store(0, std::memory_order_relaxed);
    return true;
}

void CDisplayListContext::ReleaseDisplayListStorage()
{
    if (m_listAllocator != nullptr) {
        for (uint32_t n = 0; n < m_fenceCapacity; ++n)
            m_fences[n].~S_DL_FENCE_ENTRY();
        if (m_buffer != nullptr)
            m_listAllocator->Free(m_buffer);
        if (m_ring != nullptr)
            m_listAllocator->Free(m_ring);
        if (m_fences != nullptr)
            m_listAllocator->Free(m_fences);
    }
    m_listAllocator = nullptr;
    m_buffer = m_bufferEnd = m_segmentStart = m_write = m_listStart = nullptr;
    m_ring = nullptr;
    m_fences = nullptr;
    m_ringEntries = m_fenceCapacity = m_fenceCount = m_fencesExecuted = 0;
    m_drawCountdown = -1;
    m_pendingWrap = 0;
}

void CDisplayListContext::BeginDisplayList(uint32_t index)
{
    if (m_buffer == nullptr)
        return;
    m_listIndex = index;
    m_segmentStart = m_write = m_listStart = m_buffer;
    m_drawCountdown = m_countdownReload;
    // The recording context starts from the render state recorded here.
    if (CGraphicsContext* target = m_recordingContext; target != nullptr && target != this) {
        // A new recording context (after Create) starts from defaults, and
        // recorders drop what equals the recorded state: everything goes over.
        const uint64_t depth = m_depthStencilKey;
        auto field = [](uint64_t key, uint32_t shift, uint32_t bits) {
            return static_cast<uint32_t>(key >> shift) & ((1u << bits) - 1);
        };
        target->SetFillMode(m_fillMode);
        target->SetCullMode(m_cullMode);
        target->SetScissorEnable((m_rasterizerKey & rasterizer_key::kScissor) != 0);
        target->SetMultisample(m_multisampleSwitch);
        target->SetAntialiasedLine((m_rasterizerKey & rasterizer_key::kAntialiasedLines) != 0);
        target->SetAlphaToCoverage((m_blendKey & blend_key::kAlphaToCoverage) != 0);
        target->SetDepthBiasEnable(m_depthBiasEnable);
        target->SetDepthBias(m_depthBiasSlope, m_depthBiasConstant);
        for (uint32_t n = 0; n < kBlendTargets; ++n) {
            const uint32_t mask = field(m_blendKey, 4 * n, 4);
            target->SetColorWriteMask(n, (mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
            target->SetBlendEnable(n, field(m_blendKey, blend_key::kEnable + n, 1) != 0);
            target->SetTargetBlendFunction(n, m_blendFunctions[n]);
        }
        target->SetDepthTest((depth & depth_stencil_key::kDepthTest) != 0);
        target->SetDepthWrite((depth & depth_stencil_key::kDepthWrite) != 0);
        target->SetDepthFunction(field(depth, depth_stencil_key::kDepthFunc, 3));
        target->SetStencilEnable((depth & depth_stencil_key::kStencilTest) != 0);
        target->SetStencilFunction(field(depth, depth_stencil_key::kFrontFunc, 3), m_stencilReference,
                                   field(depth, depth_stencil_key::kReadMask, 8));
        target->SetStencilOperations(field(depth, depth_stencil_key::kFrontFail, 3),
                                     field(depth, depth_stencil_key::kFrontDepthFail, 3),
                                     field(depth, depth_stencil_key::kFrontPass, 3));
        target->SetStencilWriteMask(field(depth, depth_stencil_key::kWriteMask, 8));
        target->SetAlphaFunction(m_alphaFunction, m_alphaReference);
        target->SetAlphaTestEnable(m_alphaTestEnable);
        for (uint32_t n = 0; n < kMaxClipPlanes; ++n)
            target->SetClipPlane(n, m_clipPlanes[n]);
        target->SetClipPlaneMask(m_clipPlaneMask);
        // The list records the frame after the one the device presents.
        target->SetQueryFrame(m_queryFrame + 1);
    }
    m_fenceCount = 0;
    m_fencesExecuted = 0;
    m_pendingWrap = 0;
    ++m_generation;
}

uint32_t CDisplayListContext::TokenOf(const uint32_t* sentinel) const
{
    const auto index = static_cast<uint32_t>(sentinel - m_buffer);
    return (index & kTokenIndexMask) | (m_generation & 15u) << kTokenGenerationShift;
}

bool CDisplayListContext::IsListMarkerPassed(uint32_t token) const
{
    if (token == 0 || m_buffer == nullptr)
        return true;
    if (token >> kTokenGenerationShift != (m_generation & 15u))
        return true;
    const uint32_t index = token & kTokenIndexMask;
    if (index >= static_cast<uint32_t>(m_bufferEnd - m_buffer))
        return true;
    return LoadWord(m_buffer + index) != kWrapSentinelPending;
}

bool CDisplayListContext::IsListMarkerSubmitted(uint32_t token) const
{
    if (IsListMarkerPassed(token))
        return true;
    return m_buffer + (token & kTokenIndexMask) < m_segmentStart;
}

bool CDisplayListContext::AppendFence(int32_t kind, uint64_t value)
{
    // The last entry is kept for the frame's closing submission: without it
    // the frame's last command list would stay open past the frame's end,
    // never executed, while the next frame rewrites the buffer under it.
    const uint32_t limit = kind == kFenceCommandList && m_closingSubmission ? m_fenceCapacity : m_fenceCapacity - 1;
    if (m_fences == nullptr || m_fenceCount >= limit)
        return false;
    S_DL_FENCE_ENTRY& entry = m_fences[m_fenceCount++];
    entry.kind = kind;
    entry.value.store(value, std::memory_order_relaxed);
    return true;
}

void CDisplayListContext::SubmitDisplayList(bool withFence)
{
    Submit(withFence, false);
}

void CDisplayListContext::SubmitClosingDisplayList()
{
    m_closingSubmission = true;
    Submit(true, false);
    m_closingSubmission = false;
}

void CDisplayListContext::EndFrameCounters()
{
    m_lastSubmissions = m_submissions;
    m_lastWraps = m_wraps;
    m_lastRingFullWaits = m_ringFullWaits;
    m_submissions = m_wraps = m_ringFullWaits = 0;
}

template <class Done>
bool CDisplayListContext::WaitForDispatcher(Done done)
{
    if (done())
        return true;
    // A dispatcher that has stopped will never make room.
    if (m_dispatcherRunning == nullptr || m_dispatcherRunning->load(std::memory_order_acquire)) {
        // Without a consumer's announcements the wait only ends at the limit.
        static CDispatcherProgress silent;
        CDispatcherProgress* progress = m_dispatcherProgress != nullptr ? m_dispatcherProgress : &silent;
        if (progress->WaitUntil(&CallThrough<Done>, &done, m_dispatcherRunning, m_dispatcherWaitLimitMs))
            return true;
    }
    ++m_stalledSubmissions;
    OnSubmissionStalled();
    return false;
}

bool CDisplayListContext::CompletePendingWrap(bool wait)
{
    if (m_pendingWrap == 0)
        return true;
    const uint32_t token = m_pendingWrap;
    if (!IsListMarkerPassed(token) && (!wait || !WaitForDispatcher([this, token] { return IsListMarkerPassed(token); })))
        return false;
    m_pendingWrap = 0;
    ++m_wraps;
    m_segmentStart = m_write = m_listStart = m_buffer;
    *m_write++ = DL_LIST_START;
    return true;
}

bool CDisplayListContext::Submit(bool withFence, bool forceWrap)
{
    // Without a context to replay on, no job could ever be run.
    if (m_buffer == nullptr || m_drawCountdown < 0 || m_recordingContext == nullptr)
        return false;
    // A wrap the dispatcher had not passed: nothing was recorded since, and
    // the list goes on at the buffer start once it has.
    if (m_pendingWrap != 0)
        return CompletePendingWrap(true);
    if (!forceWrap) {
        if (m_write == m_segmentStart && (!withFence || m_listStart == m_segmentStart))
            return true;
        // An empty command list is not made.
        if (withFence && m_write == m_listStart + 1 && *m_listStart == DL_LIST_START)
            return true;
    }
    auto ringHasRoom = [this] {
        return m_jobsQueued.load(std::memory_order_relaxed) - m_jobsTaken.load(std::memory_order_acquire) <
               m_ringEntries;
    };
    if (!ringHasRoom()) {
        ++m_ringFullWaits;
        // The segment stays recorded; a later submission hands it over.
        if (!WaitForDispatcher(ringHasRoom))
            return false;
    }
    if (m_segmentStart == m_listStart)
        ++m_commandLists;
    uint32_t wrapToken = 0;
    const bool wrap = forceWrap || static_cast<uint64_t>(m_bufferEnd - m_write) * 4 < m_wrapBytes;
    if (wrap) {
        m_write[0] = DL_WRAP;
        m_write[1] = kWrapSentinelPending;
        wrapToken = TokenOf(m_write + 1);
        m_write += 2;
        withFence = true;
    }
    const uint32_t queued = m_jobsQueued.load(std::memory_order_relaxed);
    S_DL_JOB& job = m_ring[queued % m_ringEntries];
    job.begin = m_segmentStart;
    job.end = m_write;
    job.context = m_recordingContext;
    job.fenceSlot = nullptr;
    if (withFence) {
        if (AppendFence(kFenceCommandList, 0))
            job.fenceSlot = &m_fences[m_fenceCount - 1].value;
        else
            withFence = false;  // a full fence list keeps the command list open
    }
#if defined(QM_CHECKED)
    // Words from any subsystem pass through here: test builds find a
    // malformed segment at its submission, not only on the dispatcher.
    if (!VerifyDisplayListSegment(job.begin, job.end))
        ++m_malformedSegments;
#endif
    m_jobsQueued.store(queued + 1, std::memory_order_release);
    if (m_jobSignal != nullptr)
        m_jobSignal->Release(1);
    m_segmentStart = m_write;
    m_drawCountdown = m_countdownReload;
    ++m_submissions;
    if (wrap) {
        // Until the dispatcher passed the wrap, the buffer start may still be
        // read: nothing is recorded then (ReserveCommand drops commands).
        m_pendingWrap = wrapToken;
        return CompletePendingWrap(true);
    }
    if (withFence) {
        m_listStart = m_write;
        *m_write++ = DL_LIST_START;
    }
    return true;
}

uint32_t* CDisplayListContext::ReserveCommand(uint32_t words)
{
    if (m_buffer == nullptr || m_drawCountdown < 0 || m_recordingContext == nullptr)
        return nullptr;
    const uint64_t need = static_cast<uint64_t>(words) + kTailWords;
    // Room behind the list start after a wrap: the most a command can have.
    if (need + 1 > static_cast<uint64_t>(m_bufferEnd - m_buffer)) {
        ++m_droppedCommands;
        return nullptr;
    }
    if (m_pendingWrap != 0 && !CompletePendingWrap(false)) {
        ++m_droppedCommands;
        return nullptr;
    }
    if (need > static_cast<uint64_t>(m_bufferEnd - m_write) && !Submit(true, true)) {
        ++m_droppedCommands;
        return nullptr;
    }
    // A forced wrap whose ring wait gave up leaves the write position where it was.
    if (need > static_cast<uint64_t>(m_bufferEnd - m_write)) {
        ++m_droppedCommands;
        return nullptr;
    }
    uint32_t* command = m_write;
    m_write += words;
    return command;
}

uint32_t CDisplayListContext::PlaceListMarker()
{
    uint32_t* words = ReserveCommand(2);
    if (words == nullptr)
        return 0;
    words[0] = DL_WRAP;
    StoreWord(words + 1, kWrapSentinelPending);
    return TokenOf(words + 1);
}

bool CDisplayListContext::TakeDisplayListJob(S_DL_JOB* job)
{
    return TakeDisplayListJobs(job, 1) == 1;
}

uint32_t CDisplayListContext::TakeDisplayListJobs(S_DL_JOB* jobs, uint32_t capacity)
{
    if (jobs == nullptr || m_ring == nullptr)
        return 0;
    const uint32_t taken = m_jobsTaken.load(std::memory_order_relaxed);
    const uint32_t queued = m_jobsQueued.load(std::memory_order_acquire);
    const uint32_t count = queued - taken < capacity ? queued - taken : capacity;
    for (uint32_t n = 0; n < count; ++n)
        jobs[n] = m_ring[(taken + n) % m_ringEntries];
    if (count > 0)
        m_jobsTaken.store(taken + count, std::memory_order_release);
    return count;
}

}  // namespace qmgl
