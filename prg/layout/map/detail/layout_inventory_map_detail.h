// Layout::LayoutInventoryMapDetail (kinds 73-103, one per map area: the
// area's map id + 31): the plan of one map area with its rooms, doors and
// exit arrows, scrolled under the fixed 740 x 380 window of the mask
// layout. It is drawn only into the map texture.
//
// Panes: "map_all" (the plan, scaled and translated), "Null_move_range"
// (the rectangle the window may look at), "map_normal" and "map_highlight"
// (one child per room), "map_door_all" (one child per door; a door may
// have three children: its frame, its lock and its closed mark) and
// "map_arrow_all" (one child per exit arrow). Children past the area's
// records read the default record (hidden).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"
#include "layout/map/detail_map_geometry.h"
#include "qmgl/core/math/math_types.h"

namespace Layout {

class LayoutInventoryMapDetail : public LayoutBase {
public:
    // Centring of Open.
    enum Mode : int32_t { kCentreRoom = 0, kCentrePlayer = 1, kCentreMapPoint = 2 };
    static constexpr int32_t kDrawLayer = 8;

    explicit LayoutInventoryMapDetail(LayoutInstance* instance);
    ~LayoutInventoryMapDetail() override = default;

    void Setup() override;
    void Cleanup() override { m_state = 0; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    // The excess outputs are written only when a limit cut the centring;
    // the caller presets them to 0.
    void Open(int32_t mode, int32_t* excessX, int32_t* excessY);
    // Hidden at once: the plan has no closing animation.
    void Close() { m_state = 0; }
    // A limit is enforced only in the direction of the move.
    void Scroll(float dx, float dy);
    void GetScrollState(float* x, float* y, bool* left, bool* right, bool* up, bool* down) const;
    // Where the scroll must go to centre the current map point, clamped to
    // the limits, with the part cut off (outputs not cut stay as preset).
    void GetMapPointTarget(float* excessX, float* excessY, float* targetX, float* targetY) const;
    // -1 (or a room not known) hides "map_highlight".
    void SetHighlightRoom(int32_t locationCode);
    void RefreshRooms();
    void RefreshDoors();
    void RefreshArrows();
    // The shown room's pane centre in plan units; (0, 0, 0, 1) without the
    // panes or for a room past the children of "map_normal".
    Math::Vector4 CurrentRoomCentre();

    int32_t GetState() const { return m_state; }
    float GetPlanScale() const { return m_scale; }
    const DetailMapScroll& GetScroll() const { return m_scroll; }
    const Math::Matrix44& GetWorldToMap() const { return m_worldToMap; }
    LayoutObject& Handle() { return m_handle; }

private:
    void ReadLimits();
    void PlacePlan();

    int32_t m_state = 0;
    float m_scale = 1.0f;
    DetailMapScroll m_scroll;
    Math::Matrix44 m_worldToMap;
    LayoutObject m_handle;
};

// The layout of the kind, or null while it is not loaded.
LayoutInventoryMapDetail* GetInventoryMapDetail(int32_t kind);

}  // namespace Layout
