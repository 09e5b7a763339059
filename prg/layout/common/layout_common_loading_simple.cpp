#include "layout/common/layout_common_loading_simple.h"

#include "layout/resource/layout_data_resource.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"

namespace Layout {
namespace {

constexpr float kIndicatorSpeed = 1.0f;
constexpr const char* kIndicatorLeavePanes[] = {"R_load_base_ingame_00", "R_load_base_ingame",
                                                "R_fnt_load_ingame_00", "R_fnt_load_ingame"};
constexpr const char* kLoadingPattern = "R_fnt_load_ingame";
constexpr const char* kSavingPattern = "R_fnt_save_ingame";

}  // namespace

LayoutCommonLoadingSimple::~LayoutCommonLoadingSimple()
{
    m_mainHandle.Clear();
    m_leaveHandle.Clear();
}

void LayoutCommonLoadingSimple::Setup()
{
    drawPriority = 14;
    m_state = kHidden;
    m_shownFrames = 0;
    m_hideRequested = false;
    m_reshowPending = false;
    m_mainHandle.Setup(GetLayoutInstance(), LayoutFrameContext(), kHandleLayout, nullptr, nullptr, -1, nullptr,
                       nullptr);
    m_leaveHandle.CopyFrom(m_mainHandle);
    for (const char* pane : kIndicatorLeavePanes)
        m_leaveHandle.AddPane(pane);
    m_mainHandle.PrepareAnimation("LOADING_LOOP");
    m_mainHandle.PrepareAnimation("LOADING_IN");
    m_leaveHandle.PrepareAnimation("LOADING_OUT");
}

void LayoutCommonLoadingSimple::ShowStep(const char* pattern)
{
    m_state = kEntering;
    m_shownFrames = 0;
    m_hideRequested = false;
    m_mainHandle.SetPaneTexture("R_fnt_load_ingame_00", pattern, 0);
    m_mainHandle.SetPaneTexture("R_fnt_load_ingame", pattern, 0);
    m_mainHandle.PlayAnimation("LOADING_IN", kIndicatorSpeed, true);
    m_mainHandle.SetPaneAlpha("INGAME_LOADING", 255);
}

void LayoutCommonLoadingSimple::Leave()
{
    m_state = kLeaving;
    m_leaveHandle.PlayAnimation("LOADING_OUT", kIndicatorSpeed, true);
}

void LayoutCommonLoadingSimple::ShowLoading()
{
    if (m_state != kHidden && !m_loadingMode) {
        // The saving indicator is up: the loading one follows it.
        m_reshowPending = true;
        return;
    }
    m_loadingMode = true;
    ShowStep(kLoadingPattern);
}

void LayoutCommonLoadingSimple::ShowSaving()
{
    if (m_state != kHidden && m_loadingMode && !m_hideRequested)
        m_reshowPending = true;
    m_loadingMode = false;
    ShowStep(kSavingPattern);
}

void LayoutCommonLoadingSimple::Hide(bool immediately)
{
    if (immediately) {
        m_state = kHidden;
        m_reshowPending = false;
        return;
    }
    if (m_state == kHidden || m_state == kLeaving) {
        m_reshowPending = false;
        return;
    }
    if (m_shownFrames >= kMinimumShownSteps) {
        Leave();
        return;
    }
    if (!m_hideRequested)
        m_hideRequested = true;
    else
        m_reshowPending = false;
}

void LayoutCommonLoadingSimple::Update()
{
    if (m_state == kHidden)
        return;
    if (m_state == kEntering) {
        if (!m_mainHandle.IsAnimationPlaying()) {
            m_mainHandle.PlayAnimation("LOADING_LOOP", kIndicatorSpeed, true);
            m_state = kShown;
        }
    } else if (m_state == kShown) {
        ++m_shownFrames;
        if (m_hideRequested && m_shownFrames >= kMinimumShownSteps)
            Leave();
    } else if (m_state == kLeaving && !m_leaveHandle.IsAnimationPlaying()) {
        m_leaveHandle.StopAnimation();
        m_state = kHidden;
        if (m_reshowPending) {
            m_reshowPending = false;
            m_loadingMode = true;
            ShowStep(kLoadingPattern);
        }
    }
    if (GetLayoutInstance() != nullptr)
        GetLayoutInstance()->AdvanceFrame();
}

void LayoutCommonLoadingSimple::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state == kHidden || (m_loadingMode && !m_loadingDrawEnabled))
        return;
    QueueInstance(frame, GetLayoutInstance());
}

LayoutCommonLoadingSimple* GetCommonLoadingSimple()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutCommonLoadingSimple>(LayoutCommonLoadingSimple::kKind) : nullptr;
}

}  // namespace Layout
