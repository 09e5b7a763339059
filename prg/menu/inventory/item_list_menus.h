// The item page's list models: Menu::MenuItemList (five tabs: held item
// slots, obtained yosuga keepsakes, other obtained collection entries,
// watched movies, obtained memos) and, in survey-camera mode,
// Menu::MenuItemSurveyCameraList (obtained collection entries and memos).
// Each added entry is also handed to the handler's slot of its tab; an
// empty tab holds the single value -2, which no handler receives. A
// decide reaches the handler only for what can be acted on: consumables
// and films, photographs, hint pictures, documents and recordings, movies
// and memos.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_screen.h"

namespace Menu {

struct ItemList {};

template <>
class Handler<ItemList> {
public:
    virtual void AddItemEntry(int32_t slot) = 0;
    virtual void AddYosugaEntry(int32_t entry) = 0;
    virtual void AddCollectionEntry(int32_t entry) = 0;
    virtual void AddMovieEntry(int32_t entry) = 0;
    virtual void AddMemoEntry(int32_t entry) = 0;
    virtual void OnTabChanged(int32_t column, int32_t row) = 0;
    virtual void OnCursorMoved(int32_t row, bool movedUp, bool wrapped) = 0;
    virtual void OnUseItem(int32_t slot) = 0;
    virtual void OnLoadFilm(int32_t slot) = 0;
    virtual void OnViewPhoto(int32_t entry) = 0;
    virtual void OnViewHintPicture(int32_t entry) = 0;
    virtual void OnReadDocument(int32_t entry) = 0;
    virtual void OnPlayRecording(int32_t entry) = 0;
    virtual void OnPlayMovie(int32_t entry) = 0;
    virtual void OnReadMemo(int32_t entry) = 0;
    virtual void OnCancel() = 0;

protected:
    ~Handler() = default;
};
using HandlerItemList = Handler<ItemList>;

// What the two item list models share: the handler, the change and cancel
// events, and the decide of a collection entry by its kind.
class ItemListMenuBase : public MenuBase {
public:
    static constexpr int32_t kEmptyTab = -2;

    explicit ItemListMenuBase(int32_t menuId) : MenuBase(menuId) {}
    ~ItemListMenuBase() override = default;

    void SetHandler(HandlerItemList* handler);
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;

protected:
    // The decided value of the inside; never kEmptyTab.
    virtual void OnDecided(int32_t inside, int32_t value) = 0;
    // Collection kinds: photographs and hint pictures, and with `all` also
    // documents and recordings.
    void DecideCollection(int32_t entry, bool all);
    // Inside `inside` with the entries of 0..count-1 that `take` accepts,
    // each handed to `add`; the number of entries it holds.
    template <class Take, class Add>
    int32_t FillInside(int32_t inside, int32_t count, Take take, Add add);

    HandlerItemList* m_handler = nullptr;
};

template <>
class Menu<ItemList> final : public ItemListMenuBase {
public:
    Menu() : ItemListMenuBase(kMenuItemList) {}
    void BuildItems() override;

private:
    void OnDecided(int32_t inside, int32_t value) override;
};
using MenuItemList = Menu<ItemList>;

class MenuItemSurveyCameraList final : public ItemListMenuBase {
public:
    MenuItemSurveyCameraList() : ItemListMenuBase(kMenuItemSurveyCameraList) {}
    void BuildItems() override;

private:
    void OnDecided(int32_t inside, int32_t value) override;
};

}  // namespace Menu
