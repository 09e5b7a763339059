// The environment areas' data resources (XML area files: ".lad", ".wad",
// ".rad") as the load sets make them: data resources from (path,
// allocator), set up on the update thread. The light and wind areas live
// in game/light_area_data.h and game/wind_area_data.h; the rain areas keep
// none yet: their parse step lets the image go.
#pragma once
#include "game/environment/light/light_area_data.h"
#include "game/environment/wind_area_data.h"
#include "system/resource/pending_data_resource.h"

namespace Game {


namespace RainArea {
class RainAreaDataResource final : public System::PendingDataResource {
public:
    using PendingDataResource::PendingDataResource;
};
}  // namespace RainArea

}  // namespace Game
