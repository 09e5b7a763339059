#include "sound/bgm/streamset_data_resource.h"

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmgl/sound/sound_stream_resource.h"
#include "sound/bgm/streamset_resource_manager.h"
#include "system/memory/arenas.h"

namespace Sound {
namespace {

uint32_t ReadLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
           (uint32_t{p[3]} << 24);
}

}  // namespace

uint64_t StreamsetHeaderLength(const uint8_t* bytes, uint64_t held)
{
    if (bytes == nullptr || held < kStreamsetHeaderSizeWord + 4)
        return 0;
    const uint64_t total = ReadLe32(bytes + kStreamsetTotalSizeWord);
    const uint64_t header = ReadLe32(bytes + kStreamsetHeaderSizeWord);
    // Only the first 32 bytes are ever read: a longer header (its stream
    // table) is not in memory and can never be built from it.
    if (header > kStreamsetHeaderBytes || header > held)
        return 0;
    // The total size names the whole file; the stream covers the bytes held.
    return total < held ? total : held;
}

StreamsetParse BuildStreamset(qmgl::CSoundDeviceResource* device, const uint8_t* bytes,
                              uint64_t held, const char* path, qmgl::IMemoryAllocator* allocator,
                              qmgl::CSoundStreamResource** out)
{
    *out = nullptr;
    // The stream covers only the bytes held, and a header beyond them is
    // refused for good instead of being read past the buffer.
    const uint64_t length = StreamsetHeaderLength(bytes, held);
    if (length == 0)
        return StreamsetParse::kRefused;
    qmgl::CByteArrayInputStream in;
    if (in.Open(bytes, 0, length))
        *out = qmgl::CSoundStreamResource::CreateStreamFromPath(device, &in, path, nullptr, allocator);
    in.Close();
    return *out != nullptr ? StreamsetParse::kBuilt : StreamsetParse::kRetry;
}

StreamsetDataResource::StreamsetDataResource(const char* path, qmgl::CSoundDeviceResource* device)
    : System::NonGraphicsResource(System::get_sound_safe_allocator()), m_device(device)
{
    Initialize(path, 0, kStreamsetHeaderBytes);
    if (m_device != nullptr)
        qmgl::CSafeResource::AddRef(m_device);
}

StreamsetDataResource::~StreamsetDataResource()
{
    if (qmgl::CSoundStreamResource* set = m_streamSet.exchange(nullptr, std::memory_order_acq_rel))
        qmgl::CSafeResource::Release(set);
    if (m_device != nullptr)
        qmgl::CSafeResource::Release(m_device);
    m_device = nullptr;
}

void StreamsetDataResource::Destroy()
{
    if (!StreamsetResourceManager::QueueDestroyOf(this))
        DestroyInPlace();
}

void StreamsetDataResource::DestroyInPlace()
{
    qmgl::IMemoryAllocator* arena = System::get_file_handle_allocator();
    this->~StreamsetDataResource();
    if (arena != nullptr)
        arena->Free(this);
}

bool StreamsetDataResource::CanBeDestroyed() const
{
    qmgl::CSoundStreamResource* set = GetStreamSet();
    if (set == nullptr)
        return true;
    qmgl::EnterReferenceCountLock();
    const int32_t count = set->GetReferenceCount();
    qmgl::LeaveReferenceCountLock();
    return count == 1;
}

StreamsetParse StreamsetDataResource::ParseStreamset()
{
    qmgl::CEngineContext* context = qmgl::GetEngineContext();
    if (context == nullptr || context->GetFileSystem() == nullptr) {
        FreeImage();
        return StreamsetParse::kRetry;
    }
    if (image == nullptr)
        return StreamsetParse::kRetry;
    // Bytes of a read that came up short are never trusted.
    if (!IsLoaded()) {
        FreeImage();
        return StreamsetParse::kRetry;
    }
    qmgl::CSoundStreamResource* made = nullptr;
    const StreamsetParse result =
        BuildStreamset(m_device, image, size, path, System::get_streamset_allocator(), &made);
    if (result == StreamsetParse::kRefused) {
        FreeImage();
        return result;
    }
    if (qmgl::CSoundStreamResource* old = m_streamSet.exchange(made, std::memory_order_acq_rel))
        qmgl::CSafeResource::Release(old);
    // Kept for the next attempt.
    if (made == nullptr)
        return StreamsetParse::kRetry;
    FreeImage();
    return StreamsetParse::kBuilt;
}

}  // namespace Sound
