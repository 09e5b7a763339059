#include "layout/common/common_background.h"

#include "layout/services/layout_world_services.h"
#include "layout/services/hud_player.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_kinds.h"
#include "layout/layout_manager.h"

namespace Layout {
namespace {

constexpr float kBackgroundSpeed = 1.0f;
constexpr int32_t kHiddenScreenState = 5;

}  // namespace

CommonBackground::~CommonBackground()
{
    m_mainHandle.Clear();
    m_lightHandle.Clear();
    m_dropHandle.Clear();
}

void CommonBackground::Setup()
{
    drawPriority = 6;
    m_state = kHidden;
    void* context = LayoutFrameContext();
    for (LayoutObject* handle : {&m_mainHandle, &m_lightHandle, &m_dropHandle})
        handle->Setup(GetLayoutInstance(), context, kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
    for (const char* pane : {"cmn_bg_light", "DROP_A", "DROP_B"})
        m_mainHandle.AddPane(pane);
}

void CommonBackground::Show(bool withCharacters)
{
    m_state = kEntering;
    m_shownFrames = 0;
    m_mainHandle.PlayAnimation("IN", kBackgroundSpeed, true);
    if (!withCharacters) {
        m_mainHandle.SetPaneVisible("chara_img_main", false);
        m_mainHandle.SetPaneVisible("chara_img_sub", false);
        return;
    }
    m_mainHandle.SetPaneVisible("chara_img_main", true);
    if (const Layout::HudPlayer* player = Layout::GetHudPlayer())
        m_mainHandle.BindChildLayout("chara_img_main", GetCharaImageMainKind(player->GetCharacterKind()), 0);
    if (int32_t portrait = -1; Layout::FindBuddyPortrait(&portrait)) {
        m_mainHandle.SetPaneVisible("chara_img_sub", true);
        m_mainHandle.BindChildLayout("chara_img_sub", GetCharaImageSubKind(portrait), 0);
    } else {
        m_mainHandle.SetPaneVisible("chara_img_sub", false);
    }
}

void CommonBackground::Hide()
{
    m_state = kLeaving;
    m_mainHandle.PlayAnimation("OUT", kBackgroundSpeed, true);
}

void CommonBackground::HideCharacters()
{
    if (m_state != kEntering && m_state != kShown && m_state != kCharactersEntering)
        return;
    m_state = kCharactersLeaving;
    m_mainHandle.PlayAnimation("CHARA_FO", kBackgroundSpeed, true);
}

void CommonBackground::ShowCharacters()
{
    if (m_state != kCharactersLeaving && m_state != kCharactersAway)
        return;
    m_state = kCharactersEntering;
    m_mainHandle.PlayAnimation("CHARA_FI", kBackgroundSpeed, true);
}

void CommonBackground::Update()
{
    if (m_state == kHidden)
        return;
    const bool ended = !m_mainHandle.IsAnimationPlaying();
    switch (m_state) {
    case kEntering:
        if (ended) {
            m_lightHandle.PlayAnimation("light_loop", kBackgroundSpeed, true);
            m_state = kShown;
        }
        break;
    case kShown:
    case kCharactersAway:
        if (m_shownFrames < kDropChangeSteps && ++m_shownFrames == kDropChangeSteps)
            m_dropHandle.PlayAnimation("drop_loop_b", kBackgroundSpeed, true);
        break;
    case kLeaving:
        if (ended)
            m_state = kHidden;
        break;
    case kCharactersLeaving:
        if (ended)
            m_state = kCharactersAway;
        break;
    case kCharactersEntering:
        if (ended)
            m_state = kShown;
        break;
    default:
        break;
    }
    if (GetLayoutInstance() != nullptr)
        GetLayoutInstance()->AdvanceFrame();
}

void CommonBackground::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state == kHidden)
        return;
    const LayoutManager* manager = LayoutManager::GetInstance();
    if (manager != nullptr && manager->GetScreenState() == kHiddenScreenState)
        return;
    QueueInstance(frame, GetLayoutInstance());
}

CommonBackground* GetCommonBackground()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<CommonBackground>(CommonBackground::kKind) : nullptr;
}

}  // namespace Layout
