// What the album screens ask of the photograph manager above them: the
// photos of its memory ring (records and full-size images), and display
// textures made from an image. A texture is a handle the screen holds until
// it releases it; it is ready once its texture is made on the render side.
// Installed by the game at start-up (tests install their own); while it is
// not installed the ring is empty and no texture can be had.
//
// Thread rules: installed during start-up; read on the update thread.
#pragma once
#include <cstdint>

#include "system/save/album_photo_record.h"

namespace qmgl {
class CTexture;
}  // namespace qmgl

namespace Layout {

// A display texture a screen holds; only the installed services know it.
struct PhotoTextureHandle;

// Display kinds: one large view, or a cell of a page of small views.
constexpr uint8_t kPhotoDetailTexture = 0;
constexpr uint8_t kPhotoGridTexture = 1;

struct AlbumPhotoServices {
    // The manager's ring: how many photos it holds, and a ring slot's
    // record and image (null outside it).
    uint64_t (*photoCount)() = nullptr;
    const System::AlbumPhotoRecord* (*photoRecord)(uint64_t ring) = nullptr;
    const System::PhotoImageBuffer* (*photoImage)(uint64_t ring) = nullptr;
    // A texture of `kind` filled from `image`; null when none can be had.
    PhotoTextureHandle* (*acquireTexture)(const System::PhotoImageBuffer* image, uint8_t kind) = nullptr;
    // The texture once made, else null.
    qmgl::CTexture* (*textureOf)(const PhotoTextureHandle* handle) = nullptr;
    void (*releaseTexture)(PhotoTextureHandle* handle) = nullptr;
};

void SetAlbumPhotoServices(const AlbumPhotoServices& services);
const AlbumPhotoServices& GetAlbumPhotoServices();

uint64_t GetRingPhotoCount();                                      // 0
const System::AlbumPhotoRecord* GetRingPhotoRecord(uint64_t ring);  // null
const System::PhotoImageBuffer* GetRingPhotoImage(uint64_t ring);   // null
PhotoTextureHandle* AcquirePhotoTexture(const System::PhotoImageBuffer* image, uint8_t kind);  // null
// Null for a null handle or a texture not made yet.
qmgl::CTexture* GetPhotoTexture(const PhotoTextureHandle* handle);
bool IsPhotoTextureReady(const PhotoTextureHandle* handle);
// Releases *handle (null does nothing) and clears it.
void ReleasePhotoTexture(PhotoTextureHandle** handle);

}  // namespace Layout
