// Whether a pane shows by its own flag, for layout tests.
#pragma once

#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_records.h"

namespace testsupport {

// The pane's own flag, whatever its ancestors show.
inline bool ShownItself(const qmgl::scl::CPane* pane)
{
    return pane != nullptr && (pane->GetFlags() & qmgl::scl::kPaneHidden) == 0;
}

}  // namespace testsupport
