#include "system/allocation_failure.h"

namespace System {

void OnAllocationFailure()
{
}

}  // namespace System
