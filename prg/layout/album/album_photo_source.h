// Where the album page reads its photos: the photograph manager's ring for
// the memory tab (display index 0 is the newest photo) and the album
// manager's sorted record list for the album tab. Every lookup answers
// null (or 0) without the manager or outside its photos.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "system/save/album_photo_record.h"

namespace Layout {

int32_t GetAlbumPhotoCount();
const System::AlbumPhotoRecord* FindAlbumPhoto(int32_t index);
int32_t GetMemoryPhotoCount();
const System::AlbumPhotoRecord* FindMemoryPhoto(int32_t display);
// The full-size image of a memory photo by display index.
const System::PhotoImageBuffer* FindMemoryPhotoImage(int32_t display);
// The record of `index` on a tab (0 memory, 1 album).
const System::AlbumPhotoRecord* FindTabPhoto(bool album, int32_t index);

}  // namespace Layout
