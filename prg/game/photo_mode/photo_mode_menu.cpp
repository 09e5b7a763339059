#include "game/photo_mode/photo_mode_menu.h"

#include "game/camera/camera_manager.h"
#include "layout/photo/photo_mode_key_layout.h"
#include "layout/photo/photo_mode_setting_layout.h"

namespace Game::PhotoMode {
namespace {

constexpr const char* kCameraPagePane = "setting_camera";
constexpr const char* kCharacterPagePane = "setting_chara";
constexpr const char* kGuideRootPane = "root";

}  // namespace

void PhotoModeMenu::Setup(Layout::PhotoModeSettingLayout* setting, Layout::PhotoModeKeyLayout* key,
                          PhotoModeFilter* filter, PhotoModeCharacters* characters)
{
    m_setting = setting;
    m_key = key;
    m_filter = filter;
    m_characters = characters;
    m_visible = true;
    m_page = kCameraPage;
    if (m_setting != nullptr)
        m_setting->GetHandle().SetPaneVisible(kCameraPagePane, true);
    if (m_key != nullptr)
        m_key->GetHandle().SetPaneVisible(kGuideRootPane, true);
}

int32_t PhotoModeMenu::Update(float /*step*/)
{
    ++updates;
    const int32_t result = nextResult;
    nextResult = kNothing;
    return result;
}

bool PhotoModeMenu::SwitchPage(int32_t page)
{
    if (page == m_page || sliding)
        return false;
    if (m_setting != nullptr)
        m_setting->GetHandle().SetPaneVisible(kCameraPagePane, page == kCameraPage);
    // The photo camera ignores the pad while the character pages have it.
    Camera::CameraManager::SetPhotoModeFrozen(page == kCharacterPages);
    m_page = page;
    return true;
}

void PhotoModeMenu::SetVisible(bool visible)
{
    if (m_setting != nullptr)
        m_setting->GetHandle().SetPaneVisible(m_page == kCharacterPages ? kCharacterPagePane : kCameraPagePane,
                                              visible);
    m_visible = visible;
    if (m_key != nullptr)
        m_key->GetHandle().SetPaneVisible(kGuideRootPane, visible);
}

void PhotoModeMenu::Reset() { ++resets; }

void PhotoModeMenu::Destroy()
{
    m_setting = nullptr;
    m_key = nullptr;
    m_filter = nullptr;
    m_characters = nullptr;
}

}  // namespace Game::PhotoMode
