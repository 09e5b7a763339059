#include "qmgl/sound/sound_device_resource.h"

#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/native_critical_section.h"
#include "qmgl/core/resource.h"
#include "qmsl/engine/engine.h"
#include "qmsl/stream/stream_player.h"

namespace qmgl {

namespace {

// Allocation tag of the sound resources.
constexpr S_ALLOCATION_TAG kSoundTag{15, 0};
constexpr uint64_t kSoundBlockAlignment = 16;
constexpr uint32_t kWaveBankHeaderBytes = 12;
// The largest wave-bank body accepted: a bank's size comes from its file,
// which must not make us reserve gigabytes before the read fails.
constexpr uint64_t kMaxWaveBankBody = 256ull << 20;

CSoundDeviceResource* g_devices[kSoundDeviceSlots] = {};

uint64_t AlignSoundSize(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

IMemoryAllocator* OrDefault(IMemoryAllocator* allocator, IMemoryAllocator* fallback)
{
    if (allocator != nullptr)
        return allocator;
    if (fallback != nullptr)
        return fallback;
    CEngineContext* context = GetEngineContext();
    return context != nullptr ? context->GetAllocator() : nullptr;
}

class ReferenceCountHold {
public:
    ReferenceCountHold() { EnterReferenceCountLock(); }
    ~ReferenceCountHold() { LeaveReferenceCountLock(); }
    ReferenceCountHold(const ReferenceCountHold&) = delete;
    ReferenceCountHold& operator=(const ReferenceCountHold&) = delete;
};

}  // namespace

bool ReadWaveBankHeader(const uint8_t header[12], const char* magic, uint32_t* body)
{
    if (std::memcmp(header, magic, 4) != 0 || std::memcmp(header + 4, "0000", 4) != 0)
        return false;
    const uint32_t size = static_cast<uint32_t>(header[8]) | (uint32_t{header[9]} << 8) |
                          (uint32_t{header[10]} << 16) | (uint32_t{header[11]} << 24);
    // A total below the header itself would wrap the body size.
    if (size < kWaveBankHeaderBytes || size - kWaveBankHeaderBytes > kMaxWaveBankBody)
        return false;
    *body = size - kWaveBankHeaderBytes;
    return true;
}

CSoundDeviceResource* CSoundDeviceResource::Find(uint32_t index)
{
    ReferenceCountHold hold;
    return index < kSoundDeviceSlots ? g_devices[index] : nullptr;
}

namespace {

// The device in `index`'s slot with one more reference, or null when the
// slot is empty or its device is already on its way out (count 0, its
// Destroy not yet run). Under the reference-count lock.
CSoundDeviceResource* TakeSlotDevice(uint32_t index)
{
    CSoundDeviceResource* device = g_devices[index];
    if (device == nullptr || device->GetReferenceCount() <= 0)
        return nullptr;
    CSafeResource::AddRef(device);
    return device;
}

}  // namespace

CSoundDeviceResource* CSoundDeviceResource::CreateSoundDevice(uint32_t index,
                                                              const QmslSoundDeviceDesc& desc,
                                                              IMemoryAllocator* allocator)
{
    if (index >= kSoundDeviceSlots)
        return nullptr;
    if (desc.shared != nullptr) {
        ReferenceCountHold hold;
        g_devices[index] = desc.shared;
        CSafeResource::AddRef(desc.shared);
        return desc.shared;
    }
    // Creators take turns, so a slot is filled once; the reference-count
    // lock is held only around the slot, never while the sound engine
    // starts (its threads take their own locks, under which a stream play
    // takes references).
    static NativeCriticalSection creation;
    ScopedCriticalSection creating(creation);
    {
        ReferenceCountHold hold;
        if (CSoundDeviceResource* existing = TakeSlotDevice(index))
            return existing;
    }
    allocator = OrDefault(allocator, nullptr);
    if (allocator == nullptr || !allocator->IsThreadSafe())
        return nullptr;
    qmsl::QmslEngineConfig config;
    config.flags = desc.flags;
    config.deviceIndex = desc.deviceIndex;
    config.channels = desc.channels;
    config.submixCount = desc.submixCount;
    const uint64_t engineBytes =
        desc.engine == nullptr ? qmsl::CQmslEngine::GetRequiredSize(&config) : 0;
    const uint64_t recordBytes = AlignSoundSize(sizeof(CSoundDeviceResource), kSoundBlockAlignment);
    void* block = allocator->AllocateAlignedCleared(recordBytes + engineBytes, kSoundBlockAlignment,
                                                    &kSoundTag);
    if (block == nullptr)
        return nullptr;
    auto* device = new (block) CSoundDeviceResource();
    device->m_allocator = allocator;
    device->m_index = static_cast<uint8_t>(index);
    device->m_playerParams.streamingBytes = kSoundPlayerReadBuffer;
    device->m_playerParams.defaultSelector = 1;
    if (engineBytes > 0) {
        if (qmsl::CQmslEngine::Create(&device->m_engine, &config,
                                      static_cast<uint8_t*>(block) + recordBytes,
                                      static_cast<uint32_t>(engineBytes)) != qmsl::kQmslOk) {
            device->~CSoundDeviceResource();
            allocator->Free(block);
            return nullptr;
        }
        device->m_ownsEngine = true;
    } else {
        device->m_engine = desc.engine;
    }
    ReferenceCountHold hold;
    CSafeResource::AddRef(device);
    g_devices[index] = device;
    return device;
}

void CSoundDeviceResource::Destroy()
{
    // The slot is emptied first, so that no creator hands out this device
    // while its engine shuts down.
    {
        ReferenceCountHold hold;
        if (g_devices[m_index] == this)
            g_devices[m_index] = nullptr;
    }
    if (m_ownsEngine)
        qmsl::CQmslEngine::Destroy(m_engine);
    IMemoryAllocator* allocator = m_allocator;
    this->~CSoundDeviceResource();
    allocator->Free(this);
}

CWaveBankHeaderResource* CSoundDeviceResource::CreateWaveBankHeader(CInputStream* in,
                                                                    IMemoryAllocator* allocator)
{
    uint8_t header[kWaveBankHeaderBytes];
    uint32_t body = 0;
    if (in == nullptr || in->Read(header, 0, sizeof(header)) != sizeof(header) ||
        !ReadWaveBankHeader(header, "_HBW", &body))
        return nullptr;
    allocator = OrDefault(allocator, m_allocator);
    const uint64_t recordBytes = AlignSoundSize(sizeof(CWaveBankHeaderResource), kSoundBlockAlignment);
    void* block = allocator->AllocateAligned(recordBytes + body, kSoundBlockAlignment, &kSoundTag);
    if (block == nullptr)
        return nullptr;
    auto* resource = new (block) CWaveBankHeaderResource();
    resource->m_device = this;
    resource->m_allocator = allocator;
    resource->m_body = static_cast<uint8_t*>(block) + recordBytes;
    resource->m_bodySize = body;
    if (in->Read(resource->m_body, 0, body) != body) {
        resource->~CWaveBankHeaderResource();
        allocator->Free(block);
        return nullptr;
    }
    resource->SetReferenceCount(1);
    return resource;
}

CWaveBankDataResource* CSoundDeviceResource::CreateWaveBankData(CInputStream* in,
                                                                IMemoryAllocator* allocator)
{
    uint8_t header[kWaveBankHeaderBytes];
    uint32_t body = 0;
    if (in == nullptr || in->Read(header, 0, sizeof(header)) != sizeof(header) ||
        !ReadWaveBankHeader(header, "_DBW", &body))
        return nullptr;
    allocator = OrDefault(allocator, m_allocator);
    // Rounded in 64 bits: a body near 4 GiB must not wrap to a small block.
    const uint64_t capacity = AlignSoundSize(body, 8);
    const uint64_t recordBytes = AlignSoundSize(sizeof(CWaveBankDataResource), kSoundBlockAlignment);
    void* block = allocator->AllocateAligned(recordBytes + capacity, kSoundBlockAlignment, &kSoundTag);
    if (block == nullptr)
        return nullptr;
    auto* resource = new (block) CWaveBankDataResource();
    resource->m_device = this;
    resource->m_allocator = allocator;
    resource->m_body = static_cast<uint8_t*>(block) + recordBytes;
    resource->m_bodySize = body;
    resource->m_capacity = static_cast<uint32_t>(capacity);
    if (in->Read(resource->m_body, 0, body) != body) {
        resource->~CWaveBankDataResource();
        allocator->Free(block);
        return nullptr;
    }
    resource->SetReferenceCount(1);
    return resource;
}

void CWaveBankHeaderResource::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CWaveBankHeaderResource();
    allocator->Free(this);
}

void CWaveBankDataResource::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CWaveBankDataResource();
    allocator->Free(this);
}

CSoundStreamPlayerResource* CSoundDeviceResource::CreateStreamPlayer(IMemoryAllocator* allocator)
{
    allocator = OrDefault(allocator, m_allocator);
    if (allocator == nullptr || m_engine == nullptr)
        return nullptr;
    const uint64_t buffer = AlignSoundSize(m_playerParams.streamingBytes, kSoundBlockAlignment);
    const uint64_t recordBytes = AlignSoundSize(sizeof(CSoundStreamPlayerResource), kSoundBlockAlignment);
    const uint32_t playerBytes = qmsl::CQmslStreamPlayer::GetRequiredSize(&m_playerParams);
    void* block = allocator->AllocateAligned(buffer + recordBytes + playerBytes, kSoundBlockAlignment,
                                             &kSoundTag);
    if (block == nullptr)
        return nullptr;
    uint8_t* bytes = static_cast<uint8_t*>(block);
    m_playerParams.streamingBuffer = bytes;
    auto* resource = new (bytes + buffer) CSoundStreamPlayerResource();
    resource->m_device = this;
    resource->m_allocator = allocator;
    resource->m_block = block;
    uint8_t* playerMemory = bytes + buffer + recordBytes;
    std::memset(playerMemory, 0, playerBytes);
    if (qmsl::CQmslStreamPlayer::Create(&resource->m_player, m_engine, &m_playerParams,
                                        playerMemory, playerBytes) != qmsl::kQmslOk) {
        resource->~CSoundStreamPlayerResource();
        allocator->Free(block);
        return nullptr;
    }
    resource->SetReferenceCount(1);
    return resource;
}

void CSoundStreamPlayerResource::Destroy()
{
    if (m_player != nullptr) {
        m_player->Stop(qmsl::StreamStopParams{});
        qmsl::CQmslStreamPlayer::Destroy(m_player);
    }
    IMemoryAllocator* allocator = m_allocator;
    void* block = m_block;
    this->~CSoundStreamPlayerResource();
    allocator->Free(block);
}

}  // namespace qmgl
