// The post-effect requests of the photo-mode filter kinds, at the photo
// priority 2: kind 13 a damage-effect look (category 6), kinds 14 and 15 a
// light and a strong colour correction (category 1), kind 16 a night
// camera of CCTV noise (11), noise (3) and a colour correction (1). Every
// other kind has none, and these do nothing for it.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::PhotoMode {

// The photo filters' level in every category's request map.
constexpr int32_t kFilterPriority = 2;

// A colour correction's fields (the colour category's set).
struct PhotoColourBlock {
    float saturation;
    float brightness;
    float contrast;
    float contrastMedian;
    float blendColour[4];
    int32_t blendType;
};
// The colour correction at the photo priority.
void PostPhotoColour(const PhotoColourBlock& block);

// Kind 16 in the order CCTV noise, noise, colour.
void StartFilterRequests(int32_t kind);
// Kind 16 also hands the noise category back to the ghost-vision mode at
// once (priority 8, value 0) before its colour is cancelled.
void StopFilterRequests(int32_t kind);
// The colour request of kinds 14-16 again (the colour category takes its
// active request every frame).
void RenewFilterColour(int32_t kind);

}  // namespace Game::PhotoMode
