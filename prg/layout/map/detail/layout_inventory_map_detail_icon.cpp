#include "layout/map/detail/layout_inventory_map_detail_icon.h"

#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "layout/services/layout_world_services.h"
#include "layout/services/hud_player.h"
#include "layout/map/inventory_map_manager.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_draw_item.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "layout/map/detail/detail_map_area.h"
#include "layout/map/map_state.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {
namespace {

constexpr char kIconPart[] = "Null_icon";
constexpr char kPointerPane[] = "map_hud";
constexpr char kSubPointerPane[] = "Null_sub_pointer";
constexpr const char* kHiddenIconPanes[] = {"sub_mapmn_grd_all", "map_sub_fg_place", "TextBox_00", "TextBox_01"};
constexpr const char* kIconKindPanes[] = {"icon_batsu", "icon_key"};
// Icons and the pointer are drawn at two thirds of their size.
constexpr float kIconScale = 2.0f / 3.0f;
// Radians per degree of the area rotation.
constexpr float kIconRadiansPerDegree = 0.017453292f;
// The float pi the pointer angle is turned into degrees with.
constexpr double kPointerPi = 3.1415927410125732;
// The joint whose third matrix row is the way the player faces.
constexpr int32_t kHeadingJoint = 1;
// Location code units of the stage and the map area.
constexpr int32_t kIconStageUnit = 100000;
constexpr int32_t kIconAreaUnit = 1000;

// Ry(R) x Scale(S) x MirrorX x Scale(zoom).
Math::Matrix44 BuildMapToScreen(const Map::FloorInfo& area, float zoom)
{
    Math::Matrix44 scale = Math::IdentityMatrix();
    const float s = area.scale * zoom;
    scale.r[0].x = -s;
    scale.r[1].y = s;
    scale.r[2].z = s;
    return Math::MatrixMultiply(Math::MatrixRotationY(area.rotation * kIconRadiansPerDegree), scale);
}

}  // namespace

DetailMapPlayerView ReadDetailMapPlayer()
{
    DetailMapPlayerView view;
    Layout::FindWorldZone(&view.zone);
    const Character::CharacterObject* player = Layout::GetHudPlayerCharacter();
    if (player == nullptr)
        return view;
    view.exists = true;
    view.roomCode = Layout::GetCharacterRoom(player);
    view.position = player->GetWorldMatrix().r[3];
    Math::Matrix44 joint;
    if (Character::ReadJointMatrix(Character::ModelOf(*player), kHeadingJoint, &joint)) {
        view.hasForward = true;
        view.forward = joint.r[2];
    }
    return view;
}

double PointerRotationDegrees(const Math::Vector4& forward, float areaRotation)
{
    const double fx = forward.x;
    const double fz = forward.z;
    const double length = std::sqrt(fx * fx + double{forward.y} * forward.y + fz * fz);
    // A zero vector faces +z.
    const double cosine = length > 0.0 ? fz / length : 1.0;
    double a = std::acos(std::clamp(cosine, -1.0, 1.0));
    // f.z x 0 - f.x x 1 < 0 turns the angle positive (towards +x).
    if (!(fz * 0.0 - fx * 1.0 < 0.0))
        a = -a;
    return a * 180.0 / kPointerPi + areaRotation;
}

LayoutInventoryMapDetailIcon::LayoutInventoryMapDetailIcon(LayoutInstance* instance)
    : LayoutBase(instance), m_mapToScreen(Math::IdentityMatrix()), m_screenToWorld(Math::IdentityMatrix())
{
    std::fill(std::begin(m_slotEntry), std::end(m_slotEntry), -1);
}

void LayoutInventoryMapDetailIcon::Setup()
{
    drawPriority = kDrawLayer;
    m_state = 0;
    std::fill(std::begin(m_slotEntry), std::end(m_slotEntry), -1);
    LayoutInstance* instance = GetLayoutInstance();
    void* context = LayoutFrameContext();
    m_main.Setup(instance, context, kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    for (const char* pane : kHiddenIconPanes)
        m_main.SetPaneVisible(pane, false);
    const Map::MapManager* map = Map::InventoryMapManager::GetInstance();
    int32_t slot = 0;
    // A ninth icon on the area gets no slot: nothing is written past the
    // last one.
    for (int32_t j = 0; j < Map::GetPinCount() && slot < kSlotCount; ++j) {
        const Map::MapPin pin = Map::GetPin(j);
        if (!map->IsSameFloor(Map::MapManager::FindMapPoint(pin.key)))
            continue;
        LayoutObject& handle = m_slots[slot];
        handle.Setup(instance, context, kHandlePart, kIconPart, nullptr, slot, nullptr, nullptr);
        handle.SetPaneScale(kIconPart, kIconScale, kIconScale);
        handle.SetPaneChildVisible(kIconPart, 0, false);
        handle.SetPaneChildVisible(kIconPart, 1, false);
        if (pin.value >= 0 && pin.value < static_cast<int32_t>(std::size(kIconKindPanes)))
            handle.SetPaneVisible(kIconKindPanes[pin.value], true);
        m_slotEntry[slot++] = j;
    }
    m_main.SetPaneVisible(kIconPart, false);
}

void LayoutInventoryMapDetailIcon::Open(const DetailMapPlayerView& player)
{
    m_state = 1;
    const Map::FloorInfo area = GetShownAreaRecord();
    m_zoom = PlanScaleOf(area);
    m_hasPlan = HasPlan(area);
    m_mapToScreen = BuildMapToScreen(area, m_zoom);
    m_screenToWorld = BuildMapToWorld(PlacementOf(area));

    const Map::MapManager* map = Map::InventoryMapManager::GetInstance();
    const int32_t stage = map->GetMapStageId();
    const int32_t shownArea = map->GetMapArea();
    bool pointerShown = false;
    m_playerOnArea = false;
    if (IsWholeStageMap(player.zone)) {
        pointerShown = stage == player.zone && shownArea == 0;
    } else if (player.exists && player.roomCode >= 0) {
        m_playerOnArea = player.roomCode / kIconStageUnit == stage &&
                         player.roomCode % kIconStageUnit / kIconAreaUnit == shownArea;
        pointerShown = m_playerOnArea;
    }
    m_main.SetPaneVisible(kPointerPane, pointerShown);
    m_main.SetPaneScale(kPointerPane, kIconScale, kIconScale);
    m_main.SetPanePosition(0.0f, 0.0f, kPointerPane);
    if (player.exists && player.hasForward)
        m_main.SetPaneRotation(kPointerPane, static_cast<float>(PointerRotationDegrees(player.forward, area.rotation)));
    m_main.SetPaneVisible(kSubPointerPane, false);
    m_main.SetPaneScale(kSubPointerPane, kIconScale, kIconScale);
}

void LayoutInventoryMapDetailIcon::PlaceAt(LayoutObject& handle, const char* pane, const Math::Vector4& world,
                                           const Math::Vector4& c)
{
    const Math::Vector4 p{world.x - c.x, 0.0f, world.z - c.z, world.w - c.w};
    const Math::Vector4 s = Math::Vector4Transform(p, m_mapToScreen);
    handle.SetPanePositionInt(static_cast<int32_t>(s.x), static_cast<int32_t>(s.z), pane);
}

void LayoutInventoryMapDetailIcon::Update()
{
    // Without a plan the window centre would divide by a scale of 0.
    if (m_state == 1 && m_hasPlan) {
        const Math::Vector4 centre =
            Math::Vector4Transform(Math::Vector4{-m_planScrollX / m_zoom, 0.0f, -m_planScrollY / m_zoom, 1.0f},
                                   m_screenToWorld);
        for (int32_t slot = 0; slot < kSlotCount; ++slot) {
            if (m_slotEntry[slot] == -1)
                continue;
            const float* at = Map::MapManager::FindMapPoint(Map::GetPin(m_slotEntry[slot]).key).position;
            PlaceAt(m_slots[slot], nullptr, Math::Vector4{at[0], at[1], at[2], at[3]}, centre);
        }
        const qmgl::scl::CPane* pointer = m_main.FindPane(kPointerPane);
        if (pointer != nullptr && pointer->IsVisibleInTree() && m_playerOnArea) {
            const DetailMapPlayerView player = ReadDetailMapPlayer();
            if (player.exists)
                PlaceAt(m_main, kPointerPane, player.position, centre);
        }
    }
    if (m_state != 0 && GetLayoutInstance() != nullptr)
        GetLayoutInstance()->AdvanceFrame();
}

void LayoutInventoryMapDetailIcon::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state == 0 || GetLayoutInstance() == nullptr)
        return;
    LayoutDrawItem* item = GetLayoutInstance()->CreateDrawItem(frame);
    if (item == nullptr)
        return;
    item->mapOnly = true;
    QueueLayoutDrawItem(frame, item);
}

LayoutInventoryMapDetailIcon* GetInventoryMapDetailIcon()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutInventoryMapDetailIcon>(LayoutInventoryMapDetailIcon::kKind)
                              : nullptr;
}

}  // namespace Layout
