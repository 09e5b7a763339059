// The seven list models of the camera page and the handler they report to
// (the camera page's state): the menu column (two tabs, equip and level
// up), the films, the lens slot rows, the owned lenses by group, the owned
// parts, the camera functions and the owned lenses to enhance. Only owned
// films, lenses and parts are listed; an empty list holds the single item
// -2, which no handler receives.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_base.h"
#include "menu/menu_ids.h"

namespace Menu {

class HandlerCameraList {
public:
    virtual void OnMenuCursorMoved(int32_t row, int32_t item) = 0;
    virtual void OnTabChanged(int32_t tab, int32_t row, int32_t item) = 0;
    virtual void OnMenuDecided(int32_t tab, int32_t item) = 0;
    virtual void OnFilmCursorMoved(int32_t row) = 0;
    virtual void OnFilmDecided(int32_t film, int32_t row) = 0;
    virtual void OnLensSlotCursorMoved(int32_t row) = 0;
    virtual void OnLensSlotDecided(int32_t row) = 0;
    virtual void OnLensCursorMoved(int32_t column, int32_t row) = 0;
    virtual void OnLensDecided(int32_t lens) = 0;
    virtual void OnPartCursorMoved(int32_t index) = 0;
    virtual void OnPartDecided(int32_t part) = 0;
    virtual void OnCameraFunctionCursorMoved(int32_t row) = 0;
    virtual void OnCameraFunctionDecided(int32_t function) = 0;
    virtual void OnCamera2FunctionDecided(int32_t function) = 0;
    virtual void OnLensEnhancementCursorMoved(int32_t row, bool movedUp, bool wrapped) = 0;
    virtual void OnLensEnhancementDecided(int32_t lens) = 0;
    virtual void AddLensEnhancementRow(int32_t lens) = 0;
    virtual void OnCancel() = 0;

protected:
    ~HandlerCameraList() = default;
};

// The lens entries are offered: part 0 active, a lens owned, and not the
// second camera's mission (kind 1).
bool IsLensMenuAvailable();

// The common part of the camera page's menus: the handler, and the item
// under the cursor.
class CameraMenuBase : public MenuBase {
public:
    // The value of an empty list.
    static constexpr int32_t kEmptyList = -2;

    explicit CameraMenuBase(int32_t menuId) : MenuBase(menuId) {}
    ~CameraMenuBase() override = default;

    void SetHandler(HandlerCameraList* handler) { m_handler = handler; }
    void ProcessInput() override { UpdateInput(); }
    int32_t GetItemUnderCursor() const;

protected:
    // One inside of the orientation with the values (kEmptyList when none).
    void BuildSingleInside(int32_t orientation, int32_t capacity, const int32_t* values, int32_t count);
    HandlerCameraList* m_handler = nullptr;
};

class MenuCameraList final : public CameraMenuBase {
public:
    MenuCameraList() : CameraMenuBase(kMenuCameraList) {}
    void BuildItems() override;
    void OnCursorEvent() override;
};

// The six list menus: a changed cursor calls the list's cursor operation,
// decide its decide operation (neither for the empty item), cancel
// OnCancel.
class CameraListMenu : public CameraMenuBase {
public:
    using CameraMenuBase::CameraMenuBase;
    void OnCursorEvent() override;

protected:
    virtual void OnMoved(int32_t item) = 0;
    virtual void OnDecided(int32_t item) = 0;
};

class MenuCameraEquipFilm final : public CameraListMenu {
public:
    MenuCameraEquipFilm() : CameraListMenu(kMenuCameraEquipFilm) {}
    void BuildItems() override;

private:
    void OnMoved(int32_t item) override;
    void OnDecided(int32_t item) override;
};

class MenuCameraEquipLensSlot final : public CameraListMenu {
public:
    MenuCameraEquipLensSlot() : CameraListMenu(kMenuCameraEquipLensSlot) {}
    void BuildItems() override;

private:
    void OnMoved(int32_t item) override;
    void OnDecided(int32_t item) override;
};

class MenuCameraEquipLens final : public CameraListMenu {
public:
    MenuCameraEquipLens() : CameraListMenu(kMenuCameraEquipLens) {}
    void BuildItems() override;

private:
    void OnMoved(int32_t item) override;
    void OnDecided(int32_t item) override;
};

class MenuCameraEquipDevice final : public CameraListMenu {
public:
    MenuCameraEquipDevice() : CameraListMenu(kMenuCameraEquipDevice) {}
    void BuildItems() override;

private:
    void OnMoved(int32_t item) override;
    void OnDecided(int32_t item) override;
};

class MenuCameraEnhancementCamera final : public CameraListMenu {
public:
    MenuCameraEnhancementCamera() : CameraListMenu(kMenuCameraEnhancementCamera) {}
    void BuildItems() override;

private:
    void OnMoved(int32_t item) override;
    void OnDecided(int32_t item) override;
};

class MenuCameraEnhancementLens final : public CameraListMenu {
public:
    MenuCameraEnhancementLens() : CameraListMenu(kMenuCameraEnhancementLens) {}
    void BuildItems() override;

private:
    void OnMoved(int32_t item) override;
    void OnDecided(int32_t item) override;
};

}  // namespace Menu
