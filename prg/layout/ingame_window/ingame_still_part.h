// Layout::IngameStillPart: the picture part of the in-game text window. It
// shows the image of an item slot, a collection entry or a picture number
// beside a message, in the item frame or the photo frame. An image layout
// that is not loaded is requested from the layout manager first; a load the
// part posted is released once, when its picture has closed or another
// kind replaces it.
// States: 0 idle, 1 waiting for the image layout, 2 opening, 3 shown,
// 4 closing.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/object/layout_object.h"

namespace Layout {

class LayoutInstance;

class IngameStillPart {
public:
    enum State : int32_t { kIdle = 0, kWaiting = 1, kOpening = 2, kShown = 3, kClosing = 4 };

    IngameStillPart() = default;
    ~IngameStillPart();
    IngameStillPart(const IngameStillPart&) = delete;
    IngameStillPart& operator=(const IngameStillPart&) = delete;

    // `cover` is the window's black screen part instance (may be null).
    void Setup(LayoutInstance* instance, LayoutInstance* cover, void* frameContext);
    void ShowItem(int32_t slot, bool outgame);
    void ShowCollection(int32_t entry, bool outgame);
    // Item slots first, then collection entries; item slot 0 when no row
    // of the picture table names one with the number.
    void ShowByNumber(int32_t number, bool outgame);
    void Close();
    // Idle at once, both stills hidden.
    void Hide();
    void Stop() { m_state = kIdle; }
    // The per-step update.
    void Step();

    int32_t GetState() const { return m_state; }
    int32_t GetImageKind() const { return m_imageKind; }
    bool IsItemStyle() const { return m_itemStyle; }
    bool IsLoadRequested() const { return m_requestedLoad; }

private:
    void Request(int32_t imageKind, int32_t captionId, bool itemStyle, bool outgame);
    void Open();

    int32_t m_state = kIdle;
    int32_t m_imageKind = -1;
    int32_t m_captionId = -1;
    bool m_itemStyle = true;
    bool m_requestedLoad = false;
    bool m_outgame = false;
    LayoutObject m_handle;
    LayoutObject m_screenCover;
};

}  // namespace Layout
