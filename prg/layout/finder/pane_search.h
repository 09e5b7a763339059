// Pane searches below a known pane, by name: the plain search, the search
// for a pane of part instance n ("%02d_name"), and the search inside a part
// instance from its root, whose name starts with the two index digits.
//
// Names are formatted with bounds: a name whose formatted form does not fit
// kPaneSearchNameSize bytes finds nothing.
//
// Thread rules: the layout's thread (the update thread).
#pragma once
#include <cstdint>

namespace qmgl::scl {
class CPane;
}

namespace Layout {

// Room for one formatted pane name, terminator included.
constexpr int32_t kPaneSearchNameSize = 256;

// The pane itself when its name is `name`, else the first match of a
// depth-first search of its children in order; null for a null pane.
qmgl::scl::CPane* FindChildPane(qmgl::scl::CPane* pane, const char* name);
// FindChildPane with "%02d_name".
qmgl::scl::CPane* FindIndexedChildPane(qmgl::scl::CPane* pane, const char* name, int32_t index);
// FindChildPane with the first two characters of the pane's own name, an
// underscore and `name`; null when the pane's name is shorter than two.
qmgl::scl::CPane* FindPrefixedChildPane(qmgl::scl::CPane* pane, const char* name);

}  // namespace Layout
