// The manager's pools, ring, deletion and display handles.
#include "game/photograph/photograph_manager.h"

#include <cstring>

#include "system/singleton_ptr.h"
#include "game/photograph/photograph_textures.h"
#include "qmgl/device/texture/texture.h"
#include "system/memory/arenas.h"
#include "system/resource/resource_setup_queue.h"

namespace Game::Photograph {
namespace {

// Alignments of the pools' blocks.
constexpr int32_t kRequestAlignment = 32;
constexpr int32_t kRecordAlignment = 16;
constexpr int32_t kBufferAlignment = 64;

}  // namespace

void CopyPhotoInfo(const PhotoInfo& from, PhotoInfo* to)
{
    std::memcpy(static_cast<void*>(to), &from, kPhotoInfoCopyBytes);
}

PhotographManager::PhotographManager()
    : m_requests(System::get_photo_allocator()),
      m_containers(System::get_photo_allocator()),
      m_handles(System::get_photo_allocator()),
      m_pixels(System::get_photo_allocator()),
      m_thumbnails(System::get_photo_allocator())
{
    CreatePools();
}

PhotographManager::~PhotographManager()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_requestQueue.clear();
        m_ring.clear();
        m_requests.Release();
        m_containers.Release();
        m_handles.Release();
        m_pixels.Release();
        m_thumbnails.Release();
    }
    if (m_textures != nullptr)
        qmgl::CSafeResource::Release(m_textures);
    m_textures = nullptr;
}

void PhotographManager::CreatePools()
{
    m_requests.Initialize(kEncodeRequestCount, kRequestAlignment);
    m_containers.Initialize(kPhotoContainerCount, kRecordAlignment);
    m_handles.Initialize(kTextureHandleCount, kRecordAlignment);
    m_pixels.Initialize(static_cast<int32_t>(kPhotoRingCapacity), kPhotoImageBytes, kBufferAlignment);
    m_thumbnails.Initialize(static_cast<int32_t>(kPhotoRingCapacity), kPhotoThumbnailBytes, kBufferAlignment);
    if (System::ResourceSetupQueue::GetInstance() == nullptr)
        return;
    PhotographTextureResource* textures = System::NewResource<PhotographTextureResource>(this);
    if (textures == nullptr)
        return;
    System::ResourceSetupQueue::PushGraphicsSetup(textures);
    m_textures = textures;  // the creation reference becomes the manager's
}

void PhotographManager::Initialize()
{
    System::SingletonPtr<PhotographManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    System::SingletonPtr<PhotographManager>::GetInstance();
}

PhotographManager* PhotographManager::GetInstance()
{
    return System::SingletonPtr<PhotographManager>::Holder().Peek();
}

bool PhotographManager::TexturesReady() const
{
    return m_textures != nullptr && m_textures->IsSetUp();
}

void PhotographManager::FreePhoto(PhotoDataContainer* photo)
{
    m_pixels.Free(photo->image.GetData());
    m_thumbnails.Free(photo->thumbnail.GetData());
    photo->image.SetState(kImageFree);
    photo->thumbnail.SetState(kImageFree);
    m_containers.Delete(photo);
}

uint64_t PhotographManager::GetPhotoCount()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_ring.size();
}

const PhotoInfo* PhotographManager::GetPhotoInfo(uint64_t index)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // An index past the ring answers null instead of reading past it.
    return index < m_ring.size() ? &m_ring[index]->info : nullptr;
}

bool PhotographManager::GetPhotoInfo(uint64_t index, PhotoInfo* out)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (out == nullptr || index >= m_ring.size())
        return false;
    *out = m_ring[index]->info;
    return true;
}

const ImageBuffer* PhotographManager::GetPhotoImage(uint64_t index)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return index < m_ring.size() ? &m_ring[index]->image : nullptr;
}

const ImageBuffer* PhotographManager::GetPhotoThumbnail(uint64_t index)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return index < m_ring.size() ? &m_ring[index]->thumbnail : nullptr;
}

void PhotographManager::DeletePhoto(uint64_t index)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // An index past the ring changes nothing.
    if (index >= m_ring.size())
        return;
    FreePhoto(m_ring[index]);
    m_ring.erase(index);
}

TextureContext* PhotographManager::AcquirePhotoTexture(const ImageBuffer* image, int32_t kind)
{
    const uint8_t displayKind = kind == kGridTexture ? kGridTexture : kDetailTexture;
    // Without a set-up queue a handle could never become ready, nor its resource go.
    if (System::ResourceSetupQueue::GetInstance() == nullptr)
        return nullptr;
    TextureContext* handle = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        handle = m_handles.New(this, nullptr);
    }
    if (handle == nullptr)
        return nullptr;
    DecodeTextureResource* resource = System::NewResource<DecodeTextureResource>(this, image, displayKind);
    if (resource == nullptr) {
        ReturnHandle(handle);
        return nullptr;
    }
    *handle = TextureContext(this, resource);
    System::ResourceSetupQueue::PushGraphicsSetup(resource);
    return handle;
}

void PhotographManager::ReturnHandle(TextureContext* handle)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_handles.Delete(handle);
}

qmgl::CTexture* PhotographManager::FillDisplayTexture(const ImageBuffer* image, uint8_t kind)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Only an image still held is copied: a recycled buffer may be refilled.
    if (!TexturesReady() || image == nullptr || !image->IsValid() || image->GetData() == nullptr ||
        image->GetSize() < kPhotoImageBytes)
        return nullptr;
    qmgl::CTexture* texture = m_textures->PopDisplay(kind);
    if (texture == nullptr)
        return nullptr;
    // The image covers every row: it goes into the texture in one copy, with
    // no staging texture read back and written again.
    if (!texture->WriteSubresource(0, image->GetData(), static_cast<uint32_t>(kPhotoRowBytes))) {
        m_textures->PushDisplay(kind, texture);
        return nullptr;
    }
    return texture;
}

void PhotographManager::ReturnDisplayTexture(uint8_t kind, qmgl::CTexture* texture)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (TexturesReady())
        m_textures->PushDisplay(kind, texture);
}

PhotoDropCounts PhotographManager::GetDropCounts()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_drops;
}

uint64_t PhotographManager::GetRequestCount()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_requestQueue.size();
}

int32_t PhotographManager::GetFreeCaptureTargetCount()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return TexturesReady() ? m_textures->FreeCaptures().count : 0;
}

int32_t PhotographManager::GetFreeRequestCount()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_requests.GetFreeCount();
}

int32_t PhotographManager::GetFreeHandleCount()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_handles.GetFreeCount();
}

int32_t PhotographManager::GetFreePixelBufferCount()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_pixels.GetFreeCount();
}

int32_t PhotographManager::GetFreeContainerCount()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_containers.GetFreeCount();
}

int32_t PhotographManager::GetFreeThumbnailCount()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_thumbnails.GetFreeCount();
}

void DeletePhoto(uint64_t index)
{
    if (PhotographManager* manager = PhotographManager::GetInstance())
        manager->DeletePhoto(index);
}

}  // namespace Game::Photograph

namespace Game {

void InitializePhotographManager()
{
    Photograph::PhotographManager::Initialize();
}

}  // namespace Game
