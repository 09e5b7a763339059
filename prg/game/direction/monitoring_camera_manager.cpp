#include "game/direction/monitoring_camera_manager.h"

#include "system/singleton_ptr.h"
#include "game/direction/direction_io.h"
#include "game/event2d/layout_handle.h"
#include "layout/common/layout_common_fade.h"
#include "layout/layout_manager.h"
#include "system/input/input_actions.h"

namespace Game::Direction {

MonitoringCameraManager* MonitoringCameraManager::GetInstance()
{
    return System::SingletonPtr<MonitoringCameraManager>::GetInstance();
}

void MonitoringCameraManager::Reset()
{
    m_active = 0;
    m_hold = 0;
    m_elapsed = 0.0f;
    m_state = kIdle;
    m_nextState = kIdle;
}

void MonitoringCameraManager::Update(float step)
{
    if (Layout::GetCommonFade() == nullptr)
        return;
    m_state = m_nextState;
    RunState(step);
}

void MonitoringCameraManager::RunState(float step)
{
    Layout::LayoutCommonFade* fade = Layout::GetCommonFade();
    Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
    switch (m_state) {
    case kIdle:
        if (m_active == 0)
            return;
        fade->StartFadeOutBlack(kFadeFrames, kFadeLayer);
        if (layouts != nullptr)
            layouts->RequestLoadSet(kViewScreenSet);
        Event2D::Event2D_Test::GetInstance()->HideUnderWordPanel();
        m_nextState = kCovering;
        return;
    case kCovering:
        if (fade->IsFading())
            return;
        System::Input::SetDirectionInputLock(true);
        m_nextState = kLoading;
        return;
    case kLoading:
        // Without a layout manager nothing can load: the view waits here.
        if (layouts != nullptr && layouts->IsSetLoaded(kViewScreenSet))
            m_nextState = kReady;
        return;
    case kRevealing:
        m_elapsed += step;
        if (!fade->IsFading())
            m_nextState = kShowing;
        return;
    case kShowing:
        m_elapsed += step;
        if (m_hold == 0 && GetDirectionIo().IsActionTriggered(kCloseAction)) {
            fade->StartFadeOutBlack(kFadeFrames, kFadeLayer);
            m_nextState = kHiding;
        }
        return;
    case kHiding:
        m_elapsed += step;
        if (!fade->IsFading())
            m_nextState = kHidden;
        return;
    case kRestoring:
        if (fade->IsFading())
            return;
        m_active = 0;
        m_nextState = kIdle;
        return;
    default:
        // 3 and 7 wait for the story event's hand-over.
        return;
    }
}

void MonitoringCameraManager::BeginView()
{
    if (m_state != kReady)
        return;
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
        fade->StartFadeIn(kFadeFrames, kFadeLayer);
    if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance())
        layouts->SetScreenState(kViewScreenState);
    m_nextState = kRevealing;
}

void MonitoringCameraManager::EndView()
{
    if (m_state != kHidden)
        return;
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
        fade->StartFadeIn(kFadeFrames, kFadeLayer);
    if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance()) {
        layouts->RequestUnloadSet(kViewScreenSet);
        layouts->SetScreenState(kNormalScreenState);
    }
    m_nextState = kRestoring;
}

}  // namespace Game::Direction
