#include "layout/finder/pane_search.h"

#include <cstdio>

#include "qmgl/scl/pane/pane.h"

namespace Layout {
namespace {

// The instance prefix: two index digits.
constexpr int32_t kPaneInstancePrefixLength = 2;

// True when the formatted name fitted its buffer whole.
bool PaneNameFitted(int32_t written) { return written >= 0 && written < kPaneSearchNameSize; }

}  // namespace

qmgl::scl::CPane* FindChildPane(qmgl::scl::CPane* pane, const char* name)
{
    if (pane == nullptr || name == nullptr)
        return nullptr;
    if (pane->HasName(name))
        return pane;
    for (uint32_t i = 0; i < pane->GetChildCount(); ++i) {
        if (qmgl::scl::CPane* found = FindChildPane(pane->GetChild(i), name))
            return found;
    }
    return nullptr;
}

qmgl::scl::CPane* FindIndexedChildPane(qmgl::scl::CPane* pane, const char* name, int32_t index)
{
    if (pane == nullptr || name == nullptr)
        return nullptr;
    char full[kPaneSearchNameSize];
    // A name too long for the buffer finds nothing instead of a cut-off one.
    if (!PaneNameFitted(std::snprintf(full, sizeof(full), "%02d_%s", index, name)))
        return nullptr;
    return FindChildPane(pane, full);
}

qmgl::scl::CPane* FindPrefixedChildPane(qmgl::scl::CPane* pane, const char* name)
{
    if (pane == nullptr || name == nullptr || pane->GetName() == nullptr)
        return nullptr;
    const char* own = pane->GetName();
    // A root without two prefix characters is no part instance.
    if (own[0] == '\0' || own[1] == '\0')
        return nullptr;
    char full[kPaneSearchNameSize];
    if (!PaneNameFitted(std::snprintf(full, sizeof(full), "%.*s_%s", kPaneInstancePrefixLength, own, name)))
        return nullptr;
    return FindChildPane(pane, full);
}

}  // namespace Layout
