#include "layout/map/detail/layout_inventory_map_detail.h"

#include <cmath>

#include "character/character_manager.h"
#include "layout/services/hud_player.h"
#include "layout/map/inventory_map_manager.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_draw_item.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "layout/map/detail/detail_map_area.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {
namespace {

constexpr char kPlanPane[] = "map_all";
constexpr char kMoveRangePane[] = "Null_move_range";
constexpr char kRoomsPane[] = "map_normal";
constexpr char kHighlightPane[] = "map_highlight";
constexpr char kDoorsPane[] = "map_door_all";
constexpr char kArrowsPane[] = "map_arrow_all";
// The plan panes are laid out for a plan scale of 1.5.
constexpr float kDetailLayoutScale = 1.5f;
// Radians per degree of the pane rotations.
constexpr float kDetailRadiansPerDegree = 0.017453292f;
// A door pane with its lock (child 1) and closed mark (child 2).
constexpr uint32_t kMarkedDoorChildCount = 3;
// Room index units of a location code.
constexpr int32_t kRoomUnit = 1000;

Map::MapManager* Cursor() { return Map::InventoryMapManager::GetInstance(); }

Math::Matrix44 RotationZDegrees(float degrees)
{
    const float a = degrees * kDetailRadiansPerDegree;
    Math::Matrix44 m = Math::IdentityMatrix();
    m.r[0] = {std::cos(a), std::sin(a), 0.0f, 0.0f};
    m.r[1] = {-std::sin(a), std::cos(a), 0.0f, 0.0f};
    return m;
}

// The pane's position in the layout, its world transform brought up to
// date first; its own translation at the root.
Math::Vector4 PanePositionInLayout(qmgl::scl::CPane* pane)
{
    if (pane->GetParent() == nullptr || pane->GetLayout() == nullptr)
        return pane->GetTranslation();
    pane->UpdateMatrixTree(nullptr, false);
    const Math::Matrix44* world = pane->GetWorldMatrix();
    return world != nullptr ? world->r[3] : pane->GetTranslation();
}

Math::Vector4 Flattened(const Math::Vector4& p) { return Math::Vector4{p.x, 0.0f, p.z, 1.0f}; }

}  // namespace

LayoutInventoryMapDetail::LayoutInventoryMapDetail(LayoutInstance* instance)
    : LayoutBase(instance), m_worldToMap(Math::IdentityMatrix())
{
}

void LayoutInventoryMapDetail::Setup()
{
    m_state = 0;
    m_scroll.x = 0.0f;
    m_scroll.y = 0.0f;
    m_worldToMap = Math::IdentityMatrix();
    drawPriority = kDrawLayer;
    m_handle.Setup(GetLayoutInstance(), LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
}

void LayoutInventoryMapDetail::Update()
{
    if (m_state != 0 && GetLayoutInstance() != nullptr)
        GetLayoutInstance()->AdvanceFrame();
}

void LayoutInventoryMapDetail::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state == 0 || GetLayoutInstance() == nullptr)
        return;
    LayoutDrawItem* item = GetLayoutInstance()->CreateDrawItem(frame);
    if (item == nullptr)
        return;
    item->mapOnly = true;
    QueueLayoutDrawItem(frame, item);
}

void LayoutInventoryMapDetail::ReadLimits()
{
    qmgl::scl::CPane* range = m_handle.FindPane(kMoveRangePane);
    if (range == nullptr)
        return;
    const Math::Vector4 at = PanePositionInLayout(range);
    SetDetailMapLimits(&m_scroll, at.x, at.y, range->GetWidth(), range->GetHeight(), m_scale);
}

void LayoutInventoryMapDetail::PlacePlan()
{
    m_handle.SetPanePositionInt(static_cast<int32_t>(m_scroll.x), static_cast<int32_t>(m_scroll.y), kPlanPane);
}

void LayoutInventoryMapDetail::Open(int32_t mode, int32_t* excessX, int32_t* excessY)
{
    m_state = 1;
    m_scroll.x = 0.0f;
    m_scroll.y = 0.0f;
    const Map::FloorInfo area = GetShownAreaRecord();
    m_scale = PlanScaleOf(area);
    ReadLimits();
    m_handle.SetPaneScale(kPlanPane, m_scale / kDetailLayoutScale, m_scale / kDetailLayoutScale);

    if (mode == kCentrePlayer || mode == kCentreMapPoint) {
        m_worldToMap = BuildWorldToMap(PlacementOf(area));
        Math::Vector4 at{0.0f, 0.0f, 0.0f, 1.0f};
        if (mode == kCentreMapPoint) {
            const float* p = Cursor()->FindMapPoint().position;
            at = Math::Vector4{p[0], p[1], p[2], p[3]};
        } else if (const Character::CharacterObject* player = Layout::GetHudPlayerCharacter()) {
            at = player->GetWorldMatrix().r[3];
        }
        const Math::Vector4 q = WorldToMapPoint(m_worldToMap, at);
        m_scroll.x = -(q.x * m_scale);
        m_scroll.y = -(q.z * m_scale);
    } else {
        const Math::Vector4 c = CurrentRoomCentre();
        m_scroll.x = -(c.x / kDetailLayoutScale);
        m_scroll.y = -(c.y / kDetailLayoutScale);
    }
    ClampDetailMapScroll(&m_scroll, excessX, excessY);
    PlacePlan();
    m_handle.SetPaneVisible(kHighlightPane, false);
    RefreshRooms();
    RefreshDoors();
    RefreshArrows();
}

Math::Vector4 LayoutInventoryMapDetail::CurrentRoomCentre()
{
    const Math::Vector4 none{0.0f, 0.0f, 0.0f, 1.0f};
    const qmgl::scl::CPane* plan = m_handle.FindPane(kPlanPane);
    const qmgl::scl::CPane* rooms = m_handle.FindPane(kRoomsPane);
    if (plan == nullptr || rooms == nullptr)
        return none;
    // A shown room without a pane centres like a missing plan: on (0, 0).
    const int32_t room = Cursor()->GetRoom();
    if (room < 0 || static_cast<uint32_t>(room) >= rooms->GetChildCount())
        return none;
    const Math::Vector4 t = rooms->GetTranslation();
    Math::Matrix44 m = RotationZDegrees(rooms->GetRotation().z);
    Math::Matrix44 move = Math::IdentityMatrix();
    move.r[3] = {t.x, t.y, t.z, 1.0f};
    m = Math::MatrixMultiply(m, move);
    m = Math::MatrixMultiply(m, RotationZDegrees(plan->GetRotation().z));
    const Math::Vector4 p = rooms->GetChild(static_cast<uint32_t>(room))->GetTranslation();
    const Math::Vector4 c = Math::Vector4Transform(Math::Vector4{p.x, p.y, p.z, 1.0f}, m);
    return Math::Vector4{c.x * m_scale, c.y * m_scale, c.z * m_scale, c.w * m_scale};
}

void LayoutInventoryMapDetail::Scroll(float dx, float dy)
{
    ScrollDetailMap(&m_scroll, dx, dy);
    PlacePlan();
}

void LayoutInventoryMapDetail::GetScrollState(float* x, float* y, bool* left, bool* right, bool* up,
                                              bool* down) const
{
    *x = m_scroll.x;
    *y = m_scroll.y;
    *left = m_scroll.maxX > m_scroll.x;
    *right = m_scroll.x > m_scroll.minX;
    *up = m_scroll.y > m_scroll.minY;
    *down = m_scroll.maxY > m_scroll.y;
}

void LayoutInventoryMapDetail::GetMapPointTarget(float* excessX, float* excessY, float* targetX,
                                                 float* targetY) const
{
    const float* p = Cursor()->FindMapPoint().position;
    const Math::Vector4 q = WorldToMapPoint(m_worldToMap, Flattened(Math::Vector4{p[0], p[1], p[2], p[3]}));
    *targetX = -(q.x * m_scale);
    if (*targetX > m_scroll.maxX) {
        *excessX = m_scroll.maxX - *targetX;
        *targetX = m_scroll.maxX;
    } else if (*targetX < m_scroll.minX) {
        *excessX = m_scroll.minX - *targetX;
        *targetX = m_scroll.minX;
    }
    *targetY = -(q.z * m_scale);
    if (*targetY < m_scroll.minY) {
        *excessY = m_scroll.minY - *targetY;
        *targetY = m_scroll.minY;
    } else if (*targetY > m_scroll.maxY) {
        *excessY = m_scroll.maxY - *targetY;
        *targetY = m_scroll.maxY;
    }
}

void LayoutInventoryMapDetail::SetHighlightRoom(int32_t locationCode)
{
    qmgl::scl::CPane* highlight = m_handle.FindPane(kHighlightPane);
    if (locationCode == -1 || Cursor()->IsPositionVisited(locationCode) == 0) {
        m_handle.SetPaneVisible(kHighlightPane, false);
        return;
    }
    m_handle.SetPaneVisible(kHighlightPane, true);
    if (highlight == nullptr)
        return;
    const uint32_t room = static_cast<uint32_t>(locationCode % kRoomUnit);
    for (uint32_t i = 0; i < highlight->GetChildCount(); ++i)
        highlight->GetChild(i)->SetVisible(i == room);
}

void LayoutInventoryMapDetail::RefreshRooms()
{
    qmgl::scl::CPane* rooms = m_handle.FindPane(kRoomsPane);
    qmgl::scl::CPane* highlight = m_handle.FindPane(kHighlightPane);
    if (rooms == nullptr || highlight == nullptr)
        return;
    for (uint32_t i = 0; i < rooms->GetChildCount(); ++i) {
        const bool known = Cursor()->IsRoomVisited(static_cast<int32_t>(i)) == 1;
        rooms->GetChild(i)->SetVisible(known);
        if (i < highlight->GetChildCount())
            highlight->GetChild(i)->SetVisible(known);
    }
}

void LayoutInventoryMapDetail::RefreshDoors()
{
    qmgl::scl::CPane* doors = m_handle.FindPane(kDoorsPane);
    if (doors == nullptr)
        return;
    for (uint32_t i = 0; i < doors->GetChildCount(); ++i) {
        Map::DoorInfo door{};
        Cursor()->GetDoor(&door, static_cast<int32_t>(i), 0, -1);
        qmgl::scl::CPane* pane = doors->GetChild(i);
        pane->SetVisible(door.discovered);
        if (pane->GetChildCount() == kMarkedDoorChildCount) {
            pane->GetChild(1)->SetVisible(door.locked);
            pane->GetChild(2)->SetVisible(!door.opened);
        }
    }
}

void LayoutInventoryMapDetail::RefreshArrows()
{
    qmgl::scl::CPane* arrows = m_handle.FindPane(kArrowsPane);
    if (arrows == nullptr)
        return;
    // The area's exit arrows are its map points: shown once discovered,
    // unless marked as blocked.
    for (uint32_t i = 0; i < arrows->GetChildCount(); ++i) {
        Map::PointInfo arrow{};
        Cursor()->GetPoint(&arrow, static_cast<int32_t>(i), 0, -1);
        arrows->GetChild(i)->SetVisible(arrow.discovered && !arrow.marked);
    }
}

LayoutInventoryMapDetail* GetInventoryMapDetail(int32_t kind)
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutInventoryMapDetail>(kind) : nullptr;
}

}  // namespace Layout
