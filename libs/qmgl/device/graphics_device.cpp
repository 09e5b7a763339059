#include "qmgl/device/graphics_device.h"

#include <new>

#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/gpu/display/swap_chain.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/buffer/input_signature.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/device/buffer/vertex_format.h"

namespace qmgl {
namespace {

// Published by GetOrCreate (inside the reference-count lock) once the device
// is whole; read by every module on any thread.
std::atomic<CGraphicsDevice*> g_device{nullptr};

constexpr uint64_t kDeviceBlockAlignment = 16;

}  // namespace

CGraphicsDevice::CGraphicsDevice()
{
    // S_DISPLAY_DESC's defaults are the device's own back-buffer defaults.
    m_displayDesc = S_DISPLAY_DESC{};
}

CGraphicsDevice::~CGraphicsDevice()
{
    if (m_deviceLock != nullptr)
        CSafeResource::Release(m_deviceLock);
    m_deviceLock = nullptr;
}

CGraphicsDevice* CGraphicsDevice::GetProcessDevice()
{
    return g_device.load(std::memory_order_acquire);
}

CGraphicsDevice* CGraphicsDevice::GetOrCreate(const S_GRAPHICS_DEVICE_PARAM* params, IMemoryAllocator* allocator)
{
    EnterReferenceCountLock();
    struct LockExit {
        ~LockExit() { LeaveReferenceCountLock(); }
    } lockExit;

    if (params != nullptr && params->deviceToAdopt != nullptr) {
        CGraphicsDevice* adopted = params->deviceToAdopt;
        g_device.store(adopted, std::memory_order_release);
        CSafeResource::AddRef(adopted);
        return adopted;
    }
    // A device whose count has reached 0 is being shut down: it is not shared again.
    CGraphicsDevice* existing = g_device.load(std::memory_order_acquire);
    if (existing != nullptr && existing->GetReferenceCount() > 0) {
        CSafeResource::AddRef(existing);
        return existing;
    }

    CEngineContext* engine = GetEngineContext();
    if (allocator == nullptr && params != nullptr)
        allocator = params->deviceAllocator;
    if (allocator == nullptr && engine != nullptr)
        allocator = engine->GetAllocator();
    if (engine == nullptr || allocator == nullptr || !allocator->IsThreadSafe())
        return nullptr;
    const S_GRAPHICS_DEVICE_PARAM copy = params != nullptr ? *params : S_GRAPHICS_DEVICE_PARAM{};
    const int32_t depth = copy.contextStateDesc.targetStackDepth;
    if (depth < 0 || depth > kMaxTargetStackDepth)
        return nullptr;

    CCriticalSectionObject* contextLock = engine->CreateCriticalSection();
    CCriticalSectionObject* deviceLock = engine->CreateCriticalSection();
    if (contextLock == nullptr || deviceLock == nullptr) {
        if (contextLock != nullptr)
            CSafeResource::Release(contextLock);
        if (deviceLock != nullptr)
            CSafeResource::Release(deviceLock);
        return nullptr;
    }
    const uint64_t size = sizeof(CGraphicsDevice) + sizeof(S_TARGET_STACK_ENTRY) * static_cast<uint64_t>(depth);
    void* block = allocator->AllocateAlignedCleared(size, kDeviceBlockAlignment, &kDeviceTag);
    if (block == nullptr) {
        CSafeResource::Release(contextLock);
        CSafeResource::Release(deviceLock);
        return nullptr;
    }
    auto* device = new (block) CGraphicsDevice;
    device->m_contexts = device;
    device->m_params = copy;
    device->m_displaySettings = copy.displaySettings;
    device->m_deviceAllocator = allocator;
    device->m_pendingReleases.SetAllocator(allocator);
    device->m_deviceLock = deviceLock;
    auto* stack = reinterpret_cast<S_TARGET_STACK_ENTRY*>(device + 1);
    if (!device->Initialize(copy.contextStateDesc, allocator, contextLock, stack)) {
        // Never published: a failed device is torn down whole, so nobody can
        // be handed a half-built one.
        device->~CGraphicsDevice();
        allocator->Free(block);
        return nullptr;
    }
    device->SetReferenceCount(1);
    g_device.store(device, std::memory_order_release);
    return device;
}

void CGraphicsDevice::Destroy()
{
    // First: the main thread may be running the window hook, and once the
    // hook is out (waiting out such a call) no call of it reaches this device.
    RemoveWindowHook();
    CGraphicsDevice* self = this;
    g_device.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    // The dispatcher ends before anything it replays on goes away.
    ReleaseDisplayLists();
    Shutdown();
}

void CGraphicsDevice::QueueRelease(int32_t kind, CResource* object)
{
    // Formats and signatures leave their lists at once, so nothing finds them meanwhile.
    if (kind == kReleaseVertexFormat)
        UnlinkVertexFormat(static_cast<CVertexFormat*>(object));
    else if (kind == kReleaseInputSignature)
        UnlinkInputSignature(static_cast<CInputSignature*>(object));
    m_pendingReleases.Push(kind, object);
}

void CGraphicsDevice::DrainPendingReleases() { m_pendingReleases.Drain(); }

bool CGraphicsDevice::UseHostDevice()
{
    host::gpu::Device* device = m_params.hostDevice;
    host::gpu::Context* context = m_params.hostImmediateContext;
    if (device == nullptr || context == nullptr || context->GetType() != host::gpu::ContextType::Immediate)
        return false;
    device->AddRef();
    if (m_hostDevice != nullptr)
        m_hostDevice->Release();
    m_hostDevice = device;
    AttachHostContext(context);
    if (m_params.hostSwapChain != nullptr && m_swapChain == nullptr) {
        m_swapChain = m_params.hostSwapChain;
        m_swapChain->AddRef();
    }
    return true;
}

void CGraphicsDevice::ReportError(int32_t result) const
{
    if (m_params.errorSink != nullptr)
        m_params.errorSink->OnError(&result);
}

void CGraphicsDevice::AddVideoMemory(VideoMemoryCounter counter, int64_t bytes)
{
    if (counter < kVideoMemoryCounterCount)
        m_videoMemory[counter].fetch_add(bytes, std::memory_order_relaxed);
}

int64_t CGraphicsDevice::GetVideoMemory(VideoMemoryCounter counter) const
{
    return counter < kVideoMemoryCounterCount ? m_videoMemory[counter].load(std::memory_order_relaxed) : 0;
}

CGraphicsContext* CGraphicsDevice::CreateContext(bool unlisted, const S_CONTEXT_DESC* desc)
{
    if (m_hostDevice == nullptr || m_deviceAllocator == nullptr)
        return nullptr;
    host::gpu::Context* deferred = nullptr;
    const int32_t result = m_hostDevice->CreateDeferredContext(0, &deferred);
    if (result < 0) {
        ReportError(result);
        return nullptr;
    }
    const int32_t depth = m_params.contextStateDesc.targetStackDepth;
    const uint64_t size = sizeof(CGraphicsContext) + sizeof(S_TARGET_STACK_ENTRY) * static_cast<uint64_t>(depth);
    void* block = m_deviceAllocator->AllocateAlignedCleared(size, kDeviceBlockAlignment, &kDeviceTag);
    if (block == nullptr) {
        deferred->Release();
        return nullptr;
    }
    auto* context = new (block) CGraphicsContext;
    context->AttachHostContext(deferred);
    deferred->Release();
    context->SetReferenceCount(1);
    bool ready = true;
    for (uint32_t stage = 0; stage < kShaderStages && ready; ++stage) {
        for (uint32_t slot = 0; slot < kConstantBufferSlots && ready; ++slot) {
            if (m_constantBufferSizes[stage][slot] != 0)
                ready = context->AllocateConstantShadow(stage, slot, 0, m_constantBufferSizes[stage][slot]);
        }
    }
    auto* stack = reinterpret_cast<S_TARGET_STACK_ENTRY*>(context + 1);
    ready = ready && context->Initialize(m_params.contextStateDesc, m_deviceAllocator, nullptr, stack) &&
            context->InitializeDeviceObjects(desc != nullptr ? *desc : m_displaySettings.contextDesc,
                                             m_displaySettings.framesInFlight);
    if (!ready) {
        CSafeResource::Release(context);
        return nullptr;
    }
    if (!unlisted) {
        CGraphicsContext* last = this;
        while (last->GetNextContext() != nullptr)
            last = last->GetNextContext();
        last->SetNextContext(context);
    }
    return context;
}

void CGraphicsDevice::DestroyContext(CGraphicsContext* context)
{
    if (context == nullptr || context == this)
        return;
    for (CGraphicsContext* previous = this; previous != nullptr; previous = previous->GetNextContext()) {
        if (previous->GetNextContext() == context) {
            previous->SetNextContext(context->GetNextContext());
            break;
        }
    }
    context->~CGraphicsContext();
    m_deviceAllocator->Free(context);
}

bool CGraphicsDevice::GrowConstantBufferSlot(uint32_t stage, uint32_t slot, uint32_t capacity)
{
    if (stage >= kShaderStages || slot >= kConstantBufferSlots)
        return false;
    const uint32_t old = m_constantBufferSizes[stage][slot];
    if (capacity <= old)
        return true;
    for (CGraphicsContext* context = this; context != nullptr; context = context->GetNextContext()) {
        if (!context->AllocateConstantShadow(stage, slot, old, capacity))
            return false;
    }
    // The recording context is not in the list, and its replay writes the
    // constants recorded for the new size: it grows too, once the dispatcher
    // has passed everything recorded so far and no longer touches it.
    CGraphicsContext* recording = GetRecordingContext();
    if (recording != nullptr && recording != this) {
        const uint32_t marker = m_dispatcher != nullptr ? PlaceListMarker() : 0;
        if ((marker != 0 && !WaitListMarker(marker)) || !recording->AllocateConstantShadow(stage, slot, old, capacity))
            return false;
    }
    m_constantBufferSizes[stage][slot] = capacity;
    return true;
}

uint32_t CGraphicsDevice::GetConstantBufferSize(uint32_t stage, uint32_t slot) const
{
    if (stage >= kShaderStages || slot >= kConstantBufferSlots)
        return 0;
    return m_constantBufferSizes[stage][slot];
}

CVertexFormat* CGraphicsDevice::AcquireVertexFormat(const S_VERTEX_ELEMENT* elements, uint32_t count)
{
    if (!ValidateVertexElements(elements, count) || m_deviceAllocator == nullptr)
        return nullptr;
    const uint32_t hash = CVertexFormat::ComputeHash(elements, count);
    // Lock order: the reference-count lock before the device lock, as the
    // device's shutdown takes them.
    EnterReferenceCountLock();
    m_deviceLock->Enter();
    for (CVertexFormat* format = m_vertexFormats; format != nullptr; format = format->next) {
        if (format->Matches(elements, count, hash)) {
            CSafeResource::AddRef(format);
            m_deviceLock->Leave();
            LeaveReferenceCountLock();
            return format;
        }
    }
    m_deviceLock->Leave();
    LeaveReferenceCountLock();
    void* block = m_deviceAllocator->AllocateAlignedCleared(CVertexFormat::GetSize(count), 16, &kDeviceTag);
    CVertexFormat* format = CVertexFormat::Make(block, elements, count, hash);
    if (format == nullptr) {
        m_deviceAllocator->Free(block);
        return nullptr;
    }
    format->allocator = m_deviceAllocator;
    format->SetReferenceCount(1);
    m_deviceLock->Enter();
    format->next = m_vertexFormats;
    m_vertexFormats = format;
    m_deviceLock->Leave();
    return format;
}

CVertexFormat* CGraphicsDevice::AcquireVertexFormatExtended(const CVertexFormat* format,
                                                            const S_VERTEX_ELEMENT* extra, uint32_t extraCount)
{
    if (format == nullptr || (extra == nullptr && extraCount > 0))
        return nullptr;
    const uint32_t base = format->GetElementCount();
    if (base > kMaxVertexElements || extraCount > kMaxVertexElements - base)
        return nullptr;
    S_VERTEX_ELEMENT elements[kMaxVertexElements];
    format->CopyElements(elements);
    for (uint32_t n = 0; n < extraCount; ++n)
        elements[base + n] = extra[n];
    return AcquireVertexFormat(elements, base + extraCount);
}

void CGraphicsDevice::UnlinkVertexFormat(CVertexFormat* format)
{
    m_deviceLock->Enter();
    for (CVertexFormat** link = &m_vertexFormats; *link != nullptr; link = &(*link)->next) {
        if (*link == format) {
            *link = format->next;
            break;
        }
    }
    m_deviceLock->Leave();
}

void CGraphicsDevice::UnlinkInputSignature(CInputSignature* signature)
{
    m_deviceLock->Enter();
    for (CInputSignature** link = &m_inputSignatures; *link != nullptr; link = &(*link)->next) {
        if (*link == signature) {
            *link = signature->next;
            break;
        }
    }
    m_deviceLock->Leave();
}

}  // namespace qmgl
