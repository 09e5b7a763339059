// Item::MakeSpiritualCameraWork: the work of one of the three camera item
// kinds (33-35) in a holder, from the allocator. This build makes the plain
// Finder camera work for each of them; the per-kind works come with the
// item creators.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace qmgl {
class IMemoryAllocator;
}

namespace Item {

class WorkHolder;

void MakeSpiritualCameraWork(WorkHolder* holder, qmgl::IMemoryAllocator* allocator, int32_t kind);

}  // namespace Item
