// The pre-rendered movie of an inventory page (a ghost's, a watched one):
// the request fades the screen to black behind the loading indicator; the
// movie starts over hidden inventory layers once it is prepared and the
// screen is covered; when it has ended the screen fades in on the layers
// again.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Menu {

// Queues the movie, fades out to black and shows the loading indicator.
void RequestInventoryMovie(int32_t movieId);
// Once the movie is prepared and the fade covers the screen (or there is no
// fade): fades in, hides the indicator and the inventory layers and starts
// the movie. True when it started.
bool StartPreparedInventoryMovie(int32_t movieId);
// Once the movie is no longer active: fades in and shows the inventory
// layers. True when it has ended.
bool EndFinishedInventoryMovie();

}  // namespace Menu
