#include "game/direction/after_photo.h"

#include "game/direction/direction_io.h"
#include "game/direction/photo_event_data_manager.h"
#include "game/event2d/layout_handle.h"
#include "item/inventory/item_state.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "layout/common/layout_hint_picture.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/finder/layout_photo_rating.h"
#include "layout/ingame_window/layout_popup_tv.h"
#include "system/milestone_report.h"

namespace Game::Direction {
namespace {

// The button caption of a hint photograph: kind 4, text unchanged, also on
// the second list.
constexpr int32_t kHintCaptionKind = 4;

void ClosePopup()
{
    if (Layout::LayoutPopupTV* popup = Layout::GetPopupTV())
        popup->Close();
}

}  // namespace

bool AfterPhotoNormal::Update(float step)
{
    if (m_elapsed >= m_duration)
        return true;
    m_elapsed += step;
    return false;
}

bool AfterPhotoEvent::Step(int32_t g, float step, bool* finished)
{
    Layout::LayoutPhotoRating* rating = Layout::GetPhotoRating();
    switch (m_state) {
    case 0:
        ClosePopup();
        m_state = 2;
        return true;
    case 2:
        if (g != -1 && rating != nullptr) {
            Layout::GhostDataManager::MarkPhotographed(g);
            rating->ShowGhostName(g);
        }
        GetDirectionIo().PlaySound(kEventDirectionSound);
        m_timer = kNameCardTime;
        m_state = 3;
        return false;
    case 3:
        if (m_timer < 0.0f) {
            if (g != -1 && rating != nullptr)
                rating->HideGhostName();
            m_state = 4;
            return true;
        }
        m_timer -= step;
        return false;
    case 4:
        if (g != -1 && rating != nullptr && rating->IsShowing())
            return false;
        m_state = 5;
        return true;
    default:
        *finished = true;
        return false;
    }
}

bool AfterPhotoEvent::Update(float step)
{
    const int32_t g = PhotoEventDataManager::GetInstance()->FindEntry(m_eventId)->ghostIndex;
    bool finished = false;
    while (Step(g, step, &finished)) {
    }
    m_elapsed += step;
    return finished;
}

bool AfterPhotoHint::Step(bool* finished)
{
    Layout::LayoutHintPicture* picture = Layout::GetHintPicture();
    Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow();
    Event2D::LayoutHandle* layouts = Event2D::LayoutHandle::GetInstance();
    const HintRecord& h = *m_record;
    switch (m_state) {
    case 0:
        if (h.picture == kNoHintPicture) {
            m_state = 7;
            return true;
        }
        ClosePopup();
        m_state = 2;
        return true;
    case 2:
        if (picture != nullptr)
            picture->ShowPhoto(h.picture, false);
        System::ReportMilestone("after photo: hint %d shows picture %d", m_hintId, h.picture);
        GetDirectionIo().PlaySound(kHintDirectionSound);
        m_state = 3;
        return true;
    case 3:
        if (picture != nullptr && picture->IsBusy())
            return false;
        if (picture != nullptr)
            layouts->ShowUnderWordPanel(kHintCaptionKind, -1, 1);
        m_state = 4;
        return true;
    case 4:
        if (!GetDirectionIo().IsActionTriggered(kConfirmAction))
            return false;
        layouts->HideUnderWordPanel();
        m_state = 5;
        return true;
    case 5:
        if (h.message != -1) {
            if (window != nullptr) {
                window->SetSpeakerName(0);
                window->ShowMessage(h.message, false);
                System::ReportMilestone("after photo: hint %d opens message %d", m_hintId, h.message);
            }
            m_state = 6;
            return false;
        }
        m_state = 7;
        return true;
    case 6:
        if (window != nullptr && window->IsMessageOpen())
            return false;
        m_state = 7;
        return true;
    case 7:
        if (h.picture != kNoHintPicture) {
            if (picture != nullptr)
                picture->Hide();
            Baggage::BaggageManager::GetInstance()->SetCollectionObtained(h.picture, 1);
        }
        if (h.message != -1 && window != nullptr)
            window->CloseMessage();
        if (h.next == -1) {
            System::ReportMilestone("after photo: hint %d done", m_hintId);
            *finished = true;
            return false;
        }
        m_state = 0;
        m_hintId = h.next;
        m_record = FindHintRecord(m_hintId);
        return true;
    default:
        *finished = true;
        return false;
    }
}

bool AfterPhotoHint::Update(float step)
{
    bool finished = false;
    while (Step(&finished)) {
    }
    m_elapsed += step;
    return finished;
}

}  // namespace Game::Direction
