// Part instances built on the instance's own screen layout: the root-null
// first, then the template's clone, so that an instance exists (and is found
// again) even when its template is missing.
#include <cstdio>

#include "layout/resource/layout_data_resource.h"
#include "layout/object/layout_object.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {
namespace {

// Room for one formatted part-instance name, terminator included.
constexpr int32_t kPartNameSize = 256;

// "%02d_template_RootNull" into `out`; false when it does not fit whole, so
// that a long name finds and clones nothing instead of a cut-off one.
bool FormatPartRootName(char (&out)[kPartNameSize], const char* templateName, int32_t index)
{
    if (templateName == nullptr)
        return false;
    const int written = std::snprintf(out, sizeof(out), "%02d_%s_RootNull", index, templateName);
    return written >= 0 && written < kPartNameSize;
}

}  // namespace

void LayoutInstance::ClonePart(const char* templateName, const char* parent, int32_t index) const
{
    char rootName[kPartNameSize];
    if (m_layout == nullptr || !FormatPartRootName(rootName, templateName, index))
        return;
    if (m_layout->FindPane(rootName) != nullptr)
        return;
    qmgl::scl::CPane* parentPane = parent != nullptr ? m_layout->FindPane(parent) : m_layout->GetRootPane();
    qmgl::scl::CPane* root = CreatePartRoot(m_layout, rootName, parentPane);
    if (root == nullptr)
        return;
    const qmgl::scl::CPane* source = m_layout->FindPane(templateName);
    if (source == nullptr)
        return;
    if (qmgl::scl::CPane* clone = ClonePartTree(m_layout, source, index, true)) {
        m_layout->GrowPanes(1);
        root->AddChild(clone, true);
    }
}

qmgl::scl::CPane* LayoutInstance::GetPartRoot(const char* templateName, int32_t index) const
{
    char rootName[kPartNameSize];
    if (m_layout == nullptr || !FormatPartRootName(rootName, templateName, index))
        return nullptr;
    const qmgl::scl::CPane* root = m_layout->FindPane(rootName);
    return root != nullptr && root->GetChildCount() != 0 ? root->GetChild(0) : nullptr;
}

}  // namespace Layout
