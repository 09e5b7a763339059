// The pane operations of a layout handle: subtree lookups from the start
// pane, the setters and queries on the pane found, and the record of the
// names not found (layout_lookup_misses.h).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "layout/resource/layout_data_resource.h"
#include "layout/object/layout_object.h"
#include "layout/object/layout_lookup_misses.h"
#include "layout/text/layout_text_rules.h"
#include "layout/object/pane_hit_test.h"
#include "layout/object/layout_look_up_report.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_records.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "qmgl/scl/text/text_style.h"

namespace Layout {
namespace {

using qmgl::scl::CPane;

// Pane kinds the handle tells apart.
constexpr uint8_t kPicturePaneKind = 1;
constexpr uint8_t kTextPaneKind = 2;
constexpr uint8_t kWindowPaneKind = 3;
constexpr int32_t kCornerCount = 4;
constexpr int32_t kTextModeOn = 1;   // the text style's mode values SetTextMode chooses between
constexpr int32_t kTextModeOff = 2;
constexpr float kDegreesPerRadian = 180.0f / 3.1415927f;

// Depth first, the start pane itself first, whole names.
CPane* SearchSubtree(CPane* pane, const char* name)
{
    if (pane->HasName(name))
        return pane;
    for (uint32_t i = 0; i < pane->GetChildCount(); ++i)
        if (CPane* found = SearchSubtree(pane->GetChild(i), name))
            return found;
    return nullptr;
}

uint32_t ColourWord(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16 | uint32_t{a} << 24;
}

std::vector<std::string>& LookupMisses()
{
    static std::vector<std::string> misses;
    return misses;
}

}  // namespace

void NoteLookupMiss(const char* what, const std::string& name)
{
    std::vector<std::string>& misses = LookupMisses();
    if (misses.size() >= kMostLookupMisses)
        return;
    std::string entry = std::string(what) + " " + name;
    if (std::find(misses.begin(), misses.end(), entry) == misses.end())
        misses.push_back(std::move(entry));
}

std::vector<std::string> TakeLookupMisses()
{
    std::vector<std::string> taken;
    taken.swap(LookupMisses());
    return taken;
}

CPane* LayoutObject::FindPane(const char* name) const
{
    CPane* start = StartPane();
    if (name == nullptr || start == nullptr)
        return nullptr;
    const std::string sought = LookupName(name);
    CPane* found = SearchSubtree(start, sought.c_str());
    if (found == nullptr)
        ReportLookUpFailed("pane", sought.c_str(), start);
    return found;
}

CPane* LayoutObject::GetRootPane() const
{
    switch (m_kind) {
    case kHandleLayout:
    case kHandleFollower:
    case kHandlePart:
    case kHandlePartFollower:
        return StartPane();
    default:
        return nullptr;
    }
}

void LayoutObject::SetVisible(bool visible)
{
    if (IsPart() && m_rootPane != nullptr)
        m_rootPane->SetVisible(visible);
}

bool LayoutObject::IsVisible() const
{
    return IsPart() && m_rootPane != nullptr && m_rootPane->IsVisibleInTree();
}

void LayoutObject::SetPaneVisible(const char* name, bool visible)
{
    if (CPane* pane = FindPane(name))
        pane->SetVisible(visible);
}

void LayoutObject::SetPaneChildVisible(const char* name, uint32_t child, bool visible)
{
    CPane* pane = FindPane(name);
    if (pane != nullptr && child < pane->GetChildCount())
        pane->GetChild(child)->SetVisible(visible);
}

bool LayoutObject::IsPaneVisible(const char* name) const
{
    const CPane* pane = FindPane(name);
    return pane != nullptr && pane->IsVisibleInTree();
}

void LayoutObject::SetPaneAlpha(const char* name, int32_t alpha)
{
    qmgl::scl::SetPaneAlpha(FindPane(name), static_cast<uint8_t>(alpha));
}

int32_t LayoutObject::GetPaneAlpha(const char* name) const
{
    CPane* pane = FindPane(name);
    const qmgl::scl::SRenderState* state = pane != nullptr ? pane->GetAlphaRecord(0) : nullptr;
    return state != nullptr ? state->alpha : 0;
}

void LayoutObject::SetPaneColor(const char* name, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    CPane* pane = FindPane(name);
    if (pane == nullptr || pane->GetKindCode() != kPicturePaneKind)
        return;
    for (int32_t corner = 0; corner < kCornerCount; ++corner)
        pane->SetVertexColor(corner, ColourWord(r, g, b, a));
}

void LayoutObject::SetTextColor(const char* name, uint8_t r, uint8_t g, uint8_t b)
{
    CPane* pane = FindPane(name);
    if (pane == nullptr || pane->GetKindCode() != kTextPaneKind)
        return;
    const TextColour colour = ToTextPaneColour(r, g, b);
    for (int32_t corner = 0; corner < kCornerCount; ++corner)
        pane->SetVertexColor(corner, ColourWord(colour.r, colour.g, colour.b, colour.a));
}

void LayoutObject::SetTextMode(const char* name, bool on)
{
    CPane* pane = FindPane(name);
    if (pane == nullptr || pane->GetKindCode() != kTextPaneKind)
        return;
    if (qmgl::scl::STextStyle* style = static_cast<qmgl::scl::CTextBoxPane*>(pane)->GetTextStyle(0))
        style->textMode = on ? kTextModeOn : kTextModeOff;
}

void LayoutObject::SetPaneSize(const char* name, int16_t width, int16_t height)
{
    if (CPane* pane = FindPane(name))
        pane->SetSize(width, height);
}

void LayoutObject::SetWindowPaneSize(const char* name, int16_t width, int16_t height)
{
    CPane* pane = FindPane(name);
    if (pane != nullptr && pane->GetKindCode() == kWindowPaneKind)
        pane->SetSize(width, height);
}

int32_t LayoutObject::GetPaneWidth(const char* name) const
{
    const CPane* pane = FindPane(name);
    return pane != nullptr ? static_cast<int32_t>(pane->GetWidth() * pane->GetScaleX()) : 0;
}

int32_t LayoutObject::GetPaneHeight(const char* name) const
{
    const CPane* pane = FindPane(name);
    return pane != nullptr ? static_cast<int32_t>(pane->GetHeight() * pane->GetScaleY()) : 0;
}

void LayoutObject::GetPanePosition(const char* name, int32_t* x, int32_t* y) const
{
    const CPane* pane = FindPane(name);
    if (pane == nullptr)
        return;
    const Math::Vector4 at = pane->GetTranslation();
    *x = static_cast<int32_t>(at.x);
    *y = static_cast<int32_t>(at.y);
}

void LayoutObject::SetPanePosition(float x, float y, const char* name)
{
    CPane* pane = name != nullptr ? FindPane(name) : IsPart() ? m_rootPane : nullptr;
    if (pane == nullptr)
        return;
    const float z = pane->GetTranslation().z;
    pane->SetTranslation(x, y, z);
    m_offset[0] = x;
    m_offset[1] = y;
    m_offset[2] = z;
    m_offset[3] = 1.0f;
}

void LayoutObject::SetPanePositionInt(int32_t x, int32_t y, const char* name)
{
    SetPanePosition(static_cast<float>(x), static_cast<float>(y), name);
}

void LayoutObject::SetPaneScale(const char* name, float x, float y)
{
    if (CPane* pane = FindPane(name))
        pane->SetScale(x, y);
}

void LayoutObject::ShiftPaneX(const char* name, float dx)
{
    if (CPane* pane = FindPane(name)) {
        const Math::Vector4 at = pane->GetTranslation();
        pane->SetTranslation(at.x + dx, at.y, at.z);
    }
}

void LayoutObject::SetPaneRotation(const char* name, float degrees)
{
    if (CPane* pane = FindPane(name))
        pane->SetRotation(0.0f, 0.0f, degrees);
}

void LayoutObject::SetPaneRotationRadians(const char* name, float radians)
{
    SetPaneRotation(name, radians * kDegreesPerRadian);
}

bool LayoutObject::IsPointInPane(const char* name, int32_t x, int32_t y)
{
    CPane* pane = FindPane(name);
    if (pane == nullptr || pane->GetLayout() == nullptr)
        return false;
    pane->UpdateMatrixTree(nullptr, false);
    const Math::Matrix44* world = pane->GetWorldMatrix();
    const Math::Vector4 at = pane->GetParent() != nullptr && world != nullptr ? world->r[3] : pane->GetTranslation();
    // Layout space reaches the screen through the layout's screen offset.
    const qmgl::scl::CLayout* layout = pane->GetLayout();
    Math::Matrix44 screen = Math::IdentityMatrix();
    screen.r[3].x = static_cast<float>(layout->GetScreenOffsetX());
    screen.r[3].y = static_cast<float>(layout->GetScreenOffsetY());
    const PaneRect rect{at.x, at.y, pane->GetWidth() * pane->GetScaleX() * 0.5f,
                        pane->GetHeight() * pane->GetScaleY() * 0.5f};
    return IsPointInPaneRect(screen, rect, x, y);
}

}  // namespace Layout
