#include "layout/common/layout_common_loading.h"

#include "layout/resource/layout_data_resource.h"
#include "layout/layout_draw_item.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"

namespace Layout {
namespace {

constexpr float kPlaySpeed = 1.0f;
constexpr const char* kLoadingLeavePanes[] = {"R_wall",           "R_wall_00",        "R_light",
                                              "R_fnt_loading_01", "R_fnt_loading_00", "R_fnt_loading"};

LayoutCommonLoading* g_installedLoading = nullptr;

}  // namespace

LayoutCommonLoading::~LayoutCommonLoading()
{
    m_mainHandle.Clear();
    m_leaveHandle.Clear();
}

void LayoutCommonLoading::Setup()
{
    drawPriority = 12;
    m_state = kHidden;
    m_mainHandle.Setup(GetLayoutInstance(), LayoutFrameContext(), kHandleLayout, nullptr, nullptr, -1, nullptr,
                       nullptr);
    m_leaveHandle.CopyFrom(m_mainHandle);
    for (const char* pane : kLoadingLeavePanes)
        m_leaveHandle.AddPane(pane);
    m_setUp = true;
    m_mainHandle.PrepareAnimation("LOOP");
    m_mainHandle.PrepareAnimation("IN");
    m_leaveHandle.PrepareAnimation("OUT");
}

void LayoutCommonLoading::Show()
{
    if (!m_setUp)
        Setup();
    m_state = kEntering;
    m_mainHandle.PlayAnimation("IN", kPlaySpeed, true);
    m_mainHandle.SetPaneAlpha("ALL", 255);
}

void LayoutCommonLoading::Hide(bool immediately)
{
    if (immediately) {
        m_state = kHidden;
        return;
    }
    if (m_state == kEntering || m_state == kShown) {
        m_state = kLeaving;
        m_leaveHandle.PlayAnimation("OUT", kPlaySpeed, true);
    }
}

void LayoutCommonLoading::Update()
{
    if (m_state == kHidden)
        return;
    if (m_state == kEntering && !m_mainHandle.IsAnimationPlaying()) {
        m_mainHandle.PlayAnimation("LOOP", kPlaySpeed, true);
        m_state = kShown;
    } else if (m_state == kLeaving && !m_leaveHandle.IsAnimationPlaying()) {
        m_state = kHidden;
    }
    if (GetLayoutInstance() != nullptr)
        GetLayoutInstance()->AdvanceFrame();
}

void LayoutCommonLoading::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state != kHidden && GetLayoutInstance() != nullptr)
        QueueInstance(frame, GetLayoutInstance());
}

LayoutCommonLoading* GetCommonLoading()
{
    if (g_installedLoading != nullptr)
        return g_installedLoading;
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutCommonLoading>(LayoutCommonLoading::kKind) : nullptr;
}

void SetCommonLoading(LayoutCommonLoading* screen) { g_installedLoading = screen; }

}  // namespace Layout
