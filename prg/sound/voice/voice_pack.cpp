#include "sound/voice/voice_pack.h"

#include <cstring>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmgl/sound/sound_stream_resource.h"
#include "sound/sound_system.h"

namespace Sound {
namespace {

constexpr uint32_t kPackBases[kVoicePackCount] = {0, 1000};
constexpr const char* kPackPaths[kVoicePackCount] = {"RES:/sound/voice/VC_COMMON.vcpk",
                                                     "RES:/sound/voice/VC_EVENT.vcpk"};

uint32_t PackLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
           (uint32_t{p[3]} << 24);
}

void PutLe32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

uint32_t VoicePackBase(int32_t pack)
{
    return pack >= 0 && pack < kVoicePackCount ? kPackBases[pack] : 0;
}

const char* VoicePackPath(int32_t pack)
{
    return pack >= 0 && pack < kVoicePackCount ? kPackPaths[pack] : nullptr;
}

uint32_t VoicePackReadCount(const uint8_t* bytes, uint64_t held)
{
    if (bytes == nullptr || held < kVoicePackCountBytes)
        return 0;
    const uint32_t count = PackLe32(bytes);
    return count <= kVoicePackMaxCount ? count : 0;
}

uint64_t VoicePackIndexBytes(uint32_t count)
{
    return kVoicePackCountBytes + kVoicePackEntryBytes * uint64_t{count};
}

uint32_t VoicePackUsableCount(const uint8_t* bytes, uint64_t held)
{
    const uint32_t count = VoicePackReadCount(bytes, held);
    return VoicePackIndexBytes(count) <= held ? count : 0;
}

bool VoicePackReadEntry(const uint8_t* bytes, uint64_t held, uint32_t count, uint32_t entry,
                        uint32_t* offset, uint32_t* size)
{
    if (offset != nullptr)
        *offset = 0;
    if (size != nullptr)
        *size = 0;
    if (bytes == nullptr || entry >= count)
        return false;
    const uint64_t at = kVoicePackCountBytes + kVoicePackEntryBytes * uint64_t{entry};
    if (at + kVoicePackEntryBytes > held)
        return false;
    if (offset != nullptr)
        *offset = PackLe32(bytes + at);
    if (size != nullptr)
        *size = PackLe32(bytes + at + 4);
    return true;
}

VoiceStreamResource::VoiceStreamResource(const char* path, uint32_t offset, uint32_t size,
                                         qmgl::IMemoryAllocator* owner)
    : System::FileBackedResource<System::NonGraphicsResource>(path, owner)
{
    Initialize(path, offset, size);
}

VoiceStreamResource::~VoiceStreamResource()
{
    if (m_streamSet != nullptr)
        qmgl::CSafeResource::Release(m_streamSet);
    m_streamSet = nullptr;
    if (m_lineData != nullptr && m_lineAllocator != nullptr)
        m_lineAllocator->Free(m_lineData);
    m_lineData = nullptr;
}

void VoiceStreamResource::Parse()
{
    // A line whose read came up short is never parsed from partial bytes.
    if (!TakeImage())
        return;
    // One stream, at offset 0 of the memory given beside the header.
    std::memcpy(m_header, "_L1G", 4);
    std::memcpy(m_header + 4, "0000", 4);
    PutLe32(m_header + 8, kVoiceLineHeaderBytes);
    PutLe32(m_header + 12, kVoiceLineHeaderBytes);
    PutLe32(m_header + 16, 0);
    PutLe32(m_header + 20, 1);
    PutLe32(m_header + 24, 0);

    qmgl::CByteArrayInputStream in;
    if (!in.Open(m_header, 0, kVoiceLineHeaderBytes))
        return;
    const uint64_t bytes = size + (nulTerminate ? 1 : 0);
    qmgl::CSoundDeviceResource* zero = qmgl::CSoundDeviceResource::Find(0);
    qmgl::IMemoryAllocator* lineAllocator = zero != nullptr ? zero->Allocator() : nullptr;
    if (m_lineData == nullptr && lineAllocator != nullptr && bytes <= 0xFFFFFFFFu) {
        m_lineData = static_cast<uint8_t*>(
            lineAllocator->AllocateAligned(bytes, alignment, &qmgl::kDefaultTag));
        if (m_lineData != nullptr) {
            m_lineAllocator = lineAllocator;
            std::memcpy(m_lineData, image, bytes);
        }
    }
    SoundSystem* system = SoundSystem::GetInstance();
    qmgl::CSoundDeviceResource* device = system != nullptr ? system->GetDevice() : nullptr;
    if (m_lineData != nullptr && device != nullptr) {
        qmgl::CSoundStreamResource* made = qmgl::CSoundStreamResource::CreateStreamFromMemory(
            device, &in, m_lineData, static_cast<uint32_t>(bytes), device->Allocator());
        if (made == nullptr) {
            in.Close();
            return;
        }
        if (m_streamSet != nullptr)
            qmgl::CSafeResource::Release(m_streamSet);
        m_streamSet = made;
    }
    in.Close();
    FreeImage();
}

}  // namespace Sound
