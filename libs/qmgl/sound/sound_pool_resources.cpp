#include "qmgl/sound/sound_pool_resources.h"

#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmsl/streampool/stream_voice_pool.h"
#include "qmsl/voicepool/voice_pool.h"
#include "qmsl/voicepool/wave_bank.h"

namespace qmgl {

namespace {

// Allocation tag of the sound resources.
constexpr S_ALLOCATION_TAG kPoolResourceTag{15, 0};
constexpr uint64_t kPoolBlockAlignment = 16;
// Every channel of a stream voice pool, for the stop before it goes.
constexpr uint32_t kAllStreamChannels = 15;
// The default output selector of the stream voice pools a device makes.
constexpr uint8_t kStreamPoolSelector = 1;

uint64_t PoolAlignUp(uint64_t value)
{
    return (value + kPoolBlockAlignment - 1) & ~(kPoolBlockAlignment - 1);
}

IMemoryAllocator* PoolAllocator(IMemoryAllocator* allocator, CSoundDeviceResource* device)
{
    if (allocator != nullptr)
        return allocator;
    if (device->Allocator() != nullptr)
        return device->Allocator();
    CEngineContext* context = GetEngineContext();
    return context != nullptr ? context->GetAllocator() : nullptr;
}

}  // namespace

CSoundVoicePoolResource* CSoundDeviceResource::CreateVoicePool(
    const qmsl::QmslVoicePoolConfig& config, IMemoryAllocator* allocator)
{
    allocator = PoolAllocator(allocator, this);
    // The pair table is sized by the configuration: bound it before sizing.
    if (allocator == nullptr || m_engine == nullptr || config.rows < 1 ||
        config.rows > qmsl::kMaxPoolRows || config.bankSlotsPerRow < 1 ||
        config.bankSlotsPerRow > qmsl::kMaxBankSlotsPerRow)
        return nullptr;
    const uint32_t poolBytes = qmsl::CQmslVoicePool::GetRequiredSize(&config);
    if (poolBytes == 0)
        return nullptr;
    const uint64_t recordBytes = PoolAlignUp(sizeof(CSoundVoicePoolResource));
    const uint64_t pairOffset = recordBytes + PoolAlignUp(poolBytes);
    const uint64_t pairBytes = uint64_t{config.rows} * config.bankSlotsPerRow *
                               sizeof(CSoundVoicePoolResource::BankPair);
    void* block = allocator->AllocateAlignedCleared(pairOffset + pairBytes, kPoolBlockAlignment,
                                                    &kPoolResourceTag);
    if (block == nullptr)
        return nullptr;
    uint8_t* bytes = static_cast<uint8_t*>(block);
    auto* resource = new (block) CSoundVoicePoolResource();
    resource->m_device = this;
    resource->m_allocator = allocator;
    resource->m_config = config;
    resource->m_pairs = reinterpret_cast<CSoundVoicePoolResource::BankPair*>(bytes + pairOffset);
    if (qmsl::CQmslVoicePool::Create(&resource->m_pool, m_engine, &config, bytes + recordBytes,
                                     poolBytes) != qmsl::kQmslOk) {
        resource->~CSoundVoicePoolResource();
        allocator->Free(block);
        return nullptr;
    }
    resource->SetReferenceCount(1);
    return resource;
}

CSoundVoicePoolResource::BankPair* CSoundVoicePoolResource::Pair(uint32_t row, uint32_t column)
{
    if (row >= m_config.rows || column >= m_config.bankSlotsPerRow)
        return nullptr;
    return &m_pairs[row * m_config.bankSlotsPerRow + column];
}

void CSoundVoicePoolResource::ReleasePair(BankPair* pair)
{
    BankPair old = *pair;
    *pair = BankPair{nullptr, nullptr};
    if (old.header != nullptr)
        old.header->ReleaseReference();
    if (old.data != nullptr)
        old.data->ReleaseReference();
}

bool CSoundVoicePoolResource::SetBank(uint32_t row, uint32_t column,
                                      CWaveBankHeaderResource* header,
                                      CWaveBankDataResource* data)
{
    BankPair* pair = Pair(row, column);
    if (pair == nullptr || header == nullptr || data == nullptr)
        return false;
    header->AddReference();
    data->AddReference();
    qmsl::QmslBankRecord bank;
    bank.header = header->Body();
    bank.headerSize = header->BodySize();
    bank.data = data->Body();
    bank.dataSize = data->BodySize();
    if (m_pool->LoadBank(row, column, &bank) == qmsl::kQmslOk) {
        ReleasePair(pair);
        *pair = BankPair{header, data};
        return true;
    }
    header->ReleaseReference();
    data->ReleaseReference();
    // A bank the pool rejects after emptying the slot leaves the old pair
    // unreferenced by the pool: let it go rather than hold it for ever.
    const void* heldHeader = nullptr;
    const void* heldData = nullptr;
    m_pool->GetBankData(row, column, &heldHeader, &heldData);
    if (pair->header != nullptr && heldHeader != pair->header->Body())
        ReleasePair(pair);
    return false;
}

bool CSoundVoicePoolResource::UnloadBank(uint32_t row, uint32_t column)
{
    BankPair* pair = Pair(row, column);
    if (pair == nullptr)
        return true;
    m_pool->UnloadBank(row, column);
    ReleasePair(pair);
    return true;
}

void CSoundVoicePoolResource::Destroy()
{
    for (uint32_t row = 0; row < m_config.rows; ++row)
        for (uint32_t column = 0; column < m_config.bankSlotsPerRow; ++column)
            if (Pair(row, column)->header != nullptr)
                UnloadBank(row, column);
    qmsl::CQmslVoicePool::Destroy(m_pool);
    IMemoryAllocator* allocator = m_allocator;
    this->~CSoundVoicePoolResource();
    allocator->Free(this);
}

CSoundStreamVoicePoolResource* CSoundDeviceResource::CreateStreamVoicePool(
    uint32_t channels, IMemoryAllocator* allocator)
{
    allocator = PoolAllocator(allocator, this);
    if (allocator == nullptr || m_engine == nullptr)
        return nullptr;
    m_streamPoolChannels = channels;
    qmsl::StreamVoicePoolConfig config;
    config.channels = channels;
    config.defaultSelector = kStreamPoolSelector;
    if (channels < 1 || channels > qmsl::kMaxStreamChannels)
        return nullptr;
    const uint32_t poolBytes = qmsl::CQmslStreamVoicePool::GetRequiredSize(config);
    const uint64_t recordBytes = PoolAlignUp(sizeof(CSoundStreamVoicePoolResource));
    void* block = allocator->AllocateAlignedCleared(recordBytes + poolBytes, kPoolBlockAlignment,
                                                    &kPoolResourceTag);
    if (block == nullptr)
        return nullptr;
    auto* resource = new (block) CSoundStreamVoicePoolResource();
    resource->m_device = this;
    resource->m_allocator = allocator;
    if (qmsl::CQmslStreamVoicePool::Create(&resource->m_pool, m_engine, config,
                                           static_cast<uint8_t*>(block) + recordBytes,
                                           poolBytes) != qmsl::kQmslOk) {
        resource->~CSoundStreamVoicePoolResource();
        allocator->Free(block);
        return nullptr;
    }
    resource->SetReferenceCount(1);
    return resource;
}

void CSoundStreamVoicePoolResource::Destroy()
{
    if (m_pool != nullptr) {
        m_pool->StopGroup(kAllStreamChannels, 0, 0);
        qmsl::CQmslStreamVoicePool::Destroy(m_pool);
    }
    IMemoryAllocator* allocator = m_allocator;
    this->~CSoundStreamVoicePoolResource();
    allocator->Free(this);
}

}  // namespace qmgl
