#include "qmgl/sound/sound_segment_engine.h"

#include <cmath>
#include <cstring>
#include <new>

#include "host/os/clock.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmsl/engine/engine.h"
#include "qmsl/stream/stream_player.h"

namespace qmgl {

namespace {

constexpr S_ALLOCATION_TAG kSegmentEngineTag{15, 0};
constexpr uint32_t kSegmentThreadStack = 0x10000;
constexpr uint32_t kSegmentCycleMs = 3;
constexpr uint32_t kSegmentDrainPollMs = 10;
constexpr uint32_t kStatusPlaying = 1u << 0;
constexpr uint32_t kStatusStarting = 1u << 1;
constexpr uint32_t kStatusWaiting = 1u << 3;
constexpr uint32_t kStatusActive = 0xB;

uint64_t SegmentAlignUp(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

// Library curve code of a 4-bit curve field (1..3 -> 2..4, else linear).
uint32_t SegmentCurve(uint32_t field)
{
    return (field >= 1 && field <= 3) ? field + 1 : 1;
}

// Doubly linked lists of slots and requests (both have previous/next).
template <typename Node>
void SegmentPushBack(Node** head, Node* node)
{
    node->previous = nullptr;
    node->next = nullptr;
    if (*head == nullptr) {
        *head = node;
        return;
    }
    Node* last = *head;
    while (last->next != nullptr)
        last = last->next;
    last->next = node;
    node->previous = last;
}

template <typename Node>
void SegmentUnlink(Node** head, Node* node)
{
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else if (*head == node)
        *head = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    node->previous = nullptr;
    node->next = nullptr;
}

template <typename Node>
Node* SegmentLast(Node* head)
{
    if (head == nullptr)
        return nullptr;
    while (head->next != nullptr)
        head = head->next;
    return head;
}

void SegmentStop(qmsl::CQmslStreamPlayer* player, uint32_t fadeMs, uint32_t curve)
{
    qmsl::StreamStopParams stop;
    stop.mode = 0;
    stop.fadeMs = fadeMs;
    stop.curve = curve;
    player->Stop(stop);
}

}  // namespace

void AdvanceSegmentClock(uint32_t* elapsedMs, uint32_t* startTick, uint32_t now, float pitch)
{
    const uint32_t delta = now - *startTick;
    if (pitch == 0.0f) {
        *elapsedMs += delta;
        *startTick = now;
        return;
    }
    const double speed = std::exp2(static_cast<double>(pitch));
    const uint32_t consumed = static_cast<uint32_t>(delta * speed);
    *elapsedMs += consumed;
    *startTick += static_cast<uint32_t>(consumed / speed);
}

uint32_t SegmentReleaseRemaining(uint32_t endMs, uint32_t elapsedMs, float pitch)
{
    if (endMs <= elapsedMs)
        return 0;
    uint32_t lead = kSegmentReleaseLeadMs;
    if (pitch != 0.0f)
        lead = static_cast<uint32_t>(kSegmentReleaseLeadMs * std::exp2(static_cast<double>(pitch)));
    const uint32_t left = endMs - elapsedMs;
    return left > lead ? left - lead : 0;
}

uint64_t SegmentLoopPosition(uint64_t position, uint32_t loopStart, uint32_t loopLength,
                             bool tail, uint32_t* loopCount)
{
    // A loop of no length has nowhere to wrap to.
    if (loopLength == 0 || position <= loopStart)
        return position;
    if (tail) {
        const uint64_t into = position - loopStart;
        *loopCount = static_cast<uint32_t>(into / loopLength);
        return loopStart + into % loopLength;
    }
    const uint64_t taken = static_cast<uint64_t>(loopLength) * *loopCount;
    return position > taken ? position - taken : 0;
}

struct CSoundATStreamEngine::Slot {
    CSoundStreamPlayerResource* player = nullptr;
    CSafeResource* held = nullptr;
    Slot* previous = nullptr;
    Slot* next = nullptr;
};

struct CSoundATStreamEngine::Request {
    explicit Request(CCriticalSectionObject* lock) : file(lock), lockRef(lock) {}
    uint32_t id = 0;
    CCachedSoundStreamFile file;
    CCriticalSectionObject* lockRef;
    Slot* slot = nullptr;
    uint32_t elapsedMs = 0;
    uint32_t playFlags = 0;
    uint32_t preRollMs = 0;
    uint32_t endMs = 0;
    uint32_t startTick = 0;
    int32_t userWord = 0;
    uint8_t released = 0;
    uint8_t cached = 0;
    uint32_t flags = 0;
    uint32_t sampleRate = 0;
    uint32_t loopStartSamples = 0;
    uint32_t loopLengthSamples = 0;
    uint32_t startOffsetMs = 0;
    uint32_t fadeInMs = 0;
    uint32_t fadeOutMs = 0;
    int32_t fadeOutOffsetMs = 0;
    uint32_t loopCount = 0;
    Request* previous = nullptr;
    Request* next = nullptr;

    // Everything from the id on, except the file, its lock and the links.
    void ClearFields()
    {
        id = 0;
        slot = nullptr;
        elapsedMs = playFlags = preRollMs = endMs = startTick = 0;
        userWord = 0;
        released = cached = 0;
        flags = sampleRate = loopStartSamples = loopLengthSamples = 0;
        startOffsetMs = fadeInMs = fadeOutMs = 0;
        fadeOutOffsetMs = 0;
        loopCount = 0;
    }
};

// ---- cached file ----

int32_t CSoundATStreamEngine::CCachedSoundStreamFile::Close(uint32_t* error)
{
    const int32_t result = CSoundStreamFile::Close(error);
    m_cache = nullptr;
    m_cacheSize = 0;
    return result;
}

int32_t CSoundATStreamEngine::CCachedSoundStreamFile::Read(void* buffer, uint32_t count,
                                                           uint64_t offset, uint32_t* error)
{
    if (m_lock != nullptr)
        m_lock->Enter();
    auto* out = static_cast<uint8_t*>(buffer);
    if (m_cache != nullptr && offset < m_cacheSize) {
        const uint64_t available = m_cacheSize - offset;
        const uint32_t copied = count < available ? count : static_cast<uint32_t>(available);
        std::memcpy(out, m_cache + offset, copied);
        out += copied;
        count -= copied;
        offset += copied;
    }
    int32_t result = 0;
    if (count != 0)
        result = CSoundStreamFile::Read(out, count, offset, error);
    if (m_lock != nullptr)
        m_lock->Leave();
    return result;
}

bool CSoundATStreamEngine::CCachedSoundStreamFile::SetCache(const void* pointer, uint32_t size)
{
    if (!IsOpen())
        return false;
    if (m_lock != nullptr)
        m_lock->Enter();
    m_cache = static_cast<const uint8_t*>(pointer);
    m_cacheSize = pointer != nullptr ? size : 0;
    if (m_lock != nullptr)
        m_lock->Leave();
    return true;
}

const void* CSoundATStreamEngine::CCachedSoundStreamFile::GetCache(uint32_t* size) const
{
    if (size != nullptr)
        *size = m_cacheSize;
    return m_cache;
}

// ---- life ----

CSoundATStreamEngine* CSoundATStreamEngine::Create(const SoundATStreamEngineDesc& desc,
                                                   IMemoryAllocator* allocator)
{
    if (desc.playerCount < 2 || desc.playerCount > 4 || desc.device == nullptr)
        return nullptr;
    CEngineContext* context = GetEngineContext();
    if (allocator == nullptr)
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    if (allocator == nullptr || context == nullptr || !allocator->IsThreadSafe())
        return nullptr;
    const uint64_t engineBytes = SegmentAlignUp(sizeof(CSoundATStreamEngine), 16);
    const uint64_t slotBytes = SegmentAlignUp(sizeof(Slot) * desc.playerCount, 16);
    const uint64_t requestBytes = sizeof(Request) * desc.playerCount;
    void* block = allocator->AllocateAligned(engineBytes + slotBytes + requestBytes, 16,
                                             &kSegmentEngineTag);
    if (block == nullptr)
        return nullptr;
    auto* bytes = static_cast<uint8_t*>(block);
    auto* engine = new (bytes) CSoundATStreamEngine();
    engine->m_device = desc.device;
    engine->m_allocator = allocator;
    engine->m_playerCount = desc.playerCount;
    engine->m_leadTimeMs = desc.leadTimeMs;
    engine->m_manualCycles = desc.manualCycles;
    engine->m_slots = reinterpret_cast<Slot*>(bytes + engineBytes);
    engine->m_requests = reinterpret_cast<Request*>(bytes + engineBytes + slotBytes);
    for (int32_t i = 0; i < desc.playerCount; ++i) {
        new (&engine->m_slots[i]) Slot();
        new (&engine->m_requests[i]) Request(context->CreateCriticalSection());
    }
    bool ok = true;
    for (int32_t i = 0; i < desc.playerCount; ++i)
        ok = ok && engine->m_requests[i].lockRef != nullptr;
    if (!ok || !engine->Start(desc.acquireWordA, desc.acquireWordB, desc.threadPriority,
                              desc.threadArgument)) {
        engine->Shutdown();
        engine->m_device = nullptr;
        engine->SetReferenceCount(1);
        engine->Destroy();
        return nullptr;
    }
    CSafeResource::AddRef(desc.device);
    engine->SetReferenceCount(1);
    return engine;
}

bool CSoundATStreamEngine::Start(int32_t acquireWordA, int32_t acquireWordB,
                                 int32_t threadPriority, int32_t threadArgument)
{
    (void)threadArgument;
    if (m_lock != nullptr || m_thread != nullptr)
        return false;
    CEngineContext* context = GetEngineContext();
    if (context == nullptr)
        return false;
    for (int32_t i = 0; i < m_playerCount; ++i) {
        Slot* slot = &m_slots[i];
        slot->player = m_device->CreateStreamPlayer(nullptr);
        if (slot->player == nullptr) {
            for (int32_t j = 0; j < i; ++j) {
                m_slots[j].player->ReleaseReference();
                m_slots[j].player = nullptr;
            }
            m_freeSlots = nullptr;
            return false;
        }
        SegmentPushBack(&m_freeSlots, slot);
        qmsl::CQmslStreamPlayer* player = slot->player->Player();
        player->SetVolume(m_volume, 0);
        player->SetPitch(m_pitch, 0);
        player->SetEffectSend(m_effectSend);
        player->SetLowPass(m_lowPassHz);
    }
    for (int32_t i = 0; i < m_playerCount; ++i)
        SegmentPushBack(&m_freeRequests, &m_requests[i]);
    m_lock = context->CreateCriticalSection();
    if (m_lock == nullptr)
        return false;
    if (!m_manualCycles) {
        int32_t priority = threadPriority;
        if (priority < 0 || priority >= kThreadPriorityCount)
            priority = 3;
        m_thread = context->CreateThread(&CSoundATStreamEngine::ThreadMain, this,
                                         kSegmentThreadStack, priority, 0, "ATStreamEngine");
        if (m_thread == nullptr)
            return false;
    }
    m_acquireWordA = acquireWordA;
    m_acquireWordB = acquireWordB;
    m_running = 1;
    if (m_thread != nullptr)
        m_thread->Start();
    return true;
}

void CSoundATStreamEngine::Shutdown()
{
    // Under the lock while the thread may read it.
    if (m_lock != nullptr) {
        m_lock->Enter();
        m_running = 0;
        m_lock->Leave();
    } else {
        m_running = 0;
    }
    if (m_thread != nullptr) {
        CThreadObject::Join(m_thread);
        CSafeResource::Release(m_thread);
        m_thread = nullptr;
    } else if (m_lock != nullptr) {
        m_lock->Enter();
        Drain();
        m_lock->Leave();
    }
    for (int32_t i = 0; i < m_playerCount; ++i) {
        Slot* slot = &m_slots[i];
        if (slot->player != nullptr)
            slot->player->ReleaseReference();
        if (slot->held != nullptr)
            CSafeResource::Release(slot->held);
        *slot = Slot();
    }
    for (int32_t i = 0; i < m_playerCount; ++i) {
        Request* request = &m_requests[i];
        request->file.Close(nullptr);
        request->ClearFields();
        request->previous = request->next = nullptr;
    }
    m_freeSlots = m_stoppingSlots = m_borrowed = nullptr;
    m_queue = m_stoppingRequests = m_freeRequests = nullptr;
    if (m_lock != nullptr) {
        CSafeResource::Release(m_lock);
        m_lock = nullptr;
    }
}

void CSoundATStreamEngine::Destroy()
{
    Shutdown();
    if (m_device != nullptr)
        CSafeResource::Release(m_device);
    IMemoryAllocator* allocator = m_allocator;
    for (int32_t i = 0; i < m_playerCount; ++i) {
        Request* request = &m_requests[i];
        if (request->lockRef != nullptr)
            CSafeResource::Release(request->lockRef);
        request->~Request();
    }
    void* block = this;
    this->~CSoundATStreamEngine();
    allocator->Free(block);
}

// ---- helpers (lock held) ----

bool CSoundATStreamEngine::Usable() const
{
    return m_running != 0 && m_borrowed == nullptr;
}

CSoundATStreamEngine::Request* CSoundATStreamEngine::Find(uint32_t id)
{
    if (id == 0)
        return nullptr;
    for (Request* r = m_queue; r != nullptr; r = r->next)
        if (r->id == id)
            return r;
    return nullptr;
}

CSoundATStreamEngine::Request* CSoundATStreamEngine::TakeFreeRequest()
{
    Request* request = m_freeRequests;
    if (request == nullptr)
        return nullptr;
    SegmentUnlink(&m_freeRequests, request);
    request->ClearFields();
    request->id = m_nextId;
    m_nextId = m_nextId == 0xFFFFFFFFu ? 1 : m_nextId + 1;
    return request;
}

void CSoundATStreamEngine::Recycle(Request* request)
{
    request->file.Close(nullptr);
    request->ClearFields();
    SegmentPushBack(&m_freeRequests, request);
}

void CSoundATStreamEngine::FreeSlot(Slot* slot)
{
    if (slot->held != nullptr) {
        CSafeResource::Release(slot->held);
        slot->held = nullptr;
    }
    SegmentPushBack(&m_freeSlots, slot);
}

uint32_t CSoundATStreamEngine::SlotBit(Slot* slot)
{
    const int32_t index = slot->player->Player()->GetSlot();
    return index >= 0 && index < 8 ? 256u << index : 0;
}

void CSoundATStreamEngine::ApplyAtOnce(uint32_t bits)
{
    if (bits != 0)
        m_device->Engine()->Update(bits);
}

// ---- segments ----

uint32_t CSoundATStreamEngine::Enqueue(uint64_t parent, uint64_t offset, uint64_t size,
                                       uint32_t preRollMs, uint32_t durationMs,
                                       uint32_t playFlags, int32_t userWord)
{
    m_lock->Enter();
    uint32_t id = 0;
    Request* request = Usable() ? TakeFreeRequest() : nullptr;
    if (request != nullptr) {
        if (request->file.OpenSubFile(parent, offset, size, 1, 4, nullptr) != qmsl::kStrFileOk) {
            Recycle(request);
        } else {
            request->preRollMs = preRollMs;
            request->endMs = preRollMs + durationMs;
            request->playFlags = playFlags;
            request->userWord = userWord;
            SegmentPushBack(&m_queue, request);
            id = request->id;
        }
    }
    m_lock->Leave();
    return id;
}

uint32_t CSoundATStreamEngine::EnqueueSegment(
    uint32_t options, uint64_t parent, uint64_t offset, uint64_t size, const void* cache,
    uint32_t cacheSize, int32_t startOrPreRoll, uint32_t sampleRate, uint32_t loopStartSamples,
    uint32_t loopLengthSamples, uint32_t fadeInMs, uint32_t previousFadeOutMs,
    uint32_t previousEndMs, uint32_t playFlags, int32_t userWord)
{
    m_lock->Enter();
    Request* s = Usable() ? TakeFreeRequest() : nullptr;
    if (s == nullptr) {
        m_lock->Leave();
        return 0;
    }
    if (s->file.OpenSubFile(parent, offset, size, 1, 4, nullptr) != qmsl::kStrFileOk) {
        Recycle(s);
        m_lock->Leave();
        return 0;
    }
    if (cache != nullptr && cacheSize != 0)
        s->file.SetCache(cache, cacheSize);
    s->playFlags = playFlags;
    s->userWord = userWord;
    s->preRollMs = startOrPreRoll < 0 ? 0u - static_cast<uint32_t>(startOrPreRoll) : 0;
    s->cached = (cache != nullptr && cacheSize != 0) ? 1 : 0;
    s->sampleRate = sampleRate;
    s->flags = kSegmentTail;
    if (loopLengthSamples != 0) {
        s->flags |= kSegmentLooping;
        s->loopStartSamples = loopStartSamples;
        s->loopLengthSamples = loopLengthSamples;
    }
    if (startOrPreRoll > 0) {
        s->startOffsetMs = static_cast<uint32_t>(startOrPreRoll);
        s->elapsedMs = s->startOffsetMs;
        s->flags |= kSegmentStartOffset;
        if (options & 0x40)
            s->flags |= 1u << 16;
        if (options & 0x80)
            s->flags |= 1u << 17;
    }
    if (fadeInMs != 0) {
        s->fadeInMs = fadeInMs;
        s->flags |= kSegmentFadeIn | (options & 0xF000);
    }
    Request* p = SegmentLast(m_queue);
    SegmentPushBack(&m_queue, s);
    if (p != nullptr) {
        p->flags &= ~kSegmentTail;
        if (previousEndMs == 0) {
            p->flags |= kSegmentNoEndPoint;
        } else {
            p->flags &= ~kSegmentNoEndPoint;
            if (options & kSegmentEndRelative) {
                p->endMs = p->elapsedMs + previousEndMs;
            } else {
                p->endMs = previousEndMs;
                // A looping predecessor already past the end point reaches
                // it again only on its next pass through the loop.
                if (p->elapsedMs > previousEndMs && (p->flags & kSegmentLooping) &&
                    p->sampleRate != 0) {
                    const uint64_t loopEnd =
                        static_cast<uint64_t>(p->loopStartSamples) + p->loopLengthSamples;
                    p->endMs += static_cast<uint32_t>(loopEnd * 1000 / p->sampleRate);
                }
            }
        }
        p->flags |= kSegmentFadeOutPending;
        if (previousFadeOutMs != 0) {
            p->fadeOutMs = previousFadeOutMs;
            const int32_t fade = static_cast<int32_t>(previousFadeOutMs);
            const int32_t preRoll = static_cast<int32_t>(s->preRollMs);
            switch (options & 0x30) {
            case 0x00:
                p->fadeOutOffsetMs = 4 - preRoll;
                break;
            case 0x10:
                p->fadeOutOffsetMs = (s->flags & kSegmentFadeIn)
                                         ? static_cast<int32_t>(s->fadeInMs) - preRoll - fade
                                         : -(preRoll + fade);
                break;
            case 0x20:
                p->fadeOutOffsetMs = -(preRoll + fade);
                break;
            default:
                break;
            }
            if (p->fadeOutOffsetMs < 0 &&
                static_cast<uint32_t>(-static_cast<int64_t>(p->fadeOutOffsetMs)) > p->endMs)
                p->fadeOutOffsetMs = -static_cast<int32_t>(p->endMs);
            if (options & 0xF00)
                p->flags = (p->flags & ~0xF00u) | (options & 0xF00);
        } else {
            p->fadeOutMs = 0;
        }
    }
    const uint32_t id = s->id;
    m_lock->Leave();
    return id;
}

bool CSoundATStreamEngine::ReplaceRequest(uint32_t id, uint64_t parent, uint64_t offset,
                                          uint64_t size, uint32_t preRollMs,
                                          uint32_t durationMs, uint32_t playFlags,
                                          int32_t userWord)
{
    m_lock->Enter();
    Request* r = Usable() ? Find(id) : nullptr;
    bool ok = r != nullptr && r->slot == nullptr;
    if (ok && r->previous != nullptr && !(r->previous->flags & kSegmentNoEndPoint)) {
        const Request* p = r->previous;
        const uint32_t left = p->endMs > p->elapsedMs ? p->endMs - p->elapsedMs : 0;
        ok = static_cast<uint64_t>(left) >=
             static_cast<uint64_t>(preRollMs) + static_cast<uint32_t>(m_leadTimeMs);
    }
    for (Request* later = ok ? r->next : nullptr; later != nullptr; later = later->next)
        ok = ok && later->slot == nullptr;
    if (ok) {
        while (Request* later = r->next) {
            SegmentUnlink(&m_queue, later);
            Recycle(later);
        }
        r->file.Close(nullptr);
        r->file.OpenSubFile(parent, offset, size, 1, 4, nullptr);
        r->preRollMs = preRollMs;
        r->endMs = preRollMs + durationMs;
        r->playFlags = playFlags;
        r->userWord = userWord;
        r->elapsedMs = r->startTick = 0;
        r->released = r->cached = 0;
        r->flags = r->sampleRate = r->loopStartSamples = r->loopLengthSamples = 0;
        r->startOffsetMs = r->fadeInMs = r->fadeOutMs = r->loopCount = 0;
        r->fadeOutOffsetMs = 0;
    }
    m_lock->Leave();
    return ok;
}

bool CSoundATStreamEngine::RemoveRequest(uint32_t id, uint32_t fadeMs)
{
    m_lock->Enter();
    Request* r = Usable() ? Find(id) : nullptr;
    if (r != nullptr) {
        SegmentUnlink(&m_queue, r);
        r->elapsedMs = r->endMs = r->startTick = 0;
        if (r->slot != nullptr) {
            if (r->released) {
                SegmentStop(r->slot->player->Player(), fadeMs, 0);
            } else {
                SegmentStop(r->slot->player->Player(), 0, 0);
                r->released = 1;
            }
            SegmentPushBack(&m_stoppingRequests, r);
        } else {
            Recycle(r);
        }
    }
    m_lock->Leave();
    return r != nullptr;
}

void CSoundATStreamEngine::StopAll()
{
    m_lock->Enter();
    if (Usable()) {
        for (Slot* s = m_stoppingSlots; s != nullptr; s = s->next)
            SegmentStop(s->player->Player(), 0, 0);
        for (Request** list : {&m_queue, &m_stoppingRequests}) {
            Request* r = *list;
            while (r != nullptr) {
                Request* next = r->next;
                if (r->slot != nullptr) {
                    SegmentStop(r->slot->player->Player(), 0, 0);
                    r->endMs = 0;
                    r->elapsedMs = 0;
                } else {
                    SegmentUnlink(list, r);
                    Recycle(r);
                }
                r = next;
            }
        }
    }
    m_lock->Leave();
}

void CSoundATStreamEngine::FadeOutStopping(uint32_t fadeMs)
{
    m_lock->Enter();
    // Also while a player is lent: its borrower hands its old plays over to
    // the stopping list.
    if (m_running != 0) {
        for (Slot* s = m_stoppingSlots; s != nullptr; s = s->next)
            SegmentStop(s->player->Player(), fadeMs, 0);
        Request* r = m_stoppingRequests;
        while (r != nullptr) {
            Request* next = r->next;
            if (r->slot != nullptr) {
                SegmentStop(r->slot->player->Player(), fadeMs, 0);
                r->endMs = fadeMs;
                r->elapsedMs = 0;
            } else {
                SegmentUnlink(&m_stoppingRequests, r);
                Recycle(r);
            }
            r = next;
        }
    }
    m_lock->Leave();
}

bool CSoundATStreamEngine::SetLoop(uint32_t id, bool loop)
{
    m_lock->Enter();
    bool ok = false;
    if (Request* r = Usable() ? Find(id) : nullptr) {
        r->flags = loop ? (r->flags | kSegmentLooping) : (r->flags & ~kSegmentLooping);
        ok = r->slot == nullptr || r->slot->player->Player()->SetLoop(loop) == 0;
    }
    m_lock->Leave();
    return ok;
}

bool CSoundATStreamEngine::SetTailLoop(bool loop)
{
    m_lock->Enter();
    Request* last = Usable() ? SegmentLast(m_queue) : nullptr;
    const uint32_t id = last != nullptr ? last->id : 0;
    m_lock->Leave();
    return id != 0 && SetLoop(id, loop);
}

// ---- queries ----

bool CSoundATStreamEngine::HasRequest(uint32_t id)
{
    m_lock->Enter();
    const bool found = Usable() && Find(id) != nullptr;
    m_lock->Leave();
    return found;
}

bool CSoundATStreamEngine::CanEnqueue()
{
    m_lock->Enter();
    const bool can = Usable() && m_freeRequests != nullptr;
    m_lock->Leave();
    return can;
}

bool CSoundATStreamEngine::IsIdle()
{
    m_lock->Enter();
    const bool idle = Usable() && m_queue == nullptr;
    m_lock->Leave();
    return idle;
}

uint32_t CSoundATStreamEngine::GetRequestId(int32_t index)
{
    if (index < 0 || index >= m_playerCount)
        return 0;
    m_lock->Enter();
    const uint32_t id = Usable() ? m_requests[index].id : 0;
    m_lock->Leave();
    return id;
}

int32_t CSoundATStreamEngine::GetUserWord(uint32_t id)
{
    m_lock->Enter();
    Request* r = Usable() ? Find(id) : nullptr;
    const int32_t word = r != nullptr ? r->userWord : 0;
    m_lock->Leave();
    return word;
}

int32_t CSoundATStreamEngine::GetRequestElapsed(uint32_t id)
{
    m_lock->Enter();
    int32_t elapsed = -1;
    if (Usable()) {
        Request* r = Find(id);
        elapsed = r != nullptr ? static_cast<int32_t>(r->elapsedMs) : 0;
    }
    m_lock->Leave();
    return elapsed;
}

uint32_t CSoundATStreamEngine::GetRequestState(uint32_t id)
{
    m_lock->Enter();
    uint32_t state = 0;
    Request* r = Usable() ? Find(id) : nullptr;
    if (r != nullptr && r->slot != nullptr) {
        state = r->slot->player->Player()->GetState();
        if (!r->released)
            state |= kStatusWaiting;
    }
    m_lock->Leave();
    return state;
}

bool CSoundATStreamEngine::GetFadeIn(uint32_t id, uint32_t* startMs, uint32_t* fadeMs,
                                     int32_t* curve)
{
    m_lock->Enter();
    Request* r = Usable() ? Find(id) : nullptr;
    *startMs = 0;
    *fadeMs = 0;
    *curve = -1;
    if (r != nullptr && (r->flags & kSegmentFadeIn)) {
        *startMs = r->startOffsetMs;
        *fadeMs = r->fadeInMs;
        *curve = static_cast<int32_t>(SegmentCurve((r->flags >> 12) & 0xF));
    }
    m_lock->Leave();
    return r != nullptr;
}

bool CSoundATStreamEngine::GetFadeOut(uint32_t id, uint32_t* atMs, uint32_t* fadeMs,
                                      int32_t* curve)
{
    m_lock->Enter();
    Request* r = Usable() ? Find(id) : nullptr;
    const bool pending = r != nullptr && (r->flags & kSegmentFadeOutPending);
    *atMs = pending ? r->endMs + static_cast<uint32_t>(r->fadeOutOffsetMs) : 0;
    *fadeMs = pending ? r->fadeOutMs : 0;
    *curve = pending ? static_cast<int32_t>(SegmentCurve((r->flags >> 8) & 0xF)) : -1;
    m_lock->Leave();
    return pending;
}

bool CSoundATStreamEngine::IsCacheUnused(const void* pointer)
{
    m_lock->Enter();
    bool unused = true;
    for (Request* list : {m_queue, m_stoppingRequests})
        for (Request* r = list; r != nullptr; r = r->next)
            if (r->file.GetCache(nullptr) == pointer)
                unused = false;
    m_lock->Leave();
    return unused;
}

bool CSoundATStreamEngine::GetRequestStatus(uint32_t id, qmsl::StreamCoreStatus* out)
{
    if (out == nullptr)
        return false;
    *out = qmsl::StreamCoreStatus();
    m_lock->Enter();
    Request* r = Usable() ? Find(id) : nullptr;
    if (r != nullptr) {
        const bool fromLibrary =
            r->slot != nullptr && r->slot->player->Player()->GetStatus(out, nullptr) == 0;
        if (!fromLibrary) {
            *out = qmsl::StreamCoreStatus();
            out->status = r->released ? 1u : 2u;
        }
        if (!r->released)
            out->status |= kStatusWaiting;
    }
    m_lock->Leave();
    return r != nullptr;
}

uint32_t CSoundATStreamEngine::GetPlayingState()
{
    m_lock->Enter();
    uint32_t state = 0;
    Request* r = m_running != 0 ? Find(m_playingId) : nullptr;
    if (r != nullptr && r->slot != nullptr)
        state = r->slot->player->Player()->GetState();
    m_lock->Leave();
    return state;
}

bool CSoundATStreamEngine::GetPlayingStatus(qmsl::StreamCoreStatus* out)
{
    if (out == nullptr)
        return false;
    m_lock->Enter();
    bool copied = false;
    Request* r = m_running != 0 ? Find(m_playingId) : nullptr;
    if (r != nullptr && r->slot != nullptr)
        copied = r->slot->player->Player()->GetStatus(out, nullptr) == 0;
    m_lock->Leave();
    return copied;
}

// ---- pool ----

qmsl::CQmslStreamPlayer* CSoundATStreamEngine::AcquirePlayer()
{
    m_lock->Enter();
    qmsl::CQmslStreamPlayer* player = nullptr;
    if (Usable() && m_queue == nullptr) {
        Slot* slot = nullptr;
        if (m_acquireWordA == m_acquireWordB) {
            slot = m_freeSlots;
        } else {
            for (Slot* s = m_freeSlots; s != nullptr; s = s->next)
                if (s == &m_slots[0])
                    slot = s;
        }
        if (slot != nullptr) {
            SegmentUnlink(&m_freeSlots, slot);
            m_borrowed = slot;
            player = slot->player->Player();
        }
    }
    m_lock->Leave();
    return player;
}

void CSoundATStreamEngine::ReleasePlayer(bool toStopping, CSafeResource* resource)
{
    m_lock->Enter();
    if (Slot* slot = m_borrowed) {
        if (slot->held != nullptr)
            CSafeResource::Release(slot->held);
        slot->held = resource;
        if (resource != nullptr)
            CSafeResource::AddRef(resource);
        if (toStopping)
            SegmentPushBack(&m_stoppingSlots, slot);
        else
            FreeSlot(slot);
        m_borrowed = nullptr;
    }
    m_lock->Leave();
}

void CSoundATStreamEngine::SetVolume(float active, float stopping)
{
    m_lock->Enter();
    if (m_running != 0) {
        if (m_borrowed != nullptr)
            m_borrowed->player->Player()->SetVolume(active, 0);
        for (Request* r = m_queue; r != nullptr; r = r->next)
            if (r->slot != nullptr)
                r->slot->player->Player()->SetVolume(active, 0);
        for (Slot* s = m_stoppingSlots; s != nullptr; s = s->next)
            s->player->Player()->SetVolume(stopping, 0);
        for (Request* r = m_stoppingRequests; r != nullptr; r = r->next)
            if (r->slot != nullptr)
                r->slot->player->Player()->SetVolume(stopping, 0);
    }
    m_volume = active;
    m_lock->Leave();
}

void CSoundATStreamEngine::SetPitch(float octaves)
{
    m_lock->Enter();
    m_pitch = octaves;
    if (m_running != 0)
        for (int32_t i = 0; i < m_playerCount; ++i)
            m_slots[i].player->Player()->SetPitch(octaves, 0);
    m_lock->Leave();
}

void CSoundATStreamEngine::SetEffectSend(float level)
{
    m_lock->Enter();
    m_effectSend = level;
    if (m_running != 0)
        for (int32_t i = 0; i < m_playerCount; ++i)
            m_slots[i].player->Player()->SetEffectSend(level);
    m_lock->Leave();
}

void CSoundATStreamEngine::SetLowPass(uint32_t hz)
{
    m_lock->Enter();
    m_lowPassHz = hz;
    if (m_running != 0)
        for (int32_t i = 0; i < m_playerCount; ++i)
            m_slots[i].player->Player()->SetLowPass(hz);
    m_lock->Leave();
}

void CSoundATStreamEngine::SetOutputSelector(uint8_t selector)
{
    m_lock->Enter();
    m_outputSelector = selector;
    m_lock->Leave();
}

void CSoundATStreamEngine::SetPartVolume(uint32_t part, float level)
{
    if (part >= qmsl::kStreamParts)
        return;
    m_lock->Enter();
    if (m_running != 0)
        for (int32_t i = 0; i < m_playerCount; ++i)
            m_slots[i].player->Player()->SetPartVolume(part, level, 0);
    m_lock->Leave();
}

void CSoundATStreamEngine::SetAllPartVolumes(const float levels[6])
{
    if (levels == nullptr)
        return;
    m_lock->Enter();
    if (m_running != 0)
        for (int32_t i = 0; i < m_playerCount; ++i)
            m_slots[i].player->Player()->SetAllPartVolumes(levels, 0);
    m_lock->Leave();
}

void CSoundATStreamEngine::SetFaderAll(float level, uint32_t fadeMs)
{
    m_lock->Enter();
    if (m_running != 0)
        for (int32_t i = 0; i < m_playerCount; ++i)
            m_slots[i].player->Player()->SetFader(level, fadeMs);
    m_lock->Leave();
}

void CSoundATStreamEngine::SuspendAll()
{
    m_lock->Enter();
    if (m_running != 0)
        for (int32_t i = 0; i < m_playerCount; ++i)
            m_slots[i].player->Player()->Suspend();
    m_lock->Leave();
}

void CSoundATStreamEngine::UnsuspendAll()
{
    m_lock->Enter();
    if (m_running != 0)
        for (int32_t i = 0; i < m_playerCount; ++i)
            m_slots[i].player->Player()->Unsuspend(0);
    m_lock->Leave();
}

float CSoundATStreamEngine::GetFader()
{
    m_lock->Enter();
    float fader = 0.0f;
    qmsl::StreamCoreStatus status;
    if (m_running != 0 && m_playerCount > 0 &&
        m_slots[0].player->Player()->GetStatus(&status, nullptr) == 0)
        fader = status.fader;
    m_lock->Leave();
    return fader;
}

void CSoundATStreamEngine::PauseAll()
{
    m_lock->Enter();
    if (m_running != 0 && m_paused == 0) {
        m_paused = 1;
        for (int32_t i = 0; i < m_playerCount; ++i)
            m_slots[i].player->Player()->Pause(0);
    }
    m_lock->Leave();
}

void CSoundATStreamEngine::ResumeAll()
{
    m_lock->Enter();
    if (m_running != 0 && m_paused != 0) {
        m_paused = 0;
        for (int32_t i = 0; i < m_playerCount; ++i)
            m_slots[i].player->Player()->Resume(0);
    }
    m_lock->Leave();
}

bool CSoundATStreamEngine::SetLeadTime(int32_t ms)
{
    if (ms < kSegmentMinLeadTimeMs)
        return false;
    m_lock->Enter();
    m_leadTimeMs = ms;
    m_lock->Leave();
    return true;
}

// ---- thread ----

uint32_t CSoundATStreamEngine::ThreadMain(CThreadObject* thread, void* argument)
{
    (void)thread;
    auto* engine = static_cast<CSoundATStreamEngine*>(argument);
    for (;;) {
        engine->m_lock->Enter();
        if (engine->m_running == 0) {
            engine->Drain();
            engine->m_lock->Leave();
            return 0;
        }
        engine->Cycle();
        engine->m_lock->Leave();
        host::os::Sleep(kSegmentCycleMs);
    }
}

void CSoundATStreamEngine::RunCycle()
{
    m_lock->Enter();
    if (m_running != 0)
        Cycle();
    m_lock->Leave();
}

void CSoundATStreamEngine::StartSegment(Request* s, Slot* slot, uint32_t now)
{
    SegmentUnlink(&m_freeSlots, slot);
    s->slot = slot;
    qmsl::StreamPlayParams play;
    play.flags = s->playFlags | qmsl::kPlayStartPaused | qmsl::kPlayVolumeGiven |
                 qmsl::kPlayPitchGiven | qmsl::kPlaySendGiven | qmsl::kPlayCutoffGiven;
    play.selector = m_outputSelector;
    if ((s->flags & kSegmentStartOffset) && s->startOffsetMs != 0) {
        play.flags |= 1u << qmsl::kPlayPositionShift;  // milliseconds
        play.position = s->startOffsetMs;
        s->flags &= ~kSegmentStartConfirmed;
    } else {
        s->flags |= kSegmentStartConfirmed;
    }
    if ((s->flags & kSegmentFadeIn) && s->fadeInMs != 0) {
        play.fadeInMs = s->fadeInMs;
        play.fadeInCurve = SegmentCurve((s->flags >> 12) & 0xF);
    }
    play.volume = m_volume;
    play.pitch = m_pitch;
    play.send = m_effectSend;
    play.cutoffHz = m_lowPassHz;
    play.loopCount = (s->flags & kSegmentLooping) ? -1 : 0;
    slot->player->Player()->Play(&s->file, 0, play);
    s->startTick = now;
}

void CSoundATStreamEngine::Cycle()
{
    // Stopping slots and requests whose players went quiet are freed.
    Slot* slot = m_stoppingSlots;
    while (slot != nullptr) {
        Slot* next = slot->next;
        if ((slot->player->Player()->GetState() & kStatusActive) == 0) {
            SegmentUnlink(&m_stoppingSlots, slot);
            FreeSlot(slot);
        }
        slot = next;
    }
    Request* r = m_stoppingRequests;
    while (r != nullptr) {
        Request* next = r->next;
        if (r->slot != nullptr) {
            if (!r->released) {
                SegmentStop(r->slot->player->Player(), 0, 0);
                r->released = 1;
            }
            if ((r->slot->player->Player()->GetState() & kStatusActive) == 0) {
                FreeSlot(r->slot);
                r->slot = nullptr;
            }
        }
        if (r->slot == nullptr) {
            SegmentUnlink(&m_stoppingRequests, r);
            Recycle(r);
        }
        r = next;
    }
    if (m_paused != 0)
        return;
    const uint32_t now = host::os::TickCount();
    Request* s = m_queue;
    while (s != nullptr) {
        Request* p = s->previous;
        Request* next = s->next;
        if (p != nullptr && !(p->flags & kSegmentNoEndPoint)) {
            const uint32_t left = p->endMs > p->elapsedMs ? p->endMs - p->elapsedMs : 0;
            if (left > static_cast<uint32_t>(m_leadTimeMs) + s->preRollMs)
                break;
        }
        bool started = false;
        if (s->slot == nullptr) {
            if (s->file.IsOpen()) {
                if (m_freeSlots == nullptr)
                    break;
                StartSegment(s, m_freeSlots, now);
                started = true;
            } else {
                AdvanceSegmentClock(&s->elapsedMs, &s->startTick, now, m_pitch);
            }
        } else {
            qmsl::CQmslStreamPlayer* player = s->slot->player->Player();
            qmsl::StreamCoreStatus status;
            uint32_t word = player->GetStatus(&status, nullptr) == 0 ? status.status : 0;
            if ((word & kStatusActive) == 0) {
                FreeSlot(s->slot);
                s->slot = nullptr;
                s->file.Close(nullptr);
                s->released = 1;
            } else if (word & kStatusStarting) {
                break;
            } else {
                if ((word & kStatusPlaying) && !(s->flags & kSegmentStartConfirmed))
                    s->flags |= kSegmentStartConfirmed;
                if (word & kStatusWaiting) {
                    uint32_t rem = 0;
                    if (p != nullptr && !(p->flags & kSegmentNoEndPoint))
                        rem = SegmentReleaseRemaining(p->endMs, p->elapsedMs, m_pitch);
                    if (rem <= s->preRollMs) {
                        if (s->file.IsOpen())
                            s->file.SetCache(nullptr, 0);
                        player->Resume(0);
                        s->released = 1;
                        m_playingId = s->id;
                        uint32_t bits = SlotBit(s->slot);
                        if (p != nullptr && (p->flags & kSegmentFadeOutPending) &&
                            p->fadeOutOffsetMs == 0) {
                            if (p->slot != nullptr) {
                                SegmentStop(p->slot->player->Player(), p->fadeOutMs,
                                            SegmentCurve((p->flags >> 8) & 0xF));
                                bits |= SlotBit(p->slot);
                            }
                            p->flags &= ~kSegmentFadeOutPending;
                        }
                        ApplyAtOnce(bits);
                    }
                } else if (word & kStatusPlaying) {
                    if (s->sampleRate != 0 && status.samplesPlayed != 0) {
                        uint64_t position = status.samplesPlayed;
                        if (s->flags & kSegmentStartOffset)
                            position += static_cast<uint64_t>(s->startOffsetMs) * s->sampleRate /
                                        1000;
                        if (s->flags & kSegmentLooping)
                            position = SegmentLoopPosition(position, s->loopStartSamples,
                                                           s->loopLengthSamples,
                                                           (s->flags & kSegmentTail) != 0,
                                                           &s->loopCount);
                        s->elapsedMs = static_cast<uint32_t>(position * 1000 / s->sampleRate);
                        s->startTick = now;
                    } else if (s->elapsedMs != 0) {
                        AdvanceSegmentClock(&s->elapsedMs, &s->startTick, now, m_pitch);
                    }
                } else {
                    AdvanceSegmentClock(&s->elapsedMs, &s->startTick, now, m_pitch);
                }
            }
        }
        if (!(s->flags & kSegmentTail)) {
            if ((s->flags & kSegmentFadeOutPending) && s->fadeOutOffsetMs != 0 &&
                s->endMs + static_cast<uint32_t>(s->fadeOutOffsetMs) < s->elapsedMs) {
                if (s->slot != nullptr) {
                    SegmentStop(s->slot->player->Player(), s->fadeOutMs,
                                SegmentCurve((s->flags >> 8) & 0xF));
                    ApplyAtOnce(SlotBit(s->slot));
                }
                s->flags &= ~kSegmentFadeOutPending;
            }
            if (s->elapsedMs > s->endMs && s->slot == nullptr) {
                SegmentUnlink(&m_queue, s);
                Recycle(s);
            }
        }
        if (started || (s->flags & kSegmentTail))
            break;
        s = next;
    }
}

void CSoundATStreamEngine::Drain()
{
    // Each player is stopped and polled until it is quiet, for at most
    // kSegmentDrainLimitMs: a player that never reports silence is released
    // anyway, so shutdown cannot hang.
    auto stopAndWait = [this](Slot* slot) {
        qmsl::CQmslStreamPlayer* player = slot->player->Player();
        SegmentStop(player, 0, 0);
        for (uint32_t waited = 0;; waited += kSegmentDrainPollMs) {
            ApplyAtOnce(SlotBit(slot));
            if ((player->GetState() & ~0x8000u) == 0 || waited >= kSegmentDrainLimitMs)
                break;
            host::os::Sleep(kSegmentDrainPollMs);
        }
    };
    while (Slot* slot = m_stoppingSlots) {
        stopAndWait(slot);
        SegmentUnlink(&m_stoppingSlots, slot);
        FreeSlot(slot);
    }
    for (;;) {
        Request** list = m_queue != nullptr ? &m_queue : &m_stoppingRequests;
        Request* r = *list;
        if (r == nullptr)
            break;
        if (r->slot != nullptr) {
            stopAndWait(r->slot);
            FreeSlot(r->slot);
            r->slot = nullptr;
        }
        SegmentUnlink(list, r);
        Recycle(r);
    }
}

}  // namespace qmgl
