#include "layout/album/album_photo_source.h"

#include "game/photograph/photograph_manager.h"
#include "layout/album/album_photo_rules.h"
#include "system/save/photo_save_data_manager.h"

namespace Layout {

using Game::Photograph::PhotographManager;
using System::PhotoSaveDataManager;

int32_t GetAlbumPhotoCount()
{
    const PhotoSaveDataManager* album = PhotoSaveDataManager::GetInstance();
    return album != nullptr ? album->GetPhotoCount() : 0;
}

const Game::Photograph::PhotoInfo* FindAlbumPhoto(int32_t index)
{
    const PhotoSaveDataManager* album = PhotoSaveDataManager::GetInstance();
    return album != nullptr && index >= 0 ? album->GetPhoto(index) : nullptr;
}

int32_t GetMemoryPhotoCount()
{
    PhotographManager* photos = PhotographManager::GetInstance();
    return photos != nullptr ? static_cast<int32_t>(photos->GetPhotoCount()) : 0;
}

const Game::Photograph::PhotoInfo* FindMemoryPhoto(int32_t display)
{
    PhotographManager* photos = PhotographManager::GetInstance();
    const int32_t ring = GetMemoryRingIndex(display, GetMemoryPhotoCount());
    return photos != nullptr && ring >= 0 ? photos->GetPhotoInfo(static_cast<uint64_t>(ring)) : nullptr;
}

const Game::Photograph::ImageBuffer* FindMemoryPhotoImage(int32_t display)
{
    PhotographManager* photos = PhotographManager::GetInstance();
    const int32_t ring = GetMemoryRingIndex(display, GetMemoryPhotoCount());
    return photos != nullptr && ring >= 0 ? photos->GetPhotoImage(static_cast<uint64_t>(ring)) : nullptr;
}

const Game::Photograph::PhotoInfo* FindTabPhoto(bool album, int32_t index)
{
    return album ? FindAlbumPhoto(index) : FindMemoryPhoto(index);
}

}  // namespace Layout
