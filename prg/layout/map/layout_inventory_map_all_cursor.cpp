// The overview's cursor: where it starts, how the pad moves it and the map
// scrolls under it, the glide of the automatic move, and the spot it
// selects.
#include <algorithm>
#include <cmath>

#include "layout/map/inventory_map_manager.h"
#include "layout/layout_manager.h"
#include "layout/map/layout_inventory_map_all.h"
#include "layout/map/map_all_tables.h"
#include "layout/map/map_state.h"
#include "layout/screen_data/map_all_data_manager.h"
#include "layout/layout_menu_services.h"
#include "qmgl/scl/pane/pane.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace Layout {
namespace {

// The scroll and cursor a reset starts from, before the shown location's
// spot is found.
constexpr float kMapAllResetScroll = 75.0f;
// Cursor steps per frame: full stick, and a held direction action.
constexpr float kMapAllStickStep = 15.0f;
constexpr float kMapAllActionStep = 7.0f;
// The cursor's reach; vertically, pushing further scrolls the map.
constexpr float kMapAllCursorMaxX = 645.0f;
constexpr float kMapAllCursorMaxY = 367.5f;
// Game actions of the held directions.
constexpr int32_t kMapAllActionUp = 9;
constexpr int32_t kMapAllActionDown = 10;
constexpr int32_t kMapAllActionLeft = 11;
constexpr int32_t kMapAllActionRight = 12;
constexpr int32_t kMapAllLeftStick = 0;
constexpr int32_t kMapAllSoundCursor = 384;
// From this mission on the blocked way is drawn on the map.
constexpr int32_t kMapAllBlockedMission = 14;

bool MapAllSpotOpen(int32_t spot) { return Map::IsRevealAll() || Map::GetAreaFlag(spot); }

bool MapAllActionHeld(const System::Input::PadEntry* pad, int32_t action)
{
    return System::Input::IsActionInMask(pad, action, System::Input::kQueryHeld);
}

int32_t MapAllTruncate(float value) { return static_cast<int32_t>(value); }

}  // namespace

void LayoutInventoryMapAll::PlaceCursorPane()
{
    m_main.SetPanePositionInt(MapAllTruncate(m_cursorX), MapAllTruncate(m_cursorY), "CURSOR_prg");
}

void LayoutInventoryMapAll::PlaceMapPane(float scroll)
{
    m_main.SetPanePosition(0.0f, std::clamp(scroll, 0.0f, kMaxScroll), "MAP_prg");
}

void LayoutInventoryMapAll::SetMapScroll(float y)
{
    m_main.SetPanePositionInt(0, MapAllTruncate(std::clamp(y, 0.0f, kMaxScroll)), "MAP_prg");
}

void LayoutInventoryMapAll::PlaceCursor(float x, float y, float scroll)
{
    m_cursorX = x;
    m_cursorY = y;
    m_scroll = scroll;
    PlaceMapPane(scroll);
    PlaceCursorPane();
}

void LayoutInventoryMapAll::ResetToCurrentLocation()
{
    m_scroll = kMapAllResetScroll;
    PlaceMapPane(m_scroll);
    m_cursorX = 0.0f;
    m_cursorY = 0.0f;
    PlaceCursorPane();
    for (int32_t i = 0; i < MapAllDataManager::kRecordCount; ++i)
        m_main.SetPaneVisible(MapAllDataManager::GetArea(i).markerPane, false);
    const int32_t here = FindSpotOfRoom(Map::InventoryMapManager::GetInstance()->GetLocationCode());
    if (here >= 0) {
        const MapAreaRecord& spot = MapAllDataManager::GetArea(here);
        m_main.SetPaneVisible(spot.markerPane, true);
        int32_t x = 0;
        int32_t y = 0;
        m_main.GetPanePosition(spot.regionPane, &x, &y);
        m_scroll = std::clamp(static_cast<float>(-y), 0.0f, kMaxScroll);
        PlaceMapPane(m_scroll);
        m_cursorX = static_cast<float>(x);
        m_cursorY = static_cast<float>(y) + m_scroll;
        PlaceCursorPane();
    }
    m_main.SetPaneVisible("SPOT_NAME", false);
    m_main.SetTextMode("sfnt_spot_name", false);
    ShowOpenMarks();
}

void LayoutInventoryMapAll::ShowOpenMarks()
{
    const bool revealAll = Map::IsRevealAll();
    for (int32_t i = 0; i < MapAllDataManager::kRecordCount; ++i) {
        const MapAreaRecord& spot = MapAllDataManager::GetArea(i);
        if (spot.spotPane != nullptr)
            m_main.SetPaneVisible(spot.spotPane, MapAllSpotOpen(i));
    }
    for (int32_t i = 0; i < kMapAllRouteCount; ++i) {
        const MapAllRoute& route = GetMapAllRoute(i);
        const bool visible = revealAll || (Map::GetAreaFlag(route.spotA) && Map::GetAreaFlag(route.spotB));
        m_main.SetPaneVisible(route.routePane, visible);
        for (const char* mark : {route.firstMark, route.secondMark})
            if (mark != nullptr)
                m_main.SetPaneVisible(mark, visible);
    }
    const LayoutManager* manager = LayoutManager::GetInstance();
    const int32_t mission = manager != nullptr ? manager->GetMissionId() : 0;
    m_main.SetPaneVisible("blocked_torai", revealAll || mission >= kMapAllBlockedMission);
}

void LayoutInventoryMapAll::UpdateSpotUnderCursor(bool playSe)
{
    const int32_t x = MapAllTruncate(m_cursorX);
    const int32_t y = MapAllTruncate(m_cursorY);
    int32_t candidate = -1;
    for (int32_t i = 0; i < MapAllDataManager::kRecordCount; ++i) {
        const MapAreaRecord& spot = MapAllDataManager::GetArea(i);
        const bool selected = m_main.IsPointInPane(spot.regionPane, x, y) && MapAllSpotOpen(i);
        m_main.SetPaneVisible(spot.highlightPane, selected);
        if (selected)
            candidate = i;
    }
    if (candidate == m_spot)
        return;
    m_spot = candidate;
    if (candidate < 0) {
        m_main.SetPaneVisible("SPOT_NAME", false);
        return;
    }
    const MapAreaRecord& spot = MapAllDataManager::GetArea(candidate);
    m_main.SetPaneVisible("SPOT_NAME", true);
    m_main.SetMessageText("sfnt_spot_name", spot.spotName, false);
    SetPicturePanesVisible(false);
    const int32_t previous = m_pictureKind;
    m_pictureKind = spot.spotPicture;
    LayoutMenuServices* services = GetLayoutMenuServices();
    if (services->IsLayoutLoaded(m_pictureKind)) {
        BindPicture();
    } else if (m_pictureKind != previous || !m_picturePending) {
        // The same picture still on its way is waited for: releasing it and
        // asking again would queue its load and its release together, and
        // the release, processed after the load, would leave it pending for
        // ever.
        if (previous != -1)
            services->RequestReleaseLayout(previous);
        services->RequestLoadLayout(m_pictureKind, false);
        m_picturePending = true;
    }
    if (playSe)
        services->PlaySe(kMapAllSoundCursor);
}

void LayoutInventoryMapAll::UpdateCursor()
{
    const qmgl::scl::CPane* cursor = m_main.FindPane("CURSOR_prg");
    if (cursor == nullptr || !cursor->IsVisibleInTree())
        return;
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    const System::Input::StickVector stick = System::Input::GetStickVector(pad, kMapAllLeftStick);
    float dx = 0.0f;
    float dy = 0.0f;
    if (stick.x != 0.0f || stick.y != 0.0f) {
        dx = kMapAllStickStep * stick.x;
        dy = kMapAllStickStep * stick.y;
    } else {
        if (MapAllActionHeld(pad, kMapAllActionLeft))
            dx = -kMapAllActionStep;
        else if (MapAllActionHeld(pad, kMapAllActionRight))
            dx = kMapAllActionStep;
        if (MapAllActionHeld(pad, kMapAllActionUp))
            dy = kMapAllActionStep;
        else if (MapAllActionHeld(pad, kMapAllActionDown))
            dy = -kMapAllActionStep;
    }
    MoveCursor(dx, dy);
}

void LayoutInventoryMapAll::MoveCursor(float dx, float dy)
{
    const float y0 = m_cursorY;
    m_cursorX += dx;
    m_cursorY += dy;
    if (std::fabs(m_cursorX) > kMapAllCursorMaxX)
        m_cursorX = std::clamp(m_cursorX, -kMapAllCursorMaxX, kMapAllCursorMaxX);
    if (std::fabs(m_cursorY) > kMapAllCursorMaxY) {
        m_scroll = std::clamp(m_scroll - (m_cursorY - y0), 0.0f, kMaxScroll);
        PlaceMapPane(m_scroll);
        m_cursorY = std::clamp(m_cursorY, -kMapAllCursorMaxY, kMapAllCursorMaxY);
    }
    PlaceCursorPane();
    UpdateSpotUnderCursor(true);
}

void LayoutInventoryMapAll::StepAutoMove()
{
    ++m_counter;
    if (m_counter >= kAutoMoveFrames) {
        m_state = kWaitAfterMove;
        m_counter = 0;
        return;
    }
    const float d = static_cast<float>(kAutoMoveFrames - m_counter);
    m_cursorX += (m_targetX - m_cursorX) / d;
    m_cursorY += (m_targetY - m_cursorY) / d;
    m_scroll += (m_targetScroll - m_scroll) / d;
    PlaceCursorPane();
    PlaceMapPane(m_scroll);
    UpdateSpotUnderCursor(false);
}

}  // namespace Layout
