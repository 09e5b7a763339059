// System::PendingDataResource: the parse step of the data resources whose
// content readers come with their own subsystems (route data, stage areas,
// sound layouts, message files): the resource is made from (path,
// allocator), loaded and set up like any other, and lets its image go.
#pragma once
#include "system/resource/file/file_backed_resource.h"

namespace System {

class PendingDataResource : public FileBackedResource<NonGraphicsResource> {
public:
    using FileBackedResource<NonGraphicsResource>::FileBackedResource;
    void Parse() override
    {
        if (TakeImage())
            FreeImage();
    }
};

}  // namespace System
