#include <cstdio>

#include "layout/resource/layout_data_resource.h"
#include "layout/finder/main_finder_layout.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {
namespace {

// Room for a formatted instance name, terminator included.
constexpr int32_t kMarkerNameSize = 256;
// Instance numbers are two digits.
constexpr int32_t kMarkerInstanceLimit = 100;

}  // namespace

qmgl::scl::CPane* MainFinderLayout::CreateMarker(const char* templateName, int32_t firstIndex)
{
    return InstantiateMarker("target_parts", templateName, firstIndex);
}

qmgl::scl::CPane* MainFinderLayout::InstantiateMarker(const char* parentName, const char* templateName,
                                                      int32_t firstIndex)
{
    LayoutInstance* instance = GetLayoutInstance();
    qmgl::scl::CLayout* layout = instance != nullptr ? instance->GetLayout() : nullptr;
    if (layout == nullptr || templateName == nullptr || firstIndex < 0)
        return nullptr;
    qmgl::scl::CPane* parent = layout->FindPane(parentName);
    int32_t n = firstIndex;
    for (; n < kMarkerInstanceLimit; ++n) {
        char name[kMarkerNameSize];
        const int32_t written = std::snprintf(name, sizeof(name), "%02d_%s_RootNull", n, templateName);
        // A name that does not fit finds and clones nothing.
        if (written < 0 || written >= kMarkerNameSize)
            return nullptr;
        qmgl::scl::CPane* rootNull = layout->FindPane(name);
        if (rootNull == nullptr)
            break;
        if (rootNull->GetParent() == nullptr) {
            if (parent == nullptr || !parent->AddChild(rootNull, true))
                return nullptr;
            return instance->GetPartRoot(templateName, n);
        }
    }
    if (n >= kMarkerInstanceLimit)
        return nullptr;
    instance->ClonePart(templateName, parentName, n);
    return instance->GetPartRoot(templateName, n);
}

}  // namespace Layout
