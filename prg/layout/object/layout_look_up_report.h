// The line a layout handle writes when a pane, group or animation it asks
// for by name is not in its layout; the layout is named by the pane the
// search started from (its root for a whole layout, the part's root else).
// The miss is also kept in the record of layout_lookup_misses.h.
#pragma once

namespace qmgl::scl {
class CPane;
}

namespace Layout {

// `kind`: "pane", "group" or "animation"; `start` may be null (the layout
// is not named then). Any thread; call only on a miss.
void ReportLookUpFailed(const char* kind, const char* name, const qmgl::scl::CPane* start);

}  // namespace Layout
