#include "support/content/template_layouts.h"

#include <utility>

#include "layout/layout_kinds.h"
#include "layout/resource/layout_paths.h"
#include "support/content/template_content.h"

namespace testsupport {
namespace {

constexpr int32_t kTextLanguageCount = 6;
constexpr int32_t kRootPaneKind = 0;

// `into` gains every pane of `from` it lacks (by name, at the same parent).
void MergePanes(PaneSpec* into, const PaneSpec& from)
{
    for (const PaneSpec& child : from.children) {
        bool merged = false;
        for (PaneSpec& have : into->children) {
            if (have.name == child.name) {
                MergePanes(&have, child);
                merged = true;
                break;
            }
        }
        if (!merged)
            into->children.push_back(child);
    }
}

void MergeAnimations(std::vector<AnimationSpec>* into, const std::vector<AnimationSpec>& from)
{
    for (const AnimationSpec& animation : from) {
        bool present = false;
        for (const AnimationSpec& have : *into)
            present = present || have.name == animation.name;
        if (!present)
            into->push_back(animation);
    }
}

}  // namespace

void TemplateLayouts::Add(const std::string& stem, const LayoutPackageSpec& spec)
{
    for (Entry& entry : m_entries) {
        if (entry.stem == stem) {
            MergePanes(&entry.spec.root, spec.root);
            MergeAnimations(&entry.spec.animations, spec.animations);
            return;
        }
    }
    m_entries.push_back({stem, spec});
}

void TemplateLayouts::AddKind(int32_t kind, const LayoutPackageSpec& spec)
{
    char stem[128];
    if (Layout::GetLayoutKindName(kind, stem, sizeof(stem)))
        Add(stem, spec);
}

void TemplateLayouts::AddParts(int32_t parent, const std::vector<PaneSpec>& parts,
                               const std::vector<AnimationSpec>& animations)
{
    const Layout::LayoutPartList* list = Layout::FindLayoutPartList(parent);
    for (int32_t i = 0; list != nullptr && i < list->count && i < static_cast<int32_t>(parts.size()); ++i)
        AddKind(list->parts[i], {parts[static_cast<size_t>(i)], {}, animations});
}

void TemplateLayouts::WriteAll(const TemplateContent& content) const
{
    for (int32_t language = 0; language < kTextLanguageCount; ++language) {
        const std::string folder = std::string("layout/") + Layout::GetLayoutLanguageFolder(language) + "/";
        for (const Entry& entry : m_entries)
            content.Write(folder + entry.stem + ".qscl", LayoutPackageBytes(entry.spec));
    }
}

PaneSpec TemplateScreenRoot(std::vector<PaneSpec> children)
{
    return MakeGroup("root", std::move(children), kRootPaneKind, 1280, 720);
}

}  // namespace testsupport
