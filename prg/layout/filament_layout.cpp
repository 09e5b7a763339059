#include "layout/filament_layout.h"

#include <cmath>

#include "game/event2d/layout_handle.h"

namespace Layout {
namespace {

FilamentLayout* g_filamentLayout = nullptr;

bool Differs(float a, float b)
{
    return std::fabs(a - b) > kFilamentPaneEpsilon;
}

}  // namespace

void FilamentLayout::SetAlert(bool on)
{
    Game::Event2D::Event2D_Test* holder = Game::Event2D::Event2D_Test::GetInstance();
    if (on) {
        m_alert = true;
        if (holder->GetCaptionKind() != kAlertCaption)
            holder->ShowUnderWordPanel(kAlertCaption, -1, 0);
        return;
    }
    if (holder->GetCaptionKind() == kAlertCaption)
        holder->HideUnderWordPanel();
    m_alert = false;
}

void FilamentParts::SetPosition(float x, float y)
{
    if (Differs(x, m_x) || Differs(y, m_y))
        m_x = x, m_y = y;
}

void FilamentParts::SetRotation(float radians)
{
    if (Differs(radians, m_rotation))
        m_rotation = radians;
}

void FilamentParts::SetScale(float sx, float sy)
{
    if (Differs(sx, m_sx) || Differs(sy, m_sy))
        m_sx = sx, m_sy = sy;
}

FilamentLayout* GetFilamentLayout()
{
    return g_filamentLayout;
}

void SetFilamentLayout(FilamentLayout* layout)
{
    g_filamentLayout = layout;
}

}  // namespace Layout
