// Layout::BtnCaptionLayout: the caption bar of the 2D event screens (one
// or two button icons, a plus sign, a caption text and hold indicators),
// driven on the panes of its owner's layout below "cmn_btn_caption". It has
// no file of its own and is never a main layout of the manager: the owner
// draws its instance, and Layout::BtnCaptionCtrl feeds it once per step.
//
// The icons are part instances of "icon_parts" built under "icon00" and
// "icon01": one child per icon kind (0-9), one grandchild per variant. The
// pictures show game-pad buttons, or, while no pad is present, the keyboard
// keys assigned to the same actions ("btn_PCKey_<key>_off" / "_on" entries
// that the owner binds into its layout from an external texture list).
//
// Thread rules: update thread only; the caption text is written under the
// layout system's lock.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"

namespace Layout {

// What the bar says: a message id (-1 none) and per icon slot a kind
// (-1 none) and a variant.
struct CaptionRecord {
    int32_t messageId = -1;
    int32_t iconKinds[2] = {-1, -1};
    int32_t iconVariants[2] = {-1, -1};
};

class BtnCaptionLayout final : public LayoutParts {
public:
    // How far the bar moves up while the Finder is raised (kind 5, message 13).
    static constexpr float kFinderRaiseOffset = 60.0f;
    static constexpr int32_t kIconSlots = 2;

    // Binds the panes, shows the icons and the caption (see Apply).
    explicit BtnCaptionLayout(LayoutInstance* instance);
    // Takes the icon part instances back out of their slot panes.
    ~BtnCaptionLayout() override;

    void BindPanes() override;
    // Takes the record, places the bar, shows the icons, the caption text
    // and the hold indicators, and rebinds the pictures when the pad
    // presence changed since they were last bound.
    void Apply(const CaptionRecord& record);
    void ApplyIcon(int32_t slot);
    void ApplyCaptionText();
    // The message id becomes the message manager's current one; a negative
    // id writes a single space.
    static void SetCaptionText(qmgl::scl::CPane* pane, int32_t file, int32_t id);
    // Every picture pane "%02d_<picture>" of both slots gets the pad
    // picture, or with `keyboard` the key picture of its action's key; a
    // key without a name (index 99, or outside the table) binds nothing.
    void BindButtonPictures(bool keyboard);
    // The key name of the key assigned to an icon's action; the keyboard
    // picture pattern for a kind without an action.
    static const char* GetIconKeyName(int32_t kind, int32_t variant);
    // The owner layout's resource entry into a pane's texture slot.
    void SetPaneTexture(const char* paneName, const char* resourceName, int32_t slot);
    // Queues the instance's item without testing visibleFlag.
    void Draw(Graphics::RenderFrame* frame) override;

    bool IsPadPresent() const { return m_padPresent; }
    void SetPadPresent(bool present) { m_padPresent = present; }
    int32_t GetMessageId() const { return m_record.messageId; }
    int32_t GetIconKind(int32_t slot) const;
    int32_t GetIconVariant(int32_t slot) const;
    float GetBaseX() const { return m_baseX; }
    float GetBaseY() const { return m_baseY; }
    // How often BindButtonPictures ran.
    int32_t GetPictureBindCount() const { return m_pictureBinds; }

private:
    qmgl::scl::CPane* IconRoot(int32_t slot) const;
    void PlaceBar();
    void ApplyHoldIndicators(bool pad);

    bool m_padPresent;
    qmgl::scl::CPane* m_iconSlots[kIconSlots] = {};
    qmgl::scl::CPane* m_plusIcon = nullptr;
    qmgl::scl::CPane* m_captionText = nullptr;
    qmgl::scl::CPane* m_underWordPanel = nullptr;
    qmgl::scl::CPane* m_holdOn = nullptr;
    qmgl::scl::CPane* m_holdOff = nullptr;
    float m_baseX = 0.0f;
    float m_baseY = 0.0f;
    CaptionRecord m_record;
    int32_t m_pictureBinds = 0;
};

}  // namespace Layout
