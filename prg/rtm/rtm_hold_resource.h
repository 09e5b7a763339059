// Swaps the counted resource a cutscene part holds: takes a reference to
// the new one (null holds nothing) and then lets the old one go, so that
// holding the same resource again never drops it to zero on the way.
//
// Thread rules: update thread; the counts use the engine's reference lock.
#pragma once
#include "qmgl/core/resource.h"

namespace Rtm {

template <class T>
void HoldRtmResource(T*& slot, T* resource)
{
    if (resource != nullptr)
        qmgl::CSafeResource::AddRef(resource);
    T* old = slot;
    slot = resource;
    if (old != nullptr)
        qmgl::CSafeResource::Release(old);
}

}  // namespace Rtm
