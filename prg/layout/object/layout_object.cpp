#include "layout/object/layout_object.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "layout/resource/layout_data_resource.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_group.h"

namespace Layout {
namespace {

using qmgl::scl::CLayout;
using qmgl::scl::CPane;
using qmgl::scl::CPaneGroup;

constexpr char kDummyPrefix[] = "dummy";
constexpr size_t kDummyPrefixLength = 5;
constexpr char kFollowerRootName[] = "root";
constexpr int16_t kPartRootSize = 4;        // the null pane that carries a part instance
constexpr float kTranslationEpsilon = 0.0011920929f;  // the runtime's own setter tolerance
constexpr int32_t kNullPaneKind = 0;

CLayout* LayoutOf(const LayoutInstance* instance)
{
    return instance != nullptr ? instance->GetLayout() : nullptr;
}

uint32_t CountSubtree(const CPane* pane)
{
    uint32_t count = 1;
    for (uint32_t i = 0; i < pane->GetChildCount(); ++i)
        count += CountSubtree(pane->GetChild(i));
    return count;
}

bool IsInSubtree(const CPane* pane, const CPane* top)
{
    for (; pane != nullptr; pane = pane->GetParent())
        if (pane == top)
            return true;
    return false;
}

// Template panes and their clones, in clone order.
using CloneMap = std::vector<std::pair<const CPane*, CPane*>>;

CPane* CloneOf(const CloneMap& map, const CPane* source)
{
    for (const auto& [from, to] : map)
        if (from == source)
            return to;
    return nullptr;
}

CPane* ClonePaneTree(CLayout* layout, const CPane* source, int32_t index, bool keepPlacement, CloneMap* map)
{
    CPane* clone = layout->ClonePane(MakePartName(index, source->GetName()).c_str(), source);
    if (clone == nullptr)
        return nullptr;
    map->emplace_back(source, clone);
    for (uint32_t i = 0; i < source->GetChildCount(); ++i) {
        const CPane* child = source->GetChild(i);
        CPane* childClone = ClonePaneTree(layout, child, index, keepPlacement, map);
        if (childClone == nullptr || !clone->AddChild(childClone, keepPlacement))
            continue;
        // Keeping placement under another parent may move the child: the
        // template's own translation stands.
        const Math::Vector4 want = child->GetTranslation();
        const Math::Vector4 got = childClone->GetTranslation();
        if (std::fabs(want.x - got.x) > kTranslationEpsilon || std::fabs(want.y - got.y) > kTranslationEpsilon ||
            std::fabs(want.z - got.z) > kTranslationEpsilon)
            childClone->SetTranslation(want.x, want.y, want.z);
    }
    return clone;
}

// The groups that exist before cloning and target the template's sub-tree.
std::vector<CPaneGroup*> GroupsOf(const CLayout* layout, const CPane* top)
{
    std::vector<CPaneGroup*> groups;
    for (uint32_t g = 0; g < layout->GetGroupCount(); ++g) {
        CPaneGroup* group = layout->GetGroup(g);
        for (uint32_t p = 0; p < group->GetPaneCount(); ++p)
            if (IsInSubtree(group->GetPane(p), top)) {
                groups.push_back(group);
                break;
            }
    }
    return groups;
}

void ClonePaneGroups(CLayout* layout, const std::vector<CPaneGroup*>& groups, const CloneMap& map, int32_t index)
{
    for (const CPaneGroup* source : groups) {
        CPaneGroup* clone = layout->CreateGroup(MakePartName(index, source->GetName()).c_str(), source->GetPaneCount());
        if (clone == nullptr)
            continue;
        for (uint32_t p = 0; p < source->GetPaneCount(); ++p)
            if (CPane* target = CloneOf(map, source->GetPane(p)))
                clone->AddPane(target);
    }
}

Math::Vector4 PositionInLayout(const CPane* pane)
{
    const Math::Matrix44* world = pane->GetWorldMatrix();
    if (pane->GetParent() != nullptr && world != nullptr)
        return world->r[3];
    return pane->GetTranslation();
}

void HideDummies(CPane* pane)
{
    for (uint32_t i = 0; i < pane->GetChildCount(); ++i) {
        CPane* child = pane->GetChild(i);
        HideDummies(child);
        if (std::strncmp(child->GetName(), kDummyPrefix, kDummyPrefixLength) == 0)
            child->SetVisible(false);
    }
}

}  // namespace

std::string MakePartName(int32_t index, const char* name)
{
    char prefix[16];
    std::snprintf(prefix, sizeof(prefix), "%02d_", index);
    return std::string(prefix) + (name != nullptr ? name : "");
}

CPane* CreatePartRoot(CLayout* layout, const char* name, CPane* parent)
{
    if (layout == nullptr || name == nullptr || parent == nullptr)
        return nullptr;
    layout->GrowPanes(1);
    CPane* root = layout->CreatePaneSized(name, kNullPaneKind, kPartRootSize, kPartRootSize, 1);
    if (root != nullptr)
        parent->AddChild(root, true);
    return root;
}

CPane* ClonePartTree(CLayout* layout, const CPane* source, int32_t index, bool keepPlacement)
{
    if (layout == nullptr || source == nullptr)
        return nullptr;
    const std::vector<CPaneGroup*> groups = GroupsOf(layout, source);
    // Room for the sub-tree's clones and their groups.
    layout->GrowPanes(CountSubtree(source));
    layout->GrowGroups(static_cast<uint32_t>(groups.size()));
    CloneMap map;
    CPane* top = ClonePaneTree(layout, source, index, keepPlacement, &map);
    ClonePaneGroups(layout, groups, map, index);
    return top;
}

void LayoutObject::Clear()
{
    std::string().swap(m_animationName);
    std::vector<std::string>().swap(m_paneNames);
}

std::string LayoutObject::LookupName(const char* name) const
{
    return IsPart() ? MakePartName(m_partIndex, name) : std::string(name);
}

CPane* LayoutObject::StartPane() const
{
    if (IsPart())
        return m_rootPane;
    CLayout* layout = LayoutOf(m_instance);
    return layout != nullptr ? layout->GetRootPane() : nullptr;
}

CPane* LayoutObject::FindLayoutPane(const char* name) const
{
    CLayout* layout = LayoutOf(m_instance);
    return layout != nullptr && name != nullptr ? layout->FindPane(name) : nullptr;
}

void LayoutObject::Setup(LayoutInstance* instance, const void* /*frameToken*/, int32_t kind, const char* nameA,
                         const char* nameB, int32_t index, const char* nameC, LayoutInstance* other)
{
    m_kind = kind == kHandlePartFree ? kHandlePart : kind;
    m_copied = false;
    m_animationName.clear();
    m_paneNames.clear();
    m_instance = instance;
    if (kind == kHandleFollower) {
        m_followerPane = FindLayoutPane(kFollowerRootName);
        if (other != nullptr && other->GetLayout() != nullptr && nameA != nullptr)
            m_anchorPane = other->GetLayout()->FindPane(nameA);
    } else if ((kind == kHandlePart || kind == kHandlePartFree) && nameA != nullptr) {
        m_partIndex = index;
        SetupPart(nameA, nameB, kind == kHandlePart);
    } else if (kind == kHandlePartFollower) {
        m_followerPane = FindLayoutPane(nameB);
        // Kind 4 with an anchor name needs the other instance; without it
        // the anchor stays unset instead of reading through null.
        if (nameA != nullptr && other != nullptr && other->GetLayout() != nullptr)
            m_anchorPane = other->GetLayout()->FindPane(nameA);
        m_partIndex = index;
        const bool built = FindLayoutPane(MakePartName(index, nameB).append("_RootNull").c_str()) != nullptr;
        SetupPart(nameB, nameC, true);
        if (!built && m_rootPane != nullptr && m_anchorPane != nullptr) {
            const Math::Vector4 at = PositionInLayout(m_anchorPane);
            m_rootPane->SetTranslation(at.x, at.y, at.z);
        }
    }
    HideDummyPanes();
}

void LayoutObject::SetupPart(const char* templateName, const char* parentName, bool keepPlacement)
{
    m_partTopPane = nullptr;
    const std::string rootName = MakePartName(m_partIndex, templateName).append("_RootNull");
    m_rootPane = FindLayoutPane(rootName.c_str());
    if (m_rootPane != nullptr) {
        m_partTopPane = m_rootPane->GetChildCount() != 0 ? m_rootPane->GetChild(0) : nullptr;
        return;
    }
    CLayout* layout = LayoutOf(m_instance);
    if (layout == nullptr || templateName == nullptr)
        return;
    CPane* source = layout->FindPane(templateName);
    CPane* parent = parentName != nullptr ? layout->FindPane(parentName) : layout->GetRootPane();
    if (source == nullptr || parent == nullptr)
        return;
    m_rootPane = CreatePartRoot(layout, rootName.c_str(), parent);
    if (m_rootPane == nullptr)
        return;
    m_partTopPane = ClonePartTree(layout, source, m_partIndex, keepPlacement);
    if (m_partTopPane != nullptr)
        m_rootPane->AddChild(m_partTopPane, true);
}

void LayoutObject::HideDummyPanes()
{
    if (CPane* start = StartPane())
        HideDummies(start);
}

void LayoutObject::CopyFrom(const LayoutObject& other)
{
    m_copied = true;
    m_kind = other.m_kind;
    m_instance = other.m_instance;
    m_animationName.clear();
    m_paneNames.clear();
    const bool part = m_kind == kHandlePart || m_kind == kHandlePartFollower;
    const bool follows = m_kind == kHandleFollower || m_kind == kHandlePartFollower;
    m_rootPane = part ? other.m_rootPane : nullptr;
    m_partTopPane = part ? other.m_partTopPane : nullptr;
    m_followerPane = follows ? other.m_followerPane : nullptr;
    if (m_kind != kHandleLayout)
        m_partIndex = other.m_partIndex;
    if (follows)
        m_anchorPane = other.m_anchorPane;
}

void LayoutObject::AddPane(const char* name)
{
    if (name != nullptr)
        m_paneNames.push_back(LookupName(name));
}

void LayoutObject::UpdateAnchor()
{
    CPane* moved = m_kind == kHandleFollower ? m_followerPane : m_kind == kHandlePartFollower ? m_rootPane : nullptr;
    CPane* shaped = m_kind == kHandleFollower ? m_followerPane : m_partTopPane;
    if (moved == nullptr || shaped == nullptr || m_anchorPane == nullptr)
        return;
    const Math::Vector4 at = PositionInLayout(m_anchorPane);
    moved->SetTranslation(at.x + m_offset[0], at.y + m_offset[1], at.z);
    shaped->SetScale(m_anchorPane->GetScaleX(), m_anchorPane->GetScaleY());
    const Math::Vector4& rotation = m_anchorPane->GetRotation();
    shaped->SetRotation(rotation.x, rotation.y, rotation.z);
    shaped->SetSize(m_anchorPane->GetWidth(), m_anchorPane->GetHeight());
    const uint32_t white = uint32_t{m_anchorPane->GetEffectiveAlpha()} << 24 | 0xFFFFFFu;
    for (int32_t corner = 0; corner < 4; ++corner)
        shaped->SetVertexColorTree(corner, white);
}

}  // namespace Layout
