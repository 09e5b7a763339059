// Hands bytes to a file-backed resource as a loader leaves them: the image
// (one byte longer, as with a terminator) in the given allocator, its size,
// and a complete read. For tests that run parse steps without a loader.
//
// Header-only, for the game's test program.
#pragma once
#include <cstring>
#include <vector>

#include "qmgl/core/memory_allocator.h"
#include "system/resource/file/file_data.h"

namespace testsupport {

inline void GiveImage(System::FileData* data, qmgl::IMemoryAllocator* allocator, const std::vector<uint8_t>& bytes)
{
    data->image = static_cast<uint8_t*>(allocator->AllocateAligned(bytes.size() + 1, 16, &qmgl::kDefaultTag));
    if (!bytes.empty())
        std::memcpy(data->image, bytes.data(), bytes.size());
    data->imageAllocator = allocator;
    data->size = bytes.size();
    data->readResult.store(System::kFileReadComplete);
}

}  // namespace testsupport
