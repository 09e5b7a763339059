// The zone's data resources: route-search data ("_route.bin") and stage-area
// data (".sad", system/stage_area_data.h); the route reader comes with the
// route search.
#pragma once
#include "system/resource/pending_data_resource.h"
#include "system/stage_area_data.h"

namespace Game {

namespace RouteSearch {
class RouteSearchResource final : public System::PendingDataResource {
public:
    using PendingDataResource::PendingDataResource;
};
}  // namespace RouteSearch

}  // namespace Game
