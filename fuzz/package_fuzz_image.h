// What the package fuzz targets share: the input handed to a package
// resource as a complete image in the engine allocator, as a loader leaves
// it, and an abort on a broken check.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "qmgl/core/memory_allocator.h"
#include "system/resource/file/file_data.h"

namespace fuzzsupport {

inline void CheckPackage(bool condition)
{
    if (!condition)
        std::abort();
}

inline void GivePackageImage(System::FileData* data, qmgl::IMemoryAllocator* allocator, const uint8_t* bytes,
                             size_t size)
{
    data->image = static_cast<uint8_t*>(allocator->AllocateAligned(size + 1, 16, &qmgl::kDefaultTag));
    CheckPackage(data->image != nullptr);
    if (size > 0)
        std::memcpy(data->image, bytes, size);
    data->imageAllocator = allocator;
    data->size = size;
    data->readResult.store(System::kFileReadComplete);
}

}  // namespace fuzzsupport
