// Layout::DABLayoutLookup: the static GetLayout every art book layout class
// offers. It answers the object of the class's kind (key -1) from the
// layout manager, built on first request once the kind's layout group is
// loaded, and null before. An object installed with Install takes
// precedence (tools and tests that build the layout themselves).
//
// Thread rules: update thread only.
#pragma once

#include "layout/layout_manager.h"

namespace Layout {

template <class T>
class DABLayoutLookup {
public:
    static T* GetLayout()
    {
        if (s_installed != nullptr)
            return s_installed;
        LayoutManager* manager = LayoutManager::GetInstance();
        return manager != nullptr ? manager->GetLayout<T>(T::kKind) : nullptr;
    }
    // Null gives the lookup back to the manager.
    static void Install(T* layout) { s_installed = layout; }

private:
    static inline T* s_installed = nullptr;
};

}  // namespace Layout
