// Collision::CollisionData: a stage's collision data (".cod"), built in place
// over its loaded file image, which the data resource keeps (the image is
// read into the set's allocator). This build locates no sections yet: the
// three section pointers keep the shared empty value, and the image is
// remembered for the collision code that comes later.
//
// System::FileDataResource<Collision::CollisionData> builds one at set-up;
// a second parse (a reload) frees the first object before building the next.
#pragma once
#include <cstdint>

#include "system/file_data_resource.h"

namespace Collision {

struct CollisionData {
    // The sections of the image; each starts as the shared empty value.
    const void* sections[3];
    const uint8_t* image;
    uint64_t size;

    CollisionData(const uint8_t* image, uint64_t size);
};

// The empty value every section starts from.
extern const uint8_t kEmptyCollisionSection[16];

}  // namespace Collision

namespace System {

template <>
void FileDataResource<Collision::CollisionData>::ParseProduct();
template <>
void FileDataResource<Collision::CollisionData>::DestroyProduct();
template <>
Collision::CollisionData* FileDataResource<Collision::CollisionData>::GetProduct() const;

}  // namespace System
