// Layout::LayoutTitle (kind 33, "title_layout"): the title screen. A
// background and logo with the "Press_Any_Button" prompt, and a row of up
// to five menu items (new game, load, options, art book, exit), each drawn
// as a normal and as a selected part whose text is a texture chosen by item
// id and whose x position follows the text language. The title menu drives
// it; the layout runs its fade and loop animations itself in Update.
//
// States: 0 hidden; 1 prompt fading in; 2 prompt looping; 3 prompt
// leaving; 4 items fading in; 5 menu idle; 6 items leaving; 7 items going
// back to the prompt; 8 selection changing. IsBusy is false in 0, 2, 5 and
// 8, so the menu keeps taking input while the selection changes.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class LayoutTitle : public LayoutBase {
public:
    static constexpr int32_t kKind = 33;
    static constexpr int32_t kMaxItems = 5;
    // The item id that marks an empty slot.
    static constexpr int32_t kNoItem = 5;
    enum State : int32_t {
        kHidden = 0,
        kPromptIn = 1,
        kPromptLoop = 2,
        kPromptOut = 3,
        kMenuIn = 4,
        kMenuIdle = 5,
        kMenuOut = 6,
        kMenuBack = 7,
        kSelectionChange = 8,
    };

    explicit LayoutTitle(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutTitle() override = default;

    void Setup() override;
    void Cleanup() override { m_state = kHidden; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    // Ignored once five ids are stored.
    void AddItem(int32_t id);
    void ResetItems();
    void ShowPressStart();
    // State 1 only.
    void SkipPressStartIntro();
    void StartMenu(int32_t selected);
    // State 4 only.
    void SkipMenuIntro();
    void SelectItem(int32_t position);
    void HideMenu();
    void BackToPressStart();

    bool IsBusy() const;
    bool IsPressStartIntro() const { return m_state == kPromptIn; }
    bool IsMenuIntro() const { return m_state == kMenuIn; }
    int32_t GetState() const { return m_state; }
    int32_t GetSelected() const { return m_selected; }
    int32_t GetItemCount() const { return m_itemCount; }
    LayoutObject& NormalItem(int32_t i) { return m_normal[i]; }
    LayoutObject& SelectedItem(int32_t i) { return m_selectedItems[i]; }

private:
    // Reached from state 3 by Update.
    void ShowMenu();
    void HideAllItems();
    // The item's x position for the text language; false to keep the
    // package's position.
    static bool ItemX(int32_t position, float* x);

    int32_t m_state = kHidden;
    int32_t m_selected = 0;
    int32_t m_itemCount = 0;
    int32_t m_itemIds[kMaxItems] = {kNoItem, kNoItem, kNoItem, kNoItem, kNoItem};
    LayoutObject m_base;
    LayoutObject m_prompt;
    LayoutObject m_normal[kMaxItems];
    LayoutObject m_selectedItems[kMaxItems];
};

// The layout, or null while kind 33 is not loaded.
LayoutTitle* GetLayoutTitle();

}  // namespace Layout
