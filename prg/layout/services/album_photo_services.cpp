#include "layout/services/album_photo_services.h"

namespace Layout {
namespace {

AlbumPhotoServices g_albumPhotoServices;

}  // namespace

void SetAlbumPhotoServices(const AlbumPhotoServices& services)
{
    g_albumPhotoServices = services;
}

const AlbumPhotoServices& GetAlbumPhotoServices()
{
    return g_albumPhotoServices;
}

uint64_t GetRingPhotoCount()
{
    return g_albumPhotoServices.photoCount != nullptr ? g_albumPhotoServices.photoCount() : 0;
}

const System::AlbumPhotoRecord* GetRingPhotoRecord(uint64_t ring)
{
    return g_albumPhotoServices.photoRecord != nullptr ? g_albumPhotoServices.photoRecord(ring) : nullptr;
}

const System::PhotoImageBuffer* GetRingPhotoImage(uint64_t ring)
{
    return g_albumPhotoServices.photoImage != nullptr ? g_albumPhotoServices.photoImage(ring) : nullptr;
}

PhotoTextureHandle* AcquirePhotoTexture(const System::PhotoImageBuffer* image, uint8_t kind)
{
    return g_albumPhotoServices.acquireTexture != nullptr ? g_albumPhotoServices.acquireTexture(image, kind)
                                                          : nullptr;
}

qmgl::CTexture* GetPhotoTexture(const PhotoTextureHandle* handle)
{
    return handle != nullptr && g_albumPhotoServices.textureOf != nullptr ? g_albumPhotoServices.textureOf(handle)
                                                                          : nullptr;
}

bool IsPhotoTextureReady(const PhotoTextureHandle* handle)
{
    return GetPhotoTexture(handle) != nullptr;
}

void ReleasePhotoTexture(PhotoTextureHandle** handle)
{
    if (handle == nullptr || *handle == nullptr)
        return;
    if (g_albumPhotoServices.releaseTexture != nullptr)
        g_albumPhotoServices.releaseTexture(*handle);
    *handle = nullptr;
}

}  // namespace Layout
