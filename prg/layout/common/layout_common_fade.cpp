#include "layout/common/layout_common_fade.h"

#include "layout/resource/layout_data_resource.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "system/milestone_report.h"

namespace Layout {
namespace {

constexpr float kFullAlpha = 255.0f;

LayoutCommonFade* g_installedFade = nullptr;

}  // namespace

// The screen is covered once the cover stands whole and uncovered once that
// cover is gone, whether a fade-in ended or it was taken away at once; a
// cover that never stood whole is not told.
void LayoutCommonFade::ChangeState(int32_t state)
{
    if (state == kCovered && !m_toldCovered) {
        System::ReportMilestone("screen: covered");
        m_toldCovered = true;
    } else if (state == kIdle && m_toldCovered) {
        System::ReportMilestone("screen: uncovered");
        m_toldCovered = false;
    }
    m_state = state;
}

void LayoutCommonFade::HidePane(qmgl::scl::CPane* pane)
{
    if (pane == nullptr)
        return;
    pane->SetVisible(false);
    qmgl::scl::SetPaneAlpha(pane, 0);
}

void LayoutCommonFade::ShowActive(bool full)
{
    if (m_activePane == nullptr)
        return;
    m_activePane->SetVisible(true);
    if (full)
        qmgl::scl::SetPaneAlpha(m_activePane, 255);
}

void LayoutCommonFade::SetActiveAlpha(int32_t alpha)
{
    if (m_activePane != nullptr)
        qmgl::scl::SetPaneAlpha(m_activePane, static_cast<uint8_t>(alpha));
}

void LayoutCommonFade::StartFadeOutBlack(int32_t frames, int32_t priority)
{
    m_activePane = m_blackPane;
    m_colour = kBlack;
    HidePane(m_whitePane);
    drawPriority = priority;
    StartFadeOut(frames);
}

void LayoutCommonFade::StartFadeOutWhite(int32_t frames, int32_t priority)
{
    m_activePane = m_whitePane;
    m_colour = kWhite;
    HidePane(m_blackPane);
    drawPriority = priority;
    StartFadeOut(frames);
}

void LayoutCommonFade::StartFadeOut(int32_t frames)
{
    m_counter = 0;
    if (frames == 0 && m_delay == 0) {
        ShowActive(true);
        m_alpha = kFullAlpha;
        ChangeState(kCovered);
        return;
    }
    // The alpha stays: a cover that is partly up ramps on from there.
    m_duration = frames;
    ShowActive(false);
    ChangeState(kCovering);
}

void LayoutCommonFade::StartFadeIn(int32_t frames, int32_t priority)
{
    drawPriority = priority;
    m_duration = frames;
    m_counter = 0;
    ShowActive(false);
    ChangeState(kUncovering);
}

void LayoutCommonFade::Reset()
{
    ChangeState(kIdle);
    m_alpha = 0.0f;
    m_duration = 0;
    m_counter = 0;
    m_delay = 0;
    HidePane(m_blackPane);
    HidePane(m_whitePane);
    m_activePane = nullptr;
}

void LayoutCommonFade::Setup()
{
    ChangeState(kIdle);
    m_alpha = 0.0f;
    m_duration = 0;
    m_counter = 0;
    m_delay = 0;
    qmgl::scl::CLayout* layout = GetLayoutInstance() != nullptr ? GetLayoutInstance()->GetLayout() : nullptr;
    m_blackPane = layout != nullptr ? layout->FindPane("black_fade") : nullptr;
    m_whitePane = layout != nullptr ? layout->FindPane("white_fade") : nullptr;
    HidePane(m_blackPane);
    HidePane(m_whitePane);
}

void LayoutCommonFade::Cleanup()
{
    ChangeState(kIdle);
    m_blackPane = nullptr;
    m_whitePane = nullptr;
    m_activePane = nullptr;
}

void LayoutCommonFade::Update()
{
    if (m_state == kIdle)
        return;
    if (m_state == kCovering || m_state == kUncovering) {
        if (m_delay > 0) {
            --m_delay;
        } else {
            const bool covering = m_state == kCovering;
            if (m_counter < m_duration) {
                const float remaining = static_cast<float>(m_duration - m_counter);
                m_alpha = covering ? m_alpha + (kFullAlpha - m_alpha) / remaining : m_alpha - m_alpha / remaining;
                SetActiveAlpha(static_cast<int32_t>(m_alpha));
            } else if (covering) {
                SetActiveAlpha(255);
                m_alpha = kFullAlpha;
                ChangeState(kCovered);
            } else {
                HidePane(m_activePane);
                m_alpha = 0.0f;
                ChangeState(kIdle);
            }
            ++m_counter;
        }
    }
    // Also on the step that ends the uncovering.
    if (GetLayoutInstance() != nullptr)
        GetLayoutInstance()->AdvanceFrame();
}

void LayoutCommonFade::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state != kIdle && GetLayoutInstance() != nullptr)
        QueueInstance(frame, GetLayoutInstance());
}

LayoutCommonFade* GetCommonFade()
{
    if (g_installedFade != nullptr)
        return g_installedFade;
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutCommonFade>(LayoutCommonFade::kKind) : nullptr;
}

void SetCommonFade(LayoutCommonFade* fade) { g_installedFade = fade; }

}  // namespace Layout
