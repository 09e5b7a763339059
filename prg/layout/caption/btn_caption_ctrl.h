// Layout::BtnCaptionCtrl: the control object through which the system
// event layout makes its caption bar (Layout::BtnCaptionLayout, allocated
// from the layout arena on the owner's instance), chooses what it says by
// caption type and refreshes it once per update step.
//
// Caption types 0-11 give the icons and the message of the bar; -1 clears
// it; type 9 (the filament alert) never replaces another type; other values
// change nothing but the stored type.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/caption/btn_caption_layout.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace Layout {

class LayoutInstance;

class BtnCaptionCtrl {
public:
    // The alert type, which never replaces another caption type.
    static constexpr int32_t kAlertCaptionType = 9;

    // All fields -1; the layout is made on `instance` (none without memory).
    explicit BtnCaptionCtrl(LayoutInstance* instance);
    ~BtnCaptionCtrl() { Destroy(); }
    BtnCaptionCtrl(const BtnCaptionCtrl&) = delete;
    BtnCaptionCtrl& operator=(const BtnCaptionCtrl&) = delete;

    // Destroys the layout into its arena.
    void Destroy();

    void SetCaptionType(int32_t type);
    int32_t GetCaptionType() const { return m_captionType; }
    // Slot 0-1 takes the kind and variant of an icon type 0-8; others (-1, 0).
    void SetIcon(int32_t slot, int32_t iconType);
    void ClearIcons();
    void SetMessageId(int32_t id) { m_record.messageId = id; }
    int32_t GetMessageId() const { return m_record.messageId; }
    int32_t GetIconKind(int32_t slot) const;
    int32_t GetIconVariant(int32_t slot) const;
    // The pad state the pictures were bound for (nothing without a layout).
    void SetPadState(bool padPresent);
    void BindButtonPictures(bool keyboard);
    // Once per update step: the held variants (kept while paused), then the
    // layout's Apply.
    void Update();

    BtnCaptionLayout* GetLayout() const { return m_layout; }

private:
    void UpdateHeldVariants();

    BtnCaptionLayout* m_layout = nullptr;  // owned, from m_arena
    qmgl::IMemoryAllocator* m_arena = nullptr;
    CaptionRecord m_record;
    int32_t m_captionType = -1;
};

}  // namespace Layout
