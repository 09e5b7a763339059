#include "system/memory/allocation_failure.h"

namespace System {

void OnAllocationFailure()
{
}

}  // namespace System
