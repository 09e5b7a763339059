// Game::Photograph::PhotoInfo, the facts kept with every photograph, and
// Game::Photograph::ImageBuffer, the descriptor of one pixel buffer. Both
// are the album's own records (system/save/album_photo_record.h): a photo
// is saved into the album as it is kept here.
//
// PhotoInfo is also the per-photo record of the album header file, so its
// 80 bytes are a file layout: little-endian, every reserved byte written 0.
#pragma once
#include <cstddef>
#include <cstdint>

#include "system/save/album_photo_record.h"

namespace Game::Photograph {

using PhotoInfo = System::AlbumPhotoRecord;

// The album's name for the same record.
using PhotoRecord = PhotoInfo;

// Bytes of a record as copied between records: the last reserved word stays behind.
constexpr uint64_t kPhotoInfoCopyBytes = System::kAlbumRecordCopyBytes;

// Copies a record without its trailing reserved word (the target's stays 0).
void CopyPhotoInfo(const PhotoInfo& from, PhotoInfo* to);

// The state word of a descriptor.
constexpr int32_t kImageHeld = System::kPhotoImageHeld;
constexpr int32_t kImageFree = System::kPhotoImageFree;

using ImageBuffer = System::PhotoImageBuffer;

// A photo image: 576 x 400 texels of four 8-bit channels, rows top first, no gap.
constexpr int32_t kPhotoWidth = 576;
constexpr int32_t kPhotoHeight = 400;
constexpr int32_t kPhotoRowBytes = kPhotoWidth * 4;
constexpr int32_t kPhotoImageBytes = kPhotoRowBytes * kPhotoHeight;  // 921,600
static_assert(kPhotoImageBytes == System::kAlbumPhotoBytes, "a photo is one album photo item");
// The thumbnail buffer travels with each photo; nothing fills it.
constexpr int32_t kPhotoThumbnailBytes = 14400;
// The engine texture format of photo images (four 8-bit channels).
constexpr int32_t kPhotoFormat = 9;

}  // namespace Game::Photograph
