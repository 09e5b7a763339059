#include "layout/title/layout_title.h"

#include "layout/resource/layout_data_resource.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "character/option/option_manager.h"

namespace Layout {
namespace {

constexpr float kTitleSpeed = 1.0f;
// Seeking to the end of an animation.
constexpr float kAnimationEnd = 1.0f;
constexpr const char* kNormalPart = "menu_normal_png";
constexpr const char* kSelectedPart = "menu_select_prg";
constexpr const char* kItemParent = "menu_dummy";
constexpr const char* kNormalTextPane = "fnt_menu_new_00";
constexpr const char* kSelectedTextPane = "fnt_menu_new";
// The text texture of each item id.
constexpr const char* kItemTextures[LayoutTitle::kMaxItems] = {"fnt_menu_new", "fnt_menu_load", "fnt_menu_option",
                                                               "fnt_menu_artbook", "fnt_menu_exit"};
// Item x positions by text language; languages 4 and 5 use row 0's.
constexpr float kItemX[4][LayoutTitle::kMaxItems] = {
    {-97.0f, 254.5f, 569.5f, 866.16669f, 1180.5f},
    {-184.83330f, 197.5f, 555.5f, 916.16669f, 1282.5f},
    {-168.0f, 134.75f, 436.5f, 793.5f, 1198.5f},
    {-114.0f, 241.75f, 582.5f, 866.5f, 1182.05f},
};
constexpr uint16_t kTitleLanguageTraditionalChinese = 4;
constexpr uint16_t kTitleLastLanguage = 5;

}  // namespace

void LayoutTitle::Setup()
{
    m_state = kHidden;
    m_itemCount = 0;
    for (int32_t& id : m_itemIds)
        id = kNoItem;
    LayoutInstance* instance = GetLayoutInstance();
    m_base.Setup(instance, LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    m_prompt.Setup(instance, LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    for (int32_t i = 0; i < kMaxItems; ++i) {
        m_normal[i].Setup(instance, LayoutFrameContext(), kHandlePart, kNormalPart, kItemParent, i, nullptr, nullptr);
        m_selectedItems[i].Setup(instance, LayoutFrameContext(), kHandlePart, kSelectedPart, kItemParent, i, nullptr,
                                 nullptr);
    }
    m_base.SetPaneVisible(kNormalPart, false);
    m_base.SetPaneVisible(kSelectedPart, false);
}

void LayoutTitle::AddItem(int32_t id)
{
    if (m_itemCount < kMaxItems)
        m_itemIds[m_itemCount++] = id;
}

void LayoutTitle::ResetItems()
{
    m_itemCount = 0;
    for (int32_t& id : m_itemIds)
        id = kNoItem;
    m_state = kHidden;
}

void LayoutTitle::HideAllItems()
{
    for (int32_t i = 0; i < kMaxItems; ++i) {
        m_normal[i].SetVisible(false);
        m_selectedItems[i].SetVisible(false);
    }
}

void LayoutTitle::ShowPressStart()
{
    m_state = kPromptIn;
    m_base.PlayAnimation("BASE_IN", kTitleSpeed, true);
    m_prompt.PlayAnimation("START_FNT_IN", kTitleSpeed, true);
    HideAllItems();
    m_base.SetPaneVisible("R_fnt_press", false);
    m_base.SetPaneVisible("R_A_button", false);
    m_base.SetPaneVisible("Press_Any_Button", true);
}

void LayoutTitle::SkipPressStartIntro()
{
    if (m_state != kPromptIn)
        return;
    m_state = kPromptLoop;
    m_base.SeekAnimation("BASE_IN", kAnimationEnd);
    m_prompt.PlayAnimation("START_FNT_LOOP", kTitleSpeed, true);
}

void LayoutTitle::StartMenu(int32_t selected)
{
    m_selected = selected;
    m_state = kPromptOut;
    m_prompt.StopAnimation();
    m_base.PlayAnimation("BASE_START_OUT", kTitleSpeed, true);
    m_prompt.PlayAnimation("START_FNT_OUT", kTitleSpeed, true);
}

bool LayoutTitle::ItemX(int32_t position, float* x)
{
    uint16_t language = Menu::OptionManager::GetInstance()->GetTextLanguage();
    if (language > kTitleLastLanguage || position < 0 || position >= kMaxItems)
        return false;
    if (language >= kTitleLanguageTraditionalChinese)
        language = 0;
    *x = kItemX[language][position];
    return true;
}

void LayoutTitle::ShowMenu()
{
    m_state = kMenuIn;
    for (int32_t i = 0; i < m_itemCount; ++i) {
        const int32_t id = m_itemIds[i];
        const char* texture = id >= 0 && id < kMaxItems ? kItemTextures[id] : nullptr;
        float x = 0.0f;
        const bool placed = ItemX(i, &x);
        LayoutObject& normal = m_normal[i];
        normal.SetVisible(i != m_selected);
        normal.PlayAnimation("MENU_NORMAL_IN", kTitleSpeed, true);
        LayoutObject& selected = m_selectedItems[i];
        selected.SetVisible(i == m_selected);
        selected.PlayAnimation("MENU_SELECT_IN", kTitleSpeed, true);
        if (placed) {
            normal.SetPanePosition(x, 0.0f, nullptr);
            selected.SetPanePosition(x, 0.0f, nullptr);
        }
        if (texture != nullptr) {
            normal.SetPaneTexture(kNormalTextPane, texture, 0);
            selected.SetPaneTexture(kSelectedTextPane, texture, 0);
        }
    }
}

void LayoutTitle::SkipMenuIntro()
{
    if (m_state != kMenuIn)
        return;
    m_state = kMenuIdle;
    for (int32_t i = 0; i < m_itemCount; ++i)
        m_normal[i].SeekAnimation("MENU_NORMAL_IN", kAnimationEnd);
    if (m_selected >= 0 && m_selected < kMaxItems)
        m_selectedItems[m_selected].PlayAnimation("MENU_SELECT_LOOP", kTitleSpeed, true);
}

void LayoutTitle::SelectItem(int32_t position)
{
    for (int32_t i = 0; i < kMaxItems; ++i) {
        if (i == position) {
            m_normal[i].PlayAnimation("MENU_NORMAL_CHANGE", kTitleSpeed, true);
        } else {
            m_normal[i].StopAnimation();
            m_normal[i].SeekAnimation("MENU_NORMAL_IN", kAnimationEnd);
        }
        m_normal[i].SetVisible(true);
        m_selectedItems[i].SetVisible(false);
    }
    m_selected = position;
    m_state = kSelectionChange;
}

void LayoutTitle::HideMenu()
{
    m_state = kMenuOut;
    m_base.PlayAnimation("BASE_OUT", kTitleSpeed, true);
    for (int32_t i = 0; i < m_itemCount; ++i) {
        m_normal[i].PlayAnimation("MENU_NORMAL_OUT", kTitleSpeed, true);
        m_selectedItems[i].PlayAnimation("MENU_SELECT_OUT", kTitleSpeed, true);
    }
}

void LayoutTitle::BackToPressStart()
{
    m_state = kMenuBack;
    m_base.SeekAnimation("BASE_IN", kAnimationEnd);
    for (int32_t i = 0; i < m_itemCount; ++i) {
        m_normal[i].PlayAnimation("MENU_NORMAL_BACK", kTitleSpeed, true);
        m_selectedItems[i].PlayAnimation("MENU_SELECT_BACK", kTitleSpeed, true);
    }
}

bool LayoutTitle::IsBusy() const
{
    return m_state != kHidden && m_state != kPromptLoop && m_state != kMenuIdle && m_state != kSelectionChange;
}

void LayoutTitle::Update()
{
    LayoutInstance* instance = GetLayoutInstance();
    if (m_state == kHidden || instance == nullptr)
        return;
    const bool selectedValid = m_selected >= 0 && m_selected < kMaxItems;
    switch (m_state) {
    case kPromptIn:
        if (!m_prompt.IsAnimationPlaying()) {
            m_prompt.PlayAnimation("START_FNT_LOOP", kTitleSpeed, true);
            m_state = kPromptLoop;
        }
        break;
    case kPromptOut:
        if (!m_prompt.IsAnimationPlaying())
            ShowMenu();
        break;
    case kMenuIn:
        if (!m_normal[0].IsAnimationPlaying()) {
            if (selectedValid)
                m_selectedItems[m_selected].PlayAnimation("MENU_SELECT_LOOP", kTitleSpeed, true);
            m_state = kMenuIdle;
        }
        break;
    case kMenuOut:
        if (!m_normal[0].IsAnimationPlaying())
            m_state = kHidden;
        break;
    case kMenuBack:
        if (!m_selectedItems[0].IsAnimationPlaying()) {
            HideAllItems();
            m_prompt.PlayAnimation("START_FNT_IN", kTitleSpeed, true);
            m_state = kPromptIn;
        }
        break;
    case kSelectionChange:
        if (!selectedValid || !m_normal[m_selected].IsAnimationPlaying()) {
            for (int32_t i = 0; i < kMaxItems; ++i) {
                const bool chosen = i == m_selected;
                m_normal[i].SetVisible(!chosen);
                m_selectedItems[i].SetVisible(chosen);
                if (chosen)
                    m_selectedItems[i].PlayAnimation("MENU_SELECT_LOOP", kTitleSpeed, true);
                else
                    m_normal[i].SeekAnimation("MENU_NORMAL_IN", kAnimationEnd);
            }
            m_state = kMenuIdle;
        }
        break;
    default:
        break;
    }
    instance->AdvanceFrame();
}

void LayoutTitle::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state != kHidden)
        QueueInstance(frame, GetLayoutInstance());
}

LayoutTitle* GetLayoutTitle()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutTitle>(LayoutTitle::kKind) : nullptr;
}

}  // namespace Layout
