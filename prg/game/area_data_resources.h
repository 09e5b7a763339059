// The environment areas' data resources (XML area files: ".lad", ".wad",
// ".rad") as the load sets make them: data resources from (path,
// allocator), set up on the update thread. This build keeps no areas: the
// parse step lets the image go; the areas come with the environment code.
#pragma once
#include "system/file_backed_resource.h"

namespace Game {

// The parse step shared by the three kinds until the areas are read.
class AreaDataResource : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    using FileBackedResource<System::NonGraphicsResource>::FileBackedResource;
    void Parse() override
    {
        if (TakeImage())
            FreeImage();
    }
};

namespace LightArea {
class LightAreaDataResource final : public AreaDataResource {
public:
    using AreaDataResource::AreaDataResource;
};
}  // namespace LightArea

namespace WindArea {
class WindAreaDataResource final : public AreaDataResource {
public:
    using AreaDataResource::AreaDataResource;
};
}  // namespace WindArea

namespace RainArea {
class RainAreaDataResource final : public AreaDataResource {
public:
    using AreaDataResource::AreaDataResource;
};
}  // namespace RainArea

}  // namespace Game
