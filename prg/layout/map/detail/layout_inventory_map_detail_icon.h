// Layout::LayoutInventoryMapDetailIcon (kind 15): up to eight map point
// icons (cross or key) and the player pointer ("map_hud") over the detail
// plan, drawn only into the map texture. The icons of the pins that lie
// on the shown area are chosen once per Setup, in pin order, into slots
// without gaps (numbered instances of the part "Null_icon"); a ninth gets
// no slot. Every frame each is placed where its map point lies relative to
// the world point at the window centre; an area without a plan (a scale
// of 0) maps no point, and the icons and the pointer stay where Open left
// them.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"
#include "qmgl/core/math/math_types.h"

namespace Layout {

// What the pointer needs of the player: the room the character stands in,
// where it stands and which way it faces (the third row of joint 1's
// matrix), and the zone number of the zone manager.
struct DetailMapPlayerView {
    bool exists = false;
    int32_t roomCode = -1;  // -1 without a room record
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    bool hasForward = false;
    Math::Vector4 forward{0.0f, 0.0f, 1.0f, 0.0f};
    int32_t zone = 0;
};
DetailMapPlayerView ReadDetailMapPlayer();

// The pointer's rotation in degrees: the signed angle of `forward` from
// +z (positive towards +x), plus the area rotation, in double.
double PointerRotationDegrees(const Math::Vector4& forward, float areaRotation);

class LayoutInventoryMapDetailIcon : public LayoutBase {
public:
    static constexpr int32_t kKind = 15;
    static constexpr int32_t kDrawLayer = 9;
    static constexpr int32_t kSlotCount = 8;

    explicit LayoutInventoryMapDetailIcon(LayoutInstance* instance);
    ~LayoutInventoryMapDetailIcon() override = default;

    void Setup() override;
    void Cleanup() override { m_state = 0; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    void Open() { Open(ReadDetailMapPlayer()); }
    void Open(const DetailMapPlayerView& player);
    void SetPlanScroll(float x, float y)
    {
        m_planScrollX = x;
        m_planScrollY = y;
    }
    void Close() { m_state = 0; }

    int32_t GetState() const { return m_state; }
    // The icon list entry of a slot, -1 for a free one (and outside 0-7).
    int32_t GetSlotEntry(int32_t slot) const
    {
        return slot >= 0 && slot < kSlotCount ? m_slotEntry[slot] : -1;
    }
    bool IsPlayerOnArea() const { return m_playerOnArea; }
    LayoutObject& SlotHandle(int32_t slot) { return m_slots[slot]; }

private:
    // The plan position of a world point relative to the window centre c.
    void PlaceAt(LayoutObject& handle, const char* pane, const Math::Vector4& world, const Math::Vector4& c);

    int32_t m_state = 0;
    Math::Matrix44 m_mapToScreen;
    Math::Matrix44 m_screenToWorld;
    float m_zoom = 1.0f;
    float m_planScrollX = 0.0f;
    float m_planScrollY = 0.0f;
    int32_t m_slotEntry[kSlotCount];
    bool m_playerOnArea = false;
    // The shown area has a plan to place points on (HasPlan).
    bool m_hasPlan = false;
    LayoutObject m_main;
    LayoutObject m_slots[kSlotCount];
};

// The layout, or null while kind 15 is not loaded.
LayoutInventoryMapDetailIcon* GetInventoryMapDetailIcon();

}  // namespace Layout
