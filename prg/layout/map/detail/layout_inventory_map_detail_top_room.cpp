// The top layout's room panel: the room under the cursor, its names and
// its picture, loaded on demand and bound once its resources are.
#include <cstdint>

#include "layout/map/inventory_map_manager.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_manager.h"
#include "layout/map/detail/detail_map_area.h"
#include "layout/map/detail/layout_inventory_map_detail_top.h"
#include "layout/map/detail/map_room_lookup.h"
#include "layout/message/msg_text_ids.h"
#include "layout/map/detail/room_picture_kinds.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/scl/layout.h"

namespace Layout {
namespace {

constexpr char kTopSpotNamePane[] = "SPOT_NAME";
constexpr char kRoomNamePane[] = "sfnt_spot_name";
constexpr char kPlaceNamePane[] = "sfnt_place_name";
constexpr char kPictureBasePane[] = "img_spot_dummy_base";
constexpr char kPicturePane[] = "R_img_spot_dummy";
constexpr char kPictureFramePane[] = "R_frame_spot";
constexpr const char* kTopArrowPanes[] = {"arrow_left", "arrow_right", "arrow_up", "arrow_down"};
// The fixed name of the maps that show a whole stage.
struct WholeStageName {
    int32_t stage;
    int32_t message;
};
constexpr WholeStageName kWholeStageNames[] = {{19, 1464}, {24, 1465}, {26, 1421}, {27, 1421}};
// A room is named once it is known.
constexpr int32_t kKnownRoom = 1;
// Pictures load counted, as the menus' other on-demand layouts.
constexpr bool kPictureLoadCounted = true;
constexpr int32_t kPictureSlot = 0;

LayoutManager* Manager() { return LayoutManager::GetInstance(); }
bool IsKindLoaded(int32_t kind) { return Manager() != nullptr && Manager()->IsLayoutLoaded(kind); }
bool IsManagerLoading() { return Manager() != nullptr && Manager()->IsLoading(); }
// A picture we let go may still be loaded with its unload queued: binding it
// then would leave the pane on a layout about to be freed.
bool IsKindUnloading(int32_t kind) { return Manager() != nullptr && Manager()->IsUnloadQueued(kind); }
void RequestKind(int32_t kind)
{
    if (Manager() != nullptr)
        Manager()->RequestLoad(kind, kPictureLoadCounted);
}
void ReleaseKind(int32_t kind)
{
    if (Manager() != nullptr)
        Manager()->RequestUnload(kind);
}

}  // namespace

void LayoutInventoryMapDetailTop::SetPicturePanesVisible(bool visible)
{
    m_spot.SetPaneVisible(kPictureBasePane, visible);
    m_spot.SetPaneVisible(kPicturePane, visible);
    m_spot.SetPaneVisible(kPictureFramePane, visible);
}

void LayoutInventoryMapDetailTop::DropPicture()
{
    if (m_pictureKind != -1)
        ReleaseKind(m_pictureKind);
    m_pictureState = kNoPicture;
    m_pictureKind = -1;
    m_bindPending = false;
}

void LayoutInventoryMapDetailTop::ShowRoom(int32_t code)
{
    m_spot.SetPaneVisible(kTopSpotNamePane, true);
    m_spot.SetMessageText(kRoomNamePane, Message::GetRoomNameTextId(code), false);
    m_spot.SetMessageText(kPlaceNamePane, Message::GetAreaNameTextId(code), false);
    const int32_t previous = m_pictureKind;
    const int32_t kind = GetRoomPictureKind(code);
    if (IsKindLoaded(kind) && !IsKindUnloading(kind)) {
        m_spot.BindChildLayout(kPicturePane, kind, kPictureSlot);
        m_pictureState = kBound;
        m_spot.SetPaneVisible(kPicturePane, true);
        if (previous != -1 && previous != kind)
            ReleaseKind(previous);
    } else {
        if (previous != -1)
            ReleaseKind(previous);
        if (IsManagerLoading() || IsKindUnloading(kind)) {
            m_pictureState = kDeferred;
        } else {
            RequestKind(kind);
            m_pictureState = kRequested;
        }
        m_spot.SetPaneVisible(kPicturePane, false);
    }
    m_pictureKind = kind;
    m_room = code;
}

int32_t LayoutInventoryMapDetailTop::FindCursorRoom(float planX, float planY, int32_t stage, int32_t area)
{
    RoomQuery& q = m_roomQuery;
    // A resting cursor over a resting plan stays over the same room.
    if (q.valid && q.cursorX == m_cursorX && q.cursorY == m_cursorY && q.planX == planX && q.planY == planY &&
        q.stage == stage && q.area == area)
        return q.room;
    const Map::FloorInfo record = GetShownAreaRecord();
    int32_t found = -1;
    // Without a plan no room lies under the cursor (the point would divide
    // by a scale of 0).
    if (m_roomLookup != nullptr && HasPlan(record)) {
        const float zoom = PlanScaleOf(record);
        const Math::Vector4 onMap{(m_cursorX - planX) / zoom, 0.0f, (m_cursorY - planY) / zoom, 1.0f};
        const Math::Vector4 world = Math::Vector4Transform(onMap, BuildMapToWorld(PlacementOf(record)));
        found = m_roomLookup->FindRoomOnArea(world, area);
    }
    q = RoomQuery{m_cursorX, m_cursorY, planX, planY, stage, area, found, true};
    return q.room;
}

int32_t LayoutInventoryMapDetailTop::UpdateRoomInfo(float planX, float planY, bool left, bool right, bool up,
                                                    bool down)
{
    const Map::MapManager* map = Map::InventoryMapManager::GetInstance();
    const int32_t stage = map->GetMapStageId();
    for (const WholeStageName& name : kWholeStageNames) {
        if (name.stage != stage)
            continue;
        m_spot.SetPaneVisible(kTopSpotNamePane, true);
        m_spot.SetPaneVisible(kPlaceNamePane, false);
        m_spot.SetPaneVisible(kPictureBasePane, false);
        m_spot.SetPaneVisible(kPicturePane, false);
        m_spot.SetPaneVisible(kPictureFramePane, false);
        m_spot.SetMessageText(kRoomNamePane, name.message, false);
        return -1;
    }
    m_spot.SetPaneVisible(kPlaceNamePane, true);
    m_spot.SetPaneVisible(kPictureBasePane, true);
    m_spot.SetPaneVisible(kPictureFramePane, true);
    m_planScrollX = planX;
    m_planScrollY = planY;

    const int32_t room = FindCursorRoom(planX, planY, stage, map->GetMapArea());
    if (room == -1 || map->IsPositionVisited(room) != kKnownRoom) {
        m_spot.SetPaneVisible(kTopSpotNamePane, false);
        m_room = -1;
        if (m_pictureKind != -1)
            DropPicture();
    } else if (room != m_room) {
        ShowRoom(room);
    }
    const bool shown[] = {left, right, up, down};
    for (int32_t i = 0; i < 4; ++i)
        m_arrows.SetPaneVisible(kTopArrowPanes[i], shown[i]);
    return m_room;
}

void LayoutInventoryMapDetailTop::UpdatePicture()
{
    if (m_pictureState == kRequested) {
        SetPicturePanesVisible(false);
        if (IsKindLoaded(m_pictureKind)) {
            m_spot.BindChildLayout(kPicturePane, m_pictureKind, kPictureSlot);
            m_bindPending = true;
        }
    } else if (m_pictureState == kDeferred) {
        SetPicturePanesVisible(false);
        if (!IsManagerLoading() && !IsKindUnloading(m_pictureKind)) {
            RequestKind(m_pictureKind);
            m_pictureState = kRequested;
        }
    }
    const LayoutInstance* instance = GetLayoutInstance();
    const qmgl::scl::CLayout* layout = instance != nullptr ? instance->GetLayout() : nullptr;
    if (m_bindPending && layout != nullptr && layout->AreResourcesBound()) {
        SetPicturePanesVisible(true);
        m_pictureState = kBound;
        m_bindPending = false;
    }
}

}  // namespace Layout
