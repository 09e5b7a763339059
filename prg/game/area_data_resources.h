// The environment areas' data resources (XML area files: ".lad", ".wad",
// ".rad") as the load sets make them: data resources from (path,
// allocator), set up on the update thread. This build keeps no areas: the
// parse step lets the image go; the areas come with the environment code.
#pragma once
#include "system/pending_data_resource.h"

namespace Game {


namespace LightArea {
class LightAreaDataResource final : public System::PendingDataResource {
public:
    using PendingDataResource::PendingDataResource;
};
}  // namespace LightArea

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
