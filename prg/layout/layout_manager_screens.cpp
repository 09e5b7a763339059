// The layout manager's facades for scenes and menus: the common layouts,
// the menu background and the resets of the screen and of the message
// layouts.
#include "layout/services/layout_world_services.h"
#include "layout/finder/filament_layout.h"
#include "layout/common/layout_common_fade.h"
#include "layout/common/layout_common_loading.h"
#include "layout/common/layout_common_loading_simple.h"
#include "layout/common/layout_common_text.h"
#include "layout/common/layout_common_window.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/layout_manager.h"
#include "layout/ingame_window/layout_popup_tv.h"
#include "layout/survey/layout_survey_camera_tv.h"

namespace Layout {
namespace {

constexpr int32_t kMenuBackgroundKinds[] = {0, 10, 16};

// The survey camera layouts, released by ResetScreen.
constexpr int32_t kSurveyCameraKinds[] = {37, 38};

}  // namespace

void LayoutManager::CreateCommonLayouts()
{
    // Each is built once its kind is loaded; a kind not loaded yet is built
    // by its getter later.
    GetLayout<LayoutCommonFade>(LayoutCommonFade::kKind);
    GetLayout<LayoutCommonWindow>(LayoutCommonWindow::kKind);
    GetLayout<LayoutCommonLoading>(LayoutCommonLoading::kKind);
    GetLayout<LayoutCommonLoadingSimple>(LayoutCommonLoadingSimple::kKind);
}

void LayoutManager::SetMenuBackgroundVisible(bool visible)
{
    for (int32_t kind : kMenuBackgroundKinds)
        if (LayoutBase* layout = FindLayout(kind))
            layout->visibleFlag = visible;
}

void LayoutManager::ResetScreen()
{
    m_drawContextKind = 0;
    m_screenState = 0;
    m_stateWaitCount = 0;
    LayoutSurveCameraTV::SetNullTextVisible(true);
    for (int32_t kind : kSurveyCameraKinds)
        RequestUnload(kind);
}

void LayoutManager::ResetHudLayouts(bool toPlay)
{
    LayoutIngameWindow* window = GetIngameTextWindow();
    if (window != nullptr) {
        if (toPlay) {
            window->HidePicture();
            window->ResetFullText();
            window->ResetMessage();
            window->HideNextPlace();
            window->ResetSubtitle();
            window->ResetNotice();
            window->HidePlace();
        } else {
            window->ClosePicture();
            window->CloseFullText();
            window->CloseMessage();
            window->CloseNextPlace();
            window->CloseSubtitle();
            window->CloseNotice(true);
            window->ClosePlace();
        }
    }
    // Then, in this order, each skipped while it does not exist: the TV
    // pop-up (hidden or closed), the event layouts' holder (built if need
    // be: the under-word panel hidden, the in-game layout's draw state
    // cleared) and, towards play, the filament layout's alert reset.
    if (LayoutPopupTV* popup = GetLayout<LayoutPopupTV>(LayoutPopupTV::kKind)) {
        if (toPlay)
            popup->Hide();
        else
            popup->Close();
    }
    Layout::HideCaption();
    Layout::ResetIngameLayout();
    if (toPlay) {
        if (FilamentLayout* filaments = GetLayout<TV_FilamentLayout>(FilamentLayout::kKind))
            filaments->ResetAlert();
    }
    if (window != nullptr)
        window->ClearPendingCollection();
    if (LayoutCommonText* text = GetLayout<LayoutCommonText>(LayoutCommonText::kKind))
        text->ForceClose();
}

}  // namespace Layout
