// Layout::LayoutInventoryMapDetailTop (kind 14): the detail map page's free
// cursor, the four arrows that show where more of the plan lies, and the
// panel with the name, place and picture of the room under the cursor. It
// also runs the timed presentation that glides the cursor and the plan to
// the current map point.
//
// States: 0 closed, 1 opening, 2 interactive, 3 closing, 4 waiting before
// the glide (30 frames), 5 glide (60 frames), 6 waiting after it (60
// frames, then done). The cursor lives in layout units about the window
// centre, y up, within [-370, 370] x [-190, 190]; pushing it against an
// edge asks the plan to move by the whole step the other way.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class MapRoomLookup;

class LayoutInventoryMapDetailTop : public LayoutBase {
public:
    static constexpr int32_t kKind = 14;
    static constexpr int32_t kDrawLayer = 9;
    enum State : int32_t {
        kClosed = 0,
        kOpening = 1,
        kInteractive = 2,
        kClosing = 3,
        kBeforeGlide = 4,
        kGlide = 5,
        kAfterGlide = 6,
    };
    enum PictureState : int32_t { kNoPicture = 0, kRequested = 1, kBound = 2, kDeferred = 3 };

    explicit LayoutInventoryMapDetailTop(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutInventoryMapDetailTop() override = default;

    void Setup() override;
    void Cleanup() override;
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    void Open(bool glideMode);
    void Close();
    bool IsBusy() const { return m_state != kClosed && m_state != kInteractive; }
    bool IsDone() const { return m_done; }
    void SetCursorOffset(int32_t x, int32_t y);
    void StartGlide(float cursorX, float cursorY, float planX, float planY);
    void ClearGlide();
    // The plan movement asked for this frame; the request becomes 0.
    void TakeScrollRequest(float* dx, float* dy);
    // Not owned; null: no room is ever found. Setting it (again, after the
    // lookup changed) makes the next UpdateRoomInfo look the room up anew.
    void SetRoomLookup(const MapRoomLookup* lookup)
    {
        m_roomLookup = lookup;
        m_roomQuery.valid = false;
    }
    // The panel for the room under the cursor with the plan at (planX,
    // planY), and the arrows by the four flags; the room's location code or
    // -1. The room is looked up only when the cursor, the plan or the shown
    // area moved since the last call; whether it is known is asked every time.
    int32_t UpdateRoomInfo(float planX, float planY, bool left, bool right, bool up, bool down);
    void Reset();
    void SetPicturePanesVisible(bool visible);

    // The interactive step with the left stick's components, and the glide
    // step; Update runs them in states 2 and 5.
    void StepCursor(float stickX, float stickY);
    void StepGlide();

    int32_t GetState() const { return m_state; }
    float GetCursorX() const { return m_cursorX; }
    float GetCursorY() const { return m_cursorY; }
    int32_t GetRoom() const { return m_room; }
    int32_t GetPictureState() const { return m_pictureState; }
    int32_t GetPictureKind() const { return m_pictureKind; }
    LayoutObject& CursorHandle() { return m_cursor; }

private:
    void PlaceCursor(float x, float y);
    // The room under the cursor on the shown area, looked up when the
    // query's place differs from the last one's.
    int32_t FindCursorRoom(float planX, float planY, int32_t stage, int32_t area);
    void ShowRoom(int32_t code);
    void DropPicture();
    void UpdatePicture();

    int32_t m_state = kClosed;
    float m_cursorX = 0.0f;
    float m_cursorY = 0.0f;
    float m_scrollRequestX = 0.0f;
    float m_scrollRequestY = 0.0f;
    float m_planScrollX = 0.0f;
    float m_planScrollY = 0.0f;
    int32_t m_pictureState = kNoPicture;
    int32_t m_pictureKind = -1;
    int32_t m_counter = 0;
    bool m_glideMode = false;
    bool m_glideSet = false;
    bool m_done = false;
    float m_targetCursorX = 0.0f;
    float m_targetCursorY = 0.0f;
    float m_targetPlanX = 0.0f;
    float m_targetPlanY = 0.0f;
    const MapRoomLookup* m_roomLookup = nullptr;
    // Where the last room look-up was made, and the room it found (-1 none).
    struct RoomQuery {
        float cursorX = 0.0f;
        float cursorY = 0.0f;
        float planX = 0.0f;
        float planY = 0.0f;
        int32_t stage = -1;
        int32_t area = -1;
        int32_t room = -1;
        bool valid = false;
    };
    RoomQuery m_roomQuery;
    int32_t m_room = -1;
    LayoutObject m_cursor;
    LayoutObject m_arrows;
    LayoutObject m_arrowLoop;
    LayoutObject m_spot;
    LayoutObject m_lineEffect;
    LayoutObject m_ripple;
    bool m_bindPending = false;
};

// The layout, or null while kind 14 is not loaded.
LayoutInventoryMapDetailTop* GetInventoryMapDetailTop();

}  // namespace Layout
