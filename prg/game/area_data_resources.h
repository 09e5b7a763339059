// The environment areas' data resources (XML area files: ".lad", ".wad",
// ".rad") as the load sets make them: data resources from (path,
// allocator), set up on the update thread. The light areas live in
// game/light_area_data.h; the others keep no areas yet: their parse step
// lets the image go.
#pragma once
#include "game/light_area_data.h"
#include "system/pending_data_resource.h"

namespace Game {

namespace WindArea {
class WindAreaDataResource final : public System::PendingDataResource {
public:
    using PendingDataResource::PendingDataResource;
};
}  // namespace WindArea

namespace RainArea {
class RainAreaDataResource final : public System::PendingDataResource {
public:
    using PendingDataResource::PendingDataResource;
};
}  // namespace RainArea

}  // namespace Game
