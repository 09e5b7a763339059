// The hook that containers and creators over a named arena call when the
// arena answers null. It does nothing: the caller carries on with the null
// result, and a debugger can stop here to see who ran out.
#pragma once

namespace System {

void OnAllocationFailure();

}  // namespace System
