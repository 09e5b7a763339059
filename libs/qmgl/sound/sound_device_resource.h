// The engine's sound resources: the only way the game makes sound library
// objects. qmgl::CSoundDeviceResource owns the library engine (one per
// device index, kept in a process-wide table) and makes the others: the
// wave-bank header and data files ("_HBW", "_DBW": a 12-byte header around
// a bank), voice pools, stream voice pools, stream players, and sound
// streams (the "_L1G" container).
// Every resource lives in one block from an allocator and gives it back
// when its last reference goes.
//
// Thread rules: device and stream resources are counted under the engine's
// reference-count lock, and CreateSoundDevice runs under it; the others are
// used from one thread at a time. Holder resources go before their device.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmsl/engine/engine_types.h"
#include "qmsl/stream/stream_command.h"

namespace qmsl {
class CQmslEngine;
class CQmslStreamPlayer;
struct QmslVoicePoolConfig;
}  // namespace qmsl

namespace qmgl {

class CInputStream;
class IMemoryAllocator;

// Device indices the table holds.
constexpr uint32_t kSoundDeviceSlots = 4;
// The read-ahead ring of each stream player a device makes.
constexpr uint32_t kSoundPlayerReadBuffer = 0x80000;
// Channels of a stream voice pool until CreateStreamVoicePool names them.
constexpr uint32_t kSoundDefaultStreamChannels = 4;

struct QmslSoundDeviceDesc {
    qmsl::CQmslEngine* engine = nullptr;  // adopt this engine instead of making one
    uint32_t flags = 0;
    uint32_t deviceIndex = 0;
    uint32_t channels = 2;
    uint8_t submixCount = 0;
    class CSoundDeviceResource* shared = nullptr;  // register this resource under the index
};

class CWaveBankHeaderResource;
class CWaveBankDataResource;
class CSoundStreamPlayerResource;
class CSoundVoicePoolResource;
class CSoundStreamVoicePoolResource;

class CSoundDeviceResource final : public CSafeResource {
public:
    // The device of `index` with one more reference, or null.
    static CSoundDeviceResource* CreateSoundDevice(uint32_t index, const QmslSoundDeviceDesc& desc,
                                                   IMemoryAllocator* allocator);
    // The device registered under `index` (no reference taken), or null.
    static CSoundDeviceResource* Find(uint32_t index);

    void Destroy() override;

    CWaveBankHeaderResource* CreateWaveBankHeader(CInputStream* in, IMemoryAllocator* allocator);
    CWaveBankDataResource* CreateWaveBankData(CInputStream* in, IMemoryAllocator* allocator);
    CSoundStreamPlayerResource* CreateStreamPlayer(IMemoryAllocator* allocator);
    CSoundVoicePoolResource* CreateVoicePool(const qmsl::QmslVoicePoolConfig& config,
                                             IMemoryAllocator* allocator);
    // Channels 1..4; the count stays the device's stream-pool setting.
    CSoundStreamVoicePoolResource* CreateStreamVoicePool(uint32_t channels,
                                                         IMemoryAllocator* allocator);

    qmsl::CQmslEngine* Engine() const { return m_engine; }
    IMemoryAllocator* Allocator() const { return m_allocator; }
    uint32_t Index() const { return m_index; }

private:
    CSoundDeviceResource() = default;
    ~CSoundDeviceResource() override = default;

    IMemoryAllocator* m_allocator = nullptr;
    qmsl::CQmslEngine* m_engine = nullptr;
    uint8_t m_index = 0;
    bool m_ownsEngine = false;
    qmsl::StreamCoreInit m_playerParams;
    uint32_t m_streamPoolChannels = kSoundDefaultStreamChannels;
};

// A wave-bank file's body ("QWB2" bank or its sample data) kept in memory.
class CWaveBankHeaderResource final : public CResource {
public:
    void Destroy() override;
    const uint8_t* Body() const { return m_body; }
    uint32_t BodySize() const { return m_bodySize; }

private:
    friend class CSoundDeviceResource;
    CWaveBankHeaderResource() = default;
    ~CWaveBankHeaderResource() override = default;
    CSoundDeviceResource* m_device = nullptr;
    IMemoryAllocator* m_allocator = nullptr;
    uint8_t* m_body = nullptr;
    uint32_t m_bodySize = 0;
};

class CWaveBankDataResource final : public CResource {
public:
    void Destroy() override;
    const uint8_t* Body() const { return m_body; }
    uint32_t BodySize() const { return m_bodySize; }
    uint32_t Capacity() const { return m_capacity; }

private:
    friend class CSoundDeviceResource;
    CWaveBankDataResource() = default;
    ~CWaveBankDataResource() override = default;
    CSoundDeviceResource* m_device = nullptr;
    IMemoryAllocator* m_allocator = nullptr;
    uint8_t* m_body = nullptr;
    uint32_t m_bodySize = 0;
    uint32_t m_capacity = 0;  // the body rounded up to 8
};

class CSoundStreamPlayerResource final : public CResource {
public:
    void Destroy() override;
    qmsl::CQmslStreamPlayer* Player() const { return m_player; }

private:
    friend class CSoundDeviceResource;
    CSoundStreamPlayerResource() = default;
    ~CSoundStreamPlayerResource() override = default;
    CSoundDeviceResource* m_device = nullptr;
    IMemoryAllocator* m_allocator = nullptr;
    qmsl::CQmslStreamPlayer* m_player = nullptr;
    void* m_block = nullptr;
};

// The 12-byte header of a wave-bank file: false unless `magic` ("_HBW" or
// "_DBW"), version "0000" and 12 <= size; the body size through `body`.
bool ReadWaveBankHeader(const uint8_t header[12], const char* magic, uint32_t* body);

}  // namespace qmgl
