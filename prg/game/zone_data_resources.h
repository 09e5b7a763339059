// The zone's data resources: route-search data ("_route.bin") and stage-area
// data (".sad"); their readers come with the route search and the areas.
#pragma once
#include "system/pending_data_resource.h"

namespace Game {

namespace RouteSearch {
class RouteSearchResource final : public System::PendingDataResource {
public:
    using PendingDataResource::PendingDataResource;
};
}  // namespace RouteSearch

class StageAreaDataResource final : public System::PendingDataResource {
public:
    using PendingDataResource::PendingDataResource;
};

}  // namespace Game
