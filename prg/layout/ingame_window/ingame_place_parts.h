// The two place notices of the in-game text window: the next-place notice
// (Layout::IngameNextPlacePart: 0 idle, 1 opening, 2 shown, 3 closing) that
// stays until it is closed, and the place-name notice (Layout::IngamePlacePart:
// 0 idle, 1 showing, 2 closing) that leaves by itself once its entrance has
// ended. A new Show restarts the animations with the new text.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/object/layout_object.h"

namespace Layout {

class LayoutInstance;

class IngameNextPlacePart {
public:
    enum State : int32_t { kIdle = 0, kOpening = 1, kShown = 2, kClosing = 3 };

    IngameNextPlacePart() = default;
    ~IngameNextPlacePart();
    IngameNextPlacePart(const IngameNextPlacePart&) = delete;
    IngameNextPlacePart& operator=(const IngameNextPlacePart&) = delete;

    void Setup(LayoutInstance* instance, void* frameContext);
    void Show(int32_t placeId);
    void Close();
    void Hide();
    void Stop() { m_state = kIdle; }
    void Step();

    int32_t GetState() const { return m_state; }
    int32_t GetPlaceId() const { return m_placeId; }

private:
    int32_t m_state = kIdle;
    int32_t m_placeId = -1;
    LayoutObject m_handle;
    LayoutObject m_loopHandle;
};

class IngamePlacePart {
public:
    enum State : int32_t { kIdle = 0, kShowing = 1, kClosing = 2 };

    IngamePlacePart() = default;
    ~IngamePlacePart();
    IngamePlacePart(const IngamePlacePart&) = delete;
    IngamePlacePart& operator=(const IngamePlacePart&) = delete;

    void Setup(LayoutInstance* instance, void* frameContext);
    void Show(int32_t placeId);
    void Close();
    void Hide();
    void Stop() { m_state = kIdle; }
    void Step();

    int32_t GetState() const { return m_state; }
    int32_t GetPlaceId() const { return m_placeId; }

private:
    void Leave();

    int32_t m_state = kIdle;
    int32_t m_placeId = -1;
    LayoutObject m_handle;
    LayoutObject m_loopHandle;
    LayoutObject m_textHandle;
};

}  // namespace Layout
