#include "game/photo_mode/menu/photo_mode_menu.h"

#include "game/camera/camera_manager.h"
#include "game/photo_mode/photo_mode_io.h"
#include "layout/photo/photo_mode_key_layout.h"
#include "layout/photo/photo_mode_setting_layout.h"
#include "system/milestone_report.h"

namespace Game::PhotoMode {
namespace {

constexpr const char* kCameraPagePane = "setting_camera";
constexpr const char* kGuideRootPane = "root";
constexpr const char* kCameraSlideIn = "setting_camera_FI";
constexpr const char* kCameraSlideOut = "setting_camera_FO";
constexpr const char* kNpcListPane = "list_npc";
constexpr const char* kNpcListSlideIn = "list_npc_FI";
constexpr const char* kNpcListSlideOut = "list_npc_FO";

// Texts written once at set-up: the camera page's row labels and the
// character pages' headings and placeholders.
struct FixedText {
    const char* pane;
    int32_t message;
};
constexpr FixedText kFixedTexts[] = {
    {"text_camera_00_00", 19000},      {"text_camera_01_00", 19001},      {"text_camera_02_00", 19003},
    {"text_camera_03_00", 19004},      {"text_camera_04_00", 19005},      {"text_camera_05_00", 19006},
    {"text_npc_head_00_00", 19014},    {"text_chara_00_00", 19011},       {"text_chara_00_01", 19020},
    {"text_chara_01_00", 19012},       {"text_chara_01_01", 19012},       {"text_chara_02_00", 19013},
    {"text_chara_02_01", 19016},       {"text_chara_00_00_list4", 19010}, {"text_chara_00_01_list4", 19016},
    {"text_chara_01_00_list4", 19011}, {"text_chara_01_01_list4", 19020}, {"text_chara_02_00_list4", 19012},
    {"text_chara_02_01_list4", 19012}, {"text_chara_03_00_list4", 19013}, {"text_chara_03_01_list4", 19016}};
// Numbered rows: "<format>" for rows 0..count-1.
struct FixedRowText {
    const char* format;
    int32_t count;
    int32_t message;
};
constexpr FixedRowText kFixedRowTexts[] = {
    {"text_npc_%02d_00", 5, 19016}, {"text_npc_%02d_01", 5, 19022}, {"text_npc_nocost_%02d_01", 8, 19022}};

}  // namespace

void PhotoModeMenu::Setup(Layout::PhotoModeSettingLayout* setting, Layout::PhotoModeKeyLayout* key,
                          PhotoModeFilter* filter, PhotoModeCharacters* characters)
{
    m_settingLayout = setting;
    m_keyLayout = key;
    BindMenuHandle(m_slideIn, setting);
    BindMenuHandle(m_slideOut, setting);
    m_guide.Setup(key);
    WriteFixedTexts();
    m_cameraPage.Setup(setting, filter, characters);
    m_characterPage.Setup(this, setting, characters);
    m_visible = 1;
    m_page = kCameraPage;
    m_toldPage = kNoPage;
    m_toldSubPage = kNotTold;
    SetSettingPane(kCameraPagePane, true);
    if (m_keyLayout != nullptr)
        m_keyLayout->GetHandle().SetPaneVisible(kGuideRootPane, true);
    PlayMenuAnimation(m_slideIn, kCameraSlideIn);
    m_deviceGuide = GetPhotoModeIo().HasInputDevice() ? 1 : 0;
    WriteGuide();
}

void PhotoModeMenu::WriteFixedTexts()
{
    if (m_settingLayout == nullptr)
        return;
    Layout::LayoutObject& panes = m_settingLayout->GetHandle();
    for (const FixedText& text : kFixedTexts)
        panes.SetMessageText(text.pane, text.message, false);
    for (const FixedRowText& rows : kFixedRowTexts) {
        for (int32_t row = 0; row < rows.count; ++row)
            panes.SetMessageText(FormatMenuName(rows.format, row).c_str(), rows.message, false);
    }
}

int32_t PhotoModeMenu::Update(float step)
{
    if (m_visible != 0) {
        const uint8_t device = GetPhotoModeIo().HasInputDevice() ? 1 : 0;
        if (device != m_deviceGuide) {
            m_deviceGuide = device;
            WriteGuide();
        }
    }
    int32_t result = kNothing;
    if (m_page == kCameraPage) {
        result = m_cameraPage.Update(step);
    } else if (m_page == kCharacterPages) {
        result = m_characterPage.Update(step);
        if (m_characterPage.TakeGuideRequest())
            WriteGuide();
    }
    ReportPage();
    return result;
}

// The page (and the character pages' sub-page) the menu came to, once a
// change: the sub-pages change from many places, the menu sees them all.
void PhotoModeMenu::ReportPage()
{
    const int32_t subPage = m_page == kCharacterPages ? m_characterPage.GetSubPage() : PhotoModeCharacterPage::kNoSubPage;
    if (m_page == m_toldPage && subPage == m_toldSubPage)
        return;
    m_toldPage = m_page;
    m_toldSubPage = subPage;
    if (m_page == kCameraPage)
        System::ReportMilestone("photo mode: camera page");
    else if (m_page == kCharacterPages)
        System::ReportMilestone("photo mode: character page, sub-page %d", static_cast<int>(subPage));
}

bool PhotoModeMenu::IsSliding() const { return m_slideIn.IsAnimationPlaying() || m_slideOut.IsAnimationPlaying(); }

bool PhotoModeMenu::SwitchPage(int32_t page)
{
    if (page == m_page || IsSliding())
        return false;
    const bool onNpcList = m_characterPage.GetSubPage() == PhotoModeCharacterPage::kNpcList;
    if (page == kCameraPage) {
        SetSettingPane(kCameraPagePane, true);
        PlayMenuAnimation(m_slideIn, kCameraSlideIn);
        if (onNpcList)
            PlayMenuAnimation(m_slideOut, kNpcListSlideOut);
        Camera::CameraManager::SetPhotoModeFrozen(false);
    } else if (page == kCharacterPages) {
        if (onNpcList) {
            SetSettingPane(kNpcListPane, true);
            PlayMenuAnimation(m_slideIn, kNpcListSlideIn);
        }
        PlayMenuAnimation(m_slideOut, kCameraSlideOut);
        // The photo camera ignores the pad while the character pages have it.
        Camera::CameraManager::SetPhotoModeFrozen(true);
    } else {
        return false;
    }
    m_page = page;
    WriteGuide();
    return true;
}

void PhotoModeMenu::SetVisible(bool visible)
{
    if (m_page == kCameraPage)
        SetSettingPane(kCameraPagePane, visible);
    else if (m_page == kCharacterPages && !m_characterPage.SetVisible(visible))
        return;
    if ((m_visible != 0) != visible)
        System::ReportMilestone(visible ? "photo mode: menu shown" : "photo mode: menu hidden");
    m_visible = visible ? 1 : 0;
    if (m_keyLayout != nullptr)
        m_keyLayout->GetHandle().SetPaneVisible(kGuideRootPane, visible);
}

void PhotoModeMenu::WriteGuide()
{
    if (m_page == kCameraPage)
        m_guide.WriteCameraPage(m_deviceGuide != 0);
    else if (m_page == kCharacterPages)
        m_guide.WriteCharacterPage(m_characterPage.GetSubPage(), m_characterPage.GetNpcCursor() == 0,
                                   m_deviceGuide != 0);
}

int32_t PhotoModeMenu::GetSelectedNpcSlot() const { return m_characterPage.GetSelectedNpcSlot(); }

int32_t PhotoModeMenu::GetSelectedPlayerSlot() const { return m_characterPage.GetSelectedPlayerSlot(); }

void PhotoModeMenu::Reset()
{
    m_cameraPage.Reset();
    m_characterPage.Reset();
}

void PhotoModeMenu::Destroy()
{
    // The parts forget their handles too, so that a later Reset or Update
    // reaches nothing of the released layouts.
    m_cameraPage.Destroy();
    m_characterPage.Destroy();
    m_guide.Destroy();
    ForgetMenuHandle(m_slideIn);
    ForgetMenuHandle(m_slideOut);
    m_settingLayout = nullptr;
    m_keyLayout = nullptr;
    m_page = kNoPage;
    m_visible = 0;
    m_toldPage = kNoPage;
    m_toldSubPage = kNotTold;
}

void PhotoModeMenu::SetSettingPane(const char* name, bool visible)
{
    if (m_settingLayout != nullptr)
        m_settingLayout->GetHandle().SetPaneVisible(name, visible);
}

}  // namespace Game::PhotoMode
