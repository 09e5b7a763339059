// The engine's holders of the sound library's pools. Each lives in one block
// from an allocator together with its pool, and gives the block back when
// its last reference goes.
// qmgl::CSoundVoicePoolResource: a voice pool, and the wave-bank header and
// data resources loaded into its bank slots, one reference held per loaded
// pair until the slot is loaded again, unloaded, or the holder goes.
// qmgl::CSoundStreamVoicePoolResource: a stream voice pool; going, it stops
// every channel first.
//
// Thread rules: one thread at a time (plain counts). Holders go before
// their device resource.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmsl/voicepool/voice_pool_core.h"

namespace qmsl {
class CQmslVoicePool;
class CQmslStreamVoicePool;
}  // namespace qmsl

namespace qmgl {

class CSoundDeviceResource;
class CWaveBankHeaderResource;
class CWaveBankDataResource;
class IMemoryAllocator;

class CSoundVoicePoolResource final : public CResource {
public:
    void Destroy() override;

    // Loads the pair's bodies into (row, column). True when the pool took
    // them: the pair gains a reference and the slot's previous pair loses
    // one. False when it refused: the new pair's counts are as before.
    bool SetBank(uint32_t row, uint32_t column, CWaveBankHeaderResource* header,
                 CWaveBankDataResource* data);
    // Empties (row, column) and lets its pair go. Always true.
    bool UnloadBank(uint32_t row, uint32_t column);

    qmsl::CQmslVoicePool* Pool() const { return m_pool; }
    const qmsl::QmslVoicePoolConfig& Config() const { return m_config; }

private:
    friend class CSoundDeviceResource;
    struct BankPair {
        CWaveBankHeaderResource* header;
        CWaveBankDataResource* data;
    };
    CSoundVoicePoolResource() = default;
    ~CSoundVoicePoolResource() override = default;
    BankPair* Pair(uint32_t row, uint32_t column);
    static void ReleasePair(BankPair* pair);

    CSoundDeviceResource* m_device = nullptr;
    IMemoryAllocator* m_allocator = nullptr;
    qmsl::CQmslVoicePool* m_pool = nullptr;
    qmsl::QmslVoicePoolConfig m_config;
    BankPair* m_pairs = nullptr;  // rows x bank slots per row, behind the pool
};

class CSoundStreamVoicePoolResource final : public CResource {
public:
    void Destroy() override;
    qmsl::CQmslStreamVoicePool* Pool() const { return m_pool; }

private:
    friend class CSoundDeviceResource;
    CSoundStreamVoicePoolResource() = default;
    ~CSoundStreamVoicePoolResource() override = default;

    CSoundDeviceResource* m_device = nullptr;
    IMemoryAllocator* m_allocator = nullptr;
    qmsl::CQmslStreamVoicePool* m_pool = nullptr;
};

}  // namespace qmgl
