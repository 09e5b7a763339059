// Layout::LayoutHintPicture (kind 36, "hint_photo_cmn"): the frame around a
// hint photograph, a collection entry of kind 3 whose picture is a layout
// kind of its own. Open loads that picture layout when needed (posting a
// load and waiting for it), attaches it to the frame and plays the entry;
// Close plays the leave, after which the picture layout is released. In
// play the frame turns with the Finder's roll; from the inventory it stands
// upright under a caption. There is no pause check. A load request that
// the manager's ring dropped is posted again while waiting.
//
// States: 0 hidden, 1 waiting for the picture layout, 2 entering, 3 shown,
// 4 leaving.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class LayoutHintPicture : public LayoutBase {
public:
    static constexpr int32_t kKind = 36;
    static constexpr int32_t kCaptionPartKind = 129;
    // The collection kind of hint photographs.
    static constexpr int32_t kHintPhotoCollection = 3;
    enum State : int32_t { kHidden = 0, kWaiting = 1, kEntering = 2, kShown = 3, kLeaving = 4 };

    explicit LayoutHintPicture(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutHintPicture() override = default;

    // `entry` is a collection index; `inventory` picks the upright framing
    // with its caption, else the in-play framing that follows the roll.
    void Open(int32_t entry, bool inventory);
    void Close();
    bool IsBusy() const { return m_state != kHidden && m_state != kShown; }
    // The after-photo direction's names.
    void ShowPhoto(int32_t entry, bool inventory) { Open(entry, inventory); }
    void Hide() { Close(); }

    void Setup() override;
    void Cleanup() override;
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    int32_t GetState() const { return m_state; }
    // -1 while no picture layout is held.
    int32_t GetPictureId() const { return m_pictureId; }
    bool IsInventory() const { return m_inventory; }
    float GetRoll() const { return m_roll; }

private:
    void Show();
    void AdvanceAll();

    int32_t m_state = kHidden;
    int32_t m_pictureId = -1;
    float m_roll = 0.0f;
    bool m_inventory = false;
    // The picture's record, taken in Open: its turn and angle (degrees).
    bool m_pictureTurned = false;
    float m_pictureAngle = 0.0f;
    // The load of the picture is in the manager's ring (or lists).
    bool m_loadPosted = false;
    LayoutObject m_main;
    LayoutObject m_caption;
};

// The installed layout when there is one, else the manager's kind 36; null
// while that is not loaded.
LayoutHintPicture* GetHintPicture();
// Installs `layout` in place of the manager's (null takes it away), for
// tools and tests that drive its callers without layout files; the caller
// keeps ownership.
void SetHintPicture(LayoutHintPicture* layout);

}  // namespace Layout
