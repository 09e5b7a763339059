#include "menu/inventory/camera_menus.h"

#include "game/finder/customize/finder_customize_manager.h"
#include "layout/inventory/layout_inventory_camera.h"
#include "layout/layout_manager.h"
#include "menu/menu_inside.h"

namespace Menu {
namespace {

using Game::Player::FinderCustomizeManager;

constexpr int32_t kCameraFilms = 5;
constexpr int32_t kCameraLenses = 12;
constexpr int32_t kCameraLensGroups = 3;
constexpr int32_t kLensesPerGroup = 4;
constexpr int32_t kCameraParts = 5;
constexpr int32_t kCameraFunctions = 4;
constexpr int32_t kLensSlotRows = 3;
constexpr int32_t kCamera2Mission = 1;
// Menu column: the tabs and their items.
constexpr int32_t kEquipTab = 0;
constexpr int32_t kLevelUpTab = 1;
constexpr int32_t kCameraTabCount = 2;
enum CameraMenuItem : int32_t { kItemFilm = 0, kItemLens = 1, kItemParts = 2 };
enum LevelUpItem : int32_t { kItemFunctions = 0, kItemLensEnhancement = 1 };

FinderCustomizeManager* Finder()
{
    return FinderCustomizeManager::GetInstance();
}

int32_t CameraMissionKind()
{
    const Layout::LayoutManager* manager = Layout::LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetMissionKind() : 0;
}

bool AnyPartOwned()
{
    for (int32_t part = 0; part < kCameraParts; ++part)
        if (Finder()->IsPartOwned(part))
            return true;
    return false;
}

}  // namespace

bool IsLensMenuAvailable() { return Layout::IsLensMenuAvailable(); }

int32_t CameraMenuBase::GetItemUnderCursor() const
{
    return GetSelectedValue(GetOrientation() == kInsidesAreColumns ? GetCursorX() : GetCursorY());
}

void CameraMenuBase::BuildSingleInside(int32_t orientation, int32_t capacity, const int32_t* values, int32_t count)
{
    CreateInsides(orientation, 1, false);
    InitInside(0, kInsideRemembers, capacity, 0, true);
    for (int32_t i = 0; i < count; ++i)
        AddItem(0, values[i]);
    if (count == 0)
        AddItem(0, kEmptyList);
}

// ---- the menu column ----

void MenuCameraList::BuildItems()
{
    const bool lens = IsLensMenuAvailable();
    CreateInsides(kInsidesAreColumns, kCameraTabCount, true);
    InitInside(kEquipTab, kInsideRemembers, 3, kItemFilm, true);
    AddItem(kEquipTab, kItemFilm);
    if (lens)
        AddItem(kEquipTab, kItemLens);
    if (AnyPartOwned())
        AddItem(kEquipTab, kItemParts);
    InitInside(kLevelUpTab, kInsideRemembers, 2, kItemFunctions, true);
    AddItem(kLevelUpTab, kItemFunctions);
    if (lens)
        AddItem(kLevelUpTab, kItemLensEnhancement);
}

void MenuCameraList::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    const int32_t item = GetItemUnderCursor();
    if (IsChanged() && item != kEmptyList) {
        if (IsMovedLeft() || IsMovedRight())
            m_handler->OnTabChanged(GetCursorX(), GetCursorY(), item);
        else
            m_handler->OnMenuCursorMoved(GetCursorY(), item);
    }
    if (IsDecided()) {
        SetLocked(false);
        if (item != kEmptyList)
            m_handler->OnMenuDecided(GetCursorX(), item);
    } else if (IsCancelled()) {
        SetLocked(true);
        m_handler->OnCancel();
    }
}

// ---- the six lists ----

void CameraListMenu::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    const int32_t item = GetItemUnderCursor();
    if (IsChanged() && item != kEmptyList)
        OnMoved(item);
    if (IsDecided()) {
        SetLocked(false);
        if (item != kEmptyList)
            OnDecided(item);
    } else if (IsCancelled()) {
        SetLocked(false);
        m_handler->OnCancel();
    }
}

void MenuCameraEquipFilm::BuildItems()
{
    int32_t films[kCameraFilms];
    int32_t count = 0;
    for (int32_t film = 0; film < kCameraFilms; ++film)
        if (Finder()->IsFilmAvailable(film))
            films[count++] = film;
    BuildSingleInside(kInsidesAreColumns, kCameraFilms, films, count);
}
void MenuCameraEquipFilm::OnMoved(int32_t /*item*/) { m_handler->OnFilmCursorMoved(GetCursorY()); }
void MenuCameraEquipFilm::OnDecided(int32_t item) { m_handler->OnFilmDecided(item, GetCursorY()); }

void MenuCameraEquipLensSlot::BuildItems()
{
    constexpr int32_t kRows[kLensSlotRows] = {0, 1, 2};
    BuildSingleInside(kInsidesAreColumns, kLensSlotRows, kRows, kLensSlotRows);
}
void MenuCameraEquipLensSlot::OnMoved(int32_t /*item*/) { m_handler->OnLensSlotCursorMoved(GetCursorY()); }
void MenuCameraEquipLensSlot::OnDecided(int32_t item) { m_handler->OnLensSlotDecided(item); }

void MenuCameraEquipLens::BuildItems()
{
    int32_t groups = 0;
    for (int32_t group = 0; group < kCameraLensGroups; ++group)
        for (int32_t i = 0; i < kLensesPerGroup; ++i)
            if (Finder()->IsLensOwned(group * kLensesPerGroup + i)) {
                ++groups;
                break;
            }
    if (groups == 0) {
        BuildSingleInside(kInsidesAreRows, 1, nullptr, 0);
        return;
    }
    CreateInsides(kInsidesAreRows, groups, false);
    int32_t row = 0;
    for (int32_t group = 0; group < kCameraLensGroups; ++group) {
        bool made = false;
        for (int32_t i = 0; i < kLensesPerGroup; ++i) {
            const int32_t lens = group * kLensesPerGroup + i;
            if (!Finder()->IsLensOwned(lens))
                continue;
            if (!made)
                made = InitInside(row, kInsideRemembers, kLensesPerGroup, lens, true);
            AddItem(row, lens);
        }
        if (made)
            ++row;
    }
}
void MenuCameraEquipLens::OnMoved(int32_t /*item*/) { m_handler->OnLensCursorMoved(GetCursorX(), GetCursorY()); }
void MenuCameraEquipLens::OnDecided(int32_t item) { m_handler->OnLensDecided(item); }

void MenuCameraEquipDevice::BuildItems()
{
    int32_t parts[kCameraParts];
    int32_t count = 0;
    for (int32_t part = 0; part < kCameraParts; ++part)
        if (Finder()->IsPartOwned(part))
            parts[count++] = part;
    BuildSingleInside(kInsidesAreRows, kCameraParts, parts, count);
}
void MenuCameraEquipDevice::OnMoved(int32_t /*item*/) { m_handler->OnPartCursorMoved(GetCursorX()); }
void MenuCameraEquipDevice::OnDecided(int32_t item) { m_handler->OnPartDecided(item); }

void MenuCameraEnhancementCamera::BuildItems()
{
    constexpr int32_t kFunctions[kCameraFunctions] = {0, 1, 2, 3};
    BuildSingleInside(kInsidesAreColumns, kCameraFunctions, kFunctions, kCameraFunctions);
}
void MenuCameraEnhancementCamera::OnMoved(int32_t /*item*/)
{
    m_handler->OnCameraFunctionCursorMoved(GetCursorY());
}
void MenuCameraEnhancementCamera::OnDecided(int32_t item)
{
    if (CameraMissionKind() == kCamera2Mission)
        m_handler->OnCamera2FunctionDecided(item);
    else
        m_handler->OnCameraFunctionDecided(item);
}

void MenuCameraEnhancementLens::BuildItems()
{
    int32_t lenses[kCameraLenses];
    int32_t count = 0;
    for (int32_t lens = 0; lens < kCameraLenses; ++lens) {
        if (!Finder()->IsLensOwned(lens))
            continue;
        lenses[count++] = lens;
        if (m_handler != nullptr)
            m_handler->AddLensEnhancementRow(lens);
    }
    BuildSingleInside(kInsidesAreColumns, kCameraLenses, lenses, count);
}
void MenuCameraEnhancementLens::OnMoved(int32_t /*item*/)
{
    m_handler->OnLensEnhancementCursorMoved(GetCursorY(), IsMovedUp(), IsWrappedY());
}
void MenuCameraEnhancementLens::OnDecided(int32_t item) { m_handler->OnLensEnhancementDecided(item); }

}  // namespace Menu
