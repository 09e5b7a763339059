// Layout::PhotoModeSettingLayout (kind 108, "photo_mode_setting"): the
// settings panel of photo mode with its scroll bar, whose frame and thumb
// are the part layouts of kinds 136 and 137 in the panel's part slots. The
// panel's own texture list ("photo_mode_setting.qslt") is requested ahead
// of photo mode; until it has loaded the panel is neither stepped nor
// drawn, and once it has, it is bound once and the texture-bound flag,
// which the in-game scene waits for, is set.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"
#include "layout/panel/layout_scroll_bar.h"

namespace Layout {

class ExternalTextureDataResource;

class PhotoModeSettingLayout : public LayoutBase {
public:
    static constexpr int32_t kKind = 108;
    static constexpr int32_t kScrollFrameKind = 136;
    static constexpr int32_t kScrollThumbKind = 137;

    explicit PhotoModeSettingLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    ~PhotoModeSettingLayout() override;

    void Open();
    void Close();
    // Requests the panel's list in place of any earlier one; clears the flag.
    void LoadTexture();
    void ReleaseTexture();
    bool IsTextureBound() const { return m_textureBound; }
    // Bound, or its list's file could not be read: nothing is left to wait
    // for (the panel then stays undrawn).
    bool IsTextureSettled() const;

    // The scroll bar's operations, forwarded as they are.
    void SetScrollPosition(int32_t position, int32_t basePosition);
    // "CHANGE" when `change`, else "IN".
    void ShowScrollBar(bool change);
    void HideScrollBar();
    void SetScrollRange(int32_t visibleCount, int32_t totalCount, int32_t position, int32_t basePosition);
    void SetScrollBarVisible(bool visible);

    void Setup() override;
    void Cleanup() override { ReleaseTexture(); }
    void Update() override;
    // Once bound: the panel, then each of its part layouts.
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    ExternalTextureDataResource* GetTextureList() const { return m_textureList; }
    const LayoutScrollBar& GetScrollBar() const { return m_scrollBar; }
    LayoutObject& GetHandle() { return m_handle; }

private:
    LayoutObject m_handle;
    LayoutScrollBar m_scrollBar;
    ExternalTextureDataResource* m_textureList = nullptr;  // counted
    bool m_textureBound = false;
};

// The settings panel, or null while kind 108 is not loaded.
PhotoModeSettingLayout* GetPhotoModeSetting();

}  // namespace Layout
