#include "layout/album/album_photo_source.h"

#include "layout/services/album_photo_services.h"
#include "layout/album/album_photo_rules.h"
#include "system/save/photo_save_data_manager.h"

namespace Layout {

using System::PhotoSaveDataManager;

int32_t GetAlbumPhotoCount()
{
    const PhotoSaveDataManager* album = PhotoSaveDataManager::GetInstance();
    return album != nullptr ? album->GetPhotoCount() : 0;
}

const System::AlbumPhotoRecord* FindAlbumPhoto(int32_t index)
{
    const PhotoSaveDataManager* album = PhotoSaveDataManager::GetInstance();
    return album != nullptr && index >= 0 ? album->GetPhoto(index) : nullptr;
}

int32_t GetMemoryPhotoCount()
{
    return static_cast<int32_t>(GetRingPhotoCount());
}

const System::AlbumPhotoRecord* FindMemoryPhoto(int32_t display)
{
    const int32_t ring = GetMemoryRingIndex(display, GetMemoryPhotoCount());
    return ring >= 0 ? GetRingPhotoRecord(static_cast<uint64_t>(ring)) : nullptr;
}

const System::PhotoImageBuffer* FindMemoryPhotoImage(int32_t display)
{
    const int32_t ring = GetMemoryRingIndex(display, GetMemoryPhotoCount());
    return ring >= 0 ? GetRingPhotoImage(static_cast<uint64_t>(ring)) : nullptr;
}

const System::AlbumPhotoRecord* FindTabPhoto(bool album, int32_t index)
{
    return album ? FindAlbumPhoto(index) : FindMemoryPhoto(index);
}

}  // namespace Layout
