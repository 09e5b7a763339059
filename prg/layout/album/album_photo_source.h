// Where the album page reads its photos: the photograph manager's ring for
// the memory tab (display index 0 is the newest photo) and the album
// manager's sorted record list for the album tab. Every lookup answers
// null (or 0) without the manager or outside its photos.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "game/photograph/photo_info.h"

namespace Layout {

int32_t GetAlbumPhotoCount();
const Game::Photograph::PhotoInfo* FindAlbumPhoto(int32_t index);
int32_t GetMemoryPhotoCount();
const Game::Photograph::PhotoInfo* FindMemoryPhoto(int32_t display);
// The full-size image of a memory photo by display index.
const Game::Photograph::ImageBuffer* FindMemoryPhotoImage(int32_t display);
// The record of `index` on a tab (0 memory, 1 album).
const Game::Photograph::PhotoInfo* FindTabPhoto(bool album, int32_t index);

}  // namespace Layout
