#include "qmgl/scl/resource/layout_resource.h"

namespace qmgl::scl {

void CLayoutResource::Destroy()
{
    // A count of 1 while clearing: what Clear releases may drop dependents,
    // and those must not free the object under Clear's feet.
    SetReferenceCount(1);
    Clear();
    const int32_t dependents = m_dependentCount;
    SetReferenceCount(0);
    if (dependents == 0)
        Free();
}

int32_t CLayoutResource::ReleaseDependent()
{
    const int32_t remaining = --m_dependentCount;
    if (remaining == 0 && GetReferenceCount() == 0)
        Free();
    return remaining;
}

}  // namespace qmgl::scl
